#pragma once
// A label entity: the texts of a part shown beside it in the drawing.
// Its own fields are not interpreted here: the record read is kept and written back unchanged.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenKeptRecord.h"

#include <acad/AcDbEntity.h>

class CORVEX_API qenDbLabel : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenDbLabel);

    qenDbLabel();
    ~qenDbLabel() override;

    QEN_KEPT_RECORD_MEMBERS();
};
