/*
 * Defines the export mark DRAVIK_API unless the build has set it.
 */
#pragma once
#include <win/Export.h>

#ifndef DRAVIK_API
#define DRAVIK_API QEN_EXPORT
#endif
