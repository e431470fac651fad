// Registration of the modules with the CAD host: object enablers and demand loading.
#include <ostrel/IU.h>

#include "App.h"

#include <halcore/CFilePath.h>
#include <halcore/CRealPath.h>
#include <halcore/FileUtils.h>
#include <halcore/RegistryUtils.h>
#include <win/FileApi.h>

#include <cwchar>

namespace {

// These roots, and the keys built on them, are opened below HKEY_LOCAL_MACHINE, so writing needs
// the rights for that hive.
const wchar_t* const kAcadRoot = L"Software\\Autodesk\\AutoCAD\\";
const wchar_t* const kHostRoot = L"Software\\qeNtar GmbH\\";
const wchar_t* const kMakerFolder = L"\\Manufacturer CAD Solutions\\";

// keyName is the key written below a product's Applications key, and stem is the start of the
// module's file name. Two rows share the stem Corvex, so one file is registered under two keys.
struct ModuleRow {
    const wchar_t* keyName;
    const wchar_t* stem;
};

// The first row is the base module.
const ModuleRow kModules[] = {
    {L"qeNtar CAD-Applications", L"Corvex"}, {L"qeNtar 3D Duct", L"Dravik"}, {L"qeNtar 3D Cabletray", L"Tressa"},
    {L"qeNtar Korm", L"Zandor"},             {L"qeNtar Pluv", L"Wexlo"},     {L"qeNtar 3D Pipes", L"Pelmor"},
    {L"qeNtar3DUtils", L"Corvex"},
};

// Module suffix of a host release; empty for releases that are skipped. R25 releases load the
// modules built for 2025.
CString releaseSuffix(const CString& release)
{
    // The prefixes include the dot, so "R24.3" gives "_2k21" while "R20.1" matches no row and
    // gives the empty text.
    static const struct {
        const wchar_t* prefix;
        const wchar_t* suffix;
    } table[] = {{L"R21.", L"_2k7"}, {L"R22.", L"_2k8"}, {L"R23.", L"_2k9"}, {L"R24.", L"_2k21"}, {L"R25.", L"_2k25"}};
    for (const auto& row : table)
        if (release.Left(static_cast<int>(std::wcslen(row.prefix))) == row.prefix)
            return row.suffix;
    return CString();
}

CString fullPath(const CString& path)
{
    wchar_t buffer[MAX_PATH * 4];
    // On success the answer is the length without the terminator. When the buffer is too small it
    // is the size needed, hence the upper bound; in that case and on failure the path is returned
    // as it came.
    const DWORD n = GetFullPathNameW(path, static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
    return n > 0 && n < std::size(buffer) ? CString(buffer, static_cast<int>(n)) : path;
}

// Stem "Corvex" and suffix "_2k21" give "Corvex_2k21x64.dbx" in the folder, as a full path.
CString moduleFile(const CString& folder, const wchar_t* stem, const CString& suffix)
{
    CString name;
    name.Format(L"%s%s%s.dbx", stem, suffix.GetString(), L"x64");
    return fullPath(folder ^ name);
}

// Creates the application key with its load control and loader. A key this call created is
// removed again when a value cannot be written, so that no half registration stays behind.
void writeApplication(const CString& key, DWORD loadCtrls, const CString& loader, const wchar_t* description = nullptr)
{
    // Must be asked before CreateKey, because afterwards the key exists in either case and the
    // cleanup below could not tell a new key from an old one.
    const bool existed = RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, key) != FALSE;
    if (!RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, key))
        return;
    // Writing stops at the first value that fails. A null description is left out and does not
    // count as a failure.
    const bool written = RegistryUtils::WriteDword(HKEY_LOCAL_MACHINE, key, L"LOADCTRLS", loadCtrls) &&
                         RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key, L"LOADER", loader) &&
                         (!description || RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key, L"DESCRIPTION", description));
    // A key that was there before is kept, since it may hold values and subkeys of an earlier
    // registration.
    if (!written && !existed)
        RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, key);
}

// Whether an existing base module keeps this product from being registered from the new path.
bool blockedByExistingBase(const CString& applications, const CString& newPath)
{
    CString loader;
    // An entry without a loader, or one whose file is gone, never blocks: it is simply
    // overwritten.
    if (!RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, applications ^ kModules[0].keyName, L"LOADER", loader) ||
        loader.IsEmpty() || !PathFileExistsW(loader))
        return false;
    // A base module installed below the maker folder is not replaced by one from elsewhere,
    // whatever the file times say.
    if (loader.Find(kMakerFolder) >= 0 && newPath.Find(kMakerFolder) < 0)
        return true;
    // The same module reached through a link is the same path.
    const bool same = CFilePath::IsEqualPath(loader, newPath) || CRealPath::IsSame(loader, newPath);
    // With the same file on both sides the registration is just renewed. Otherwise the existing
    // module wins only when the comparison of the file times is positive for it.
    return !same && CompareFileTime(loader, newPath) > 0;
}

// Registers each module whose file exists for one product. A product without an Applications key
// is left alone; the key is not created here.
void registerProduct(const CString& product, const CString& folder, const CString& suffix, bool checkBase)
{
    const CString applications = product ^ L"Applications\\";
    if (!RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, applications))
        return;
    bool first = true;
    for (const ModuleRow& row : kModules) {
        const CString file = moduleFile(folder, row.stem, suffix);
        // Taken from the row's position before the file is looked for, so a missing base file does
        // not make the next module the base.
        const bool base = first;
        first = false;
        if (!PathFileExistsW(file))
            continue;
        // Leaves the whole product, not only this row: when the existing base stays, none of the
        // other modules is registered beside it.
        if (base && checkBase && blockedByExistingBase(applications, file))
            return;
        writeApplication(applications ^ row.keyName, 9, file);
    }
}

}  // namespace

int IURegisterAcadEnablers(const wchar_t* moduleFolder)
{
    CModuleStateScope scope;
    // A null folder becomes the empty text and is answered with 0 by the test below.
    const CString folder = moduleFolder ? moduleFolder : L"";
    if (folder.IsEmpty() || !PathIsDirectoryW(folder))
        return 0;

    const CString acadRoots[] = {kAcadRoot};
    for (const CString& root : acadRoots) {
        CStringArray releases;
        if (!RegistryUtils::GetSubKeyNames(HKEY_LOCAL_MACHINE, root, releases))
            continue;
        for (int r = 0; r < releases.GetSize(); ++r) {
            const CString suffix = releaseSuffix(releases[r]);
            CStringArray products;
            RegistryUtils::GetSubKeyNames(HKEY_LOCAL_MACHINE, root ^ releases[r], products);
            if (suffix.IsEmpty())
                continue;
            for (int p = 0; p < products.GetSize(); ++p)
                if (products[p] != L"InstalledProducts")
                    registerProduct(root ^ releases[r] ^ products[p], folder, suffix, true);
        }
    }

    // A module folder whose path holds "\Enabler " is registered with the CAD host only; the
    // product's own editions are then passed over.
    if (folder.Find(L"\\Enabler ") < 0) {
        for (const wchar_t* edition : {L"Pavlok", L"Pavloke"}) {
            CString editionKey;
            // Gives keys such as "Pavlok\R26\" below the host root, whose subkeys are handled as
            // products.
            editionKey.Format(L"%s\\%s\\", edition, L"R26");
            const CString base = CString(kHostRoot) ^ editionKey;
            CStringArray products;
            RegistryUtils::GetSubKeyNames(HKEY_LOCAL_MACHINE, base, products);
            for (int p = 0; p < products.GetSize(); ++p)
                registerProduct(base ^ products[p], folder, L"_2k21", false);
        }
    }
    // Success means that the folder was usable; it is also the answer when no product or module
    // file was found.
    return 1;
}

// Registers one named .arx module for demand loading in every product of the releases R23 and R24
// whose module file exists.
void IURegisterArxFilesForDemandLoad(const wchar_t* moduleFolder, const wchar_t* name)
{
    CModuleStateScope scope;
    if (!moduleFolder || !name || !*name)
        return;
    const CString folder = moduleFolder, module = name;
    CStringArray releases;
    RegistryUtils::GetSubKeyNames(HKEY_LOCAL_MACHINE, kAcadRoot, releases);
    for (int r = 0; r < releases.GetSize(); ++r) {
        int major = 0, minor = 0;
        // Both numbers must be read, so "R24.3" gives 24 and 3, while a key without that form is
        // skipped. Only the major number is used further.
        if (std::swscanf(releases[r].GetString(), L"R%d.%d", &major, &minor) != 2)
            continue;
        unsigned number = 0;
        if (major == 23)
            number = 9;
        else if (major == 24)
            number = 21;
        else
            continue;
        // For R24 the suffix is "_2k21x64", so a module "Sample" is looked for as
        // "Sample_2k21x64.arx".
        CString suffix, fileName;
        suffix.Format(L"_2k%ux64", number);
        fileName.Format(L"%s%s.arx", module.GetString(), suffix.GetString());
        const CString file = fullPath(folder ^ fileName);
        if (!PathFileExistsW(file))
            continue;
        const CString release = CString(kAcadRoot) ^ releases[r];
        CStringArray products;
        RegistryUtils::GetSubKeyNames(HKEY_LOCAL_MACHINE, release, products);
        for (int p = 0; p < products.GetSize(); ++p) {
            if (products[p] == L"InstalledProducts")
                continue;
            // Unlike registerProduct, this does not ask for an existing Applications key first.
            const CString key = release ^ products[p] ^ L"Applications" ^ module;
            writeApplication(key, 4, file, L"Manufacturer CAD Solutions");
            // Only this module, compared with case, also gets a command and a group entry below
            // its key.
            if (module == L"qeNtarHauptmodul") {
                RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key ^ L"Commands", L"qenWebPlace", L"qenWebPlace");
                RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key ^ L"Groups", L"qeNtarWebAppArx", L"qeNtarWebAppArx");
            }
        }
    }
}

int IURegRollbackMngr_StoreKey(IU_HKEY root, const wchar_t* subKey)
{
    CModuleStateScope scope;
    if (!subKey)
        return 0;
    // The manager belongs to the application object, so this call and the Commit and Rollback
    // below work on the same snapshots.
    return theApp().RegRollback().StoreKey(static_cast<HKEY>(root), subKey);
}

void IURegRollbackMngr_Commit(void)
{
    CModuleStateScope scope;
    theApp().RegRollback().Commit();
}

void IURegRollbackMngr_Rollback(void)
{
    CModuleStateScope scope;
    theApp().RegRollback().Rollback();
}
