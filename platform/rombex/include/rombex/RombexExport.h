/*
 * Gives ROMBEX_API the meaning of QEN_EXPORT unless it is already defined.
 */
#pragma once
#include <win/Export.h>

#ifndef ROMBEX_API
#define ROMBEX_API QEN_EXPORT
#endif
