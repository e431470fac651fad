#pragma once
// Corvex and the cable-tray module loaded once for the benchmark program.
#include <acad/AcRxDynamicLinker.h>
#include <qentest/RunPath.h>

namespace tressabench {

inline bool loadModules()
{
    static const bool loaded = acrxDynamicLinker->loadModule(QEN_CORVEX_MODULE_W, false) &&
                               acrxDynamicLinker->loadModule(QEN_TRESSA_MODULE_W, false);
    return loaded;
}

}  // namespace tressabench
