/*
 * Supplies the export mark, unless the build has already defined one.
 */
#pragma once
#include <win/Export.h>

#ifndef ZANDOR_API
#define ZANDOR_API QEN_EXPORT
#endif
