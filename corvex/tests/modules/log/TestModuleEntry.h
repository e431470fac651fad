/*
 * Ties the life of a module's application object to the loading of its library. At process attach
 * the instance handle is stored first, then the application is constructed, so its constructor can
 * rely on the handle. Until detach, host messages go through the one pointer that both generated
 * functions share.
 */
#pragma once
// Entry points of a fake trade module: DllMain creates the application at attach and deletes it
// at detach, acrxEntryPoint hands every host message to it.
#include <acad/AcRx.h>
#include <win/Export.h>
#include <win/WinTypes.h>

// Use it once per module, at global scope and after the application class and the handle variable,
// since it defines DllMain and acrxEntryPoint. The class needs a constructor taking the handle.
// Thread notifications change nothing, and a message that arrives while no application exists is
// answered with kRetOK.
#define QEN_TEST_MODULE_ENTRY(APP_CLASS, INSTANCE_VARIABLE)                                        \
    namespace {                                                                                    \
    APP_CLASS* theApp = nullptr;                                                                   \
    }                                                                                              \
    BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)                                  \
    {                                                                                              \
        if (reason == DLL_PROCESS_ATTACH) {                                                        \
            INSTANCE_VARIABLE = instance;                                                          \
            theApp = new APP_CLASS(instance);                                                      \
        } else if (reason == DLL_PROCESS_DETACH) {                                                 \
            delete theApp;                                                                         \
            theApp = nullptr;                                                                      \
        }                                                                                          \
        return TRUE;                                                                               \
    }                                                                                              \
    extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)       \
    {                                                                                              \
        return theApp != nullptr ? theApp->entryPoint(msg, appId) : AcRx::kRetOK;                  \
    }
