#pragma once
// The setup context as text (UTF-8), one "name: value" line per field, products indented.
#include "tSetupInfo.h"

#include <mfc/CString.h>

#include <string>

std::string PrintModel(const tSetupInfo& info, const CString& setupFolder, const CString& mediumFolder);
