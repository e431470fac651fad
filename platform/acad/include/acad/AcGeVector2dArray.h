#pragma once
#include <acad/AcArray.h>
#include <acad/AcGeVector2d.h>

using AcGeVector2dArray = AcArray<AcGeVector2d>;
