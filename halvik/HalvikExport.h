/*
 * Lets HALVIK_API stand for QEN_EXPORT unless it is already defined.
 */
#pragma once
#include <win/Export.h>

#ifndef HALVIK_API
#define HALVIK_API QEN_EXPORT
#endif
