#pragma once
// The building-structure module's application object. On initialisation it starts the solid
// modeller, hooks an initialisation function that makes no variables into the drawing variables
// (withdrawn again on exit) and lets the framework register the module's ten classes and the
// marker's view; each loaded drawing brings the running numbers of seven record managers up to
// date.
#include "corvex/framework/QenAppDbx.h"

class CApp : public QenAppDbx {
public:
    explicit CApp(HINSTANCE instance);
    ~CApp() override;

protected:
    // The counter update of the project, building, section, storey, flat, room and room-component
    // managers, in this order, on the working database.
    AcRx::AppRetCode initDwg() override;
    void registerViews() override;
    void unRegisterViews() override;
    AcRx::AppRetCode initApp() override;
    AcRx::AppRetCode exitApp() override;
};
