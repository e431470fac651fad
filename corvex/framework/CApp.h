#pragma once
// Corvex's application object. On initialisation it reads the cache-graphics switch, tells the
// host's associative-dimension module about the connected entities, registers the classes the
// class manager does not (the connection entity, rails and drag line, the snap information, the
// block-reference reactor, the info marker, dimension-style records, position numbers) with the
// three families of recording contexts, sets up the connection object snap, registers the net
// component's and the contour area's views and installs the end-of-command examination. For each
// drawing it makes the registered application "QENTAR_SPEZIALANSCHLUSS" and the "ABBILDGEN_"
// variables, leaving the drawing's modification flag as it was. Unloading undoes all of it.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/QenAppDbx.h"

class CApp : public QenAppDbx {
public:
    // Also fetches the process-wide drawing variables.
    explicit CApp(HINSTANCE instance);
    ~CApp() override;

protected:
    AcRx::AppRetCode initApp() override;
    AcRx::AppRetCode exitApp() override;
    // 3 without a working database.
    AcRx::AppRetCode initDwg() override;
    void registerClasses() override;
    void unRegisterClasses() override;
    void registerViews() override;
    void unRegisterViews() override;

private:
    // The associative-dimension module while it is loaded.
    HMODULE m_dimAssoc = nullptr;
};

// The module's application object, from process attach to detach (null outside).
CORVEX_API CApp* corvexApplication();

// The module-wide cache-graphics switch: 1 at load, set at start-up from the drawing variable
// "CRVX_CACHE_GRAPHICS". Nothing in Corvex decides on it.
CORVEX_API void setCacheGraphics(int value);
CORVEX_API int getCacheGraphics();
