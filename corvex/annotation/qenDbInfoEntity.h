#pragma once
// The animated info marker entity. The application registers the class itself.
// Its own fields are not interpreted here: the record read is kept and written back unchanged.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenKeptRecord.h"

#include <acad/AcDbEntity.h>

class CORVEX_API qenDbInfoEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenDbInfoEntity);

    qenDbInfoEntity();
    ~qenDbInfoEntity() override;

    QEN_KEPT_RECORD_MEMBERS();
};
