/*
 * Maps NUVREL_API to QEN_EXPORT unless it is already defined.
 */
#pragma once
#include <win/Export.h>

#ifndef NUVREL_API
#define NUVREL_API QEN_EXPORT
#endif
