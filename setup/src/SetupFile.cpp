// Reading the setup file and the medium into the setup context.
#include "OstrelBinding.h"
#include "MediumPaths.h"
#include "SetupProcess.h"
#include "tSetupInfo.h"

#include <halcore/CDllModule.h>
#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CFindFiles.h>
#include <halcore/CRegUtil.h>
#include <halcore/CTranslationManager.h>
#include <halcore/FileUtils.h>
#include <halcore/RegistryUtils.h>
#include <mfc/AfxMessageBox.h>
#include <win/FileApi.h>
#include <win/Profile.h>
#include <win/ShellApi.h>
#include <win/UiService.h>

#include <algorithm>
#include <vector>

namespace {

constexpr const wchar_t* kSection = L"qenSetup";

// A missing key and an empty value both give an empty text; a value longer than size - 1
// characters is cut.
CString profileString(const CString& file, const wchar_t* key, DWORD size)
{
    std::vector<wchar_t> buffer(size, L'\0');
    GetPrivateProfileStringW(kSection, key, L"", buffer.data(), size, file);
    return CString(buffer.data());
}

// Empty parts are kept: "a;;b" gives three tokens, "a;" gives two, and an empty text gives one
// empty token. Callers that do not want them must test for it.
std::vector<CString> tokens(const CString& text, wchar_t separator)
{
    std::vector<CString> out;
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(separator, start);
        if (end < 0)
            end = text.GetLength();
        out.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
    return out;
}

bool isAbsolute(const CString& path)
{
    return CFilePath(path).IsAbsolute();
}

// Moves the named products to the front in the order of the list; the rest keep their sequence
// behind them. With A, B, C and "C;A", C moves to place 0, A already stands at place 1, and the
// result is C, A, B. A name that matches nothing uses up no place.
void orderBy(CArray<tProductInfo, const tProductInfo&>& products, const CString& order, bool byFolder)
{
    INT_PTR p = 0;
    for (const CString& token : tokens(order, L';')) {
        // An empty token ends the ordering, so names behind ";;" have no effect.
        if (token.IsEmpty() || p >= products.GetSize())
            break;
        for (INT_PTR i = p; i < products.GetSize(); ++i) {
            const CString& name = byFolder ? products[i].folderName : products[i].name;
            if (name.CompareNoCase(token) != 0)
                continue;
            if (i != p) {
                // A copy is needed, as RemoveAt shifts the elements and a reference would then
                // show another product.
                const tProductInfo moved = products[i];
                products.RemoveAt(i);
                products.InsertAt(p, moved);
            }
            ++p;
            break;
        }
    }
}

}  // namespace

// Answers an empty text when either path is not absolute or when the two share no leading part, as
// on different drives.
CString GetCommonBaseDir(const CString& a, const CString& b)
{
    if (!isAbsolute(a) || !isAbsolute(b))
        return CString();
    if (CFilePath::IsEqualPath(a, b))
        return a;
    CString na = CFilePath::NormalizePath(a);
    CString nb = CFilePath::NormalizePath(b);
    na.TrimRight(L"\\");
    nb.TrimRight(L"\\");
    CString ua = na, ub = nb;
    ua.MakeUpper();
    ub.MakeUpper();
    if (ub.Find(ua) >= 0)
        return a;
    if (ua.Find(ub) >= 0)
        return b;
    // Compares folder by folder without regard to case: C:\Programme\A\X and C:\Programme\B\Y give
    // C:\Programme.
    const std::vector<CString> pa = tokens(na, L'\\');
    const std::vector<CString> pb = tokens(nb, L'\\');
    CString result;
    for (size_t i = 0; i < pa.size() && i < pb.size() && pa[i].CompareNoCase(pb[i]) == 0; ++i)
        result += (i ? L"\\" : L"") + pa[i];
    // C:\X and C:\Y leave only "C:", which Windows takes as the current folder of that drive and
    // not as its root.
    if (result.GetLength() == 2 && result[1] == L':')
        result += L"\\";  // the drive's root
    return result;
}

// The placeholders are matched with exact case. If the program folder cannot be found, its
// placeholder becomes empty; for the common data folder the user's application data and then "C:"
// step in.
void ResolveFolderPlaceholders(CString& text)
{
    wchar_t folder[MAX_PATH] = {};
    if (text.Find(L"<ProgramFilesFolder>") >= 0) {
        CString value;
        if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, 0, folder)))
            value = folder;
        text.Replace(L"<ProgramFilesFolder>", value);
    }
    if (text.Find(L"<CommonAppDataFolder>") >= 0) {
        CString value;
        if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, folder)))
            value = folder;
        else if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, folder)))
            value = folder;
        else
            value = L"C:";
        text.Replace(L"<CommonAppDataFolder>", value);
    }
}

// A key that is present but empty counts as not set.
int tSetupInfo::GetSetting(const CString& key, CString& text) const
{
    text = profileString(setupFile, key, 4096);
    return text.IsEmpty() ? 0 : 1;
}

// The list is cleared even when the key is not set. Empty entries are kept, so "a,,b" gives three.
int tSetupInfo::GetSettingList(const CString& key, CStringArray& list) const
{
    list.RemoveAll();
    CString text;
    if (!GetSetting(key, text))
        return 0;
    for (const CString& token : tokens(text, L','))
        list.Add(token);
    return 1;
}

// Fills the context anew in a fixed order: settings, library, registry folders, medium, and then
// the values derived from the products. Without a manufacturer or the library it stops early, with
// the products already cleared.
void tSetupInfo::ReadSetupFile()
{
    ClearProducts();
    const CString folder = SetupProcess::setupFolder();
    setupFile = folder ^ CString(L"qenSetup.inf");
    if (!PathFileExistsW(setupFile))
        setupFile = folder ^ CString(L"Setup.inf");

    const CString edition = profileString(setupFile, L"EditionVersionNumber", 16);
    caption = profileString(setupFile, L"Caption", 1024);
    if (caption.IsEmpty()) {
        CDllModule program;
        program.Init(SetupProcess::resourceModule());
        caption = program.Get(DllModule::eShortName);
    }
    folderOrder = profileString(setupFile, L"DirNames", 4096);
    productOrder = profileString(setupFile, L"ProductOrder", 4096);
    parameters = profileString(setupFile, L"Params", 4096);
    logoFile = profileString(setupFile, L"LogoFile", 4096);
    // With an edition of 25, "Host <EditionVersionNumber>" in one of these settings becomes "Host
    // 25". The caption is not among them.
    for (CString* text : {&folderOrder, &productOrder, &parameters, &logoFile})
        text->Replace(L"<EditionVersionNumber>", edition);
    // The logo stays in the setup folder: an absolute name or one with ".." gives the default.
    if (!logoFile.IsEmpty())
        logoFile = IsMediumRelativePath(logoFile) ? folder ^ logoFile : CString();

    const CString manufacturer = profileString(setupFile, L"Manufacturer", 4096);
    if (manufacturer.IsEmpty()) {
        AfxMessageBox(L"Manufacturer is missing in Setup.inf", MB_OK);
        return;
    }
    CRegUtil::SetCompanyKey(manufacturer, L"qenSetup");
    // ScanMedium needs the library, since ReadProduct parses each description through it.
    if (!LoadOstrelLibrary())
        return;
    // Reached when no logo was named or the named one was refused above.
    if (logoFile.IsEmpty())
        logoFile = folder ^ CString(L"Setup.bmp");
    OstrelBinding().language(CTranslationManager::GetInstance()->GetActualLanguage());

    const CString environment = CRegUtil::GetEnvironmentKey(0);
    // Read before the medium is scanned, because ReadProduct fills commonLibFolder only while it
    // is empty.
    RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, environment, L"CommonLib", commonLibFolder);
    CString plus;
    additionalLibFolders.RemoveAll();
    if (RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, environment, L"CommonLibPlus", plus)) {
        for (const CString& token : tokens(plus, L';')) {
            if (!token.IsEmpty())
                additionalLibFolders.Add(token);
        }
    }

    ScanMedium();
    SortProducts();

    CString last;
    additionalLibFolder.Empty();
    // The folder used last is taken up again only if it is still in the list. Otherwise the first
    // entry serves, and with an empty list the common library folder, which the scan may have
    // supplied.
    if (RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, environment, L"LastCommonLibPlus", last)) {
        for (INT_PTR i = 0; i < additionalLibFolders.GetSize(); ++i) {
            if (CFilePath::IsEqualPath(additionalLibFolders[i], last))
                additionalLibFolder = additionalLibFolders[i];
        }
    }
    if (additionalLibFolder.IsEmpty())
        additionalLibFolder = additionalLibFolders.GetSize() ? additionalLibFolders[0] : commonLibFolder;

    // Narrows the base to what the parents of the target folders share. Targets C:\Programme\A\X
    // and C:\Programme\B have the parents C:\Programme\A and C:\Programme, which give
    // C:\Programme.
    CString base;
    for (INT_PTR i = 0; i < products.GetSize(); ++i) {
        const tProductInfo& p = products[i];
        if (!p.hasDescription || p.targetFolder.IsEmpty())
            continue;
        CString parent = CFilePath(p.targetFolder).GetDirPath().GetPath();
        if (parent.GetLength() > 3)
            parent.TrimRight(L"\\");
        base = base.IsEmpty() ? parent : GetCommonBaseDir(base, parent);
    }
    // No product gave a usable target folder, so the program folder serves as the base.
    if (base.IsEmpty()) {
        base = L"<ProgramFilesFolder>";
        ResolveFolderPlaceholders(base);
    }
    CString trimmedBase = base;
    // A second pass is needed because the base is final only after all products have been looked
    // at.
    for (INT_PTR i = 0; i < products.GetSize(); ++i) {
        tProductInfo& p = products[i];
        if (p.hasDescription && !p.targetFolder.IsEmpty())
            p.relativeTargetFolder = GetRelativePath(p.targetFolder, trimmedBase);
    }
    // A base folder that is already set stays; the relative folders above are still reckoned from
    // the computed base.
    if (baseTargetFolder.IsEmpty())
        baseTargetFolder = base;

    documents.RemoveAll();
    CString language = CTranslationManager::GetInstance()->GetActualLanguage();
    CString docs = (folder ^ CString(L"Docs")) ^ language;
    // Without documents in the current language the English folder is used.
    if (!PathIsDirectoryW(docs))
        docs = (folder ^ CString(L"Docs")) ^ CString(L"EN");
    std::vector<CString> found;
    // The last mask takes in both .htm and .html files.
    for (const wchar_t* mask : {L"*.pdf", L"*.txt", L"*.htm*"}) {
        CFindFiles files(docs, mask);
        for (int i = 0; i < files.GetCount(); ++i) {
            if (!files.IsDirectory(i))
                found.push_back(files.GetFilePath(i));
        }
    }
    // Puts the results of the three masks into one order by path; paths that count as equal keep
    // the order in which they were found.
    std::stable_sort(found.begin(), found.end(), [](const CString& a, const CString& b) {
        return !CFilePath::IsEqualPath(a, b) && a.Compare(b) < 0;
    });
    for (const CString& path : found)
        documents.Add(path);
}

// Reads the folders that hold an .msi file before the others, keeping the found order within each
// group. This is the order of the products unless SortProducts changes it.
void tSetupInfo::ScanMedium()
{
    const CString medium = SetupProcess::mediumFolder();
    CFindFiles entries(medium, L"*");
    std::vector<CString> withMsi, without;
    for (int i = 0; i < entries.GetCount(); ++i) {
        const CString name = entries.GetFileName(i);
        if (!entries.IsDirectory(i) || name == L"." || name == L"..")
            continue;
        const CString path = entries.GetFilePath(i);
        CFindFiles msi(path, L"*.msi");
        (msi.GetCount() > 0 ? withMsi : without).push_back(path);
    }
    withMsi.insert(withMsi.end(), without.begin(), without.end());
    products.SetSize(0, std::max<INT_PTR>(8, static_cast<INT_PTR>(withMsi.size())));
    for (const CString& folder : withMsi) {
        // Folders without a Setup.ini are no product folders and are passed over.
        if (PathFileExistsW(folder ^ CString(L"Setup.ini")))
            ReadProduct(folder);
    }
    // Runs once all products have been read.
    ApplyAcadRule();
}

// The order by product name takes precedence over the one by folder name; with neither, the scan
// order stays.
void tSetupInfo::SortProducts()
{
    if (!productOrder.IsEmpty())
        orderBy(products, productOrder, false);
    else if (!folderOrder.IsEmpty())
        orderBy(products, folderOrder, true);
}
