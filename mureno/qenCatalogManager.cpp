/*
 * Finds catalogue information files in the library directories, keeps one qenCatalogInfo per id
 * and hands out filtered lists of them. init first empties the manager and then fills catalogues,
 * which owns the objects, and byId, which only points to them. The list methods all end in
 * getFilteredCatalogList, which works on what init has loaded and reduces related files to one by
 * region and then by language. Lists and lookups give out bare pointers, which last only until the
 * next init, destroyCatalogs or release. The region list, the online switch and the lock lie in
 * the shared state(), outside the manager.
 */
#include "mureno/qenCatalogManager.h"

#include "mureno/CatalogManagerData.h"
#include "mureno/CatalogPath.h"
#include "mureno/MurenoState.h"
#include "mureno/qenCatalogAnbauteil.h"
#include "mureno/qenCatalogFolder.h"
#include "mureno/qenCatalogFunction.h"
#include "mureno/qenCatalogInfo.h"
#include "mureno/qenCatalogProduct.h"
#include "mureno/qenCatalogRoot.h"

#include <halcore/CFilePath.h>
#include <halcore/CLocalizer.h>
#include <halcore/CNode.h>
#include <halcore/CQenSubStr.h>
#include <halcore/CRegUtil.h>
#include <halcore/CTranslationManager.h>
#include <halcore/CTranslationModule.h>
#include <halcore/TreeItems.h>
#include <halcore/qenLibraryFilesManager.h>

#include <mfc/CCriticalSection.h>

#include <win/FileApi.h>

#include <cstdint>
#include <list>
#include <map>
#include <thread>

using mureno::detail::state;

namespace {

// The one instance, shared by getInstance, existingInstance and release. It is a plain pointer, so
// the manager lives until release is called.
qenCatalogManager* managerPointer = nullptr;

std::wstring key(const CString& text)
{
    return std::wstring(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

// A file found by init, with the language and region cut from its name. XX and XXX stand where the
// name was not searched for them, and XXX counts as the neutral region when lists are filtered.
struct Candidate {
    CString path;
    CString language;
    CString region;
};

// The files of one search, in the order the file system returns them.
std::vector<CString> findFiles(const CString& pattern)
{
    // Folders are left out, and a search that fails gives the same empty list as one without hits.
    std::vector<CString> names;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

// Base name of an information file: its file name cut before the first '_' or '.'.
CString familyBaseName(const qenCatalogInfo& info)
{
    const CString path = info.getInfoFilePathName().GetPath();
    const CString name = path.Mid(mureno::detail::lastSeparator(path) + 1);
    // abc_DEU_EN.xyz and abc.xyz both give abc, so a regional file and a neutral one fall into the
    // same family.
    const int cut = name.FindOneOf(L"_.");
    return cut < 0 ? name : name.Left(cut);
}

bool sameFamily(const qenCatalogInfo& a, const qenCatalogInfo& b)
{
    return a.getStrRootPath().GetPath().CompareNoCase(b.getStrRootPath().GetPath()) == 0 &&
           familyBaseName(a).CompareNoCase(familyBaseName(b)) == 0;
}

// Information file path cut before the first '_' after the last '\' (else before the last
// '.'), "<#=#>" and the region.
CString languageGroupKey(const qenCatalogInfo& info)
{
    // C:\Lib\abc_DEU_EN.xyz with region DEU gives C:\Lib\abc<#=#>DEU. Another language of that
    // region shares the key, another region does not. Searching behind the last separator keeps an
    // underscore in a folder name from cutting the path.
    const CString path = info.getInfoFilePathName().GetPath();
    int cut = path.Find(L'_', mureno::detail::lastSeparator(path) + 1);
    if (cut < 0)
        cut = path.ReverseFind(L'.');
    return (cut < 0 ? path : path.Left(cut)) + L"<#=#>" + info.getRegion();
}

bool holds(const CStringList& list, const CString& text)
{
    // The comparison is exact, so upper and lower case differ here, unlike in the name filters.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (list.GetNext(pos) == text)
            return true;
    return false;
}

}  // namespace

qenCatalogManager::qenCatalogManager() : m_d(std::make_unique<Data>())
{
    // Assigns item classes to node names. The Scan names get the same classes as HERSTELLER,
    // GRUPPE and PRODUKT, so both sets of names lead to the same kinds of item.
    setHandlerClassForNode(L"", L"HERSTELLER", qenCatalogRoot::GetThisClass());
    setHandlerClassForNode(L"", L"GRUPPE", qenCatalogFolder::GetThisClass());
    setHandlerClassForNode(L"", L"PRODUKT", qenCatalogProduct::GetThisClass());
    setHandlerClassForNode(L"", L"ANBAUTEIL", qenCatalogAnbauteil::GetThisClass());
    setHandlerClassForNode(L"", L"ScanRoot", qenCatalogRoot::GetThisClass());
    setHandlerClassForNode(L"", L"ScanDir", qenCatalogFolder::GetThisClass());
    setHandlerClassForNode(L"", L"ScanFile", qenCatalogProduct::GetThisClass());
    setHandlerClassForNode(L"", L"FUNCTION", qenCatalogFunction::GetThisClass());
}

qenCatalogManager::~qenCatalogManager()
{
    destroyCatalogs();
}

qenCatalogManager* qenCatalogManager::getInstance()
{
    // Created on the first request. existingInstance never creates one, so removeExtDataClass can
    // ask for loaded trees without bringing a manager into being.
    if (!managerPointer)
        managerPointer = new qenCatalogManager;
    return managerPointer;
}

qenCatalogManager* qenCatalogManager::existingInstance() noexcept
{
    return managerPointer;
}

void qenCatalogManager::release()
{
    qenCatalogManager* manager = managerPointer;
    if (!manager)
        return;
    // The catalogues go while existingInstance still answers with this manager; the pointer is
    // cleared before the delete. The destructor then calls destroyCatalogs again, which finds the
    // containers empty.
    manager->destroyCatalogs();
    managerPointer = nullptr;
    delete manager;
}

void qenCatalogManager::destroyCatalogs()
{
    // byId points to objects that catalogues owns, so it is emptied before they are destroyed.
    m_d->articleIndexes.clear();
    m_d->byId.clear();
    m_d->catalogues.clear();
}

const CStringList& qenCatalogManager::getRegionList()
{
    return state().regions;
}

void setEnableCatalogManagerOnlineUsage()
{
    // Takes effect at the next init, which reads the switch before it looks for directories.
    state().onlineUsage = true;
}

void qenCatalogManager::init(const wchar_t* pattern, const wchar_t*, const CStringArray& names)
{
    mureno::detail::LibraryState& s = state();
    // Called from a thread other than the loader thread, init returns at once and leaves the
    // loaded catalogues as they are.
    if (std::this_thread::get_id() != s.loaderThread)
        return;
    CSingleLock lock(&s.lock, TRUE);
    destroyCatalogs();

    const CString text(pattern);
    const int dot = text.ReverseFind(L'.');
    const CString prefix = dot < 0 ? text : text.Left(dot);
    const CString ext = dot < 0 ? CString() : text.Mid(dot + 1);
    if (s.onlineUsage)
        qenLibraryFilesManager::prepareLocalLibraries();

    CStringList dirs;
    CRegUtil::getAllHerstellerDirsReversed(dirs, false);
    for (POSITION dirPos = dirs.GetHeadPosition(); dirPos;) {
        const CString dir = dirs.GetNext(dirPos);
        std::vector<Candidate> candidates;
        // The two numbers are distances from the end of the name, 0 meaning that the part is
        // absent. They count the dot and an extension of four characters: in a_DEU_EN.abcd, 13
        // characters long, the language starts at 13 - 7 = 6 and the region at 13 - 11 = 2.
        auto collect = [&](const wchar_t* format, int languageFromEnd, int regionFromEnd) {
            CString search;
            search.Format(format, prefix.GetString(), ext.GetString());
            for (const CString& name : findFiles(dir + search)) {
                const CString path = dir + name;
                // The wider searches find the files of the narrower ones again; the first hit
                // stays, with the language and region it was given.
                bool known = false;
                for (const Candidate& c : candidates)
                    known = known || c.path == path;
                if (known)
                    continue;
                const int n = name.GetLength();
                Candidate c{path, L"XX", L"XXX"};
                // The start is held at 0 when the name is shorter than the distance.
                if (languageFromEnd > 0)
                    c.language = name.Mid(n - languageFromEnd < 0 ? 0 : n - languageFromEnd, 2);
                if (regionFromEnd > 0)
                    c.region = name.Mid(n - regionFromEnd < 0 ? 0 : n - regionFromEnd, 3);
                candidates.push_back(c);
                if (s.translations) {
                    s.translations->ScanDirectory(dir);
                    s.translations->ScanDirectory(dir + L"Mmd\\");
                }
            }
        };
        // The order matters: the last search also matches the files of the first two, and run
        // first it would record them all as XX and XXX.
        collect(L"%s*_???_??.%s", 7, 11);
        collect(L"%s*_???.%s", 0, 8);
        collect(L"%s*.%s", 0, 0);

        for (const Candidate& c : candidates) {
            // The region is noted before the file is read, so it stays in the region list even if
            // the file is then passed over.
            if (!holds(s.regions, c.region))
                s.regions.AddTail(c.region);
            std::unique_ptr<CNode> root(TreeItems::ReadFromFile(CFilePath(c.path), false));
            // A file that gives no tree, or a tree without a Content leaf, is passed over.
            if (!root || !root->FindLeaf(L"Content"))
                continue;
            auto info = std::make_unique<qenCatalogInfo>(root.release(), c.path, c.language, c.region);
            const CString id = info->getStrID();
            // The first file with an id wins, so the order of the directories decides between
            // duplicates.
            if (id.IsEmpty() || m_d->byId.contains(mureno::detail::view(id)))
                continue;
            // An empty names array lets every id through; otherwise one entry has to equal the id,
            // ignoring case.
            if (names.GetSize() > 0) {
                bool accepted = false;
                for (INT_PTR i = 0; i < names.GetSize() && !accepted; ++i)
                    accepted = names.GetAt(i).CompareNoCase(id) == 0;
                if (!accepted)
                    continue;
            }
            info->rewriteInstallInfoRegKey();
            // The bare pointer must be taken before the move below, which leaves info null.
            m_d->byId[key(id)] = info.get();
            m_d->catalogues.push_back(std::move(info));
        }
    }
}

qenCatalogInfo* qenCatalogManager::findCatalogInfo(const wchar_t* id) const
{
    if (!id)
        return nullptr;
    const auto it = m_d->byId.find(std::wstring_view(id));
    return it == m_d->byId.end() ? nullptr : it->second;
}

void qenCatalogManager::getCatalogList(qenCatalogInfoList& list, const CStringList* regions, const CStringList* excluded,
                                       const wchar_t* oneOf, const wchar_t* allOf)
{
    // The null stands for the name list and switches that filter off.
    getFilteredCatalogList(list, regions, excluded, nullptr, oneOf, allOf);
}

void qenCatalogManager::getCatalogList(qenCatalogInfoList& list, const CStringList* excluded, const wchar_t* oneOf,
                                       const wchar_t* allOf)
{
    // Null regions select the neutral catalogues and those of the user's own region.
    getCatalogList(list, nullptr, excluded, oneOf, allOf);
}

void qenCatalogManager::getFilteredCatalogList(qenCatalogInfoList& list, const CStringList* regions,
                                               const CStringList* excluded, const wchar_t* names,
                                               const wchar_t* oneOf, const wchar_t* allOf)
{
    list.RemoveAll();
    // Compares addresses, not contents: only the very list that allRegions() returns lifts the
    // region limit.
    const bool anyRegion = regions == allRegions();
    std::vector<CString> nameTokens;
    if (names && *names) {
        CQenSubStr splitter;
        splitter.GetInit(CString(names), L':');
        CString token;
        while (splitter.Get(token))
            nameTokens.push_back(token);
    }
    // The user's region is needed only when the caller gave no list.
    const CString myRegion = regions ? CString() : CLocalizer::instance()->GetMyRegionsToken();

    std::list<qenCatalogInfo*> sorted;
    for (const auto& owned : m_d->catalogues) {
        qenCatalogInfo* info = owned.get();
        const CString id = info->getStrID();
        if (excluded && holds(*excluded, id))
            continue;
        if (!nameTokens.empty()) {
            bool named = false;
            for (const CString& token : nameTokens)
                named = named || token.CompareNoCase(id) == 0;
            if (!named)
                continue;
        }
        const CString region = info->getRegion();
        // Without a list, XXX always passes. With a list, XXX passes only if the list holds it.
        if (!regions) {
            if (region != L"XXX" && region != myRegion)
                continue;
        } else if (!anyRegion && !holds(*regions, region)) {
            continue;
        }
        if (oneOf && !info->hasOneOfTheseContents(oneOf))
            continue;
        if (allOf && !info->hasAllOfTheseContents(allOf))
            continue;

        bool placed = false;
        // Where regions are limited, a regional catalogue displaces a neutral one of its family,
        // whichever was loaded first. With all regions allowed, both are kept.
        if (!anyRegion) {
            const bool neutral = region == L"XXX";
            for (auto it = sorted.begin(); it != sorted.end(); ++it) {
                if (!sameFamily(*info, **it))
                    continue;
                const bool memberNeutral = (*it)->getRegion() == L"XXX";
                if (neutral && !memberNeutral) {
                    placed = true;  // the regional member stays; this one is dropped
                    break;
                }
                if (!neutral && memberNeutral) {
                    *it = info;  // takes the neutral member's place
                    placed = true;
                    break;
                }
            }
        }
        if (placed)
            continue;
        const CString name = info->getStrDisplayNameUntranslated();
        auto before = sorted.begin();
        // Equal names are passed as well, so a newcomer goes behind them.
        while (before != sorted.end() && (*before)->getStrDisplayNameUntranslated().CompareNoCase(name) <= 0)
            ++before;
        sorted.insert(before, info);
    }

    // One language per family and region.
    const CString current = CTranslationManager::GetInstance()->GetActualLanguage();
    std::map<std::wstring, std::vector<qenCatalogInfo*>> groups;
    for (qenCatalogInfo* info : sorted)
        groups[key(languageGroupKey(*info))].push_back(info);
    for (const auto& [groupKey, members] : groups) {
        // A group of one has nothing to choose between and stays, whatever its language.
        if (members.size() < 2)
            continue;
        // The choice goes by current language, then EN, then the first member in sorted order.
        // With DE current, a group of EN and FR keeps EN, and a group of FR and IT keeps whichever
        // is sorted first.
        qenCatalogInfo* kept = nullptr;
        for (qenCatalogInfo* m : members)
            if (m->getLanguage() == current)
                kept = m;
        if (!kept)
            for (qenCatalogInfo* m : members)
                if (m->getLanguage() == L"EN")
                    kept = m;
        if (!kept)
            kept = members.front();
        for (qenCatalogInfo* m : members)
            if (m != kept)
                sorted.remove(m);
    }
    for (qenCatalogInfo* info : sorted)
        list.AddTail(info);
}

void qenCatalogManager::forEachLoadedTree(const std::function<void(qenCatalogItem*)>& visit) const
{
    // Catalogues whose tree pointer is null are skipped. The visitor must not call init or
    // destroyCatalogs, since both change the list that is being walked.
    for (const auto& info : m_d->catalogues)
        if (qenCatalogItem* root = info->getPrdCatalogPtr())
            visit(root);
}
