/*
 * Defines the export marker PELMOR_API unless the build already supplies one.
 */
#pragma once
#include <win/Export.h>

#ifndef PELMOR_API
#define PELMOR_API QEN_EXPORT
#endif
