// Filling a parts set from its set description, carrying the last-used choices over a reload
// and purging the abandoned groups.
#include "corvex/project/qenPartsSet.h"

#include "corvex/framework/QenAnschlussBauteilData.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsDataManager.h"

#include <acad/AcDbDatabase.h>
#include <halcore/CNode.h>
#include <win/CRuntime.h>

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace {

// Dictionary nodes of this type hold pairs of connection types and do not become dictionaries of
// the set.
constexpr const wchar_t* kValidPairsType = L"GV rawData V1";
// Pressures offered when the set description has no "PN-Array" leaf.
constexpr const double kDefaultPns[] = {6, 10, 16, 20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400};

// Compares the whole name exactly and answers the first match; the leaf still belongs to the node.
const CLeaf* exactLeaf(const CNode& node, const wchar_t* name)
{
    POSITION pos = node.GetFirstLeafPos();
    while (pos != nullptr) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        if (leaf->GetName() == name)
            return leaf;
    }
    return nullptr;
}

CString idOf(AcDbObjectId dictId)
{
    qenPartsDataDict* dict = nullptr;
    if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk)
        return CString();
    const CString id = dict->getStrId();
    dict->close();
    return id;
}

}  // namespace

// Reads the pairs from the first child of the node, one leaf per pair with the two identifiers
// separated by ":". They are registered through static calls of QenAnschlussBauteilData, not
// stored in this set.
void qenPartsSet::addValidConnections(CNode* pairsNode)
{
    POSITION childPos = nullptr;
    CNode* first = pairsNode->GetFirstChild(childPos);
    if (first == nullptr)
        return;
    POSITION pos = first->GetFirstLeafPos();
    while (pos != nullptr) {
        CLeaf* leaf = first->GetNextLeaf(pos);
        CString a, b;
        leaf->GetFirstValue(a, L':');
        leaf->GetNextValue(b);
        QenAnschlussBauteilData::addGueltigeVerbindung(QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(a),
                                                       QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(b));
    }
}

// The groups are emptied first, even for a null node. On a reload abandonCurrentGroups therefore
// has to run before this, or the ids of the former dictionaries are lost from the set;
// restoreLruDicts follows it.
bool qenPartsSet::fillFromSetNode(CNode* setRoot, CNode* setNode)
{
    assertWriteEnabled();
    m_groups.clear();
    if (setNode == nullptr)
        return false;
    // A text without a leaf keeps its former value, unlike the pressures, which are always
    // replaced.
    for (const auto& [key, field] : {std::pair{L"Name", &m_displayName}, std::pair{L"Descr", &m_descr},
                                     std::pair{L"Hersteller", &m_hersteller}})
        if (const CLeaf* leaf = exactLeaf(*setNode, key))
            *field = leaf->GetOnlyValue(L':');

    m_pnList.clear();
    if (const CLeaf* pnLeaf = exactLeaf(*setNode, L"PN-Array")) {
        // The values are walked on a local leaf with the same name and data, as the found one is
        // const. "10;16;25" gives 10, 16 and 25.
        CLeaf values(pnLeaf->GetName(), pnLeaf->GetRawData());
        CString value;
        for (bool more = values.GetFirstValue(value, L';'); more; more = values.GetNextValue(value))
            m_pnList.push_back(_wtof(value.GetString()));
    } else {
        m_pnList.assign(std::begin(kDefaultPns), std::end(kDefaultPns));
    }

    POSITION groupPos = setNode->GetFirstChildPos();
    while (groupPos != nullptr) {
        CNode* group = setNode->GetNextChild(groupPos);
        POSITION refPos = group->GetFirstChildPos();
        while (refPos != nullptr) {
            CNode* ref = group->GetNextChild(refPos);
            // Children that are no "Dictref" or have no "ID" are skipped; the position has already
            // moved on, so the loop goes to the next one.
            const CLeaf* idLeaf = ref->GetName() == L"Dictref" ? exactLeaf(*ref, L"ID") : nullptr;
            if (idLeaf == nullptr)
                continue;
            CString typeName, filePath;
            // The lookup hands over a new copy of the node, which the unique_ptr deletes on each
            // way out of this pass.
            std::unique_ptr<CNode> found(
                qenPartsDataManager::findDictNodeById(typeName, filePath, idLeaf->GetOnlyValue(L':')));
            if (!found)
                continue;
            if (typeName == kValidPairsType) {
                addValidConnections(found.get());
                continue;
            }
            // Until appendDict succeeds the dictionary belongs to this pointer, which deletes it
            // on failure. Afterwards the database holds it, so it must be released and not
            // deleted.
            std::unique_ptr<qenPartsDataDict> dict(qenPartsDataDictDecorator::createDict(typeName));
            if (!dict || appendDict(dict.get(), group->GetName()).isNull())
                continue;
            qenPartsDataDict* added = dict.release();
            // Filled after it was added, while still open, and then closed: left open for write,
            // it could not be opened for read by later queries.
            added->setFromNodes(setRoot, ref, found.get(), typeName, filePath);
            added->close();
        }
    }
    // A description whose references all lead to connection pairs yields no group and answers
    // false.
    return !m_groups.empty();
}

// The ids are copied, so the same dictionaries stand in both lists until fillFromSetNode empties
// the current groups.
void qenPartsSet::abandonCurrentGroups()
{
    assertWriteEnabled();
    m_abandonedGroups.insert(m_abandonedGroups.end(), m_groups.begin(), m_groups.end());
}

// Matches by dictionary ID alone, in the first current group that holds it, so a choice survives a
// renamed group. When two abandoned groups lead to the same current group, the later one wins; as
// abandoning appends, that is the more recent choice.
void qenPartsSet::restoreLruDicts()
{
    assertWriteEnabled();
    for (const partsSetGroup& abandoned : m_abandonedGroups) {
        if (abandoned.lruDictId.isNull())
            continue;
        qenPartsDataDict* lru = nullptr;
        if (acdbOpenObject(lru, abandoned.lruDictId, AcDb::kForRead) != Acad::eOk)
            continue;
        const CString strId = lru->getStrId();
        lru->close();
        bool done = false;
        for (partsSetGroup& group : m_groups) {
            for (const AcDbObjectId& id : group.dictIds)
                if (idOf(id) == strId) {
                    group.lruDictId = id;
                    done = true;
                    break;
                }
            if (done)
                break;
        }
    }
    purgeAbandonedGroups();
}

// Works in three steps: collect the records of the abandoned dictionaries, count the references to
// all of them at once, then remove the unused records and the list entries left empty. One common
// count spares a search of the database per dictionary.
void qenPartsSet::purgeAbandonedGroups()
{
    assertWriteEnabled();
    AcDbDatabase* db = database();
    if (db == nullptr || m_abandonedGroups.empty())
        return;
    // The records of every abandoned dictionary that opens, counted in one pass.
    struct Listed {
        AcDbObjectId dictId;
        std::vector<AcDbObjectId> records;
    };
    std::vector<Listed> listed;
    AcDbObjectIdArray all;
    for (const partsSetGroup& group : m_abandonedGroups)
        for (const AcDbObjectId& dictId : group.dictIds) {
            qenPartsDataDict* dict = nullptr;
            if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk)
                continue;
            listed.push_back({dictId, dict->getRecordIds()});
            dict->close();
            for (const AcDbObjectId& id : listed.back().records)
                all.append(id);
        }
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(all.length()), 0);
    db->countHardReferences(all, counts.data());
    // The dictionary's own ownership is one reference; a record in use has more.
    std::unordered_set<const AcDbStub*> inUse;
    // A record owned by its dictionary and referred to by one part counts 2 and stays; with a
    // count of 1 only the owner is left and it may go.
    for (int i = 0; i < all.length(); ++i)
        if (counts[static_cast<std::size_t>(i)] > 1)
            inUse.insert(all[i].stub());

    std::unordered_set<const AcDbStub*> emptied;
    for (const Listed& entry : listed) {
        std::vector<AcDbObjectId> unused;
        for (const AcDbObjectId& id : entry.records)
            if (inUse.count(id.stub()) == 0)
                unused.push_back(id);
        // Without unused records the dictionary is not opened for write and so not marked as
        // modified.
        if (unused.empty())
            continue;
        qenPartsDataDict* dict = nullptr;
        if (acdbOpenObject(dict, entry.dictId, AcDb::kForWrite) != Acad::eOk)
            continue;
        // A dictionary leaves the list only when its last record was taken out here; one that
        // could not be opened stays listed for a later purge.
        dict->removeRecordIds(unused);
        if (dict->getCount() == 0)
            emptied.insert(entry.dictId.stub());
        dict->close();
    }
    for (partsSetGroup& group : m_abandonedGroups)
        group.dictIds.erase(std::remove_if(group.dictIds.begin(), group.dictIds.end(),
                                           [&](const AcDbObjectId& id) { return emptied.count(id.stub()) != 0; }),
                            group.dictIds.end());
    // Runs after the dictionaries were taken out, since only then is it known which groups have
    // become empty.
    m_abandonedGroups.erase(std::remove_if(m_abandonedGroups.begin(), m_abandonedGroups.end(),
                                           [](const partsSetGroup& g) { return g.dictIds.empty(); }),
                            m_abandonedGroups.end());
}
