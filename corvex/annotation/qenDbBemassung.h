#pragma once
// The dimension entity of the annotation.
// Its own fields are not interpreted here: the record read is kept and written back unchanged.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenKeptRecord.h"

#include <acad/AcDbEntity.h>

class CORVEX_API qenDbBemassung : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenDbBemassung);

    qenDbBemassung();
    ~qenDbBemassung() override;

    QEN_KEPT_RECORD_MEMBERS();
};
