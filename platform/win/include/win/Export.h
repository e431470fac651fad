#pragma once
// Symbols are hidden unless marked. Every library defines <NAME>_API as QEN_EXPORT.
#define QEN_EXPORT __attribute__((visibility("default")))
#define QEN_HIDDEN __attribute__((visibility("hidden")))

#ifndef WIN_API
#define WIN_API QEN_EXPORT
#endif
