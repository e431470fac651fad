#pragma once
// The process-wide view of the installed manufacturer catalogues: discovers their information
// files in the manufacturer folders, lists them by region, language, name and content kind, and
// loads a catalogue's item tree on demand (from its product tree file, or by scanning its
// drawing folder), with lookups by temporary index and article number and the material-database
// caches.
//
// Pointers handed out (information objects, items) are borrowed: they become invalid at the next
// init, release, reloadCatalog or reInit. Main thread only; init runs only on the thread that
// loaded the library and holds the library lock.
#include "mureno/MurenoExport.h"

#include <mfc/CList.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>
#include <mfc/CStringArray.h>
#include <mfc/CStringList.h>
#include <mfc/CTypedPtrList.h>

#include <functional>
#include <memory>

class CNode;
class qenCatalogInfo;
class qenCatalogItem;
class qenCatalogProduct;
class qenCatalogRoot;

using qenCatalogInfoList = CTypedPtrList<CPtrList, qenCatalogInfo*>;

class MURENO_API qenCatalogManager {
public:
    static qenCatalogManager* getInstance();
    // The manager when it exists; never builds one.
    static qenCatalogManager* existingInstance() noexcept;
    // Destroys every catalogue (with its tree) and the manager; the next getInstance builds a
    // fresh one.
    static void release();

    qenCatalogManager(const qenCatalogManager&) = delete;
    qenCatalogManager& operator=(const qenCatalogManager&) = delete;

    // Discovery. pattern: information file names as prefix, '.', extension ("qenCat.qcat"
    // finds "qenCat*_???_??.qcat", "qenCat*_???.qcat", "qenCat*.qcat"); second is not read; names:
    // internal names to accept (ignoring case; empty accepts all).
    void init(const wchar_t* pattern, const wchar_t* second, const CStringArray& names);

    // The regions argument of the lists: null = neutral ("XXX") and the user's region, a list =
    // those regions, allRegions() = no region test (and no choice within a family).
    static const CStringList* allRegions() noexcept { return reinterpret_cast<const CStringList*>(1); }
    // Fills list (emptied first) sorted by display name. excluded: ids to leave out; names,
    // oneOf, allOf: ':'-separated internal names and content kinds (null = no filter).
    void getFilteredCatalogList(qenCatalogInfoList& list, const CStringList* regions, const CStringList* excluded,
                                const wchar_t* names, const wchar_t* oneOf, const wchar_t* allOf);
    void getCatalogList(qenCatalogInfoList& list, const CStringList* regions, const CStringList* excluded,
                        const wchar_t* oneOf, const wchar_t* allOf);
    void getCatalogList(qenCatalogInfoList& list, const CStringList* excluded = nullptr, const wchar_t* oneOf = nullptr,
                        const wchar_t* allOf = nullptr);
    qenCatalogInfo* findCatalogInfo(const wchar_t* id) const;
    // Every region token met by any discovery run, in the order first met.
    static const CStringList& getRegionList();

    // Item classes per node kind ("HERSTELLER", "GRUPPE", "PRODUKT", "ANBAUTEIL", "FUNCTION",
    // "ScanRoot", "ScanDir", "ScanFile"), optionally per module key. Removing a handler also
    // destroys every item of that class (with its sub-tree) in every loaded tree; a tree whose
    // root is of the class is dropped whole (it loads again on demand).
    void setHandlerClassForNode(const wchar_t* moduleKey, const wchar_t* nodeKind, const CRuntimeClass* cls);
    void removeHandlerClassForNode(const wchar_t* moduleKey, const wchar_t* nodeKind, const CRuntimeClass* cls);

    // The loaded tree's root, loading it when needed; null when unknown or not loadable.
    qenCatalogRoot* findCatalog(const wchar_t* id);
    qenCatalogRoot* reloadCatalog(const wchar_t* id);
    // Fills an item from a drawing file; false when the item refused it (it is destroyed then).
    bool updateCatalogFile(qenCatalogItem* item, const CString& file);
    // Adds a drawing below a scanned catalogue's folder (loading missing sub-folders); the
    // drawing's item, or null when the catalogue is no scanned one, the file lies outside its
    // folder or is refused.
    qenCatalogItem* addCatalogFile(const wchar_t* id, const CString& file);
    int getHighestTempIndexFor(const wchar_t* id);
    qenCatalogItem* findItemByTmpIndex(const wchar_t* id, int tmpIndex);
    // The first product in pre-order with that article number (exact).
    qenCatalogProduct* findProduct(const wchar_t* id, const CString& articleNumber);

    // Material databases of a content kind, loaded once per file; the manufacturer code(s).
    CString ensureMMDLoaded(const qenCatalogInfo* info, const wchar_t* kind);
    CString ensureMMDLoaded(const wchar_t* id, const wchar_t* kind);
    int ensureMMDsLoaded(CStringList& codes, const qenCatalogInfo* info, const wchar_t* kind);
    int ensureMMDsLoaded(CStringList& codes, const wchar_t* id, const wchar_t* kind);

    // Rebuilds every product tree catalogue, empties the material-database caches and calls
    // "postReInitCatalogs" of every extension library that exports it.
    void reInit(const wchar_t* kinds);

    // Every loaded tree of every catalogue, in discovery order.
    void forEachLoadedTree(const std::function<void(qenCatalogItem*)>& visit) const;

protected:
    qenCatalogRoot* loadCatalog(qenCatalogInfo* info);
    // Items lie at most TreeItems::MaxDepth levels below the top of the tree (parent included);
    // a node deeper down is left out with its descendants.
    qenCatalogItem* loadCatalogNode(CNode* node, qenCatalogItem* parent, int& counter, const CString& rootDir,
                                    const CString& moduleKey);
    qenCatalogItem* loadCatalogDir(const CString& dir, qenCatalogItem* parent, int& counter, const CString& moduleKey);
    qenCatalogItem* loadCatalogFile(const CString& file, qenCatalogItem* parent, int& counter,
                                    const CString& moduleKey);

private:
    qenCatalogManager();
    ~qenCatalogManager();

    qenCatalogItem* loadCatalogNodeAt(CNode* node, qenCatalogItem* parent, int& counter, const CString& rootDir,
                                      const CString& moduleKey, int level);
    const CRuntimeClass* handlerFor(const CString& moduleKey, const wchar_t* nodeKind) const;
    qenCatalogItem* createItem(const CRuntimeClass* cls, qenCatalogItem* parent) const;
    void destroyCatalogs();

    struct Data;
    std::unique_ptr<Data> m_d;
};

// Online usage: catalogue and material-database files are opened through the library files
// manager, and drawings and bitmaps are tested there. Nothing clears it.
MURENO_API void setEnableCatalogManagerOnlineUsage();
