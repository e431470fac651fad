// Loading of catalogue trees, the handler table, lookups, material databases and re-initialisation.
#include "mureno/qenCatalogManager.h"

#include "mureno/CatalogManagerData.h"
#include "mureno/MurenoState.h"
#include "mureno/qenAppExtCatalogData.h"
#include "mureno/qenCatalogFunction.h"
#include "mureno/qenCatalogInfo.h"
#include "mureno/qenCatalogProduct.h"
#include "mureno/qenCatalogRoot.h"

#include <halcore/CFilePath.h>
#include <halcore/CNode.h>
#include <halcore/CTranslationModule.h>
#include <halcore/TreeItems.h>
#include <halcore/qenLibraryFilesManager.h>
#include <halcore/qenWaitCursor.h>

#include <mfc/AfxExtension.h>
#include <mfc/AfxMessageBox.h>

#include <vorimo/CMatManager.h>

#include <win/FileApi.h>
#include <win/Module.h>

#include <vector>

using mureno::detail::state;

namespace {

// Module key "LKANAL" and node kind "PRODUKT" give "LKANAL_PRODUKT"; an empty module key gives
// plain "PRODUKT", the entry for modules without one of their own.
std::wstring handlerKey(const CString& moduleKey, const wchar_t* nodeKind)
{
    CString k;
    if (moduleKey.IsEmpty())
        k = nodeKind;
    else
        k.Format(L"%s_%s", moduleKey.GetString(), nodeKind);
    return std::wstring(k.GetString());
}

// The comparison is exact, case included. A key not listed here, the empty one too, gives -1.
int tradeCodeOf(const CString& moduleKey)
{
    if (moduleKey == L"LKANAL")
        return 2;
    if (moduleKey == L"3D_PIPING")
        return 3;
    if (moduleKey == L"STAHLBAU")
        return 4;
    if (moduleKey == L"BADPLANUNG")
        return 5;
    if (moduleKey == L"3D_BEFESTIGUNG")
        return 6;
    return -1;
}

// Entries of a folder, in the order the file system returns them.
std::vector<WIN32_FIND_DATAW> listFolder(const CString& pattern)
{
    // The listing is complete and its find handle closed before the caller sees the first entry,
    // so loadCatalogDir can recurse without one open handle per folder level. A missing folder or
    // a pattern without a match gives an empty list.
    std::vector<WIN32_FIND_DATAW> entries;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return entries;
    do
        entries.push_back(data);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
}

// The extension data of every registration, created when missing.
std::vector<qenAppExtCatalogData*> extDataForRegistrations(qenCatalogItem& item)
{
    std::vector<qenAppExtCatalogData*> out;
    // A copy: an extension's operation may appoint or remove classes.
    const std::vector<mureno::detail::ExtRegistration> registry = state().extRegistry;
    for (const auto& r : registry)
        if (qenAppExtCatalogData* data = item.getOrCreateExtCatalogData(r.extClass))
            out.push_back(data);
    return out;
}

// Taken after the item has been filled, so the post step also reaches data attached during the
// filling, not just what the registrations created. The pointers are copied, so a callback that
// attaches more data does not disturb the caller's loop.
std::vector<qenAppExtCatalogData*> attachedExtData(const qenCatalogItem& item)
{
    std::vector<qenAppExtCatalogData*> out;
    for (int i = 0; i < item.extCatalogDataCount(); ++i)
        out.push_back(item.extCatalogDataAt(i));
    return out;
}

// Absolute, with "." and ".." resolved; doubled separators are single except a share's start.
CString canonicalPath(const CString& path)
{
    if (path.IsEmpty())
        return CString();
    // The spare 4096 characters leave room for the current directory, which is put before a
    // relative path. With too small a buffer GetFullPathNameW returns the size it needs, so n at
    // or above the buffer size counts as a failure and yields an empty string.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(path.GetLength()) + 4096);
    const DWORD n = GetFullPathNameW(path, static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0 || n >= buffer.size())
        return CString();
    CString out(buffer.data(), static_cast<int>(n));
    // The two leading separators of a share come off before the collapsing and go back on
    // afterwards; otherwise \\server\share would end as \server\share.
    const bool unc = out.Left(2) == L"\\\\";
    if (unc)
        out = out.Mid(2);
    // One pass halves a run: four separators become two, and the next pass makes them one. The
    // loop ends when a pass replaces nothing.
    while (out.Replace(L"\\\\", L"\\") > 0) {
    }
    return unc ? L"\\\\" + out : out;
}

// The item leaves its tree before it is deleted. Fetch the next item of a walk before calling
// this.
void destroyUnlinked(qenCatalogItem* item)
{
    item->removeMe();
    delete item;
}

}  // namespace

// A second call for the same key replaces the class. Items already built keep theirs, because the
// table is read only while a tree is being built. A null moduleKey acts like an empty one and sets
// the general handler.
void qenCatalogManager::setHandlerClassForNode(const wchar_t* moduleKey, const wchar_t* nodeKind, const CRuntimeClass* cls)
{
    if (!nodeKind || !cls)
        return;
    m_d->handlers[handlerKey(CString(moduleKey), nodeKind)] = cls;
}

void qenCatalogManager::removeHandlerClassForNode(const wchar_t* moduleKey, const wchar_t* nodeKind,
                                                  const CRuntimeClass* cls)
{
    if (!nodeKind)
        return;
    // The entry goes before the trees are cleaned, so a tree loaded later no longer finds the
    // class under this key. A null cls ends the work here and leaves the loaded trees as they are.
    m_d->handlers.erase(handlerKey(CString(moduleKey), nodeKind));
    if (!cls)
        return;
    // The class may belong to a module that goes away: no item of it may stay in any tree.
    for (const auto& info : m_d->catalogues) {
        qenCatalogRoot* root = info->getPrdCatalogPtr();
        if (!root)
            continue;
        if (root->IsKindOf(cls)) {
            info->destroyPrdCatalog();
            continue;
        }
        qenCatalogItem* item = root->getNextItem(TRUE);
        while (item) {
            if (!item->IsKindOf(cls)) {
                item = item->getNextItem(TRUE);
                continue;
            }
            // FALSE passes over the item's children, which are destroyed along with it. The next
            // item outside the sub-tree has to be fetched while this one is still linked.
            qenCatalogItem* following = item->getNextItem(FALSE);
            destroyUnlinked(item);
            item = following;
        }
    }
}

// The module's own class wins over the general one. With "LKANAL_GRUPPE" and "GRUPPE" registered,
// a catalogue of module LKANAL gets the first, and one of STAHLBAU without its own entry gets the
// second. Null when neither exists, which makes the loaders leave the node out.
const CRuntimeClass* qenCatalogManager::handlerFor(const CString& moduleKey, const wchar_t* nodeKind) const
{
    if (!moduleKey.IsEmpty())
        if (const auto it = m_d->handlers.find(handlerKey(moduleKey, nodeKind)); it != m_d->handlers.end())
            return it->second;
    const auto it = m_d->handlers.find(std::wstring_view(nodeKind));
    return it == m_d->handlers.end() ? nullptr : it->second;
}

// The caller owns the result, which is not yet among the parent's children.
qenCatalogItem* qenCatalogManager::createItem(const CRuntimeClass* cls, qenCatalogItem* parent) const
{
    if (!cls || !cls->IsDerivedFrom(qenCatalogItem::GetThisClass()))
        return nullptr;
    std::unique_ptr<CObject> object(cls->CreateObject());
    auto* item = dynamic_cast<qenCatalogItem*>(object.get());
    if (!item)
        return nullptr;
    object.release();
    // Only the upward link is set here; the loaders call addChild once the item is filled. It has
    // to exist before that, because filling looks for the root through it:
    // qenCatalogProduct::setFromNode refuses the node when findRoot gives nothing.
    item->setParentItem(parent);
    return item;
}

qenCatalogRoot* qenCatalogManager::findCatalog(const wchar_t* id)
{
    qenCatalogInfo* info = findCatalogInfo(id);
    if (!info)
        return nullptr;
    if (qenCatalogRoot* root = info->getPrdCatalogPtr())
        return root;
    // An item that asks for its own catalogue while it is being built finds nothing.
    if (info->isLoading())
        return nullptr;
    // The flag covers just the loading and is cleared after a failure too, so the next request
    // tries again.
    info->setLoading(true);
    qenCatalogRoot* root = loadCatalog(info);
    info->setLoading(false);
    if (!root)
        return nullptr;
    // The tree is attached to its information object only when it is complete; until then
    // findCatalog does not hand it out.
    info->setPrdCatalogPtr(root);
    root->setCatKzl(CString(id));
    root->setBgt(tradeCodeOf(info->getStrModulkennung()));
    return root;
}

qenCatalogRoot* qenCatalogManager::reloadCatalog(const wchar_t* id)
{
    qenCatalogInfo* info = findCatalogInfo(id);
    if (!info)
        return nullptr;
    // The index holds bare product pointers into the tree, so it is dropped together with the
    // tree.
    m_d->articleIndexes.erase(info);
    info->destroyPrdCatalog();
    return findCatalog(id);
}

// The product tree kinds are tested first, so a catalogue that has both PRD_3D and SCAN is read
// from its tree file. With neither kind the result is null. The caller takes over the returned
// root.
qenCatalogRoot* qenCatalogManager::loadCatalog(qenCatalogInfo* info)
{
    mureno::detail::LibraryState& s = state();
    const CString catalogFile = info->getStrPrdFilePathName().GetPath();
    if (s.translations)
        s.translations->ScanWordbookFiles(catalogFile);
    const qenWaitCursor wait;
    // Numbering starts afresh for each tree, so the root gets 1. The counter is shared by all
    // catalogues, which is why addCatalogFile sets it again before it adds anything.
    s.tempIndexCounter = 0;
    const CString moduleKey = info->getStrModulkennung();
    const CString rootDir = info->getStrRootPath().GetPath();

    if (info->hasOneOfTheseContents(L"PRD_3D:PRD_3DBEF")) {
        // The material database comes before the nodes: a product without a name of its own asks
        // it for the short text while it is being filled.
        const CString code = ensureMMDLoaded(info, L"PRD_3D");
        const CString path = mureno::detail::fileToOpen(catalogFile);
        if (path.IsEmpty()) {
            CString text;
            text.Format(mureno::detail::translate(L"File is missing.\n%s").GetString(), catalogFile.GetString());
            AfxMessageBox(text, MB_OK);
            return nullptr;
        }
        std::unique_ptr<CNode> node(TreeItems::ReadFromFile(CFilePath(path), false));
        if (!node)
            return nullptr;
        // Written into the top node before any item is built, so it is there when the root is
        // filled. Products filled later ask the root for the code to compose their block names.
        if (!code.IsEmpty())
            node->SetStrLeafValue(CString(), L"MMD-HERSTELLERKUERZEL", code, 1, L':');
        qenCatalogItem* item = loadCatalogNode(node.get(), nullptr, s.tempIndexCounter, rootDir, moduleKey);
        auto* root = dynamic_cast<qenCatalogRoot*>(item);
        if (!root) {
            delete item;  // a handler that makes no root cannot head a catalogue
            return nullptr;
        }
        root->setIsScanned(0);
        return root;
    }
    if (info->hasOneOfTheseContents(L"SCAN")) {
        CString dir = catalogFile;
        if (dir.IsEmpty())
            return nullptr;
        // loadCatalogDir appends entry names directly to the folder, so the trailing separator is
        // required.
        if (dir[dir.GetLength() - 1] != L'\\')
            dir += L'\\';
        qenCatalogItem* item = loadCatalogDir(dir, nullptr, s.tempIndexCounter, moduleKey);
        auto* root = dynamic_cast<qenCatalogRoot*>(item);
        if (!root) {
            delete item;
            return nullptr;
        }
        root->setIsScanned(1);
        const struct {
            const wchar_t* name;
            const wchar_t* function;
        } functions[] = {{L"Dateien hinzufügen", L"INSERT_TO_SCAN_CATALOG"},
                         {L"Zusammenstellung speichern", L"CREATE_AND_ADD_TO_SCAN_CATALOG"}};
        // These entries stand behind the scanned content and draw on the same counter, so
        // findItemByTmpIndex reaches them like any scanned item.
        for (const auto& f : functions) {
            auto* entry = new qenCatalogFunction;
            entry->setName(mureno::detail::translate(f.name));
            entry->setFunctionName(f.function);
            entry->setTmpIndex(++s.tempIndexCounter);
            root->addChild(entry, eInsertLast);
        }
        return root;
    }
    return nullptr;
}

qenCatalogItem* qenCatalogManager::loadCatalogNode(CNode* node, qenCatalogItem* parent, int& counter,
                                                   const CString& rootDir, const CString& moduleKey)
{
    // Without a parent the node is on level 1, below a root on level 2. Counting stops one past
    // the limit, which is enough for loadCatalogNodeAt to refuse the node.
    int level = 1;
    for (const qenCatalogItem* p = parent; p && level <= TreeItems::MaxDepth; p = p->getParent())
        ++level;
    return loadCatalogNodeAt(node, parent, counter, rootDir, moduleKey, level);
}

// Null drops the node with all its descendants: it lies too deep, has no handler class, or was
// refused by the item. Otherwise the caller owns the item and still has to link it.
qenCatalogItem* qenCatalogManager::loadCatalogNodeAt(CNode* node, qenCatalogItem* parent, int& counter,
                                                     const CString& rootDir, const CString& moduleKey, int level)
{
    if (!node || level > TreeItems::MaxDepth)
        return nullptr;
    std::unique_ptr<qenCatalogItem> item(createItem(handlerFor(moduleKey, node->GetName()), parent));
    if (!item)
        return nullptr;
    // Extensions see the node before the item does, and once more when the item has accepted it
    // and has its number. Children are built only after both steps.
    for (qenAppExtCatalogData* data : extDataForRegistrations(*item))
        data->preSetFromNode(node, rootDir);
    if (!item->setFromNode(node, rootDir))
        return nullptr;
    // Counted up only after acceptance, so refused nodes leave no gap, and before the children, so
    // a parent's number is lower than theirs: root 1, first group 2, its first product 3.
    item->setTmpIndex(++counter);
    for (qenAppExtCatalogData* data : attachedExtData(*item))
        data->postSetFromNode(node, rootDir);
    for (POSITION pos = node->GetFirstChildPos(); pos;)
        if (qenCatalogItem* child =
                loadCatalogNodeAt(node->GetNextChild(pos), item.get(), counter, rootDir, moduleKey, level + 1))
            item->addChild(child, eInsertLast);
    return item.release();
}

// dir must end with a separator. A null parent marks the top folder, which is built by the
// "ScanRoot" handler instead of "ScanDir".
qenCatalogItem* qenCatalogManager::loadCatalogDir(const CString& dir, qenCatalogItem* parent, int& counter,
                                                  const CString& moduleKey)
{
    std::unique_ptr<qenCatalogItem> item(createItem(handlerFor(moduleKey, parent ? L"ScanDir" : L"ScanRoot"), parent));
    if (!item)
        return nullptr;
    for (qenAppExtCatalogData* data : extDataForRegistrations(*item))
        data->preSetFromDir(dir);
    if (!item->setFromDir(dir))
        return nullptr;
    item->setTmpIndex(++counter);
    for (qenAppExtCatalogData* data : attachedExtData(*item))
        data->postSetFromDir(dir);
    // Sub-folders are those a "*." search lists: names without an extension (so neither
    // "Rev.2" nor ".svn"). The search below takes every name and leaves the others out.
    for (const WIN32_FIND_DATAW& entry : listFolder(dir + L"*")) {
        const CString name(entry.cFileName);
        // The test for a dot also drops the entries "." and "..", without which the recursion
        // would not end.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.Find(L'.') >= 0)
            continue;
        if (qenCatalogItem* child = loadCatalogDir(dir + name + L"\\", item.get(), counter, moduleKey))
            item->addChild(child, eInsertLast);
    }
    // The pattern also finds endings such as .dws; loadCatalogFile keeps just dwg and dwt, in
    // either case. Drawings are added after the sub-folders.
    for (const WIN32_FIND_DATAW& entry : listFolder(dir + L"*.dw?")) {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        if (qenCatalogItem* child = loadCatalogFile(dir + entry.cFileName, item.get(), counter, moduleKey))
            item->addChild(child, eInsertLast);
    }
    return item.release();
}

// The counter argument is not needed: updateCatalogFile numbers from the library state, the same
// counter that the callers here pass in.
qenCatalogItem* qenCatalogManager::loadCatalogFile(const CString& file, qenCatalogItem* parent, int&,
                                                   const CString& moduleKey)
{
    const CString ext = file.Right(3);
    if (file.GetLength() < 3 || (ext.CompareNoCase(L"dwg") != 0 && ext.CompareNoCase(L"dwt") != 0))
        return nullptr;
    qenCatalogItem* item = createItem(handlerFor(moduleKey, L"ScanFile"), parent);
    if (!item)
        return nullptr;
    // On a refusal updateCatalogFile has already destroyed the item, so there is nothing to delete
    // here.
    return updateCatalogFile(item, file) ? item : nullptr;
}

bool qenCatalogManager::updateCatalogFile(qenCatalogItem* item, const CString& file)
{
    if (!item)
        return false;
    for (qenAppExtCatalogData* data : extDataForRegistrations(*item))
        data->preSetFromFile(file);
    if (!item->setFromFile(file)) {
        delete item;
        return false;
    }
    // A negative index means not numbered yet. An item that is filled again from another drawing
    // keeps its number, so an index noted earlier still leads to it.
    if (item->getTmpIndex() < 0)
        item->setTmpIndex(++state().tempIndexCounter);
    for (qenAppExtCatalogData* data : attachedExtData(*item))
        data->postSetFromFile(file);
    return true;
}

qenCatalogItem* qenCatalogManager::addCatalogFile(const wchar_t* id, const CString& file)
{
    qenCatalogInfo* info = findCatalogInfo(id);
    if (!info)
        return nullptr;
    qenCatalogRoot* root = info->getPrdCatalogPtr();
    if (!root)
        root = findCatalog(id);
    // Only scanned catalogues grow by drawings.
    if (!root || !root->isScanned())
        return nullptr;
    mureno::detail::LibraryState& s = state();
    // The shared counter may stand at another catalogue's value. With 57 as the highest index here
    // it is set to 58, and the next new item gets 59.
    s.tempIndexCounter = getHighestTempIndexFor(id) + 1;

    // The file must lie below the catalogue's folder: compare whole leading components.
    const CString path = canonicalPath(file);
    CString prefix = canonicalPath(root->getRootPath());
    if (path.IsEmpty() || prefix.IsEmpty())
        return nullptr;
    if (prefix[prefix.GetLength() - 1] != L'\\')
        prefix += L'\\';
    if (path.GetLength() <= prefix.GetLength() || path.Left(prefix.GetLength()).CompareNoCase(prefix) != 0)
        return nullptr;

    const CString moduleKey = info->getStrModulkennung();
    qenCatalogItem* current = root;
    int pos = prefix.GetLength();
    // Walks down one folder per turn. For C:\Kat\A\B\x.dwg below C:\Kat\, pos starts at 7, the
    // separator at 8 gives "A", the one at 10 gives "B", and pos ends at 11, where the file name
    // starts.
    for (int sep = path.Find(L'\\', pos); sep >= 0; sep = path.Find(L'\\', pos)) {
        const CString segment = path.Mid(pos, sep - pos);
        qenCatalogItem* child = current->getFirstChild();
        while (child && child->getName() != segment)
            child = child->getNextSiblingItem();
        if (child) {
            current = child;
            prefix += segment + L"\\";
            pos = sep + 1;
            continue;
        }
        // On the second pass a folder that is still not in the tree ends the search; without this
        // the function would call itself forever.
        if (s.addCatalogFileReentry)
            return nullptr;
        prefix += segment + L"\\";
        if (qenCatalogItem* folder = loadCatalogDir(prefix, current, s.tempIndexCounter, moduleKey))
            current->addChild(folder, eInsertSorted);
        // Loading the folder has already scanned its drawings and sub-folders, so the second pass
        // can walk down through them and often finds the drawing in place.
        s.addCatalogFileReentry = true;
        qenCatalogItem* result = addCatalogFile(id, path);
        s.addCatalogFileReentry = false;
        return result;
    }
    const CString name = path.Mid(pos);
    const int dot = name.ReverseFind(L'.');
    const CString baseName = dot < 0 ? name : name.Left(dot);
    // A drawing already listed is returned instead of being added twice. Because the extension is
    // cut off, x.dwg and X.dwt lead to the same child.
    for (qenCatalogItem* child = current->getFirstChild(); child; child = child->getNextSiblingItem())
        if (child->getName().CompareNoCase(baseName) == 0)
            return child;
    qenCatalogItem* item = loadCatalogFile(path, current, s.tempIndexCounter, moduleKey);
    if (item)
        current->addChild(item, eInsertSorted);
    return item;
}

int qenCatalogManager::getHighestTempIndexFor(const wchar_t* id)
{
    qenCatalogRoot* root = findCatalog(id);
    if (!root)
        return -1;
    // The whole tree has to be walked, since drawings added later are sorted in and the highest
    // number need not be the last one. Loads the tree when needed; -1 when there is none.
    long highest = root->getTmpIndex();
    for (qenCatalogItem* item = root->getNextItem(TRUE); item; item = item->getNextItem(TRUE))
        if (item->getTmpIndex() > highest)
            highest = item->getTmpIndex();
    return static_cast<int>(highest);
}

qenCatalogItem* qenCatalogManager::findItemByTmpIndex(const wchar_t* id, int tmpIndex)
{
    qenCatalogRoot* root = findCatalog(id);
    if (!root)
        return nullptr;
    for (qenCatalogItem* item = root->getNextItem(TRUE); item; item = item->getNextItem(TRUE))
        if (item->getTmpIndex() == tmpIndex)
            return item;
    return nullptr;
}

qenCatalogProduct* qenCatalogManager::findProduct(const wchar_t* id, const CString& articleNumber)
{
    qenCatalogRoot* root = findCatalog(id);
    if (!root)
        return nullptr;
    mureno::detail::ArticleIndex& index = m_d->articleIndexes[findCatalogInfo(id)];
    // The edit count is kept for the whole library, so a change in one catalogue also makes the
    // others rebuild their index at their next lookup. An empty index is rebuilt at each call.
    if (index.products.empty() || index.treeEdits != state().treeEdits) {
        index.products.clear();
        const CRuntimeClass* cls = qenCatalogProduct::GetThisClass();
        for (qenCatalogItem* item = root->getNextTypedItem(cls, TRUE); item; item = item->getNextTypedItem(cls, TRUE)) {
            auto* product = static_cast<qenCatalogProduct*>(item);
            // try_emplace leaves an existing entry alone, so of several products with one article
            // number the first in pre-order stays.
            index.products.try_emplace(std::wstring(mureno::detail::view(product->getArtNr())), product);
        }
        index.treeEdits = state().treeEdits;
    }
    const auto it = index.products.find(mureno::detail::view(articleNumber));
    return it == index.products.end() ? nullptr : it->second;
}

CString qenCatalogManager::ensureMMDLoaded(const qenCatalogInfo* info, const wchar_t* kind)
{
    if (!info || !kind)
        return CString();
    const CString path = info->getContentMmdFilePathName(kind).GetPath();
    if (path.IsEmpty())
        return CString();
    // The cache is keyed by the catalogue's own path, not by the path that fileToOpen returns.
    auto& cache = state().mmdCache;
    for (const auto& entry : cache)
        if (entry.path.CompareNoCase(path) == 0)
            return entry.code;
    const CString toOpen = mureno::detail::fileToOpen(path);
    const CString code = toOpen.IsEmpty() ? CString() : CMatManager::loadMMDFileAndGetKuerzel(toOpen, false);
    // A file that cannot be opened or yields no code is not remembered, so the next request tries
    // it again.
    if (!code.IsEmpty())
        cache.push_back({path, code});
    return code;
}

CString qenCatalogManager::ensureMMDLoaded(const wchar_t* id, const wchar_t* kind)
{
    return ensureMMDLoaded(findCatalogInfo(id), kind);
}

// The count covers files already in the cache as well as those loaded now, but not those that
// fail: of three paths with one cached, one loaded and one missing, the result is 2.
int qenCatalogManager::ensureMMDsLoaded(CStringList& codes, const qenCatalogInfo* info, const wchar_t* kind)
{
    if (!info || !kind)
        return 0;
    CStringList paths;
    info->getContentMmdFilePathNames(paths, kind);
    auto& cache = state().mmdCache;
    int count = 0;
    for (POSITION pos = paths.GetHeadPosition(); pos;) {
        const CString path = paths.GetNext(pos);
        bool cached = false;
        for (const auto& entry : cache)
            cached = cached || entry.path.CompareNoCase(path) == 0;
        if (cached) {
            ++count;
            continue;
        }
        const CString toOpen = mureno::detail::fileToOpen(path);
        const CString code = toOpen.IsEmpty() ? CString() : CMatManager::loadMMDFileAndGetKuerzel(toOpen, false);
        if (code.IsEmpty())
            continue;
        cache.push_back({path, code});
        codes.AddTail(code);
        ++count;
    }
    return count;
}

int qenCatalogManager::ensureMMDsLoaded(CStringList& codes, const wchar_t* id, const wchar_t* kind)
{
    return ensureMMDsLoaded(codes, findCatalogInfo(id), kind);
}

void qenCatalogManager::reInit(const wchar_t*)
{
    // The ids are collected first, so the catalogue list is not being walked while item and
    // extension code runs during the reloads. Trees that were not loaded before get loaded as
    // well; purely scanned catalogues stay as they are.
    std::vector<CString> ids;
    for (const auto& info : m_d->catalogues)
        if (info->hasOneOfTheseContents(L"PRD_3D:PRD_3DBEF"))
            ids.push_back(info->getStrID());
    for (const CString& id : ids)
        reloadCatalog(id);
    // The next request reads the material-database files anew.
    state().mmdCache.clear();

    using Notify = int (*)();
    // The libraries are told last, when the trees are rebuilt and the cache is empty.
    for (HMODULE module : qenmfc::extensionModules())
        if (const auto notify = reinterpret_cast<Notify>(GetProcAddress(module, "postReInitCatalogs")))
            notify();
}
