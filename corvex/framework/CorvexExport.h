/*
 * Defines CORVEX_API as QEN_EXPORT unless it is already defined.
 */
#pragma once
#include <win/Export.h>

#ifndef CORVEX_API
#define CORVEX_API QEN_EXPORT
#endif
