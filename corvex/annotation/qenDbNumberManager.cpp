/*
 * Numbers drawing entities within named scopes, where each scope is one object in the named-object
 * dictionary holding a list of entries and a count of the values in use. The static functions find
 * a manager, create it if asked, and either hand it out open for the caller to close or query it
 * and close it themselves. The automatic numbering functions look up a free value in the counts
 * and pass it to the numberThisEnt overload with two ints, which stores it. The counts are not
 * saved; reading from a DWG filer rebuilds them from the entries.
 */
#include "corvex/annotation/qenDbNumberManager.h"

#include "corvex/annotation/qenDbNumberManagerReactor.h"
#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbXrefGraph.h>
#include <acad/acutPrint.h>
#include <acad/acutWcMatch.h>
#include <halcore/CTranslationModule.h>
#include <mfc/CStringList.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <memory>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbNumberManager, AcDbObject, L"QENDBNUMBERMANAGER", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbNumberManager, AcDbObject, hCorvexInstance);

namespace {

// Written at the head of the DWG record and the highest version dwgInFields accepts. A new field
// needs a higher number here and a version test on reading, like the one for the reserved field.
constexpr int kCurrentVersion = 3;
// The reserved field came with version 2.
constexpr int kFirstVersionWithReserved = 2;
// Main 7 with sub 2 is stored as 7 x 100 + 2 = 702; 702 / 100 and 702 % 100 give the parts back.
// Values therefore sort by main number first, so one main number's subs form a single range in
// m_usedValues. Saved entries hold such values, so another factor would misread existing drawings.
constexpr int kSubRange = 100;

AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

// Leaves text untouched when the read fails.
Acad::ErrorStatus readText(AcDbDwgFiler* filer, CString& text)
{
    std::wstring value;
    const Acad::ErrorStatus es = filer->readString(value);
    if (es == Acad::eOk)
        text = CString(std::move(value));
    return es;
}

// Tells dwgInFields whether an entry belongs to an xref: the typed open succeeds only for a block
// table record.
bool isBlockRecord(AcDbObjectId id)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, id, AcDb::kForRead) != Acad::eOk)
        return false;
    block->close();
    return true;
}

// The keys of the database's named-object dictionary that match "QEN_NUMBER_MANAGER_" +
// pattern, in dictionary order.
std::vector<std::wstring> matchingKeys(const CString& pattern, AcDbDatabase* db)
{
    std::vector<std::wstring> keys;
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return keys;
    // The whole key is a wildcard pattern for acutWcMatch, so characters such as * or # in the
    // scope part match more than themselves.
    const CString full = CString(qenDbNumberManager::kDictPrefix) + pattern;
    std::unique_ptr<AcDbDictionaryIterator> it(nod->newIterator());
    for (; !it->done(); it->next())
        if (acutWcMatch(it->name(), full) == RTNORM)
            keys.emplace_back(it->name());
    // The keys are copies, so the dictionary can be closed here and callers are free to open it
    // again for each key.
    nod->close();
    return keys;
}

// Answers null for a missing key and also for an object of another class, on which the typed open
// fails; that is how reactors under the shared prefix are passed over. A manager that is returned
// stays open until the caller closes it.
qenDbNumberManager* openByKey(const std::wstring& key, AcDb::OpenMode mode, AcDbDatabase* db)
{
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    AcDbObjectId id;
    const bool found = nod->getAt(key.c_str(), id) == Acad::eOk;
    nod->close();
    qenDbNumberManager* manager = nullptr;
    if (!found || acdbOpenObject(manager, id, mode) != Acad::eOk)
        return nullptr;
    return manager;
}

}  // namespace

qenDbNumberManager::qenDbNumberManager()
    : m_prefix(L"Pos."), m_mainFormat(L"%.3i"), m_subFormat(L".%i")
{
}

qenDbNumberManager::~qenDbNumberManager() = default;

// Finds or creates the manager, then opens it in the requested mode as a separate last step, so a
// new and an existing manager reach the caller in the same state.
qenDbNumberManager* qenDbNumberManager::open(AcDbDatabase* db, const CString& scope, AcDb::OpenMode mode,
                                             bool create)
{
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    const CString key = CString(kDictPrefix) + scope;
    AcDbObjectId id;
    if (nod->getAt(key, id) != Acad::eOk) {
        id.setNull();
        // The dictionary is open for read only and needs write access just for adding a key. Being
        // open for write already counts as success; without create the key simply stays missing.
        const Acad::ErrorStatus upgraded = create ? nod->upgradeOpen() : Acad::eNotApplicable;
        if (upgraded == Acad::eOk || upgraded == Acad::eWasOpenForWrite) {
            auto manager = std::make_unique<qenDbNumberManager>();
            // The object keeps its own scope because attachReactor builds the reactor's key from
            // it.
            manager->m_scope = scope;
            // Once setAt succeeds the database owns the manager, so the unique_ptr must let go of
            // it. If setAt fails, the unique_ptr deletes the object and the null id makes the
            // function answer null.
            if (nod->setAt(key, manager.get(), id) == Acad::eOk)
                manager.release()->close();
            else
                id.setNull();
        }
    }
    nod->close();
    qenDbNumberManager* manager = nullptr;
    if (id.isNull() || acdbOpenObject(manager, id, mode) != Acad::eOk)
        return nullptr;
    return manager;
}

qenDbNumberManager* qenDbNumberManager::getInstanceFor(AcDbDatabase* db, const CString& scope, AcDb::OpenMode mode)
{
    return open(db, scope, mode, true);
}

qenDbNumberManager* qenDbNumberManager::getInstanceFor(AcDbDatabase* db, const CString& scope, bool create)
{
    return open(db, scope, AcDb::kForRead, create);
}

bool qenDbNumberManager::findInstanceFor(qenDbNumberManager*& manager, CString& scope, AcDbDatabase* /*db*/,
                                         const CString& pattern, AcDb::OpenMode mode, int index)
{
    manager = nullptr;
    if (index < 0)
        return false;
    AcDbDatabase* working = workingDatabase();
    const std::vector<std::wstring> keys = matchingKeys(pattern, working);
    const std::size_t prefix = std::wcslen(kDictPrefix);
    // The index counts matching keys, not managers. With the keys A, reactor, B, index 1 skips the
    // reactor and answers B, and index 2 answers B as well.
    for (std::size_t i = static_cast<std::size_t>(index); i < keys.size(); ++i) {
        if ((manager = openByKey(keys[i], mode, working)) != nullptr) {
            scope = CString(keys[i].substr(prefix));
            return true;
        }
    }
    return false;
}

int qenDbNumberManager::hasNumbers(const CString& pattern, AcDbObjectId entityId, CStringList& scopes)
{
    // Every matching key once: a key that is no manager (a reactor's) is passed over.
    const std::size_t prefix = std::wcslen(kDictPrefix);
    AcDbDatabase* working = workingDatabase();
    for (const std::wstring& key : matchingKeys(pattern, working)) {
        qenDbNumberManager* manager = openByKey(key, AcDb::kForRead, working);
        if (manager == nullptr)
            continue;
        int mainNumber = 0, subNumber = 0;
        if (manager->getNumbers(entityId, mainNumber, subNumber) != 0)
            scopes.AddTail(CString(key.substr(prefix)));
        manager->close();
    }
    // Scopes that were in the list before the call are counted too, so pass an empty list to get
    // the number of scopes found.
    return static_cast<int>(scopes.GetCount());
}

CString qenDbNumberManager::getFormattedNumberIn(AcDbDatabase* db, AcDbObjectId entityId)
{
    for (const std::wstring& key : matchingKeys(L"*", db)) {
        qenDbNumberManager* manager = openByKey(key, AcDb::kForRead, db);
        if (manager == nullptr)
            continue;  // the scopes' reactors share the prefix
        const CString number = manager->getFormattedNumber(entityId);
        manager->close();
        if (!number.IsEmpty())
            return number;
    }
    return CString();
}

int qenDbNumberManager::getDictNamesFor(const CString& pattern, CStringList& names)
{
    AcDbDatabase* db = workingDatabase();
    AcDbDictionary* nod = nullptr;
    if (db != nullptr && db->getNamedObjectsDictionary(nod, AcDb::kForRead) == Acad::eOk) {
        const CString part = CString(kDictPrefix) + pattern;
        std::unique_ptr<AcDbDictionaryIterator> it(nod->newIterator());
        for (; !it->done(); it->next()) {
            const CString key(it->name());
            // A plain substring search, unlike matchingKeys: a * in the pattern is taken
            // literally, and the reactors' keys can be listed too.
            if (key.Find(part) >= 0)
                names.AddTail(key);
        }
        nod->close();
    }
    return static_cast<int>(names.GetCount());
}

CString qenDbNumberManager::getScope() const { assertReadEnabled(); return m_scope; }

void qenDbNumberManager::setMainNrFormat(const CString& format)
{
    assertWriteEnabled();
    m_mainFormat = format;
}

CString qenDbNumberManager::getMainNrFormat() const { assertReadEnabled(); return m_mainFormat; }

// Style and format are set together because they must fit: the letter styles hand the format a
// character code, which calls for %c, while digits hand it the number itself, as in the default
// .%i.
void qenDbNumberManager::setSubNrFormat(enSubNrFormatType style, const CString& format)
{
    assertWriteEnabled();
    m_subStyle = style;
    m_subFormat = format;
}

// Affects later searches only; numbers already stored stay as they are. The values are not checked
// here, so the search functions deal with increments below 1.
void qenDbNumberManager::setNumberIncrement(int mainIncrement, int subIncrement)
{
    assertWriteEnabled();
    m_mainIncrement = mainIncrement;
    m_subIncrement = subIncrement;
}

CString qenDbNumberManager::getPrefix() const { assertReadEnabled(); return m_prefix; }

int qenDbNumberManager::fileVersion() const { assertReadEnabled(); return m_fileVersion; }

// A manager that is not yet in a database has none of its own; the working database stands in for
// it.
AcDbDatabase* qenDbNumberManager::ownDatabase() const
{
    return database() != nullptr ? database() : workingDatabase();
}

// The pointer leads into m_entries and is valid only until that vector changes. Xref entries never
// match, because their id is that of the xref block and not of an entity.
const qenDbNumberManager::Entry* qenDbNumberManager::findEntry(AcDbObjectId entityId) const
{
    // Entities of other drawings are only numbered through an external reference of this one.
    if (entityId.isNull() || entityId.database() != ownDatabase())
        return nullptr;
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return !e.xref && e.id == entityId; });
    return it != m_entries.end() ? &*it : nullptr;
}

int qenDbNumberManager::getNumbers(AcDbObjectId entityId, int& mainNumber, int& subNumber) const
{
    assertReadEnabled();
    const Entry* entry = findEntry(entityId);
    if (entry == nullptr)
        return 0;
    mainNumber = entry->value / kSubRange;
    subNumber = entry->value % kSubRange;
    return 1;
}

CString qenDbNumberManager::getFormattedNumber(AcDbObjectId entityId) const
{
    int mainNumber = 0, subNumber = 0;
    if (getNumbers(entityId, mainNumber, subNumber) == 0)
        return CString();
    CString subText;
    if (subNumber != 0) {
        switch (m_subStyle) {
        // Turns the sub-number into a letter's character code: sub 2 gives 96 + 2 = 98, which is
        // b, and in the upper-case style 64 + 2 = 66, which is B.
        case eSubNrLowerCase: subText.Format(m_subFormat, 96 + subNumber); break;
        case eSubNrUpperCase: subText.Format(m_subFormat, 64 + subNumber); break;
        case eSubNrDigits: subText.Format(m_subFormat, subNumber); break;
        // dwgInFields takes over the style unchecked; with an unknown one only the main number is
        // shown.
        default: break;
        }
    }
    CString mainText;
    // The main format must use up exactly one integer argument, since the appended %s takes the
    // next one.
    mainText.Format(m_mainFormat + L"%s", mainNumber, subText);
    return m_prefix + mainText + m_suffix;
}

// Several entities may share a value, so uses are counted: after two uses and one release it is
// still taken.
void qenDbNumberManager::useValue(int value) { ++m_usedValues[value]; }

void qenDbNumberManager::releaseValue(int value)
{
    const auto it = m_usedValues.find(value);
    // The key must go when its count reaches zero, because the searches treat every key in the map
    // as used.
    if (it != m_usedValues.end() && --it->second <= 0)
        m_usedValues.erase(it);
}

void qenDbNumberManager::attachReactor(AcDbObjectId entityId)
{
    AcDbDatabase* db = ownDatabase();
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return;
    const CString key = CString(kReactorDictPrefix) + m_scope;
    AcDbObjectId reactorId;
    if (nod->getAt(key, reactorId) != Acad::eOk) {
        reactorId.setNull();
        const Acad::ErrorStatus upgraded = nod->upgradeOpen();
        if (upgraded == Acad::eOk || upgraded == Acad::eWasOpenForWrite) {
            auto reactor = std::make_unique<qenDbNumberManagerReactor>();
            if (nod->setAt(key, reactor.get(), reactorId) == Acad::eOk)
                reactor.release()->close();
            else
                reactorId.setNull();
        }
    }
    nod->close();
    if (reactorId.isNull())
        return;
    // Opens the entity for write to add the reactor. If that fails, nothing is reported and
    // numberThisEnt stores the number all the same.
    AcDbObject* entity = nullptr;
    if (acdbOpenObject(entity, entityId, AcDb::kForWrite) != Acad::eOk)
        return;
    // Keeps the reactor from being attached twice, for instance when an entity is numbered again
    // after its entry was removed.
    if (!entity->hasPersistentReactor(reactorId))
        entity->addPersistentReactor(reactorId);
    entity->close();
}

// Expects a sub-number from 0 to 99 and does not check it: 7 with sub 100 would give 800, which is
// main number 8. An entity of another database is ignored, yet the main number is still answered.
int qenDbNumberManager::numberThisEnt(AcDbObjectId entityId, int mainNumber, int subNumber)
{
    if (entityId.isNull() || entityId.database() != ownDatabase())
        return mainNumber;
    assertWriteEnabled();
    const int value = mainNumber * kSubRange + subNumber;
    if (const Entry* existing = findEntry(entityId)) {
        // The old value must be released before it is overwritten, or it would stay counted as
        // used. The entry keeps its place in the list, and with it the order of getNumberedEnts.
        releaseValue(existing->value);
        m_entries[static_cast<std::size_t>(existing - m_entries.data())].value = value;
    } else {
        attachReactor(entityId);
        m_entries.push_back(Entry{entityId, false, AcDbHandle(), value});
    }
    useValue(value);
    return mainNumber;
}

int qenDbNumberManager::getNumberedEnts(AcDbObjectIdArray& ids) const
{
    assertReadEnabled();
    ids.setLogicalLength(0);
    AcDbXrefGraph graph;
    bool graphRead = false;
    for (const Entry& entry : m_entries) {
        if (!entry.xref) {
            ids.append(entry.id);
            continue;
        }
        if (!graphRead) {
            // Set before the attempt, so the graph is read at most once per call, only if there is
            // an xref entry, and not again after a failure.
            graphRead = true;
            if (acdbGetHostDwgXrefGraph(ownDatabase(), graph) != Acad::eOk)
                graph.reset();
        }
        const AcDbXrefGraphNode* node = graph.xrefNode(entry.id);
        AcDbObjectId id;
        // Handles are unique only within one drawing, so the entity is looked up in the xref's own
        // database. The false argument keeps the lookup from creating an id for an unknown handle.
        if (node != nullptr && node->database() != nullptr &&
            node->database()->getAcDbObjectId(id, false, entry.handle) == Acad::eOk && !id.isNull())
            ids.append(id);
    }
    return 1;
}

int qenDbNumberManager::getNextFreeNumber(bool fillGaps, int start) const
{
    assertReadEnabled();
    if (start <= 0)
        start = m_mainIncrement;
    // Only the value without sub-number counts: with 701 in use but not 700, main number 7 is
    // still free.
    if (m_usedValues.empty() || m_usedValues.count(start * kSubRange) == 0)
        return start;
    if (!fillGaps)
        return m_usedValues.rbegin()->first / kSubRange + m_mainIncrement;
    // An increment below 1 would never leave a used number.
    const int step = std::max(m_mainIncrement, 1);
    int candidate = start;
    while (m_usedValues.count(candidate * kSubRange) != 0)
        candidate += step;
    return candidate;
}

int qenDbNumberManager::getNextFreeSubNumber(int mainNumber, bool fillGaps) const
{
    assertReadEnabled();
    const int base = mainNumber * kSubRange;
    const auto first = m_usedValues.lower_bound(base);
    // The end of the range is the first value of the next main number; for 7 the loop sees 700 to
    // 799.
    const auto last = m_usedValues.lower_bound(base + kSubRange);
    int answer = m_subIncrement;
    for (auto it = first; it != last; ++it) {
        const int sub = it->first - base;
        const auto next = std::next(it);
        // With 701, 702 and 705 in use, the gap is found at 702 and the answer is 3; without fill
        // gaps the loop runs on to 705 and answers 5 + increment. Numbers below the first used
        // sub-number are not seen as a gap here: 703 alone gives 3 + increment.
        if (fillGaps && sub > 0 && next != last && next->first != it->first + 1) {
            answer = sub + 1;
            break;
        }
        answer = sub + m_subIncrement;
    }
    // The increment can lead out of range or onto a used number: last sub 95 with increment 10
    // gives 105, and the search below starts again from 1.
    if (answer >= 1 && answer <= kMaxSubNumber && m_usedValues.count(base + answer) == 0)
        return answer;
    // Above 99 the value would be that of the next main number: the first free sub-number instead.
    for (int sub = 1; sub <= kMaxSubNumber; ++sub)
        if (m_usedValues.count(base + sub) == 0)
            return sub;
    return kNoFreeSubNumber;
}

// While a new number is sought, the entity's present value still counts as used, because it is
// released only when the new one is stored.
int qenDbNumberManager::numberThisEnt(AcDbObjectId entityId, bool keepExisting, bool fillGaps, bool asSubNumber,
                                      int start)
{
    if (const Entry* existing = findEntry(entityId); existing != nullptr && keepExisting)
        return existing->value;
    if (!asSubNumber)
        return numberThisEnt(entityId, getNextFreeNumber(fillGaps, start), 0);
    const int sub = getNextFreeSubNumber(start, fillGaps);
    if (sub == kNoFreeSubNumber) {
        const wchar_t* const text = L"Die Hauptnummer %i hat keine freie Unternummer mehr.";
        const CString format = pCorvexTranslation != nullptr ? pCorvexTranslation->TranslateText(text) : CString(text);
        // The text serves as a format string, so a translation must keep its single %i. An earlier
        // number of the entity stays in place.
        acutPrintf((L"\n" + format + L"\n").GetString(), start);
        return 0;
    }
    return numberThisEnt(entityId, start, sub);
}

// With candidate 300 and fill gaps, an entity at 500 moves to main number 3 and 3 is answered,
// while one at 200 stays and 200 is answered.
int qenDbNumberManager::numberThisEnt(AcDbObjectId entityId, bool fillGaps, int start)
{
    const int candidate = getNextFreeNumber(fillGaps, start) * kSubRange;
    if (const Entry* existing = findEntry(entityId); existing != nullptr && !(fillGaps && existing->value >= candidate))
        return existing->value;
    // The int second argument selects the storing overload; a bool there would call this function
    // again.
    return numberThisEnt(entityId, candidate / kSubRange, 0);
}

void qenDbNumberManager::removeEnt(AcDbObjectId entityId)
{
    const Entry* entry = findEntry(entityId);
    if (entry == nullptr)
        return;
    assertWriteEnabled();
    // Must come before the erase, which invalidates the entry pointer.
    releaseValue(entry->value);
    m_entries.erase(m_entries.begin() + (entry - m_entries.data()));
}

void qenDbNumberManager::removeXrefBlockEnts(AcDbObjectId xrefBlockId)
{
    assertWriteEnabled();
    // Runs backwards so that an erase shifts only entries already visited.
    for (std::size_t i = m_entries.size(); i-- > 0;)
        if (m_entries[i].xref && m_entries[i].id == xrefBlockId)
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
}

// The order of fields is the file format and must match dwgInFields step by step.
Acad::ErrorStatus qenDbNumberManager::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeString(m_scope.str());
    filer->writeInt32(m_mainIncrement);
    filer->writeInt32(m_subIncrement);
    filer->writeString(m_prefix.str());
    filer->writeString(m_suffix.str());
    filer->writeString(m_mainFormat.str());
    filer->writeInt32(m_subStyle);
    filer->writeString(m_subFormat.str());
    filer->writeInt32(static_cast<std::int32_t>(m_entries.size()));
    for (const Entry& entry : m_entries) {
        filer->writeSoftPointerId(entry.id);
        // No flag marks the handle in the record; the reader infers it from whether the id belongs
        // to a block table record.
        if (entry.xref)
            filer->writeAcDbHandle(entry.handle);
        filer->writeInt32(entry.value);
    }
    filer->writeInt32(m_reserved);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbNumberManager::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    if (version < 1 || version > kCurrentVersion)
        return Acad::eMakeMeProxy;
    m_fileVersion = version;

    std::int32_t mainIncrement = 0, subIncrement = 0, subStyle = 0, count = 0;
    if ((es = readText(filer, m_scope)) != Acad::eOk || (es = filer->readInt32(&mainIncrement)) != Acad::eOk ||
        (es = filer->readInt32(&subIncrement)) != Acad::eOk || (es = readText(filer, m_prefix)) != Acad::eOk ||
        (es = readText(filer, m_suffix)) != Acad::eOk || (es = readText(filer, m_mainFormat)) != Acad::eOk ||
        (es = filer->readInt32(&subStyle)) != Acad::eOk || (es = readText(filer, m_subFormat)) != Acad::eOk ||
        (es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    m_mainIncrement = mainIncrement;
    m_subIncrement = subIncrement;
    m_subStyle = subStyle;
    // The object may already hold data when it is read, for example on undo, so both containers
    // start empty.
    m_entries.clear();
    m_usedValues.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        Entry entry;
        AcDbSoftPointerId id;
        if ((es = filer->readSoftPointerId(&id)) != Acad::eOk)
            return es;
        entry.id = id;
        // Decides whether a handle follows in the stream; a wrong answer would shift every later
        // read.
        entry.xref = !id.isNull() && isBlockRecord(id);
        if (entry.xref && (es = filer->readAcDbHandle(&entry.handle)) != Acad::eOk)
            return es;
        std::int32_t value = 0;
        if ((es = filer->readInt32(&value)) != Acad::eOk)
            return es;
        entry.value = value;
        // An entry whose entity is gone is dropped only after its value has been read, which keeps
        // the filer in step and leaves that number free.
        if (!entry.id.isNull())
            m_entries.push_back(entry);
    }
    // Version 1 records end after the entries, so the field gets 0 there.
    m_reserved = 0;
    if (version >= kFirstVersionWithReserved) {
        std::int32_t reserved = 0;
        if ((es = filer->readInt32(&reserved)) != Acad::eOk)
            return es;
        m_reserved = reserved;
    }
    // Rebuilds the counts from the kept entries alone, which also clears values left over from
    // removeXrefBlockEnts.
    for (const Entry& entry : m_entries)
        useValue(entry.value);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbNumberManager::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeObject(*this, filer, L"qenDbNumberManager", kCurrentVersion);
}

Acad::ErrorStatus qenDbNumberManager::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    int version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readObject(*this, filer, L"qenDbNumberManager", kCurrentVersion, version);
    // The version is taken over only after a successful read, so a failed one leaves the former
    // value.
    if (es == Acad::eOk)
        m_fileVersion = version;
    return es;
}
