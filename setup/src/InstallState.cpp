/*
 * Finds out from the registry, the installed files and the medium what is already on the machine,
 * and derives from it which products the wizard preselects. UpdateInstallState drives this for one
 * product: installed or not, newer version or not, features, then the selection state, which
 * CloserLook may still raise for products that seem up to date. ApplyAcadRule works across the
 * whole list and relies on the installed flags, so it belongs after those updates. The version
 * comparison and the known product table are also open to other callers.
 */
#include "InstallState.h"

#include "OstrelBinding.h"
#include "ProductFolder.h"
#include "SetupProcess.h"
#include "TextLines.h"

#include <halcore/CFilePath.h>
#include <halcore/CFindFiles.h>
#include <halcore/CRegUtil.h>
#include <halcore/ProcessUtils.h>
#include <halcore/FileUtils.h>
#include <halcore/RegistryUtils.h>
#include <halcore/qenStrUtil.h>
#include <win/FileApi.h>
#include <win/Path.h>
#include <win/Profile.h>

#include <cwctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr const wchar_t* kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const wchar_t* kDotNetKey = L"Software\\Microsoft\\.NETFramework\\v4.0.30319\\SKUs\\.NETFramework,Version=v4.6.2";
// Release keys in the order of the flags in supportedAcadVersions: the first flag stands for
// R22.0, the second for R23.0. Changing the order here changes the meaning of those flags.
constexpr const wchar_t* kAcadReleases = L"R22.0:R23.0:R23.1:R24.0:R24.1:R24.2:R25.0:R25.1";

// The name must match exactly in FindKnownProduct, and the language decides which registry key
// KnownProductKey returns.
const std::vector<CAD::tProduct>& knownProducts()
{
    static const std::vector<CAD::tProduct> products = {
        {L"Pavlok 2022", L"{6B0E3A51-7C2D-4F19-9A2E-5D1C0B7E4A01}", L"R26", L"DE"},
        {L"Pavloke 2022", L"{6B0E3A51-7C2D-4F19-9A2E-5D1C0B7E4A02}", L"R26", L"EN"},
    };
    return products;
}

bool digitsOnly(const CString& s)
{
    if (s.IsEmpty())
        return false;
    for (int i = 0; i < s.GetLength(); ++i) {
        if (!std::iswdigit(s[i]))
            return false;
    }
    return true;
}

// Compares numbers by their length without leading zeros and then as text, so that long digit
// strings cannot overflow: "010" against "9" is length 2 against 1 and gives 1. An empty part
// counts as "0". If either part holds anything but digits, both are compared as text without
// regard to case, and "10b" comes before "9".
int comparePart(const CString& a, const CString& b)
{
    const CString ta = a.IsEmpty() ? CString(L"0") : a;
    const CString tb = b.IsEmpty() ? CString(L"0") : b;
    if (digitsOnly(ta) && digitsOnly(tb)) {
        CString na = ta, nb = tb;
        na.TrimLeft(L"0");
        nb.TrimLeft(L"0");
        if (na.GetLength() != nb.GetLength())
            return na.GetLength() < nb.GetLength() ? -1 : 1;
        const int c = na.Compare(nb);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    const int c = ta.CompareNoCase(tb);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Returns the path of the first ".reg" file, looking through a folder's own files before going
// down into its subfolders; empty when there is none.
CString firstRegFile(const CString& folder)
{
    CFindFiles files(folder, L"*");
    for (int i = 0; i < files.GetCount(); ++i) {
        const CString name = files.GetFileName(i);
        if (files.IsDirectory(i) || !CFilePath(name).IsFileExt(L"reg"))
            continue;
        return files.GetFilePath(i);
    }
    for (int i = 0; i < files.GetCount(); ++i) {
        const CString name = files.GetFileName(i);
        // Links are not followed, as one pointing back up the tree would make the recursion
        // endless; the same holds for "." and "..".
        if (!files.IsDirectory(i) || files.IsLink(i) || name == L"." || name == L"..")
            continue;
        const CString found = firstRegFile(files.GetFilePath(i));
        if (!found.IsEmpty())
            return found;
    }
    return CString();
}

// Returns -1 on an error, which keeps a missing file apart from an empty one.
long long fileSize(const CString& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(qenwin::toNativePath(path.GetString()), ec);
    return ec ? -1 : static_cast<long long>(size);
}

// Installed products without update that the medium may still renew.
void CloserLook(tProductInfo& product)
{
    const CString productFolder = SetupProcess::mediumFolder() ^ product.folderName;
    CString installed;
    if (product.name.CompareNoCase(L"QENTAR Installation Center") == 0) {
        if (!CRegUtil::GetInstalledProgramFolder(product.name, installed))
            return;
        // Installed in another folder than the target: selected again, whatever the edition.
        if (!CFilePath::IsEqualPath(installed, product.targetFolder)) {
            product.selectionState = 1;
            return;
        }
        CString command;
        RegistryUtils::ReadString(HKEY_CLASSES_ROOT, L"qeNtar.Updater.Package\\shell\\open\\command", L"", command);
        CString edition;
        GetArgumentFromCmdLine(command, L"Edition", edition);
        const CString reg = firstRegFile(productFolder ^ CString(L"Common Files"));
        // The last seven characters of the registered edition are searched for in the path of the
        // medium's ".reg" file. No match, or no registered edition, selects the product; a medium
        // without such a file changes nothing.
        if (!reg.IsEmpty() && (edition.IsEmpty() || reg.Find(edition.Right(7)) < 0))
            product.selectionState = 1;
    } else if (qenStrUtil::BeginsWith(product.name, L"qeNtar Solutions ", true)) {
        if (!CRegUtil::GetInstalledProgramFolder(product.name, installed))
            return;
        const long long here = fileSize(installed ^ CString(L"CAD\\Support\\data.ppx"));
        const long long medium = fileSize(productFolder ^ CString(L"Program Files\\CAD\\Support\\data.ppx"));
        // Only the sizes of the two data files are compared. If either cannot be read, the
        // selection state stays as it was.
        if (here >= 0 && medium >= 0 && here != medium)
            product.selectionState = 1;
    }
}

}  // namespace

const CAD::tProduct* FindKnownProduct(const CString& name)
{
    for (const CAD::tProduct& product : knownProducts()) {
        if (product.name == name)
            return &product;
    }
    return nullptr;
}

CString KnownProductKey(const CAD::tProduct& product)
{
    return product.language == L"DE" ? CString(L"Software\\qeNtar GmbH\\Pavlok\\R26\\TELVAN-5101:407")
                                     : CString(L"Software\\qeNtar GmbH\\Pavloke\\R26\\TELVAN-5101:409");
}

// The prefix covers both known editions, "Pavlok" and "Pavloke".
int IsHostProduct(const CString& name)
{
    return qenStrUtil::BeginsWith(name, L"Pavlok") ? 1 : 0;
}

// The shorter version is filled up with empty parts, which comparePart takes as 0: "2022" equals
// "2022.00". Parts are compared as numbers, so "4.10" is newer than "4.9". The first difference
// decides.
int CompareVersions(const CString& a, const CString& b)
{
    std::vector<CString> pa = SplitTokens(a, L'.');
    std::vector<CString> pb = SplitTokens(b, L'.');
    while (pa.size() < pb.size())
        pa.emplace_back();
    while (pb.size() < pa.size())
        pb.emplace_back();
    for (size_t i = 0; i < pa.size(); ++i) {
        if (const int c = comparePart(pa[i], pb[i]))
            return c;
    }
    return 0;
}

// The checks run from the most specific to the general one. A known product with a readable
// Location is decided by whether TELVAN.exe exists there; without a Location it goes on to the
// later checks. Next come the fixed keys, then the key named in the Setup.ini on the medium, and
// last the product's own installation record.
int IsProductInstalled(const tProductInfo& product)
{
    if (const CAD::tProduct* known = FindKnownProduct(product.name)) {
        CString location;
        if (RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, KnownProductKey(*known), L"Location", location))
            return PathFileExistsW(location ^ CString(L"TELVAN.exe")) ? 1 : 0;
    }
    if (qenStrUtil::BeginsWith(product.name, L"Merdask"))
        return RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, kMerdaskKey) ? 1 : 0;
    if (product.name == L"DotNetFramework")
        return RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, kDotNetKey) ? 1 : 0;
    const CString ini = (SetupProcess::mediumFolder() ^ product.folderName) ^ CString(L"Setup.ini");
    wchar_t key[260] = {};
    GetPrivateProfileStringW(L"Startup", L"RegistryKey", L"", key, 260, ini);
    CString registryKey(key);
    if (!registryKey.IsEmpty()) {
        // The key is looked up below HKEY_LOCAL_MACHINE, so the root name must not remain in the
        // path.
        registryKey.Replace(L"HKEY_LOCAL_MACHINE\\", L"");
        return RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, registryKey) ? 1 : 0;
    }
    return RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, kInstallationsKey + product.name) ? 1 : 0;
}

int GetAcrobatReaderVersion(CString& version)
{
    CStringArray readers;
    if (!RegistryUtils::GetSubKeyNames(HKEY_LOCAL_MACHINE, L"Software\\Adobe\\Acrobat Reader", readers) ||
        readers.GetSize() == 0)
        return 0;
    // Takes the last subkey in the order the registry lists them as the installed version's key.
    const CString installer =
        L"Software\\Adobe\\Acrobat Reader\\" + readers[readers.GetSize() - 1] + L"\\Installer";
    CStringArray values;
    RegistryUtils::GetValueNames(HKEY_LOCAL_MACHINE, installer, values);
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        // Accepts value names with at least one character before "_GUID", such as "ENU_GUID". The
        // value holds a product code, whose uninstall entry supplies the display version; the
        // search ends at the first one that can be read.
        if (values[i].GetLength() < 1 || values[i].Mid(1).Find(L"_GUID") < 0)
            continue;
        CString code;
        if (RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, installer, values[i], code) &&
            RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, kUninstall + code, L"DisplayVersion", version))
            break;
    }
    // A reader key is enough for 1, even if no version was found and the text is still empty.
    // CompareVersions treats that as 0, so a product version above 0 then counts as an update.
    return 1;
}

// An installation record takes precedence over the special cases by name, and yields 1 even when
// its Version cannot be read. Callers must go by the return value, since the .NET branch fills in
// a version even when it returns 0.
int GetInstalledVersion(const CString& name, CString& version)
{
    version.Empty();
    const CString record = kInstallationsKey + name;
    if (RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, record)) {
        RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, record, L"Version", version);
        return 1;
    }
    if (qenStrUtil::BeginsWith(name, L"AdbeRdr"))
        return GetAcrobatReaderVersion(version);
    if (IsHostProduct(name)) {
        if (!RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, kUninstall + name, L"DisplayVersion", version))
            return 0;
        // Translates the installed program's own number into the year scheme. Untranslated, a
        // product version of 2022.00 would look newer, as 2022 is greater than 24.
        if (version == L"24.1.51.0")
            version = L"2022.00";
        return 1;
    }
    if (name == L"DotNetFramework") {
        version = L"4.62";
        return RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, kDotNetKey) ? 1 : 0;
    }
    if (qenStrUtil::BeginsWith(name, L"Merdask") && RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, kMerdaskKey)) {
        version = L"1.0";
        return 1;
    }
    return 0;
}

// A product without a feature list is complete as soon as it is installed; otherwise one feature
// that is not installed makes it incomplete.
int tProductInfo::IsComplete() const
{
    if (!installed)
        return 0;
    if (features) {
        for (INT_PTR i = 0; i < features->GetSize(); ++i) {
            if (!(*features)[i].installed)
                return 0;
        }
    }
    return 1;
}

// Without a version list or without the requirement the answer is 1. Otherwise a flagged release
// must have its registry key, or one of the known products must have its own.
int tProductInfo::IsAcadAvailable() const
{
    if (supportedAcadVersions.IsEmpty() || !acadRequired)
        return 1;
    std::vector<int> flags;
    for (const CString& token : SplitTokens(supportedAcadVersions, L':'))
        flags.push_back(static_cast<int>(std::wcstol(token.GetString(), nullptr, 10)));
    std::vector<CString> releases = SplitTokens(kAcadReleases, L':');
    // Gives the release list the length of the flag list, so that the index below is valid for
    // both.
    releases.resize(flags.size());
    int nonzero = 0;
    for (int f : flags)
        nonzero += f != 0;
    // A single flag is cleared, which leaves the known products as the only way to succeed:
    // "0:0:1" does not look for R23.1, while "0:1:1" looks for R23.0 and R23.1.
    if (nonzero == 1)
        flags.assign(flags.size(), 0);
    for (size_t i = 0; i < flags.size(); ++i) {
        if (flags[i] && RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Autodesk\\AutoCAD\\" + releases[i]))
            return 1;
    }
    for (const CAD::tProduct& edition : knownProducts()) {
        if (RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, KnownProductKey(edition)))
            return 1;
    }
    return 0;
}

int tProductInfo::IsHostSetupMissing() const
{
    return IsHostProduct(name) && !PathFileExistsW(setupProgram) ? 1 : 0;
}

void tSetupInfo::UpdateInstallState(tProductInfo& product)
{
    product.installed = IsProductInstalled(product);
    CString installedVersion;
    if (product.installed && GetInstalledVersion(product.name, installedVersion))
        product.updateAvailable = CompareVersions(product.version, installedVersion) > 0 ? 1 : 0;
    const tOstrelBinding& iu = OstrelBinding();
    if (product.features && iu.parse && iu.destroy) {
        const CString description = (SetupProcess::mediumFolder() ^ product.folderName) ^ (product.name + L".infx");
        if (iu.parse(description)) {
            // The alias gets the version up to the first dot, "2022" for "2022.00", and is set
            // before the features are read.
            const int dot = product.version.Find(L'.');
            if (iu.alias)
                iu.alias(L"<EditionVersionNumber>", dot < 0 ? product.version : product.version.Left(dot));
            ReadFeatures(*this, product);
        }
        // Called after a failed parse too, so each parse is paired with a destroy.
        iu.destroy();
    }
    // State 1 marks a product with something to install, 2 one that is complete and current.
    // IsComplete looks at the features, so this has to follow ReadFeatures. CloserLook comes after
    // it because it can only turn the state to 1 and would otherwise be overwritten.
    product.selectionState = (!product.IsComplete() || product.updateAvailable) ? 1 : 2;
    if (product.installed && !product.updateAvailable)
        CloserLook(product);
}

void tSetupInfo::ApplyAcadRule()
{
    for (INT_PTR i = 0; i < products.GetSize(); ++i) {
        const tProductInfo& p = products[i];
        if (p.supportedAcadVersions.IsEmpty())
            continue;
        // Ends the whole rule, not just this pass: products further down the list are no longer
        // looked at, while states already set to 0 remain.
        if (p.displayName.Find(L"Vantor Ninety)") >= 0 || !p.IsAcadAvailable())
            return;
        for (INT_PTR h = 0; h < products.GetSize(); ++h) {
            // With AutoCAD or a known product found, host products that are not installed are
            // deselected; installed ones keep their state.
            if (IsHostProduct(products[h].name) && !products[h].installed)
                products[h].selectionState = 0;
        }
    }
}
