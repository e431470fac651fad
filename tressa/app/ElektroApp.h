#pragma once
// The cable-tray module's application object. On initialisation it registers the module as
// MDI-aware, starts the solid modeller, registers the per-drawing defaults of its two drawing
// variables and its classification callbacks, and lets the framework register the module's
// classes and its three views; each loaded drawing sets the connection ends' tooltip mode and
// shadow switch from its variables.
#include "tressa/app/TressaExport.h"

#include "corvex/framework/QenAppDbx.h"

class QENTARVARS;

class TRESSA_API ElektroApp : public QenAppDbx {
public:
    explicit ElektroApp(HINSTANCE instance);
    ~ElektroApp() override;

    // The class registered as "ElektroApp" (null while there is none).
    AcRxClass* isA() const override;

    // The per-drawing defaults: "ELEKTRO_ANSCHLUSSTOOLTIP" 7 and "ELEKTRO_SHOWSHADOWS" 1.
    static void setDwgDefaults(QENTARVARS* vars);

protected:
    // Both variables (store 2) into the ends' settings; a missing one keeps the old value.
    AcRx::AppRetCode initDwg() override;
    void registerViews() override;
    void unRegisterViews() override;
    AcRx::AppRetCode initApp() override;
    AcRx::AppRetCode exitApp() override;
};
