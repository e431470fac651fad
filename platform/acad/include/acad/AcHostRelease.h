#pragma once
// What the host answers for its release. The host library is built once per release from the
// same objects plus one source that defines acHostRelease().
#include <win/Export.h>

#ifndef ACAD_API
#define ACAD_API QEN_EXPORT
#endif

struct AcHostRelease {
  const wchar_t* name;      // "2025"
  int year;                 // 2025
  int dwgVersion;           // the SDK's current DWG version (AcDb::kDHL_CURRENT)
  int maintenanceVersion;   // the SDK's current maintenance version (AcDb::kMReleaseCurrent)
  const wchar_t* moduleSuffix;  // "_2k25x64.dbx": modules of this release end so
};

ACAD_API const AcHostRelease& acHostRelease();
