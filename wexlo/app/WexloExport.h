/*
 * Supplies the module's export mark unless one is already defined.
 */
#pragma once
#include <win/Export.h>

#ifndef WEXLO_API
#define WEXLO_API QEN_EXPORT
#endif
