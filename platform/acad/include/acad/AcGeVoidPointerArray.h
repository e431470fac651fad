#pragma once
#include <acad/AcArray.h>

using AcGeVoidPointerArray = AcArray<void*>;
