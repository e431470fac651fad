#pragma once
#include <acad/AcArray.h>
#include <acad/AcGePoint2d.h>

using AcGePoint2dArray = AcArray<AcGePoint2d>;
