#pragma once
// The number formatter of texts shown to users.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

// With bFixed exactly decimals decimals ("%.*f"); otherwise decimals 0 is the shortest text
// that reads back as the number (20 "20", 2.5 "2.5") and decimals > 0 rounds to that many with
// trailing zeros dropped. '.' always; never "-0".
HALCORE_API CString FormatNumber(double value, int decimals, bool bFixed);
