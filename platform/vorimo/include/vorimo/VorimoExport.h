/*
 * Marks the library's classes for export unless VORIMO_API is already defined.
 */
#pragma once
#include <win/Export.h>

#ifndef VORIMO_API
#define VORIMO_API QEN_EXPORT
#endif
