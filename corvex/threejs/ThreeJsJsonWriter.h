#pragma once
// JSON string content: quotes, backslashes and control characters escaped, the rest as it is.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

CORVEX_API CString jsonEscaped(const CString& text);
