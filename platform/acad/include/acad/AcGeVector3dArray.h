#pragma once
#include <acad/AcArray.h>
#include <acad/AcGeVector3d.h>

using AcGeVector3dArray = AcArray<AcGeVector3d>;
