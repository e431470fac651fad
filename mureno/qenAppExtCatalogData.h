#pragma once
// Base of the data that modules attach to catalogue items. A module derives from it (with
// dynamic creation), appoints its class with qenCatalogItem::appointExtDataClass, and the
// loader creates one object on every item it builds: the pre operations see every leaf of the
// item's node, the post operations only those the item did not consume. Results are ignored.
#include "mureno/MurenoExport.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

class CNode;
class qenCatalogItem;

class MURENO_API qenAppExtCatalogData : public CObject {
    DECLARE_DYNCREATE(qenAppExtCatalogData)
public:
    ~qenAppExtCatalogData() override = default;
    qenAppExtCatalogData(const qenAppExtCatalogData&) = delete;
    qenAppExtCatalogData& operator=(const qenAppExtCatalogData&) = delete;

    static CRuntimeClass* GetThisClass() { return RUNTIME_CLASS(qenAppExtCatalogData); }

    virtual int preSetFromNode(CNode* node, const CString& rootDir) { return 0; }
    virtual int preSetFromDir(const CString& dir) { return 0; }
    virtual int preSetFromFile(const CString& file) { return 0; }
    virtual int postSetFromNode(CNode* node, const CString& rootDir) { return 0; }
    virtual int postSetFromDir(const CString& dir) { return 0; }
    virtual int postSetFromFile(const CString& file) { return 0; }

    qenCatalogItem* getMyQenCatalogItem() const noexcept { return m_item; }
    // The first extension data of cls held by the item's parent, grandparent, ...
    qenAppExtCatalogData* getFirstTypedExtDataToRoot(const CRuntimeClass* cls) const;
    // The first extension data of cls held by one of the following (preceding) items.
    qenAppExtCatalogData* getNextTypedExtDataItem(const CRuntimeClass* cls, int descend) const;
    qenAppExtCatalogData* getPrevTypedExtDataItem(const CRuntimeClass* cls, int descend) const;

protected:
    qenAppExtCatalogData() = default;

private:
    friend class qenCatalogItem;
    qenCatalogItem* m_item = nullptr;
};
