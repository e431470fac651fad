#pragma once
// Information about one module file, from its instance handle.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <win/WinTypes.h>

namespace DllModule {
// Kinds of module information. Folders end with '\'.
enum EGetType {
    eFilePath = 0,      // "C:\Prog\Bin\Modul.dbx"
    eFolder = 1,        // "C:\Prog\Bin\"
    eFileName = 2,      // "Modul.dbx"
    eShortName = 3,     // "Modul"
    eInstallFolder = 4, // the folder above the module's folder: "C:\Prog\" (the setting QEN_INSTALL_FOLDER when set)
    eBlockFolder = 7,   // the folder of the module's symbol drawings: the module's folder
    eDataFolder = 8,    // the installation's data folder: "C:\Prog\Data\" (below QEN_INSTALL_FOLDER when set)
    eModuleDataFolder = 9  // the same folder
};
}  // namespace DllModule

class HALCORE_API CDllModule {
public:
    CDllModule() = default;

    void Init(HMODULE instance);
    HMODULE GetInstance() const noexcept { return m_instance; }
    // The information of that kind; empty before Init and for unknown kinds.
    CString Get(DllModule::EGetType kind) const;

private:
    HMODULE m_instance = nullptr;
    CString m_path;
};
