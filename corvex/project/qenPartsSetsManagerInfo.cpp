// The parts sets available to a drawing: offered by the catalogues and present in the drawing.
#include "corvex/project/qenPartsSetsManager.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDatabaseReactor.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <halcore/CFilePath.h>
#include <halcore/CNode.h>
#include <halcore/CTranslationManager.h>
#include <halcore/TreeItems.h>
#include <halcore/qenStrUtil.h>
#include <mureno/qenCatalogInfo.h>
#include <mureno/qenCatalogManager.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace {

CString dataText(const CString& text)
{
    return CTranslationManager::GetInstance()->GetDataText(text, pCorvexTranslation);
}

// Takes the first leaf of the name. The found flag tells a missing leaf from one with an empty
// value, which the returned text alone cannot do.
CString leafValue(const CNode& node, const wchar_t* name, bool& found)
{
    POSITION pos = node.GetFirstLeafPos();
    while (pos != nullptr) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        if (leaf->GetName() == name) {
            found = true;
            return leaf->GetOnlyValue(L':');
        }
    }
    found = false;
    return CString();
}

// The comparison is exact, including case. A null list contains nothing, so passing no exclusions
// excludes nothing.
bool listed(const CStringList* list, const CString& text)
{
    if (list == nullptr)
        return false;
    POSITION pos = list->GetHeadPosition();
    while (pos != nullptr)
        if (list->GetNext(pos) == text)
            return true;
    return false;
}

// Walks from catalogue to description file to set: each leaf of the kind in a catalogue's info
// root names a file, and each child of that file's "Sets" node becomes one entry. Catalogues
// without an info root and files that cannot be read or have no such node are passed over.
void fromCatalogues(std::vector<partsSetInfo>& list, const CString& prefix, const CStringList* excluded)
{
    // Serves both as the filter for the catalogue list and as the leaf name searched below. A
    // prefix "ABC" gives "ZORP_ABC".
    const CString kind = L"ZORP_" + prefix;
    qenCatalogInfoList catalogues;
    qenCatalogManager::getInstance()->getCatalogList(catalogues, excluded, kind.GetString(), nullptr);
    POSITION pos = catalogues.GetHeadPosition();
    while (pos != nullptr) {
        const qenCatalogInfo* catalogue = catalogues.GetNext(pos);
        const CNode* infoRoot = catalogue->getOrgInfoRootNode();
        if (infoRoot == nullptr)
            continue;
        POSITION leafPos = infoRoot->GetFirstLeafPos();
        while (leafPos != nullptr) {
            const CLeaf* leaf = infoRoot->GetNextLeaf(leafPos);
            if (leaf->GetName() != kind)
                continue;
            const CString path = catalogue->getStrRootPath().GetPath() + leaf->GetOnlyValue(L':');
            std::unique_ptr<CNode> file(TreeItems::ReadFromFile(CFilePath(path), 1252));
            // The root node of the file must carry the prefix as its name; an empty prefix accepts
            // any file.
            if (!file || (!prefix.IsEmpty() && file->GetName() != prefix))
                continue;
            POSITION setsPos = file->GetFirstChildPos();
            const CNode* sets = nullptr;
            while (setsPos != nullptr && sets == nullptr) {
                const CNode* child = file->GetNextChild(setsPos);
                if (child->GetName() == L"Sets")
                    sets = child;
            }
            if (sets == nullptr)
                continue;
            POSITION setPos = sets->GetFirstChildPos();
            while (setPos != nullptr) {
                const CNode* setNode = sets->GetNextChild(setPos);
                bool found = false;
                partsSetInfo info;
                // Must have the same form as the entry names in the drawing, because fromDrawing
                // matches the two by this text. A root node "ABC" with the ID 12 gives "ABC_12".
                info.setName = file->GetName() + L"_" + leafValue(*setNode, L"ID", found);
                // The first catalogue that offers a name wins. Entries the caller already had in
                // the list count as well.
                if (std::any_of(list.begin(), list.end(),
                                [&](const partsSetInfo& i) { return i.setName == info.setName; }))
                    continue;
                info.catalogId = catalogue->getStrID();
                info.filePath = path;
                // The texts are translated only when their leaf exists; otherwise the field stays
                // empty.
                const CString name = leafValue(*setNode, L"Name", found);
                if (found)
                    info.displayName = dataText(name);
                const CString descr = leafValue(*setNode, L"Descr", found);
                if (found)
                    info.descr = dataText(descr);
                const CString hersteller = leafValue(*setNode, L"Hersteller", found);
                if (found)
                    info.hersteller = dataText(hersteller);
                list.push_back(info);
            }
        }
    }
}

// Merges the drawing's sets into the list, so it has to run after fromCatalogues: a name already
// listed only receives its object id, and a name not yet listed becomes an entry of its own
// without a file path.
void fromDrawing(std::vector<partsSetInfo>& list, const CString& prefix, const CStringList* excluded, AcDbDatabase* db)
{
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForRead);
    if (root == nullptr)
        return;
    std::unique_ptr<AcDbDictionaryIterator> it(root->newIterator());
    for (; it && !it->done(); it->next()) {
        const CString name = it->name();
        const AcDbObjectId id = it->objectId();
        const auto known = std::find_if(list.begin(), list.end(), [&](const partsSetInfo& i) { return i.setName == name; });
        if (known != list.end()) {
            // Prefix and exclusions are not tested for a listed name, since the tests below apply
            // only to sets that are new to the list.
            known->setId = id;
            continue;
        }
        if (!prefix.IsEmpty() && !qenStrUtil::BeginsWith(name, prefix))
            continue;
        partsSetInfo info;
        info.setName = name;
        info.setId = id;
        qenPartsSet* set = nullptr;
        // A set that cannot be opened is still listed, with just its name and id.
        if (acdbOpenObject(set, id, AcDb::kForRead) == Acad::eOk) {
            info.catalogId = set->getCatalogId();
            info.displayName = set->getComboSelText();
            info.descr = set->getDescr();
            set->close();
        }
        // A set without a catalogue id cannot be excluded by one and stays in the list.
        if (!info.catalogId.IsEmpty() && listed(excluded, info.catalogId))
            continue;
        list.push_back(info);
    }
    root->close();
}

// Compares the id, ignoring case, with each piece between colons. For "A:B" the pieces are at 0
// and 2; then start becomes 4, which is past the length 3, and the loop ends.
bool allowedBy(const CString& allowed, const CString& catalogId)
{
    int start = 0;
    while (start <= allowed.GetLength()) {
        int end = allowed.Find(L':', start);
        if (end < 0)
            end = allowed.GetLength();
        if (allowed.Mid(start, end - start).CompareNoCase(catalogId) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Possible set names per database, then per prefix and deactivated catalogues. A database's
// entries go with it, so a new database at the same address starts empty.
using NamesByRequest = std::map<std::pair<std::wstring, std::vector<std::wstring>>, CStringList>;

// Drops a database's names when that database goes away. The map is keyed by address, so an entry
// left behind could be taken for that of a later database at the same address.
class SetNamesCache : public AcDbDatabaseReactor {
public:
    NamesByRequest& of(AcDbDatabase* db)
    {
        const auto it = m_byDb.find(db);
        if (it != m_byDb.end())
            return it->second;
        // Reached only on the first request for a database, so the reactor is attached once for
        // each.
        db->addReactor(this);
        return m_byDb[db];
    }
    void goodbye(const AcDbDatabase* db) override
    {
        m_byDb.erase(db);
        // The callback hands over a const pointer, but detaching the reactor needs a non-const
        // one.
        const_cast<AcDbDatabase*>(db)->removeReactor(this);
    }

private:
    std::map<const AcDbDatabase*, NamesByRequest> m_byDb;
};

SetNamesCache& setNamesCache()
{
    // Allocated once and never deleted, so no static destructor can remove the reactor while
    // databases still refer to it at program end.
    static SetNamesCache* cache = new SetNamesCache();
    return *cache;
}

}  // namespace

void qenPartsSetsManager::getPartsSetsInfo(std::vector<partsSetInfo>& list, const CString& prefix,
                                           const CStringList* excluded, const CString& pattern, AcDbDatabase* db,
                                           const CStringList* allowed)
{
    // Entries the caller had already collected lie below this index and are not touched by the
    // filter.
    const std::size_t first = list.size();
    fromCatalogues(list, prefix, excluded);
    fromDrawing(list, prefix, excluded, db);
    const CString allowedIds = allowed != nullptr && !allowed->IsEmpty() ? allowed->GetHead() : CString();
    // Runs backwards so that an erase moves only entries already checked. With first at 2 and a
    // size of 5, the indexes 4, 3 and 2 are visited.
    for (std::size_t i = list.size(); i-- > first;) {
        partsSetInfo& info = list[i];
        bool keep = allowedIds.IsEmpty() || allowedBy(allowedIds, info.catalogId);
        if (keep && !pattern.IsEmpty() && pattern != L"*") {
            // A set in the drawing is asked for its own manufacturer, because fromDrawing does not
            // fill that field. If the set cannot be opened, it is kept. An entry not yet loaded is
            // judged by the text from its description file.
            if (!info.setId.isNull()) {
                qenPartsSet* set = nullptr;
                if (acdbOpenObject(set, info.setId, AcDb::kForRead) == Acad::eOk) {
                    keep = qenStrUtil::MatchesWildcardPattern(set->getHersteller(), pattern);
                    set->close();
                }
            } else {
                keep = qenStrUtil::MatchesWildcardPattern(info.hersteller, pattern);
            }
        }
        if (!keep)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

CStringList qenPartsSetsManager::getPossibleSetNames(const CString& prefix)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    const qenGewerkeManager::StringList* deactivated = nullptr;
    qenGewerkeManager::instance()->getActDeActivatedCatalogs(deactivated, db);
    CStringList excluded;
    std::vector<std::wstring> key;
    if (deactivated != nullptr)
        for (const CString& id : *deactivated) {
            excluded.AddTail(id);
            // The deactivated ids are part of the key, so switching to a trade with other
            // deactivated catalogues does not return names gathered under the former ones. Their
            // order counts too.
            key.push_back(id.str());
        }
    if (db == nullptr)
        return CStringList();
    // The reference stays valid while the list is built, as inserting into a std::map does not
    // move its other elements.
    NamesByRequest& cache = setNamesCache().of(db);
    const auto cacheKey = std::make_pair(prefix.str(), key);
    const auto hit = cache.find(cacheKey);
    if (hit != cache.end())
        return hit->second;
    std::vector<partsSetInfo> sets;
    getPartsSetsInfo(sets, prefix, &excluded, L"*", db, nullptr);
    CStringList names;
    for (const partsSetInfo& info : sets)
        names.AddTail(info.displayName);
    cache.emplace(cacheKey, names);
    return names;
}
