/*
 * Gives the workbook classes the export mark QEN_EXPORT, unless QENXLSX_API is already defined.
 */
#pragma once
#include <win/Export.h>

#ifndef QENXLSX_API
#define QENXLSX_API QEN_EXPORT
#endif
