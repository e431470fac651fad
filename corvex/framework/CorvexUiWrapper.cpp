/*
 * Reaches functions of the UI modules and of the host by their decorated export names at run time,
 * so that Corvex needs no link to them. UI calls go through bindUiFunction, which looks in
 * "CorvexUi" first and "Halvik" second and caches each result; host calls bind against
 * "accore.dll" and keep their addresses in separate fields. A wrapper whose function cannot be
 * bound returns a fixed default or does nothing. When either UI module unloads, the watch calls
 * forgetModule and the cached handles and addresses are dropped.
 */
#include "corvex/framework/CorvexUiWrapper.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenModuleUnloadWatch.h"

#include <acad/AcadErrorStatus.h>
#include <halcore/ModuleLoading.h>
#include <halcore/qenStrUtil.h>
#include <win/CodePage.h>
#include <win/Module.h>

HMODULE CorvexUiWrapper::s_hUiModule = nullptr;
HMODULE CorvexUiWrapper::s_hFallbackModule = nullptr;
bool CorvexUiWrapper::s_bSearchTried = false;
std::map<std::wstring, FARPROC> CorvexUiWrapper::s_nameCache;
HMODULE CorvexUiWrapper::s_hHostCore = nullptr;
FARPROC CorvexUiWrapper::s_pfnActiveViewportId = nullptr;
FARPROC CorvexUiWrapper::s_pfnVports2VportTableRecords = nullptr;

namespace {

// Returned by the two formatting wrappers when their function cannot be bound; the caller's buffer
// is then left unwritten.
constexpr int kNotFormatted = -5001;

// The running platform's export name of a decorated name, looked up in the module.
FARPROC lookUp(HMODULE module, const wchar_t* decoratedName)
{
    if (module == nullptr || decoratedName == nullptr)
        return nullptr;
    const std::string symbol =
        qenStrUtil::translateDecoratedName(qenwin::wideToCodePage(decoratedName, CP_UTF8));
    // An empty translation means there is no such name on this platform, and the module is not
    // asked.
    return symbol.empty() ? nullptr : GetProcAddress(module, symbol.c_str());
}

template <class Function>
Function* uiFunction(const wchar_t* decoratedName)
{
    // The cast is unchecked: the template argument must agree with the signature in the decorated
    // name. "YAHNHHPAD", for instance, is an int function taking double, int, int and char*.
    return reinterpret_cast<Function*>(CorvexUiWrapper::bindUiFunction(decoratedName));
}

// Binds once into the kept address, again on the next call while it is null.
template <class Function>
Function* hostFunction(FARPROC& kept, const wchar_t* decoratedName)
{
    if (kept == nullptr)
        kept = CorvexUiWrapper::bindHostFunction(decoratedName);
    return reinterpret_cast<Function*>(kept);
}

}  // namespace

int CorvexUiWrapper::qenAcdbAngToS(double value, int unit, int precision, char* buffer)
{
    auto* f = uiFunction<int(double, int, int, char*)>(L"?qenAcdbAngToS@@YAHNHHPAD@Z");
    return f ? f(value, unit, precision, buffer) : kNotFormatted;
}

int CorvexUiWrapper::qenAcdbRToS(double value, int unit, int precision, char* buffer)
{
    auto* f = uiFunction<int(double, int, int, char*)>(L"?qenAcdbRToS@@YAHNHHPAD@Z");
    return f ? f(value, unit, precision, buffer) : kNotFormatted;
}

// Also 0.0 when the function cannot be bound, which a caller cannot tell from a variable whose
// value is 0.
double CorvexUiWrapper::acedGetVarDouble(const wchar_t* name)
{
    auto* f = uiFunction<double(const wchar_t*)>(L"?acedGetVarDouble@@YANPB_W@Z");
    return f ? f(name) : 0.0;
}

int CorvexUiWrapper::activateAnschlussOsnap(bool activate, const QenAnschluss* end, bool flag1, bool flag2,
                                            bool flag3)
{
    auto* f = uiFunction<int(bool, const QenAnschluss*, bool, bool, bool)>(
        L"?activateAnschlussOsnap@@YAH_NPBVQenAnschluss@@000@Z");
    // -1 tells that the snap function could not be reached at all.
    return f ? f(activate, end, flag1, flag2, flag3) : -1;
}

void CorvexUiWrapper::deActivateAnschlussOsnap(int mode)
{
    if (auto* f = uiFunction<void(int)>(L"?deActivateAnschlussOsnap@@YAXH@Z"))
        f(mode);
}

bool CorvexUiWrapper::isAnschlussOsnapActive()
{
    auto* f = uiFunction<bool()>(L"?isAnschlussOsnapActive@@YA_NXZ");
    return f ? f() : false;
}

// Without the UI function this gives 1 and setOrthomode does nothing, so saving and restoring the
// mode still works as a pair. The object snap and UCS icon pairs below behave alike.
int CorvexUiWrapper::getOrthomode()
{
    auto* f = uiFunction<int()>(L"?getOrthomode@@YAHXZ");
    return f ? f() : 1;
}

void CorvexUiWrapper::setOrthomode(int mode)
{
    if (auto* f = uiFunction<void(int)>(L"?setOrthomode@@YAXH@Z"))
        f(mode);
}

int CorvexUiWrapper::getOsnapVal()
{
    auto* f = uiFunction<int()>(L"?getOsnapVal@@YAHXZ");
    return f ? f() : 1;
}

void CorvexUiWrapper::setOsnapVal(int value)
{
    if (auto* f = uiFunction<void(int)>(L"?setOsnapVal@@YAXH@Z"))
        f(value);
}

int CorvexUiWrapper::getUcsIcon()
{
    auto* f = uiFunction<int()>(L"?getUcsIcon@@YAHXZ");
    return f ? f() : 1;
}

void CorvexUiWrapper::setUcsIcon(int value)
{
    if (auto* f = uiFunction<void(int)>(L"?setUcsIcon@@YAXH@Z"))
        f(value);
}

AcGePlane CorvexUiWrapper::getUCS()
{
    auto* f = uiFunction<AcGePlane()>(L"?getUCS@@YA?AVAcGePlane@@XZ");
    return f ? f() : AcGePlane::kXYPlane;
}

void CorvexUiWrapper::setUCS(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis)
{
    using Function = void(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, const AcGeVector3d&);
    // The function wants a third axis, which is derived here: x (1,0,0) and y (0,1,0) give z
    // (0,0,1). Swapping the two axes would turn it round.
    if (auto* f = uiFunction<Function>(L"?setUCS@@YAXABVAcGePoint3d@@ABVAcGeVector3d@@11@Z"))
        f(origin, xAxis, yAxis, xAxis.crossProduct(yAxis));
}

AcGeVector3d CorvexUiWrapper::getViewDir()
{
    auto* f = uiFunction<AcGeVector3d(int)>(L"?getViewDir@ViewUtil@@YA?AVAcGeVector3d@@H@Z");
    return f ? f(1) : AcGeVector3d::kZAxis;
}

AcDbObjectId CorvexUiWrapper::acedActiveViewportId()
{
    auto* f = hostFunction<AcDbObjectId()>(s_pfnActiveViewportId, L"?acedActiveViewportId@@YA?AVAcDbObjectId@@XZ");
    return f ? f() : AcDbObjectId::kNull;
}

void CorvexUiWrapper::acedVports2VportTableRecords()
{
    if (auto* f = hostFunction<Acad::ErrorStatus()>(s_pfnVports2VportTableRecords,
                                                    L"?acedVports2VportTableRecords@@YA?AW4ErrorStatus@Acad@@XZ"))
        f();
}

bool CorvexUiWrapper::isUiModuleAvailable()
{
    if (s_hUiModule != nullptr)
        return true;
    // After one failed search the answer stays false without searching the disk again, until
    // unregister resets the flag or bindUiFunction finds the module.
    if (s_bSearchTried)
        return false;
    s_bSearchTried = true;
    return findUiModule() != nullptr;
}

// Handles and cached addresses have to go together, since an address is worthless once its module
// is unloaded. The host's handle and addresses are kept.
void CorvexUiWrapper::unregister()
{
    s_hUiModule = nullptr;
    s_hFallbackModule = nullptr;
    s_bSearchTried = false;
    s_nameCache.clear();
}

FARPROC CorvexUiWrapper::bindUiFunction(const wchar_t* decoratedName)
{
    if (decoratedName == nullptr)
        return nullptr;
    // A hit may be null: a name that was not found is remembered too and is not searched again
    // until the cache is cleared.
    if (const auto it = s_nameCache.find(decoratedName); it != s_nameCache.end())
        return it->second;
    FARPROC function = nullptr;
    if (s_hUiModule == nullptr)
        findUiModule();
    if (s_hUiModule != nullptr)
        function = lookUp(s_hUiModule, decoratedName);
    // The second module is asked per name, also when the first is loaded but lacks the export.
    if (function == nullptr && s_hFallbackModule != nullptr)
        function = lookUp(s_hFallbackModule, decoratedName);
    s_nameCache.emplace(decoratedName, function);
    return function;
}

FARPROC CorvexUiWrapper::bindHostFunction(const wchar_t* decoratedName)
{
    // Only ever the loaded host: Corvex never loads "accore.dll" itself.
    if (s_hHostCore == nullptr)
        s_hHostCore = GetModuleHandleW(L"accore.dll");
    // With the host not loaded this gives null, which hostFunction does not treat as bound, so the
    // next call tries again.
    return lookUp(s_hHostCore, decoratedName);
}

void CorvexUiWrapper::forgetModule(HMODULE module)
{
    // The null test matters because handles not yet found are null and would match. Losing one
    // module drops both; the next search finds the remaining one again.
    if (module != nullptr && (module == s_hUiModule || module == s_hFallbackModule))
        unregister();
}

HMODULE CorvexUiWrapper::findUiModule()
{
    // From the first search on, the loader tells when a module goes.
    static QenModuleUnloadWatch watch(&CorvexUiWrapper::forgetModule);
    if (s_hUiModule == nullptr) {
        s_hUiModule = searchModule(L"CorvexUi", 8, L"arx");
        if (s_hUiModule != nullptr) {
            using RegisterModule = void(HINSTANCE);
            // Runs once for each time the module is found, to hand it Corvex's instance handle. A
            // module without this export is still used.
            if (auto* registerModule = reinterpret_cast<RegisterModule*>(
                    lookUp(s_hUiModule, L"?registerModule@BaseUiWrappers@@YAXPEAUHINSTANCE__@@@Z")))
                registerModule(hCorvexInstance);
        }
    }
    if (s_hFallbackModule == nullptr)
        s_hFallbackModule = searchModule(L"Halvik", 6, L"arx");
    // Finding only "Halvik" still returns null, so isUiModuleAvailable speaks of "CorvexUi" alone.
    return s_hUiModule;
}
