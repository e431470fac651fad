/*
 * Gathers the events of separately loaded modules in one string, created on first use by static
 * constructors.
 */
#include "LoaderLog.h"

#include <string>

namespace {
std::string& events()
{
    static std::string text;
    return text;
}
}  // namespace

void loaderLog(const char* event)
{
    if (!events().empty())
        events() += ' ';
    events() += event;
}

const char* loaderLogText() { return events().c_str(); }

void loaderLogClear() { events().clear(); }
