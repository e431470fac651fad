#pragma once
// The binding of the outside building-services module Garvold: the first loaded module whose
// file name contains "Garvold" (case-sensitive), searched again at every call until one is found
// (the list is walked again only when a module was loaded or unloaded since the last walk). A
// found module is kept loaded (one reference, released with the binding) so that the bound
// functions stay valid and no other module at its address inherits them.
// Its functions are bound by their MSVC decorated names (qenStrUtil::translateDecoratedName):
// resetProject, getInsertNameOrTecId and getTecInfoFor once each, kept for the process whether
// found or not; exportParameter again at every call until it is found. Each user keeps its own
// binding. Internal to the attribute manager.
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <win/WinTypes.h>

#include <map>
#include <mutex>

class qenAttribute;

// What the base library reads of a TecInfo record.
struct qenGarvoldTecInfo {
    CString identifier;
    CString classKey1;
    CString classKey2;
    CString typeName;
    CString group;
    CString subgroup;
    int tradeNumber = 0;
};

class qenGarvoldBinding {
public:
    qenGarvoldBinding() = default;
    ~qenGarvoldBinding();
    qenGarvoldBinding(const qenGarvoldBinding&) = delete;
    qenGarvoldBinding& operator=(const qenGarvoldBinding&) = delete;

    // The module, bound when found (null when no such module is loaded).
    HMODULE module();
    // Whether the three classification functions are bound.
    bool hasTypeFunctions();
    // Whether resetProject and getTecInfoFor are bound.
    bool hasInfoFunctions();
    // Whether exportParameter is bound (looked up again while it is not).
    bool hasExportFunction();

    // Each needs its function bound.
    void resetProject(int moduleType);
    CString getInsertNameOrTecId(int moduleType, const CString& handleText);
    // False when the module has no record of that name for the module type.
    bool getTecInfoFor(int moduleType, const CString& name, qenGarvoldTecInfo& info);
    // The records by group; the arrays belong to the module.
    int exportParameter(const CString& handleText, std::map<int, CArray<qenAttribute>*>& result);

private:
    void* lookUp(const char* decorated);

    HMODULE m_module = nullptr;
    // The loader's module-list number at the last search that found nothing.
    unsigned long long m_searchedAt = 0;
    bool m_searched = false;
    std::once_flag m_typeOnce;
    void* m_resetProject = nullptr;
    void* m_getInsertName = nullptr;
    void* m_getTecInfo = nullptr;
    void* m_exportParameter = nullptr;
};
