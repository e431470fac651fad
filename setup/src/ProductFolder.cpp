// Reading one product folder of the medium into a product record.
#include "InstallState.h"
#include "MediumPaths.h"
#include "OstrelBinding.h"
#include "ProductFolder.h"
#include "SelectionList.h"
#include "SetupProcess.h"
#include "TextLines.h"
#include "tSetupInfo.h"

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CLogger.h>
#include <halcore/CRealPath.h>
#include <halcore/CRegUtil.h>
#include <halcore/CTranslationManager.h>
#include <halcore/FileUtils.h>
#include <halcore/RegistryUtils.h>
#include <halcore/qenStrUtil.h>
#include <win/FileApi.h>
#include <win/Profile.h>

#include <cwchar>
#include <set>

namespace {

// A missing section or key gives an empty text, because the default passed is empty. A longer
// value is cut to size - 1 characters, so long values such as EXE_PARAM are read with a larger
// size.
CString iniString(const CString& file, const wchar_t* section, const CString& key, DWORD size = 260)
{
    std::vector<wchar_t> buffer(size, L'\0');
    GetPrivateProfileStringW(section, key, L"", buffer.data(), size, file);
    return CString(buffer.data());
}

// Works only while a description is parsed, that is, between parse and destroy in ReadProduct.
bool attribute(const wchar_t* kind, const wchar_t* name, const wchar_t* key, CString& value)
{
    return GetInstAttribute(kind, name, key, value) != 0;
}

// Reading stops at the first character that is no digit: "12a" gives 12, and a text without a
// leading number gives 0.
int toInt(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

// "25.1.3" gives "25"; a version without a dot is returned whole.
CString firstToken(const CString& version)
{
    const int dot = version.Find(L'.');
    return dot < 0 ? version : version.Left(dot);
}

// Does nothing for an empty version or when the library offers no alias function.
void setEditionAlias(const CString& version)
{
    const CString token = firstToken(version);
    if (!token.IsEmpty() && OstrelBinding().alias)
        OstrelBinding().alias(L"<EditionVersionNumber>", token);
}

bool containsNoCase(const std::vector<CString>& list, const CString& name)
{
    for (const CString& s : list) {
        if (s.CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

void skip(const CString& folder, const wchar_t* why)
{
    CLogger::GetInstance()->Write(L"WARNING", __FILE__, __LINE__, L"Product folder skipped: " + folder + L": " + why);
}

}  // namespace

// A pending update takes precedence over the installed mark, so a product with both shows the
// update text.
CString tProductInfo::GetLabel() const
{
    if (updateAvailable)
        return displayName + L" (" + SetupProcess::Translate(L"Update") + L")";
    if (IsComplete())
        return displayName + L" (" + SetupProcess::Translate(L"installiert") + L")";
    return displayName;
}

CString tFeatureInfo::GetLabel() const
{
    if (updateAvailable)
        return name + L" (" + SetupProcess::Translate(L"Update") + L")";
    if (installed)
        return name + L" (" + SetupProcess::Translate(L"installiert") + L")";
    return name;
}

// The first VERSION line decides: an empty value there gives 0 and later lines are not read. The
// key is compared without regard to case but not trimmed, and everything after the first '='
// belongs to the value, so "Version=25.1" gives "25.1".
int ReadMediumVersion(const CString& path, CString& version)
{
    std::vector<CString> lines;
    if (!ReadTextLines(path, 1252, lines))
        return 0;
    for (const CString& line : lines) {
        const int equals = line.Find(L'=');
        if (equals < 0)
            continue;
        CString key = line.Left(equals);
        if (key.CompareNoCase(L"VERSION") != 0)
            continue;
        version = line.Mid(equals + 1);
        return version.IsEmpty() ? 0 : 1;
    }
    return 0;
}

// Builds the feature array from the parsed description, limited to what CD.1 lists, then adjusts
// the product's selection to it. The install state must already be in the product, since
// installed, updateAvailable and selectionState are read here. An early return leaves features and
// selection as they were.
void ReadFeatures(tSetupInfo& info, tProductInfo& product)
{
    CString list;
    if (!attribute(L"FEATURE_PACKAGE", L"default", L"Feature", list) || list.IsEmpty())
        return;
    const CString cd1 = (SetupProcess::mediumFolder() ^ product.folderName) ^ CString(L"CD.1");
    std::vector<CString> lines;
    if (!ReadTextLines(cd1, 1252, lines))
        return;
    std::vector<CString> onMedium;
    // Feature names are the lines that open with a quote, read up to the next one: 'Base' with
    // further text behind it gives Base. A line without a closing quote is passed over.
    for (const CString& line : lines) {
        if (line.IsEmpty() || line[0] != L'\'')
            continue;
        const int close = line.Find(L'\'', 1);
        if (close > 0)
            onMedium.push_back(line.Mid(1, close - 1));
    }

    std::vector<CString> installedFeatures;
    std::vector<std::pair<CString, CString>> installedVersions;
    if (product.installed) {
        const CString dataFolder = CRegUtil::GetCommonDataFolder();
        if (!dataFolder.IsEmpty()) {
            CString log = dataFolder ^ (product.name + L".log");
            const CString key = kInstallationsKey + product.name;
            // Without a log in the common data folder, the log is looked for in a neighbouring
            // folder named after the manufacturer in the registry: beside C:\ProgramData\A that is
            // C:\ProgramData\<manufacturer>. The trailing '\' goes first so that the parent is
            // taken from the last folder name.
            if (!PathFileExistsW(log)) {
                CString manufacturer;
                RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key, L"Manufacturer", manufacturer);
                CString trimmed = dataFolder;
                trimmed.TrimRight(L"\\");
                log = (CFilePath(trimmed).GetDirPath().GetPath() ^ manufacturer) ^
                      (product.name + L".log");
                // An installed product without a log ends the reading here, since its installed
                // features cannot be told.
                if (manufacturer.IsEmpty() || !PathFileExistsW(log))
                    return;
            }
            std::vector<CString> logLines;
            ReadTextLines(log, 1252, logLines);
            for (const CString& line : logLines) {
                CString feature;
                if (qenStrUtil::GetTaggedValue(line, L"FEATURE", feature) && !feature.IsEmpty())
                    installedFeatures.push_back(feature);
            }
            // Only features that have a registered version get an entry; the others can never be
            // marked for update below.
            if (RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, key + L"\\Features")) {
                for (const CString& feature : installedFeatures) {
                    CString version;
                    if (RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key + L"\\Features\\" + feature, L"Version",
                                                  version))
                        installedVersions.emplace_back(feature, version);
                }
            }
        }
    }

    auto* features = new tFeatureArray;
    features->SetSize(0, 8);
    bool anyOffered = false;
    bool hadEntries = false;
    // An entry reads name:a:b. "Base" alone counts as a = 1 and b = 0, "Help:0:1" as a = 0 and b =
    // 1.
    for (const CString& entry : SplitTokens(list, L';')) {
        if (entry.IsEmpty())
            continue;
        hadEntries = true;
        const std::vector<CString> parts = SplitTokens(entry, L':');
        tFeatureInfo f;
        f.name = parts[0];
        const int a = parts.size() > 1 ? toInt(parts[1]) : 1;
        const int b = parts.size() > 2 ? toInt(parts[2]) : 0;
        bool present = false;
        // The name must match the medium's spelling exactly, while the comparison with the
        // installed features ignores case.
        for (const CString& m : onMedium)
            present = present || m == f.name;
        if (!present)
            continue;
        f.selectedByDefault = a;
        f.selectedOnOffer = b;
        attribute(L"FEATURE", f.name, L"Text", f.text);
        attribute(L"FEATURE", f.name, L"Descr", f.description);
        attribute(L"FEATURE", f.name, L"Version", f.version);
        f.installed = containsNoCase(installedFeatures, f.name) ? 1 : 0;
        for (const auto& known : installedVersions) {
            // An update needs an installed feature, a version in the description and an older
            // registered version; equal versions leave the flag unset.
            if (f.installed && !f.version.IsEmpty() && known.first.CompareNoCase(f.name) == 0 &&
                CompareVersions(f.version, known.second) > 0)
                f.updateAvailable = 1;
        }
        // An update gives 1, an installed feature without one 2, and otherwise either offer flag
        // gives 1. "Help:0:1", not yet installed, therefore gets state 1 but does not count
        // towards anyOffered.
        f.state = f.updateAvailable ? 1 : f.installed ? 2 : (a != 0 || b != 0) ? 1 : 0;
        anyOffered = anyOffered || a != 0;
        features->Add(f);
    }
    // A list made up of separators only, such as ";;", changes nothing in the product.
    if (!hadEntries) {
        delete features;
        return;
    }
    // The product takes ownership of the new array and its former one is freed. If none of the
    // listed features is on the medium, the former array stays and the null pointer makes the loop
    // below run zero times.
    if (features->GetSize() > 0) {
        delete product.features;
        product.features = features;
    } else {
        delete features;
        features = nullptr;
    }
    bool anyUpdate = false;
    bool allInstalled = true;
    for (INT_PTR i = 0; features && i < features->GetSize(); ++i) {
        anyUpdate = anyUpdate || (*features)[i].updateAvailable;
        allInstalled = allInstalled && (*features)[i].installed;
    }
    if (anyUpdate && !product.updateAvailable) {
        product.updateAvailable = 1;
        product.selectionState = 1;
    }
    // A fully installed product that lacks a feature drops from 2 to 1. It stays at 2 when the
    // parameters carry ::ShowFeatures for other products but not for this folder. Both texts are
    // upper-cased, so case does not matter.
    if (product.selectionState == 2 && !allInstalled) {
        CString params = info.parameters;
        CString own = product.folderName + L"::ShowFeatures";
        params.MakeUpper();
        own.MakeUpper();
        const bool showsSome = params.Find(L"::SHOWFEATURES") >= 0;
        if (!(showsSome && params.Find(own) < 0))
            product.selectionState = 1;
    }
    // Must follow the step above: a product just lowered from 2 to 1 goes on to 0 when no listed
    // feature on the medium has a non-zero first number and no update is pending.
    if (product.selectionState == 1 && !anyOffered && !anyUpdate)
        product.selectionState = 0;
}

// Needs the features of ReadFeatures; without them the licences stay untouched.
void ReadLicences(tProductInfo& product)
{
    if (!product.features)
        return;
    auto* licences = new tLicenceArray;
    for (INT_PTR i = 0; i < product.features->GetSize(); ++i) {
        CString ids;
        attribute(L"FEATURE", (*product.features)[i].name, L"License", ids);
        for (const CString& id : SplitTokens(ids, L';')) {
            if (id.IsEmpty())
                continue;
            tLicenceInfo licence;
            CString number;
            // A licence is added only when both its text and its number are found.
            if (attribute(L"LICENSE", id, L"Text", licence.text) && attribute(L"LICENSE", id, L"Nr", number)) {
                licence.number = toInt(number);
                licences->Add(licence);
            }
        }
    }
    if (licences->GetSize() == 0) {
        delete licences;
        return;
    }
    // Ownership passes to the product, so the array it held before is freed first.
    delete product.licences;
    product.licences = licences;
}

// The text is a flat list of triples split at ':'. Seven parts give two regions and the seventh is
// dropped. The test i + 2 < size also holds for short lists, where size - 2 would wrap around.
void ReadRegions(tProductInfo& product)
{
    CString text;
    attribute(L"INSTALLATION", nullptr, L"Regions", text);
    if (text.IsEmpty())
        return;
    const std::vector<CString> parts = SplitTokens(text, L':');
    auto* regions = new tRegionArray;
    for (size_t i = 0; i + 2 < parts.size(); i += 3)
        regions->Add(tRegionInfo{parts[i], parts[i + 1], parts[i + 2]});
    if (regions->GetSize() == 0) {
        delete regions;
        return;
    }
    delete product.regions;
    product.regions = regions;
}

// Answers 1 when the product was added to products, otherwise 0. After a call of parse, each way
// out passes through destroy, and all attribute reads lie between the two.
int tSetupInfo::ReadProduct(const CString& folder)
{
    const CString ini = folder ^ CString(L"Setup.ini");
    CString name = iniString(ini, L"Startup", L"Product");
    if (name.IsEmpty())
        name = iniString(ini, L"AOEM", L"PRODUCT_NAME");
    if (name.IsEmpty())
        return 0;
    // A doubled ampersand in the ini text stands for a single one: "A && B" becomes "A & B".
    name.Replace(L"&&", L"&");
    // The name becomes file names in the product folder and the temporary folder.
    if (!IsPlainFileName(name)) {
        skip(folder, L"product name is no plain file name");
        return 0;
    }
    tProductInfo product;
    product.name = name;
    CString descriptionName = name;
    const CString language = CTranslationManager::GetInstance()->GetActualLanguage();
    // A host product may lie on the medium in two languages, in folders that differ only in "
    // (de)" and " (en)". If both exist, only the one that fits the current language is read: with
    // EN the "Pavlok " folder is left out.
    if (IsHostProduct(name)) {
        CString other = folder;
        const bool german = qenStrUtil::BeginsWith(name, L"Pavlok ");
        const bool english = qenStrUtil::BeginsWith(name, L"Pavloke ");
        if (german)
            qenStrUtil::ReplaceNoCase(other, L" (de)", L" (en)");
        else if (english)
            qenStrUtil::ReplaceNoCase(other, L" (en)", L" (de)");
        // If the folder name has no language suffix, the replacement changes nothing; the path
        // comparison keeps the folder from counting as its own counterpart.
        if ((german || english) && PathIsDirectoryW(other) && !CFilePath::IsEqualPath(other, folder)) {
            if ((german && language.CompareNoCase(L"DE") != 0) || (english && language.CompareNoCase(L"DE") == 0))
                return 0;
        }
        descriptionName = L"TELVAN";
    }
    // The .infx description is preferred; the .inf name is the fallback and is not checked for
    // existence before parsing.
    CString description = folder ^ (descriptionName + L".infx");
    if (!PathFileExistsW(description))
        description = folder ^ (descriptionName + L".inf");
    const tOstrelBinding& iu = OstrelBinding();
    if (!iu.parse || !iu.destroy)
        return 0;
    // A failed parse is followed by destroy as well.
    if (!iu.parse(description)) {
        iu.destroy();
        return 0;
    }
    // A trailing '\' would leave no last name to take as the folder name, so it is removed first.
    CString normalized = CFilePath::NormalizePath(folder);
    normalized.TrimRight(L"\\");
    product.folderName = CFilePath(normalized).GetFileName();
    const CString cd1 = (SetupProcess::mediumFolder() ^ product.folderName) ^ CString(L"CD.1");
    // The version in CD.1 wins; the description's own Version is asked only when the file gives
    // none.
    if (!ReadMediumVersion(cd1, product.version))
        attribute(L"INSTALLATION", nullptr, L"Version", product.version);
    setEditionAlias(product.version);

    if (!attribute(L"INSTALLATION", nullptr, L"DisplayName", product.displayName) || product.displayName.IsEmpty())
        product.displayName = product.name;
    attribute(L"INSTALLATION", nullptr, L"Descr", product.description);
    CString target;
    // With no TARGETDIR or the word "ignore" the folder is left alone. A folder that fails either
    // check becomes empty, and ReadSetupFile leaves such a product out of the common base folder.
    if (attribute(L"INSTALLATION", nullptr, L"TARGETDIR", target) && target.CompareNoCase(L"ignore") != 0) {
        ResolveFolderPlaceholders(target);
        product.targetFolder = IsSafeAbsoluteFolder(target) && !CRealPath::IsGuardedFolder(target) ? target : CString();
    }
    CString commonLib;
    // The first usable value wins: a folder from the registry or from an earlier product is not
    // replaced.
    if (commonLibFolder.IsEmpty() && attribute(L"INSTALLATION", nullptr, L"COMMONLIB", commonLib) &&
        commonLib.CompareNoCase(L"ignore") != 0) {
        ResolveFolderPlaceholders(commonLib);
        if (IsSafeAbsoluteFolder(commonLib))
            commonLibFolder = commonLib;
    }
    // Once supported versions are given, the host counts as required unless AcadRequired is
    // present and reads as 0.
    if (attribute(L"INSTALLATION", nullptr, L"SupportedAcadVersions", product.supportedAcadVersions)) {
        CString required;
        product.acadRequired = attribute(L"INSTALLATION", nullptr, L"AcadRequired", required) ? toInt(required) != 0 : 1;
    }
    // Has to come before the update-only test and ReadFeatures, which both rely on the install
    // state.
    UpdateInstallState(product);

    int result = 0;
    CString updateOnly;
    const bool hasUpdateOnly = attribute(L"INSTALLATION", nullptr, L"UpdateInstall", updateOnly);
    // An update-only product is dropped when there is no installation to update.
    if (product.installed || !hasUpdateOnly || toInt(updateOnly) == 0) {
        if (PathFileExistsW(cd1)) {
            product.hasDescription = 1;
            ReadFeatures(*this, product);
            ReadLicences(product);
            ReadRegions(product);
        }
        // The later source wins: EXE_PATH_ with the current language, then EXE_PATH, then
        // Setup.exe.
        CString program = L"Setup.exe";
        const CString exePath = iniString(ini, L"Startup", L"EXE_PATH");
        if (!exePath.IsEmpty())
            program = exePath;
        const CString localized = iniString(ini, L"Startup", CString(L"EXE_PATH_") + language);
        if (!localized.IsEmpty())
            program = localized;
        const CString productFolder = CFilePath(description).GetDirPath().GetPath();
        // The first test judges the text of the path, the second where the joined path really
        // leads. Both must pass before the program is stored.
        if (!IsMediumRelativePath(program) || !CRealPath::IsWithin(productFolder ^ program, productFolder)) {
            skip(folder, L"setup program outside the product folder");
            // The arrays filled above belong to this record, so a record that is not added has to
            // release them; an added one must not.
            product.Release();
        } else {
            product.setupProgram = productFolder ^ program;
            product.parameters = iniString(ini, L"Startup", L"EXE_PARAM", 4096);
            products.Add(product);
            result = 1;
        }
    } else {
        product.Release();
    }
    // Comes after the last attribute read, because the parsed description is gone from here on.
    iu.destroy();
    return result;
}
