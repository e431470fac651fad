#pragma once
#include <acad/AcArray.h>

using AcGeDoubleArray = AcArray<double>;
