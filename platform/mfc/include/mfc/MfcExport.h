/*
 * Defines the export mark of the class library, unless already set.
 */
#pragma once
#include <win/Export.h>

#ifndef MFC_API
#define MFC_API QEN_EXPORT
#endif
