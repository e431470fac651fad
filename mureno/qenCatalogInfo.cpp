/*
 * Turns the node tree of a catalogue information file into plain fields, answers which content
 * kinds the catalogue offers and finds the files for each kind. The constructor copies the fixed
 * leaves once, while the content getters search the kept node tree on every call. They all go
 * through getContentFileAttName, which maps a kind to a leaf name and a fallback, and then join
 * the leaf's value to the catalogue folder. The object also owns the item tree, which the manager
 * hands over and may destroy again.
 */
#include "mureno/qenCatalogInfo.h"

#include "mureno/CatalogPath.h"
#include "mureno/MurenoState.h"
#include "mureno/qenCatalogRoot.h"

#include <halcore/CNode.h>
#include <halcore/CQenSubStr.h>

#include <vector>

struct qenCatalogInfo::Data {
    // Must stay alive as long as the object, since the content getters search it.
    std::unique_ptr<CNode> rootNode;
    CString id;
    CString displayName;
    CString displayLogo;
    CString description;
    CString toolboxDescr;
    CString logoPath;
    CString region;
    CString language;
    CString version;
    CString rootDir;
    CString infoFile;
    CString catalogFile;
    CString aifFile;
    CString moduleKey;
    CString installInfoRegKey;
    CString specialCommand;
    // Upper-cased by the constructor; both content tests rely on that.
    std::vector<CString> contents;
    // Null until the manager hands over a loaded tree, which is what isPrdCatalogLoaded tests.
    std::unique_ptr<qenCatalogRoot> tree;
    // Merely stored here; setting it neither starts nor blocks a load.
    bool loading = false;
};

namespace {

bool isKey(const CLeaf& leaf, const wchar_t* key)
{
    return leaf.GetName().CompareNoCase(key) == 0;
}

// Splits at ':', so "FLH:FLK" gives "FLH" and "FLK".
std::vector<CString> tokens(const wchar_t* kinds)
{
    std::vector<CString> out;
    CQenSubStr splitter;
    splitter.GetInit(CString(kinds), L':');
    CString token;
    while (splitter.Get(token))
        out.push_back(token);
    return out;
}

}  // namespace

qenCatalogInfo::qenCatalogInfo(CNode* rootNode, const CString& infoFilePath, const CString& language,
                               const CString& region)
    : m_d(std::make_unique<Data>())
{
    Data& d = *m_d;
    // Ownership passes here before anything else is read, so the caller must not delete the node.
    d.rootNode.reset(rootNode);
    d.infoFile = infoFilePath;
    d.language = language;
    d.region = region;
    d.rootDir = mureno::detail::folderOf(infoFilePath);
    // A path without a folder part gets "\" as its folder, so the joins below don't start from an
    // empty one.
    if (d.rootDir.IsEmpty())
        d.rootDir = L"\\";
    // Without a node the paths, language and region are still set, while the contents and the
    // other texts stay empty.
    if (!rootNode)
        return;
    auto inRoot = [&d](const CString& relative) { return mureno::detail::joinInside(d.rootDir, relative); };
    for (POSITION pos = rootNode->GetFirstLeafPos(); pos;) {
        CLeaf* leaf = rootNode->GetNextLeaf(pos);
        if (isKey(*leaf, L"Content")) {
            CString value;
            // Takes each value of the leaf and adds to those of earlier "Content" leaves: values
            // "prd_3d" and "Aif" append "PRD_3D" and "AIF".
            for (bool more = leaf->GetFirstValue(value); more; more = leaf->GetNextValue(value))
                d.contents.push_back(value.MakeUpper());
            continue;
        }
        // For these leaves a repeated name replaces the earlier value.
        const CString value = leaf->GetOnlyValue(L':');
        if (isKey(*leaf, L"CatalogInternalName"))
            d.id = value;
        else if (isKey(*leaf, L"CatalogDisplayName"))
            d.displayName = value;
        else if (isKey(*leaf, L"CatalogDisplayLogo"))
            d.displayLogo = value;
        else if (isKey(*leaf, L"CatalogDescr"))
            d.description = value;
        else if (isKey(*leaf, L"ToolboxDescr"))
            d.toolboxDescr = value;
        else if (isKey(*leaf, L"DisplayLogo"))
            d.logoPath = inRoot(value);
        else if (isKey(*leaf, L"CatalogFile"))
            d.catalogFile = inRoot(value);
        else if (isKey(*leaf, L"AifFile"))
            d.aifFile = inRoot(value);
        else if (isKey(*leaf, L"InstallInfoRegKey"))
            d.installInfoRegKey = value;
        else if (isKey(*leaf, L"ModuleKey"))
            d.moduleKey = value;
        else if (isKey(*leaf, L"CatalogSpecialCommand"))
            d.specialCommand = value;
        else if (leaf->GetName() == L"CatalogVersion")
            d.version = value;
    }
}

// Frees the item tree before the information file's nodes, whatever the order of the fields in
// Data.
qenCatalogInfo::~qenCatalogInfo()
{
    m_d->tree.reset();
    m_d->rootNode.reset();
}

CString qenCatalogInfo::getStrID() const { return m_d->id; }
CString qenCatalogInfo::getCatalogVersion() const { return m_d->version; }
CString qenCatalogInfo::getLanguage() const { return m_d->language; }
CString qenCatalogInfo::getRegion() const { return m_d->region; }
CString qenCatalogInfo::getStrModulkennung() const { return m_d->moduleKey; }
CString qenCatalogInfo::getStrSpecialCommand() const { return m_d->specialCommand; }
// The raw text is kept and translated on each call, so the answer follows the library's current
// translations.
CString qenCatalogInfo::getStrDisplayName() const { return mureno::detail::dataText(m_d->displayName); }
CString qenCatalogInfo::getStrCatalogDescr() const { return mureno::detail::dataText(m_d->description); }
CString qenCatalogInfo::getStrToolboxDescr() const { return mureno::detail::dataText(m_d->toolboxDescr); }
CString qenCatalogInfo::getStrDisplayNameUntranslated() const { return m_d->displayName; }
CString qenCatalogInfo::getStrDisplayLogoFileName() const { return mureno::detail::afterLastSeparator(m_d->displayLogo); }
CFilePath qenCatalogInfo::getStrLogoPathName() const { return CFilePath(m_d->logoPath); }
CFilePath qenCatalogInfo::getInfoFilePathName() const { return CFilePath(m_d->infoFile); }
CFilePath qenCatalogInfo::getStrPrdFilePathName() const { return CFilePath(m_d->catalogFile); }
CFilePath qenCatalogInfo::getStrAifPathName() const { return CFilePath(m_d->aifFile); }
CDirPath qenCatalogInfo::getStrRootPath() const { return CDirPath(m_d->rootDir); }
CDirPath qenCatalogInfo::getStrInstallInfoRegKey() const { return CDirPath(m_d->installInfoRegKey); }
CNode* qenCatalogInfo::getOrgInfoRootNode() const { return m_d->rootNode.get(); }
// The tree stays owned here; the pointer is invalid once setPrdCatalogPtr or destroyPrdCatalog has
// replaced or destroyed it.
qenCatalogRoot* qenCatalogInfo::getPrdCatalogPtr() const { return m_d->tree.get(); }
bool qenCatalogInfo::isPrdCatalogLoaded() const { return m_d->tree != nullptr; }
// Null leaves the catalogue unloaded. The tree already held must not be passed again, because
// reset would delete it and keep its address.
void qenCatalogInfo::setPrdCatalogPtr(qenCatalogRoot* root) { m_d->tree.reset(root); }
void qenCatalogInfo::destroyPrdCatalog() { m_d->tree.reset(); }
bool qenCatalogInfo::isLoading() const { return m_d->loading; }
void qenCatalogInfo::setLoading(bool loading) { m_d->loading = loading; }

// "SOFTWARE\Demo" becomes "Software\Wow6432Node\Demo"; a key with another start stays as it is.
// Call it once per object: the result starts with "Software\" again, so a second call would insert
// the node twice.
void qenCatalogInfo::rewriteInstallInfoRegKey()
{
    CString& key = m_d->installInfoRegKey;
    const CString software(L"SOFTWARE\\");
    if (key.GetLength() >= software.GetLength() && key.Left(software.GetLength()).CompareNoCase(software) == 0)
        key = L"Software\\Wow6432Node\\" + key.Mid(software.GetLength());
}

bool qenCatalogInfo::hasOneOfTheseContents(const wchar_t* kinds) const
{
    if (!kinds)
        return true;
    // Works on a copy of each token, so it can be upper-cased: "aif:scan" matches a stored "SCAN".
    for (CString token : tokens(kinds)) {
        token.MakeUpper();
        for (const CString& kind : m_d->contents)
            if (kind == token)
                return true;
    }
    return false;
}

bool qenCatalogInfo::hasAllOfTheseContents(const wchar_t* kinds) const
{
    if (!kinds)
        return true;
    const std::vector<CString> wanted = tokens(kinds);
    // Without this test an empty list would pass the loop below and count as fulfilled.
    if (wanted.empty())
        return false;
    for (const CString& token : wanted) {
        bool found = false;
        // The stored kinds are upper-case, so a token written "aif" is not found here, although
        // hasOneOfTheseContents would accept it.
        for (const CString& kind : m_d->contents)
            if (kind == token) {
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

// Clears both names first, so a null kind leaves them empty. An unknown kind is no error: it is
// itself taken as the leaf name.
bool qenCatalogInfo::getContentFileAttName(CString& leafName, CString& fallbackLeafName, const wchar_t* kind) const
{
    leafName.Empty();
    fallbackLeafName.Empty();
    if (!kind)
        return false;
    const CString k(kind);
    auto is = [&k](const wchar_t* name) { return k.CompareNoCase(name) == 0; };
    if (is(L"PRD_3D") || is(L"PRD_2D") || is(L"SCAN")) {
        leafName = L"CatalogFile";
    } else if (is(L"AIF")) {
        leafName = L"AifFile";
    } else if (is(L"TEC_TW") || is(L"TEC_HZ") || is(L"TEC_AW") || is(L"TEC_GAS") || is(L"TEC_SPR") || is(L"TEC_KN")) {
        CString upper(k);
        // Cuts the four characters "TEC_" and upper-cases the rest: "tec_gas" gives "TecFile_GAS".
        leafName = L"TecFile_" + upper.MakeUpper().Mid(4);
    } else {
        static const wchar_t* const mmdKinds[] = {L"FLH",    L"FLK",    L"RS_HZ",  L"RS_TW", L"RS_AW",  L"RS_DEW",
                                                  L"RS_GAS", L"RS_SPR", L"RS_KN",  L"WZ_VDI", L"HK_VDI", L"THB"};
        // These two kinds must match exactly, while those in the table ignore case.
        bool mmd = k == L"VDI_20" || k == L"ERP";
        for (const wchar_t* m : mmdKinds)
            mmd = mmd || is(m);
        if (mmd) {
            // Keeps the kind's spelling: "FLH" gives "FLH_MmdFile", with "MmdFile" as the fallback
            // for files shared between kinds.
            leafName = k + L"_MmdFile";
            fallbackLeafName = L"MmdFile";
        } else {
            leafName = k;
        }
    }
    return true;
}

namespace {

// The fallback counts only when the named leaf is absent; an empty name is not searched for.
CLeaf* findFirst(const CNode* node, const CString& name, const CString& fallback)
{
    if (!node)
        return nullptr;
    CLeaf* leaf = name.IsEmpty() ? nullptr : node->FindLeaf(name);
    if (!leaf && !fallback.IsEmpty())
        leaf = node->FindLeaf(fallback);
    return leaf;
}

}  // namespace

CFilePath qenCatalogInfo::getContentFilePathName(const wchar_t* kind) const
{
    CString name;
    CString fallback;
    if (!getContentFileAttName(name, fallback, kind))
        return CFilePath();
    const CLeaf* leaf = findFirst(m_d->rootNode.get(), name, fallback);
    // An absent leaf and a file name refused by joinInside both end in an empty path, so callers
    // can't tell them apart.
    return leaf ? CFilePath(mureno::detail::joinInside(m_d->rootDir, leaf->GetOnlyValue(L':'))) : CFilePath();
}

// Appends to the list without clearing it. True means that a leaf was found, even if each of its
// paths was refused and nothing was added.
bool qenCatalogInfo::getContentFilePathNames(CStringList& list, const wchar_t* kind) const
{
    CString name;
    CString fallback;
    if (!getContentFileAttName(name, fallback, kind))
        return false;
    const CNode* node = m_d->rootNode.get();
    CLeaf* leaf = findFirst(node, name, fallback);
    if (!leaf)
        return false;
    // Follows the name of the leaf actually found, so the specific and the shared name are not
    // mixed: with one "FLH_MmdFile" and two "MmdFile" leaves, "FLH" yields one path.
    const CString leafName = leaf->GetName();
    for (; leaf; leaf = node->FindLeaf(leafName, leaf)) {
        const CString path = mureno::detail::joinInside(m_d->rootDir, leaf->GetOnlyValue(L':'));
        if (!path.IsEmpty())
            list.AddTail(path);
    }
    return true;
}

namespace {

// Widens the search to material databases for kinds whose normal file is something else. "AIF"
// maps to "AifFile" with no fallback, so that name is skipped and "AIF_MmdFile" is tried, then
// "MmdFile". For "FLH" the order is "FLH_MmdFile", then "MmdFile".
CLeaf* findMmdLeaf(const CNode* node, const CString& kind, CString name, CString fallback)
{
    if (!node)
        return nullptr;
    if (name.Find(L"MmdFile") >= 0)
        if (CLeaf* leaf = node->FindLeaf(name))
            return leaf;
    if (fallback.IsEmpty())
        fallback = kind + L"_MmdFile";
    if (fallback.Find(L"MmdFile") >= 0) {
        if (CLeaf* leaf = node->FindLeaf(fallback))
            return leaf;
        // Last resort: the leaf that isn't tied to a kind.
        return node->FindLeaf(L"MmdFile");
    }
    return nullptr;
}

}  // namespace

CFilePath qenCatalogInfo::getContentMmdFilePathName(const wchar_t* kind) const
{
    CString name;
    CString fallback;
    if (!getContentFileAttName(name, fallback, kind))
        return CFilePath();
    // Takes the first matching leaf; further leaves of that name are reached through
    // getContentMmdFilePathNames.
    const CLeaf* leaf = findMmdLeaf(m_d->rootNode.get(), CString(kind), name, fallback);
    return leaf ? CFilePath(mureno::detail::joinInside(m_d->rootDir, leaf->GetOnlyValue(L':'))) : CFilePath();
}

int qenCatalogInfo::getContentMmdFilePathNames(CStringList& list, const wchar_t* kind) const
{
    CString name;
    CString fallback;
    // A null kind answers 0 even if the list already holds entries.
    if (!getContentFileAttName(name, fallback, kind))
        return 0;
    const CNode* node = m_d->rootNode.get();
    CLeaf* leaf = findMmdLeaf(node, CString(kind), name, fallback);
    if (leaf) {
        const CString leafName = leaf->GetName();
        // Starts at the leaf found and continues after it with the same name, in the same way as
        // getContentFilePathNames.
        for (; leaf; leaf = node->FindLeaf(leafName, leaf)) {
            const CString path = mureno::detail::joinInside(m_d->rootDir, leaf->GetOnlyValue(L':'));
            if (!path.IsEmpty())
                list.AddTail(path);
        }
    }
    // Includes what the list held before: two earlier entries and one new path give 3. To learn
    // whether something was added, pass an empty list or compare the counts.
    return static_cast<int>(list.GetCount());
}
