#pragma once
// Base of the area entities with a medium (the laying areas of surface heating and cooling).
// Abstract for the host: it is registered without a factory and never created directly.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenDbMediumObject.h"

class CORVEX_API qenDbBaseArea : public qenDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbBaseArea);

    ~qenDbBaseArea() override;

protected:
    qenDbBaseArea();
};
