#pragma once
#include <acad/AcArray.h>
#include <acad/AcGePoint3d.h>

using AcGePoint3dArray = AcArray<AcGePoint3d>;
