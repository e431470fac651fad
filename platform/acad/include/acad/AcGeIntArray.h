#pragma once
#include <acad/AcArray.h>

using AcGeIntArray = AcArray<int>;
