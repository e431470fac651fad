#pragma once
// A multi-line text entity of the annotation.
// Its own fields are not interpreted here: the record read is kept and written back unchanged.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenKeptRecord.h"

#include <acad/AcDbEntity.h>

class CORVEX_API qenGraphMultiText : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenGraphMultiText);

    qenGraphMultiText();
    ~qenGraphMultiText() override;

    QEN_KEPT_RECORD_MEMBERS();
};
