#pragma once
// Late binding of the few user-interface services Corvex uses (object snap and ortho settings,
// the user coordinate system, the view direction, number formatting, the connection snap's state)
// and of two host editor functions. Corvex loads without any user interface: the functions are
// looked up by their decorated names in the user-interface module "CorvexUi*.arx" (else in the
// fallback module "Halvik*.arx") and in the host core "accore.dll", and answer fixed defaults
// when they are unavailable. Host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePlane.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <win/WinTypes.h>

#include <map>
#include <string>

class QenAnschluss;

class CORVEX_API CorvexUiWrapper {
public:
    CorvexUiWrapper() = delete;

    // Functions of the user-interface module; the defaults are their answers when unbound.
    static int qenAcdbAngToS(double value, int unit, int precision, char* buffer);  // -5001
    static int qenAcdbRToS(double value, int unit, int precision, char* buffer);    // -5001
    static double acedGetVarDouble(const wchar_t* name);                            // 0.0
    static int activateAnschlussOsnap(bool activate, const QenAnschluss* end, bool flag1, bool flag2,
                                      bool flag3);  // -1
    static void deActivateAnschlussOsnap(int mode);
    static bool isAnschlussOsnapActive();  // false
    static int getOrthomode();             // 1
    static void setOrthomode(int mode);
    static int getOsnapVal();  // 1
    static void setOsnapVal(int value);
    static int getUcsIcon();  // 1
    static void setUcsIcon(int value);
    static AcGePlane getUCS();  // the XY plane
    // Hands the Z axis xAxis x yAxis on as the fourth argument.
    static void setUCS(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis);
    static AcGeVector3d getViewDir();  // the Z axis

    // Functions of the host core.
    static AcDbObjectId acedActiveViewportId();  // the null id
    static void acedVports2VportTableRecords();

    // Whether the user-interface module is loaded; searched once until unregister.
    static bool isUiModuleAvailable();
    // Back to the state at load: forgets both modules, the search and every cached name. The
    // user-interface module calls it when it unloads.
    static void unregister();
    // The module goes: when it is the user-interface or the fallback module, as unregister.
    // Told by the host's module loader.
    static void forgetModule(HMODULE module);

    // The function of that decorated name from the user-interface module, else from the fallback
    // module; null when neither has it. A name is looked up once until unregister, also when it
    // was not found.
    static FARPROC bindUiFunction(const wchar_t* decoratedName);
    // The function of that decorated name from the already loaded host core, or null.
    static FARPROC bindHostFunction(const wchar_t* decoratedName);
    // Searches the user-interface module (registering Corvex with it when found) and the
    // fallback module while they are unknown; answers the user-interface module.
    static HMODULE findUiModule();

private:
    static HMODULE s_hUiModule;
    static HMODULE s_hFallbackModule;
    static bool s_bSearchTried;
    static std::map<std::wstring, FARPROC> s_nameCache;
    static HMODULE s_hHostCore;
    static FARPROC s_pfnActiveViewportId;
    static FARPROC s_pfnVports2VportTableRecords;
};
