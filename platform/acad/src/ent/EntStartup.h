#pragma once
// The DWG and maintenance versions the standard entity classes are registered with.
#include <acad/AcHostRelease.h>

#define QEN_ENT_DWG_VERSION (acHostRelease().dwgVersion)
#define QEN_ENT_MAINT_VERSION (acHostRelease().maintenanceVersion)
