#pragma once
// The base of the hidden-line collectors: what the driver owns and hands to the capture.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CObject.h>

class CORVEX_API qenHLRCollector : public CObject {
public:
    ~qenHLRCollector() override = default;
};
