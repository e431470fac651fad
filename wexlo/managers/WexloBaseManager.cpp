/*
 * Files building-structure records in the manager's dictionary, finds them by name and parent, and
 * walks the structure down to its room components. The constructor raises the running counter from
 * the working drawing, and appendRec then probes upward from it for a free key. findRecAtName asks
 * the name index first and walks the dictionary only when the index cannot answer, refilling it on
 * the way. The counter belongs to the manager and not to a drawing, so the numbers in a second
 * drawing can start well above those already used there.
 */
#include "wexlo/managers/WexloBaseManager.h"

#include "wexlo/managers/WexloManagers.h"
#include "wexlo/managers/WexloNameIndex.h"
#include "wexlo/records/WexloBaseRecord.h"

#include <acad/AcDbChangeStamp.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <mfc/Format.h>

#include <climits>
#include <cstdint>
#include <cwchar>
#include <memory>

namespace {

// The leading decimal number of the text (after blanks, with its sign); 0 when it has none.
// Clamped to the range of the counter.
std::int32_t numberOf(const CString& text)
{
    // Parsed in 64 bits so that a number beyond the counter's range is clamped instead of wrapped:
    // "3000000000" gives 2147483647, "12a" gives 12 and "abc" gives 0.
    const long long value = std::wcstoll(text.GetString(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

AcDbDatabase* workingDatabase()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

// Deletes a record the manager was handed but could not file; one of a database is closed.
void dropRecord(WexloBaseRecord* record)
{
    // A null id means the record never joined a database, so the manager still owns it and deletes
    // it. A record with an id belongs to its database, where deleting it would leave the database
    // with a dangling object.
    if (record->objectId().isNull())
        delete record;
    else
        record->close();
}

}  // namespace

// The base class takes the name first, because updateLaufnummer in the body looks the dictionary
// up through dictName().
WexloBaseManager::WexloBaseManager(const wchar_t* dictName)
    : qenNamedDictManager(dictName), m_names(std::make_unique<WexloNameIndex>())
{
    updateLaufnummer();
}

// Defined here, where WexloNameIndex is a complete type, because destroying the unique_ptr needs
// its destructor.
WexloBaseManager::~WexloBaseManager() = default;

AcDbObjectId WexloBaseManager::appendRec(WexloBaseRecord* record, AcDbDatabase* db)
{
    if (record == nullptr)
        return AcDbObjectId::kNull;
    AcDbDictionary* dict = getDict(db, AcDb::kForWrite);
    if (dict == nullptr) {
        dropRecord(record);
        return AcDbObjectId::kNull;
    }
    // An existing entry is never replaced: the first free number from the counter up.
    std::int64_t number = m_laufnummer;
    CString key;
    // The 64-bit number can step past INT32_MAX without overflow, which ends the search. With the
    // counter at 5 and keys "5" and "6" taken, the record is filed as "7" and the counter becomes
    // 8.
    for (;; ++number) {
        if (number > INT32_MAX) {
            dict->close();
            dropRecord(record);
            return AcDbObjectId::kNull;
        }
        key = qenmfc::format(L"%i", static_cast<int>(number)).c_str();
        if (!dict->has(key))
            break;
    }
    // The parent opens before the record is filed: the record joins the dictionary and its parent's
    // children together or not at all.
    const AcDbObjectId parentId = record->getParentId();
    WexloBaseRecord* parent = nullptr;
    if (!parentId.isNull() && acdbOpenObject(parent, parentId, AcDb::kForWrite) != Acad::eOk) {
        dict->close();
        dropRecord(record);
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    const Acad::ErrorStatus es = dict->setAt(key, record, id);
    dict->close();
    if (es != Acad::eOk) {
        if (parent != nullptr)
            parent->close();
        dropRecord(record);
        return AcDbObjectId::kNull;
    }
    if (parent != nullptr) {
        parent->addChild(id);
        parent->close();
    }
    // At INT32_MAX the counter stays where it is, since one more would not fit. While that key is
    // taken, later calls run out of numbers and answer null.
    m_laufnummer = static_cast<std::int32_t>(number == INT32_MAX ? number : number + 1);
    record->close();
    return id;
}

AcDbObjectId WexloBaseManager::findRecAtName(const CString& name, AcDbObjectId parentId, AcDbDatabase* db)
{
    if (m_names->holds(db))
        return m_names->find(name, parentId);
    // One walk over every record answers this search and fills the index for the next ones.
    const std::uint64_t stamp = acdbChangeStamp(db);
    const std::unique_ptr<AcDbDictionaryIterator> it(newIterator(0, db));
    if (it == nullptr)
        return AcDbObjectId::kNull;
    m_names->begin(db);
    bool complete = true;
    AcDbObjectId found;
    for (; !it->done(); it->next()) {
        WexloBaseRecord* record = nullptr;
        if (acdbOpenObject(record, it->objectId(), AcDb::kForRead) != Acad::eOk) {
            // An index without this record would keep answering null for its name, so the
            // incomplete walk is not kept. The search itself goes on with the other records.
            complete = false;
            continue;
        }
        // The first match wins, yet the walk continues after it because the index needs the
        // remaining records too.
        if (found.isNull() && record->getParentId() == parentId && record->getName().CompareNoCase(name) == 0)
            found = it->objectId();
        m_names->add(record->getName(), record->getParentId(), it->objectId());
        record->close();
    }
    // The stamp was read before the walk, so a change made during the walk shows as a difference
    // and the index is dropped.
    if (complete)
        m_names->end(stamp);
    return found;
}

void WexloBaseManager::removeAll(AcDbDatabase* db)
{
    AcDbDictionary* dict = getDict(db, AcDb::kForWrite);
    if (dict == nullptr)
        return;
    // The ids are copied first, so that no entry is removed while an iterator still stands on the
    // dictionary.
    AcDbObjectIdArray ids;
    {
        const std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
        for (; !it->done(); it->next())
            ids.append(it->objectId());
    }
    for (int i = 0; i < ids.length(); ++i) {
        AcDbObject* record = nullptr;
        if (acdbOpenObject(record, ids[i], AcDb::kForWrite) != Acad::eOk)
            continue;
        // The record is already open for write here, so an entry goes only when its record can be
        // erased as well; a failed removal leaves the record alive.
        if (dict->remove(ids[i]) == Acad::eOk)
            record->erase();
        record->close();
    }
    dict->close();
}

void WexloBaseManager::updateLaufnummer()
{
    // Only looked up: a drawing without the dictionary is left unchanged.
    AcDbDatabase* db = workingDatabase();
    if (db == nullptr)
        return;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbObjectId dictId;
    const Acad::ErrorStatus es = nod->getAt(dictName(), dictId);
    nod->close();
    AcDbDictionary* dict = nullptr;
    if (es != Acad::eOk || acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk)
        return;
    const std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
    dict->close();
    for (; !it->done(); it->next()) {
        WexloBaseRecord* record = nullptr;
        if (acdbOpenObject(record, it->objectId(), AcDb::kForRead) != Acad::eOk)
            continue;
        const std::int32_t number = numberOf(record->getNumber());
        record->close();
        // The counter takes the highest number itself, not the next one: after a 7 it stands at 7,
        // and appendRec moves on to "8" if the key "7" is taken.
        if (number > m_laufnummer)
            m_laufnummer = number;
    }
}

bool WexloBaseManager::collectRaumbauteilIds(AcDbObjectId id, AcDbObjectIdArray& ids)
{
    std::unordered_set<AcDbObjectId> met;
    return collect(id, ids, met);
}

bool WexloBaseManager::collect(AcDbObjectId id, AcDbObjectIdArray& ids, std::unordered_set<AcDbObjectId>& met)
{
    // Marked before the record is opened, so a cycle ends here and a component reached by two
    // paths is appended once per outer call.
    if (!met.insert(id).second)
        return false;
    WexloBaseRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk)
        return false;
    const int kind = record->getKind();
    AcDbObjectIdArray children;
    record->getChildIds(children);
    // Closed before the descent, so the recursion holds no record open while it opens the
    // children.
    record->close();
    switch (kind) {
    case WexloBaseRecord::kProjekt: WexloGebaeudeManager::instance(); break;
    case WexloBaseRecord::kGebaeude: WexloBauabschnittManager::instance(); break;
    case WexloBaseRecord::kBauabschnitt: WexloGeschossManager::instance(); break;
    case WexloBaseRecord::kGeschoss: WexloWohnungManager::instance(); break;
    case WexloBaseRecord::kWohnung:
    case WexloBaseRecord::kRaum: WexloRaumManager::instance(); break;
    case WexloBaseRecord::kRaumbauteil: ids.append(id); return true;
    default: return false;
    }
    for (int i = 0; i < children.length(); ++i)
        collect(children[i], ids, met);
    return true;
}
