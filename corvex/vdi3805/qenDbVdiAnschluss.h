#pragma once
// A connection point of a VDI 3805 product.
// Its own fields are not interpreted here: the record read is kept and written back unchanged.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenKeptRecord.h"

#include <acad/AcDbEntity.h>

class CORVEX_API qenDbVdiAnschluss : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenDbVdiAnschluss);

    qenDbVdiAnschluss();
    ~qenDbVdiAnschluss() override;

    QEN_KEPT_RECORD_MEMBERS();
};
