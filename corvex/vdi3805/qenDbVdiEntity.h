#pragma once
// A VDI 3805 product entity.
// Its own fields are not interpreted here: the record read is kept and written back unchanged.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenKeptRecord.h"

#include <acad/AcDbEntity.h>

class CORVEX_API qenDbVdiEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenDbVdiEntity);

    qenDbVdiEntity();
    ~qenDbVdiEntity() override;

    QEN_KEPT_RECORD_MEMBERS();
};
