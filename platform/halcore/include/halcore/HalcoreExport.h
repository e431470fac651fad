/*
 * Supplies the export marking that halcore's public declarations carry.
 */
#pragma once
#include <win/Export.h>

#ifndef HALCORE_API
/* Applies only when HALCORE_API was not defined beforehand. */
#define HALCORE_API QEN_EXPORT
#endif
