#pragma once
// What the loader's test modules did, in order, as space-separated words.
#include <win/Export.h>

#ifndef LOADERLOG_API
#define LOADERLOG_API QEN_EXPORT
#endif

extern "C" {
LOADERLOG_API void loaderLog(const char* event);
// The events since the last clear, separated by single spaces.
LOADERLOG_API const char* loaderLogText();
LOADERLOG_API void loaderLogClear();
}
