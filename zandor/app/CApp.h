#pragma once
// The surface-heating module's application object ("Zandor"). On initialisation it starts the
// solid modeller, hooks the defaults of the layout's drawing variables into the drawing
// variables (withdrawn again on exit) and lets the framework register the module's seven classes
// and the views of its three areas: the insulation, screed, pipe layout and laying-panel
// representations under "A_Koerper", the connection arrows of the heating-circuit area under
// "I_Anschlusspfeile".
#include "corvex/framework/QenAppDbx.h"

class QENTARVARS;

class CApp : public QenAppDbx {
public:
    explicit CApp(HINSTANCE instance);
    ~CApp() override;

    // "MAX_FLHK_PIPE2WALL_OFFSET" 300.0, "FLHK_OLD_LAYOUT" 0, "FLHK_TAKE_CARE_OF_RASTER" 0, in the
    // drawing.
    static void makeDefaults(QENTARVARS* vars);

protected:
    void registerViews() override;
    void unRegisterViews() override;
    AcRx::AppRetCode initApp() override;
    AcRx::AppRetCode exitApp() override;
};
