/*
 * Marks the library's classes for export unless LORVANE_API is already defined.
 */
#pragma once
#include <win/Export.h>

#ifndef LORVANE_API
#define LORVANE_API QEN_EXPORT
#endif
