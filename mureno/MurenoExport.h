/*
 * Gives the library's classes their export marking, unless MURENO_API is already defined.
 */
#pragma once
#include <win/Export.h>

#ifndef MURENO_API
#define MURENO_API QEN_EXPORT
#endif
