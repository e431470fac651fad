#pragma once
// Hears from the host's module loader of every module it is about to close and hands the
// module's load base on, while the module's code is still there, so that nothing of it is
// called later. Registered with the loader while it lives. Host main thread only.
#include <acad/AcRxDynamicLinker.h>
#include <win/WinTypes.h>

#include <functional>

class QenModuleUnloadWatch : public AcRxDLinkerReactor {
public:
    explicit QenModuleUnloadWatch(std::function<void(HMODULE)> onUnload);
    ~QenModuleUnloadWatch() override;
    QenModuleUnloadWatch(const QenModuleUnloadWatch&) = delete;
    QenModuleUnloadWatch& operator=(const QenModuleUnloadWatch&) = delete;

    void rxAppWillBeUnloaded(const ACHAR* moduleName) override;

private:
    std::function<void(HMODULE)> m_onUnload;
};
