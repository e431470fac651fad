#pragma once
// The common base of the items of a loaded catalogue: tree links, name, the numbers every node
// kind carries, bitmap, visibility, the filling protocol (from a tree-file node, a scanned
// folder or a drawing file) and the extension data that modules attach to items.
//
// An item owns its children and its extension data. Destroying an item destroys its children
// (first to last) and then its extension data; it does not unlink the item from its parent:
// unlink first (removeMe).
#include "mureno/MurenoExport.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <memory>

class CNode;
class qenAppExtCatalogData;
class qenCatalogRoot;

// Where addChild links a child.
enum enInsertPosition {
    eInsertFirst = 0,
    eInsertLast = 1,
    eInsertBefore = 2,  // before the reference child
    eInsertAfter = 3,   // after the reference child
    eInsertSorted = 4   // before the first child whose stored name is greater ignoring case
};

class MURENO_API qenCatalogItem : public CObject {
    DECLARE_DYNCREATE(qenCatalogItem)
public:
    qenCatalogItem();
    ~qenCatalogItem() override;
    qenCatalogItem(const qenCatalogItem&) = delete;
    qenCatalogItem& operator=(const qenCatalogItem&) = delete;

    static CRuntimeClass* GetThisClass() { return RUNTIME_CLASS(qenCatalogItem); }

    // Filling. rootDir and dir end with '\'. The node's leaves that the item reads are deleted
    // from it, so that later readers see only what nobody consumed. Answer 1 when accepted.
    virtual int setFromNode(CNode* node, const CString& rootDir);
    virtual int setFromDir(const CString& dir);
    virtual int setFromFile(const CString& file);
    // The stored name translated.
    virtual CString getName() const;
    virtual long getPIN() const;
    virtual long getTmpIndex() const;
    virtual long getPllFlags() const;
    virtual long getGrpIndex() const;
    // The stored bitmap path, else the parent's.
    virtual CString getBmpPathName() const;
    virtual CString getRawBmpPathName() const;
    virtual CString getUntranslatedName() const;
    virtual int reservedItem1() { return 0; }
    virtual int reservedItem2() { return 0; }
    virtual int reservedItem3() { return 0; }
    virtual int reservedItem4() { return 0; }
    virtual int reservedItem5() { return 0; }
    virtual int reservedItem6() { return 0; }
    virtual int reservedItem7() { return 0; }
    virtual int reservedItem8() { return 0; }
    virtual int reservedItem9() { return 0; }

    // Links.
    qenCatalogItem* getParent() const;
    qenCatalogItem* getFirstChild() const;
    qenCatalogItem* getLastChild() const;
    qenCatalogItem* getNextSiblingItem() const;
    qenCatalogItem* getPrevSiblingItem() const;
    // The topmost ancestor; the item itself without parent.
    qenCatalogItem* getRootItem() const;

    // Typed links: an item is of cls when its class is cls or derives from it.
    qenCatalogItem* getFirstTypedChild(const CRuntimeClass* cls) const;
    qenCatalogItem* getNextTypedSiblingItem(const CRuntimeClass* cls) const;
    qenCatalogItem* getPrevTypedSiblingItem(const CRuntimeClass* cls) const;
    qenCatalogItem* getFirstTypedItemToRoot(const CRuntimeClass* cls, int includeSelf) const;

    // Walks in pre-order over the whole tree; null at the end.
    qenCatalogItem* getNextItem(int descend) const;
    qenCatalogItem* getPrevItem(int descend) const;
    qenCatalogItem* getNextTypedItem(const CRuntimeClass* cls, int descend) const;
    qenCatalogItem* getPrevTypedItem(const CRuntimeClass* cls, int descend) const;
    // The next item whose stored name matches the wildcard pattern (also its stored bitmap path
    // when the pattern's second character is a digit), going round the tree once from start.
    // Null when start is null, lies in another tree, or nothing matches.
    qenCatalogItem* findNextItemWithWcName(const qenCatalogItem* start, const CString& pattern,
                                           int includeStart) const;

    // Editing. addChild answers 0 for an unknown position or a reference that is no child.
    int addChild(qenCatalogItem* child, int position, qenCatalogItem* reference = nullptr);
    // Unlinks the item from its parent (its children stay with it); 0 without parent.
    int removeMe();
    int moveUp();
    int moveDown();
    void setName(const CString& name);
    void setParentItem(qenCatalogItem* parent);
    void setTmpIndex(int index);
    void setBmpPathName(const CString& path);
    int userVisible() const;

    // Extension data of that class (exact class), or null; never creates.
    qenAppExtCatalogData* getExtCatalogDataFor(const CRuntimeClass* extClass) const;
    // Registers extClass for itemClass (replacing the same pair). Removing the last registration
    // of an extension class destroys its objects on every loaded catalogue tree, so that a module
    // that goes away leaves none of its objects behind.
    static void appointExtDataClass(const CRuntimeClass* extClass, const CRuntimeClass* itemClass);
    static void removeExtDataClass(const CRuntimeClass* extClass, const CRuntimeClass* itemClass);

    // Used by the loader: the extension data of extClass, created (and attached) when missing;
    // null when the class cannot be created or is no extension-data class.
    qenAppExtCatalogData* getOrCreateExtCatalogData(const CRuntimeClass* extClass);
    // Every extension-data object of the item, in the order attached.
    int extCatalogDataCount() const;
    qenAppExtCatalogData* extCatalogDataAt(int index) const;
    // Destroys the item's extension data of extClass (exact class); whether it had one.
    bool destroyExtCatalogData(const CRuntimeClass* extClass);

protected:
    // Translation of a catalogue text with the library's translations.
    static CString translate(const CString& text);
    // The first catalogue root among the ancestors (not the item itself), or null.
    const qenCatalogRoot* findRoot() const;

private:
    struct Data;
    std::unique_ptr<Data> m_d;
};
