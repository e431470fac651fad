#pragma once
#include <cstdint>

// POSITION: the opaque iteration cursor of the lists and maps (null at the end).
struct __POSITION {};
using POSITION = __POSITION*;

#ifndef BEFORE_START_POSITION
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))
#endif
