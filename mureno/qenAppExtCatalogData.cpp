/*
 * Finds extension data of a given class on other catalogue items, starting from the item that
 * holds this object. The three searches share one pattern: step to another item, ask it for data
 * of the class, stop at the first hit. An object without an item gets null.
 */
#include "mureno/qenAppExtCatalogData.h"

#include "mureno/qenCatalogItem.h"

IMPLEMENT_DYNCREATE(qenAppExtCatalogData, CObject)

qenAppExtCatalogData* qenAppExtCatalogData::getFirstTypedExtDataToRoot(const CRuntimeClass* cls) const
{
    // Starts at the parent, so data on the object's own item is not considered.
    for (qenCatalogItem* item = m_item ? m_item->getParent() : nullptr; item; item = item->getParent())
        if (qenAppExtCatalogData* data = item->getExtCatalogDataFor(cls))
            return data;
    return nullptr;
}

qenAppExtCatalogData* qenAppExtCatalogData::getNextTypedExtDataItem(const CRuntimeClass* cls, int descend) const
{
    // descend goes unchanged into every step, so one rule governs the whole walk.
    for (qenCatalogItem* item = m_item ? m_item->getNextItem(descend) : nullptr; item;
         item = item->getNextItem(descend))
        if (qenAppExtCatalogData* data = item->getExtCatalogDataFor(cls))
            return data;
    return nullptr;
}

qenAppExtCatalogData* qenAppExtCatalogData::getPrevTypedExtDataItem(const CRuntimeClass* cls, int descend) const
{
    for (qenCatalogItem* item = m_item ? m_item->getPrevItem(descend) : nullptr; item;
         item = item->getPrevItem(descend))
        if (qenAppExtCatalogData* data = item->getExtCatalogDataFor(cls))
            return data;
    return nullptr;
}
