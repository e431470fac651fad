#pragma once
// The geometry codes of VDI 3805 geometry records, in their fixed order (index 36: any other
// text), and the test for the curve codes that may link a curve chain.
#include "corvex/framework/CorvexExport.h"
#include <mfc/CString.h>

constexpr int kVdiUnknownGeometryCode = 36;
// Compared case-sensitively.
CORVEX_API int geometryCodeIndex(const CString& code);
// STRE, KREI, BOGN and SPLN (indexes 0 to 3).
CORVEX_API bool isCurveIndex(int index);
