#pragma once
// A contour area entity.
// Its own fields are not interpreted here: the record read is kept and written back unchanged.
#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenKeptRecord.h"

class CORVEX_API qenDbContourArea : public qenDbBaseObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbContourArea);

    qenDbContourArea();
    ~qenDbContourArea() override;

    QEN_KEPT_RECORD_MEMBERS();
};
