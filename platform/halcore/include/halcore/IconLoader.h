#pragma once
// The maker's icon loader.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <mfc/Gdi.h>

// An icon from a module's resources (none are kept here) or, without a resource name, from an
// ".ico" file: the large (32) or small (16) picture; null when there is none.
HALCORE_API HICON LoadIconImage(HINSTANCE instance, LPCTSTR resourceName, const CString& file, BOOL large);
