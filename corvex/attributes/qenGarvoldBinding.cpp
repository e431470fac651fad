/*
 * Finds the Garvold module among the loaded modules, looks up its functions by name and calls them
 * through typed pointers. Control starts in module(), which fills m_module; the has... methods
 * call it and then store the addresses found by lookUp. The calling methods do no lookup of their
 * own, so a has... method must have run first, otherwise they return an empty result or do
 * nothing.
 */
#include "corvex/attributes/qenGarvoldBinding.h"

#include <garvold/Garvold.h>
#include <halcore/ModuleLoading.h>
#include <halcore/qenStrUtil.h>
#include <win/Module.h>

#include <string>
#include <vector>

namespace {

using GarvoldNames::kExportParameter;
using GarvoldNames::kGetInsertNameOrTecId;
using GarvoldNames::kGetTecInfoFor;
using GarvoldNames::kResetProject;

using ResetProjectFn = void (*)(CADWrapper::enModuletype);
using GetInsertNameFn = CString (*)(CADWrapper::enModuletype, const CString&);
using GetTecInfoFn = TecInfo* (*)(CADWrapper::enModuletype, const CString&);
using ExportParameterFn = int (*)(const CString&, std::map<int, CArray<qenAttribute>*>&);

// The cast checks nothing: the function type given here must agree with the module's real function
// in parameters, return type and calling convention, or the call corrupts the stack or its
// arguments.
template <class Fn>
Fn as(void* address)
{
    return reinterpret_cast<Fn>(address);
}

// The first loaded module whose file name (not its folder) contains "Garvold".
HMODULE findGarvold()
{
    std::vector<QenLoadedModule> modules;
    GetModuleList(modules);
    for (const QenLoadedModule& module : modules) {
        // Without a backslash ReverseFind gives -1, and Mid(0) then takes the whole text as the
        // file name.
        const int slash = module.fileName.ReverseFind(L'\\');
        if (module.fileName.Mid(slash + 1).Find(L"Garvold") >= 0)
            return module.handle;
    }
    return nullptr;
}

}  // namespace

HMODULE qenGarvoldBinding::module()
{
    if (m_module != nullptr)
        return m_module;
    // The number is read before the walk. A module loaded during the walk changes it, so the next
    // call searches again instead of trusting an outdated miss.
    const unsigned long long generation = qenwin::moduleListGeneration();
    // m_searched separates "not searched yet" from a real match with the initial value 0 of
    // m_searchedAt.
    if (m_searched && generation == m_searchedAt)
        return nullptr;
    m_searched = true;
    m_searchedAt = generation;
    HMODULE found = findGarvold();
    HMODULE held = nullptr;
    // The module may be unloaded between the walk and this call. Asking by address then fails or
    // yields another handle, and m_module stays null. On success the call adds the reference that
    // the destructor gives back with FreeLibrary.
    if (found != nullptr &&
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(found), &held) &&
        held == found)
        m_module = found;
    return m_module;
}

qenGarvoldBinding::~qenGarvoldBinding()
{
    if (m_module != nullptr)
        FreeLibrary(m_module);
}

void* qenGarvoldBinding::lookUp(const char* decorated)
{
    const std::string symbol = qenStrUtil::translateDecoratedName(decorated);
    // This does not search for the module itself, so callers go through module() first.
    if (symbol.empty() || m_module == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(m_module, symbol.c_str()));
}

bool qenGarvoldBinding::hasTypeFunctions()
{
    if (module() == nullptr)
        return false;
    // Reached only with a module present, so calls made before it is loaded do not use up the
    // single lookup. A function missing at that moment stays null for the life of this binding.
    std::call_once(m_typeOnce, [this] {
        m_resetProject = lookUp(kResetProject);
        m_getInsertName = lookUp(kGetInsertNameOrTecId);
        m_getTecInfo = lookUp(kGetTecInfoFor);
    });
    return m_resetProject != nullptr && m_getInsertName != nullptr && m_getTecInfo != nullptr;
}

bool qenGarvoldBinding::hasInfoFunctions()
{
    // Called only for its binding work; the result is ignored because it also demands
    // getInsertNameOrTecId, which is not needed here.
    hasTypeFunctions();
    return m_resetProject != nullptr && m_getTecInfo != nullptr;
}

bool qenGarvoldBinding::hasExportFunction()
{
    if (module() == nullptr)
        return false;
    if (m_exportParameter == nullptr)
        m_exportParameter = lookUp(kExportParameter);
    return m_exportParameter != nullptr;
}

void qenGarvoldBinding::resetProject(int moduleType)
{
    if (m_resetProject != nullptr)
        as<ResetProjectFn>(m_resetProject)(static_cast<CADWrapper::enModuletype>(moduleType));
}

CString qenGarvoldBinding::getInsertNameOrTecId(int moduleType, const CString& handleText)
{
    if (m_getInsertName == nullptr)
        return CString();
    return as<GetInsertNameFn>(m_getInsertName)(static_cast<CADWrapper::enModuletype>(moduleType), handleText);
}

bool qenGarvoldBinding::getTecInfoFor(int moduleType, const CString& name, qenGarvoldTecInfo& info)
{
    if (m_getTecInfo == nullptr)
        return false;
    const TecInfo* record = as<GetTecInfoFn>(m_getTecInfo)(static_cast<CADWrapper::enModuletype>(moduleType), name);
    if (record == nullptr)
        return false;
    // The fields are copied out at once, so the caller keeps no pointer into the module's record.
    // On the two failure returns above, info is left unchanged.
    info.identifier = record->identifier;
    info.classKey1 = record->classKey1;
    info.classKey2 = record->classKey2;
    info.typeName = record->typeName;
    info.group = record->group;
    info.subgroup = record->subgroup;
    info.tradeNumber = record->tradeNumber;
    return true;
}

int qenGarvoldBinding::exportParameter(const CString& handleText, std::map<int, CArray<qenAttribute>*>& result)
{
    // An unbound function gives 0 and leaves result as it was.
    if (m_exportParameter == nullptr)
        return 0;
    return as<ExportParameterFn>(m_exportParameter)(handleText, result);
}
