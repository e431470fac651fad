#pragma once
// The pipe module's application object: it keeps the host's solid modeller started for its
// lifetime, and on initialisation lets the framework register the module's classes and its
// views (26 representation views, the connection arrows of the seven part classes) and the
// pipe classification callbacks. It registers no drawing-variable defaults.
#include "corvex/framework/QenAppDbx.h"

class CqeNtarPipesApp : public QenAppDbx {
public:
    explicit CqeNtarPipesApp(HINSTANCE instance);
    ~CqeNtarPipesApp() override;

protected:
    AcRx::AppRetCode initAppMsg() override;
    AcRx::AppRetCode unloadAppMsg() override;
    AcRx::AppRetCode initDwg() override;
    void registerViews() override;
    void unRegisterViews() override;
};
