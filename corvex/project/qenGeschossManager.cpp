/*
 * Keeps a drawing's storeys as numbered records of a dictionary and exchanges the whole table for
 * one read from a file or a building section. The text and project loaders collect detached
 * records first and hand them to replaceTable, which puts an empty dictionary in place and appends
 * them with numbers counted from 0; the drawing loader clones the dictionary instead. Records
 * passed on are owned by the receiver. The ground height lives apart from the table in a drawing
 * variable, and the storey levels must be updated after the table has changed.
 */
#include "corvex/project/qenGeschossManager.h"

#include "corvex/project/qenDrawingVars.h"
#include "corvex/project/qenGeschossRecord.h"
#include "corvex/project/qenLayerPartLine.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <halcore/CFilePath.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace {

constexpr const wchar_t* kGroundVar = L"ERDGESCHOSSHOEHE";
constexpr const wchar_t* kGroundLinePrefix = L"GL-DATA:";
// Source numbers of a building section that are imported.
constexpr int kFirstSourceNumber = -20;
constexpr int kLastSourceNumber = 199;

// Metres to millimetres toward zero; the tiny bias keeps 4.35 m at 4350 mm.
int millimetres(double metres)
{
    const double mm = metres * 1000.0;
    // The bias follows the sign, so -4.35 m gives -4350 just as 4.35 m gives 4350; a real fraction
    // is cut, 2.9999 m gives 2999.
    return static_cast<int>(mm + (mm < 0 ? -1e-6 : 1e-6));
}

CString storeyKey(int n)
{
    CString key;
    // At least two digits: 7 gives "07", 12 gives "12", 123 gives "123".
    key.Format(L"%.2d", n);
    return key;
}

bool hasExtension(const CString& path, const wchar_t* extension)
{
    return path.GetLength() >= 3 && path.Right(3).CompareNoCase(extension) == 0;
}

}  // namespace

qenGeschossManager::qenGeschossManager()
    : qenBaseLayerPartManager(L"QEN_GESCHOSSE_DICT", makeRecord<qenGeschossRecord>)
{
}

qenGeschossManager* qenGeschossManager::instance()
{
    static qenGeschossManager manager;
    return &manager;
}

// saveToFile writes both texts, and loadGetFile passes the prefix to rowLines; changing the prefix
// therefore concerns files already written.
void qenGeschossManager::getFileHeader(CString& header, CString& prefix)
{
    header = L"Qentar Velmo Geschosstabelle\n";
    prefix = L"GE:\n";
}

AcDbObjectId qenGeschossManager::appendRec(const CString& key, qenLayerPartsBaseRecord* record, AcDbDatabase* db,
                                           bool replace)
{
    const AcDbObjectId id = qenBaseLayerPartManager::appendRec(key, record, db, replace);
    // A null id means nothing was stored, so the levels need no update.
    if (!id.isNull())
        updateGeschossHoehen(db);
    return id;
}

// Takes over the record whatever the result: it is closed or deleted on each path, and the caller
// must not use the pointer afterwards. An existing key keeps its stored record and id and only
// gets new content.
AcDbObjectId qenGeschossManager::appendRec(const CString& key, qenLayerPartsBaseRecord* record, int number,
                                           AcDbDatabase* db)
{
    if (record == nullptr)
        return AcDbObjectId::kNull;
    // Settled now because a successful setAt gives the record an object id, after which a new
    // record could no longer be told from a stored one.
    const bool resident = !record->objectId().isNull();
    // The passed record is ours from here on: deleted when outside the database, else closed.
    auto release = [&] {
        if (resident)
            record->close();
        else
            delete record;
        record = nullptr;
    };
    qenGeschossRecord* storey = qenGeschossRecord::cast(record);
    // A record of another class casts to null; the dictionary is then not opened and the record is
    // just released.
    AcDbDictionary* dict = storey != nullptr ? getDict(db, AcDb::kForWrite) : nullptr;
    if (dict == nullptr) {
        release();
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    if (dict->getAt(key, id) == Acad::eOk) {
        qenGeschossRecord* existing = nullptr;
        // Compared before opening, since the caller already holds this object open and a second
        // open for writing would fail.
        if (id == record->objectId()) {
            // The caller passed the stored storey itself.
            if (record->upgradeOpen() == Acad::eOk || record->isWriteEnabled())
                storey->setNummer(number);
            release();
        } else if (acdbOpenObject(existing, id, AcDb::kForWrite) == Acad::eOk) {
            if (resident) {
                existing->copyFrom(storey);
            } else {
                // A record outside the database is carried over field by field; its own number is
                // left out because the argument decides it.
                existing->setLayerkuerzel(storey->getLayerkuerzel());
                existing->setBezeichnung(storey->getBezeichnung());
                existing->setHoehe(storey->getHoehe());
                existing->setUkhbOffset(storey->getUkhbOffset());
                existing->setOkabhTiefe(storey->getOkabhTiefe());
                existing->setDeckenstaerke(storey->getDeckenstaerke());
                for (int i = 0; i < 3; ++i)
                    existing->setFlag(i, storey->getFlag(i));
            }
            // The number asked for holds also over a whole copy.
            existing->setNummer(number);
            existing->close();
            release();
        } else {
            release();
        }
    } else if (!resident) {
        storey->setNummer(number);
        // On success the dictionary owns the record, so it is closed and not deleted; on failure
        // it still belongs to this method.
        if (dict->setAt(key, storey, id) == Acad::eOk) {
            storey->close();
        } else {
            id.setNull();
            delete storey;
        }
        record = nullptr;
    } else {
        // A storey of the database cannot move into the table under another key.
        id.setNull();
        release();
    }
    dict->close();
    // Reached also when no storey was stored, unlike in the other appendRec.
    updateGeschossHoehen(db);
    return id;
}

bool qenGeschossManager::removeRec(const CString& key, AcDbDatabase* db)
{
    const AcDbObjectId id = getAtDictkuerzel(key, db);
    qenGeschossRecord* storey = nullptr;
    if (id.isNull() || acdbOpenObject(storey, id, AcDb::kForRead) != Acad::eOk)
        return false;
    // Read before the removal, because the record can no longer be asked for it afterwards.
    const int number = storey->getNummer();
    storey->close();
    if (!qenBaseLayerPartManager::removeRec(key, db))
        return false;
    // Closes the gap from below. With storeys 0, 1, 2, 3 and number 1 removed, 2 becomes 1 and 3
    // becomes 2, then the search for 4 ends the loop. An older gap also ends it: of 0, 1, 2, 5 the
    // 5 keeps its number.
    for (int n = number + 1;; ++n) {
        const AcDbObjectId above = getAtNummer(n, db);
        if (above.isNull() || acdbOpenObject(storey, above, AcDb::kForWrite) != Acad::eOk)
            break;
        storey->setNummer(n - 1);
        storey->close();
    }
    return true;
}

// Walks the table and opens one record after the other; among equal numbers the first in table
// order wins, and records that do not open are skipped.
AcDbObjectId qenGeschossManager::getAtNummer(int number, AcDbDatabase* db)
{
    const AcDbObjectIdArray ids = getRecordIds(db);
    for (int i = 0; i < ids.length(); ++i) {
        qenGeschossRecord* storey = nullptr;
        if (acdbOpenObject(storey, ids[i], AcDb::kForRead) != Acad::eOk)
            continue;
        const bool found = storey->getNummer() == number;
        storey->close();
        if (found)
            return ids[i];
    }
    return AcDbObjectId::kNull;
}

bool qenGeschossManager::renewTable(AcDbDatabase* db)
{
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForWrite) != Acad::eOk)
        return false;
    // The old id must be fetched before setAt, which puts the new dictionary under the same name.
    // A null id means there was no table yet.
    AcDbObjectId oldId;
    if (nod->getAt(dictName(), oldId) != Acad::eOk)
        oldId.setNull();
    auto* fresh = new AcDbDictionary();
    AcDbObjectId freshId;
    // Until setAt succeeds the new dictionary belongs to this method and has to be deleted here.
    if (nod->setAt(dictName(), fresh, freshId) != Acad::eOk) {
        delete fresh;
        nod->close();
        return false;
    }
    fresh->close();
    nod->close();
    // The old table left the named-object dictionary; its storeys go with it.
    AcDbObject* old = nullptr;
    if (!oldId.isNull() && acdbOpenObject(old, oldId, AcDb::kForWrite) == Acad::eOk) {
        old->erase();
        old->close();
    }
    // The cached active storey may be a record of the erased table.
    resetCachedActSelection();
    return true;
}

// Takes over all records and leaves the vector empty, whether it succeeds or not. Key and number
// come from the position alone: the third storey gets key "02" and number 2, whatever number it
// carried. The result tells whether the table was renewed, not whether each storey was stored.
bool qenGeschossManager::replaceTable(AcDbDatabase* db, std::vector<qenGeschossRecord*>& storeys)
{
    const bool renewed = renewTable(db);
    for (std::size_t n = 0; n < storeys.size(); ++n) {
        qenGeschossRecord* storey = storeys[n];
        storeys[n] = nullptr;
        if (renewed)
            appendRec(storeyKey(static_cast<int>(n)), storey, static_cast<int>(n), db);
        else
            delete storey;
    }
    storeys.clear();
    return renewed;
}

bool qenGeschossManager::loadFromFile(const CString& path, AcDbDatabase* db)
{
    if (db == nullptr)
        return false;
    bool loaded = false;
    if (hasExtension(path, L"get"))
        loaded = loadGetFile(path, db);
    else if (hasExtension(path, L"dwg"))
        loaded = loadDwgFile(path, db);
    else if (hasExtension(path, L"pro"))
        loaded = loadProFile(path, db);
    // The cloned storeys of a drawing file do not pass through appendRec, nor does an empty list,
    // so the levels are updated here for all file types.
    if (loaded)
        updateGeschossHoehen(db);
    return loaded;
}

bool qenGeschossManager::loadGetFile(const CString& path, AcDbDatabase* db)
{
    std::vector<CString> lines;
    if (!readTextFile(path, lines))
        return false;
    bool hasGround = false;
    double ground = 0.0;
    for (const CString& line : lines) {
        // The prefix has 8 characters, so Mid(8) below starts at the value. If several such lines
        // exist, the last one counts.
        if (line.Left(8) == kGroundLinePrefix) {
            ground = qenLayerPartLine::toDouble(qenLayerPartLine::withoutLineEnd(line).Mid(8));
            hasGround = true;
        }
    }
    CString header, prefix;
    getFileHeader(header, prefix);
    std::vector<CString> rows;
    // Still before the table is touched: a file whose rows are not found leaves the drawing's
    // storeys in place.
    if (!rowLines(lines, prefix, rows))
        return false;
    std::vector<std::unique_ptr<qenGeschossRecord>> read;
    for (const CString& row : rows) {
        auto storey = std::make_unique<qenGeschossRecord>();
        // A line that does not read, or a storey without layer key, is dropped.
        if (storey->setDataFromString(row) != 0 && !storey->getLayerkuerzel().IsEmpty())
            read.push_back(std::move(storey));
    }
    // The smart pointers held the records while rows could still be dropped; from here raw
    // pointers go to replaceTable, which stores or deletes them.
    std::vector<qenGeschossRecord*> storeys;
    for (auto& storey : read)
        storeys.push_back(storey.release());
    if (!replaceTable(db, storeys))
        return false;
    // Set only after the table was replaced; a file without ground line leaves the drawing's value
    // as it is.
    if (hasGround)
        qenDrawingVars(db).set(kGroundVar, ground, eVarSaveDwgOrCfg);
    return true;
}

bool qenGeschossManager::loadDwgFile(const CString& path, AcDbDatabase* db)
{
    // Built without default drawing, as readDwgFile requires, and without a document.
    auto side = std::make_unique<AcDbDatabase>(false, true);
    if (side->readDwgFile(path, AcDbDatabase::kForReadAndReadShare, false) != Acad::eOk)
        return false;
    // Checked before renewTable, so that a drawing without storey table does not cost the target
    // its own.
    AcDbDictionary* source = getDict(side.get(), AcDb::kForRead);
    if (source == nullptr)
        return false;
    AcDbDictionary* target = renewTable(db) ? getDict(db, AcDb::kForRead) : nullptr;
    if (target == nullptr) {
        source->close();
        return false;
    }
    // The clone needs only the id, so the target dictionary is closed first.
    const AcDbObjectId targetId = target->objectId();
    target->close();
    cloneDict(source, targetId, AcDb::kDrcReplace, false);
    source->close();
    // Zero is the default asked for, and the value is written without a condition, whereas
    // loadGetFile keeps the old height when the file has none.
    const double ground = qenDrawingVars(side.get()).getDouble(kGroundVar, eVarSaveDwg, 0.0);
    qenDrawingVars(db).set(kGroundVar, ground, eVarSaveDwg);
    return true;
}

bool qenGeschossManager::loadProFile(const CString& path, AcDbDatabase* db)
{
    const std::unique_ptr<CNode> root(TreeItems::ReadFromFile(CFilePath(path)));
    if (root == nullptr)
        return false;
    const CLeaf* version = root->FindLeaf(L"VERSION");
    CString first;
    // The first version value has to be 5 or more; "4" or a missing value refuses the file before
    // the table is touched.
    if (version == nullptr || !version->GetValue(1, first) || qenLayerPartLine::toInt(first) <= 4)
        return false;
    // The building section of the last building that has one.
    const CNode* section = nullptr;
    for (const CNode* building = root->FindChild(L"GEBAEUDE"); building != nullptr;
         building = root->FindChild(L"GEBAEUDE", building)) {
        if (const CNode* found = building->FindChild(L"BAUABSCHNITT"))
            section = found;
    }
    if (section == nullptr)
        return false;
    // The records are copied out while the tree, which root owns, still exists.
    std::vector<qenGeschossRecord*> storeys = readSection(*section);
    return replaceTable(db, storeys);
}

bool qenGeschossManager::loadFromHtBaNode(CNode* section, AcDbDatabase* db)
{
    if (section == nullptr || db == nullptr)
        return false;
    std::vector<qenGeschossRecord*> storeys = readSection(*section);
    if (!replaceTable(db, storeys))
        return false;
    // This entry does not go through loadFromFile and so has to update the levels itself.
    updateGeschossHoehen(db);
    return true;
}

std::vector<qenGeschossRecord*> qenGeschossManager::readSection(const CNode& section)
{
    // Sorted by source number, so the storeys come out from the lowest up; a later node with the
    // same number replaces the earlier one. A node without a readable number counts as 0.
    std::map<int, std::unique_ptr<qenGeschossRecord>> bySource;
    for (const CNode* node = section.FindChild(L"GESCHOSS"); node != nullptr;
         node = section.FindChild(L"GESCHOSS", node)) {
        auto storey = std::make_unique<qenGeschossRecord>();
        int source = 0;
        CString value;
        if (const CLeaf* proEl = node->FindLeaf(L"ProEl")) {
            if (proEl->GetValue(1, value))
                source = qenLayerPartLine::toInt(value);
            if (proEl->GetValue(4, value))
                storey->setBezeichnung(value);
        }
        int height = 0;
        int slab = 0;
        if (const CLeaf* exp = node->FindLeaf(L"Exp")) {
            if (exp->GetValue(2, value))
                height = millimetres(qenLayerPartLine::toDouble(value));
            if (exp->GetValue(3, value))
                slab = millimetres(qenLayerPartLine::toDouble(value));
        }
        // The second leaf is consulted only when the first gave no height, and it then replaces
        // the slab thickness too, even by 0.
        if (height == 0) {
            if (const CLeaf* gd = node->FindLeaf(L"GD")) {
                height = gd->GetValue(1, value) ? millimetres(qenLayerPartLine::toDouble(value)) : 0;
                slab = gd->GetValue(2, value) ? millimetres(qenLayerPartLine::toDouble(value)) : 0;
            }
        }
        // Storeys below ground carry a negative height: source -1 with 2.75 m gives -2750.
        storey->setHoehe(source < 0 ? -height : height);
        storey->setDeckenstaerke(slab);
        // A storey outside the range stays in its smart pointer and is deleted at the end of the
        // pass.
        if (source >= kFirstSourceNumber && source <= kLastSourceNumber)
            bySource[source] = std::move(storey);
    }
    std::vector<qenGeschossRecord*> storeys;
    for (auto& [source, storey] : bySource) {
        // The key is the position so far, not the source number: sources -2, -1, 0 give "00",
        // "01", "02". The caller owns the returned records.
        storey->setLayerkuerzel(storeyKey(static_cast<int>(storeys.size())));
        storeys.push_back(storey.release());
    }
    return storeys;
}

bool qenGeschossManager::saveToFile(const CString& path, AcDbDatabase* db)
{
    if (!ensureDict(db))
        return false;
    CString header, prefix;
    getFileHeader(header, prefix);
    CString groundLine;
    // The label is spelled out here and must stay equal to kGroundLinePrefix, by which loadGetFile
    // finds the line.
    groundLine.Format(L"GL-DATA:%.4f\n", qenDrawingVars(db).getDouble(kGroundVar, eVarSaveDwgOrCfg, 0.0));
    // Every storey in number order (table order among equal numbers), gaps or not.
    std::vector<std::pair<int, AcDbObjectId>> numbered;
    const AcDbObjectIdArray all = getRecordIds(db);
    for (int i = 0; i < all.length(); ++i) {
        qenGeschossRecord* storey = nullptr;
        if (acdbOpenObject(storey, all[i], AcDb::kForRead) != Acad::eOk)
            continue;
        // The number is kept beside the id, so the sort need not open the records again.
        numbered.emplace_back(storey->getNummer(), all[i]);
        storey->close();
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    AcDbObjectIdArray ids;
    for (const auto& [number, id] : numbered)
        ids.append(id);
    // Gaps do not survive loading: storeys saved with numbers 0, 2, 5 come back as 0, 1, 2,
    // because replaceTable numbers them by row.
    return writeTableFile(path, {header, groundLine, prefix}, ids);
}
