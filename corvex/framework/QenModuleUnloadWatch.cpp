/*
 * Asks the host's loader for notice of modules about to be unloaded and passes each one's handle
 * to the callback given at construction.
 */
#include "corvex/framework/QenModuleUnloadWatch.h"

#include <win/Module.h>

#include <utility>

QenModuleUnloadWatch::QenModuleUnloadWatch(std::function<void(HMODULE)> onUnload) : m_onUnload(std::move(onUnload))
{
    acrxDynamicLinker->addReactor(this);
}

QenModuleUnloadWatch::~QenModuleUnloadWatch() { acrxDynamicLinker->removeReactor(this); }

void QenModuleUnloadWatch::rxAppWillBeUnloaded(const ACHAR* moduleName)
{
    // A name that matches no loaded module is passed over, as is an empty callback.
    if (const HMODULE module = GetModuleHandleW(moduleName); module != nullptr && m_onUnload)
        m_onUnload(module);
}
