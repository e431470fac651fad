#pragma once
#include <win/Export.h>

#ifndef TRESSA_API
#define TRESSA_API QEN_EXPORT
#endif
