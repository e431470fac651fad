/*
 * Manages named dimension styles as records of one dictionary in the working database. The
 * constructor finds or creates that dictionary and keeps only its id; the methods open it when
 * called and close it before they return. Which style is current is a flag in the records, so
 * making one current also means clearing the flag elsewhere. A record passed in that is not yet in
 * a database is taken over, and is either stored or deleted, so the caller must not use it
 * afterwards.
 */
#include "corvex/annotation/CQenBemDict.h"

#include "corvex/annotation/CQenBemDictRecord.h"
#include "corvex/framework/CorvexModule.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <halcore/CTranslationManager.h>

#include <memory>

namespace {

constexpr int kAddAttempts = 10;

CString translated(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(CString(text), pCorvexTranslation);
}

// The format holds one %s for the name: "Architektur" with "%s_025" gives "Architektur_025".
CString withSuffix(const CString& name, const wchar_t* format)
{
    CString text;
    text.Format(format, name.GetString());
    return text;
}

// The two arrays are read with the same index, so "_018" goes with 1.8 and "_070" with 7.0. The
// loop in createBuiltInStyles() expects five entries in each.
const wchar_t* const kSuffixFormats[] = {L"%s_018", L"%s_025", L"%s_035", L"%s_050", L"%s_070"};
const double kSizes[] = {1.8, 2.5, 3.5, 5.0, 7.0};

}  // namespace

CQenBemDict::CQenBemDict()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* nod = nullptr;
    // If this fails, m_dictId stays null, and open() then answers null to the other methods.
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return;
    if (nod->getAt(kDictName, m_dictId) == Acad::eOk) {
        nod->close();
        return;
    }
    m_dictId.setNull();
    auto created = std::make_unique<AcDbDictionary>();
    // The start value lets the first pass run. Only eHandleInUse leads to another attempt, ten in
    // all; any other status ends the loop.
    Acad::ErrorStatus es = Acad::eHandleInUse;
    for (int attempt = 0; attempt < kAddAttempts && es == Acad::eHandleInUse; ++attempt) {
        // The dictionary was opened for read, which is enough when the entry exists. It is
        // upgraded only now that something must be added, and later attempts find it already
        // writable.
        es = nod->isWriteEnabled() ? Acad::eOk : nod->upgradeOpen();
        if (es == Acad::eOk)
            es = nod->setAt(kDictName, created.get(), m_dictId);
    }
    nod->close();
    // On failure the unique_ptr still owns the new dictionary and deletes it.
    if (es != Acad::eOk) {
        m_dictId.setNull();
        return;
    }
    // The database owns the dictionary now, so it is closed and not deleted. This has to come
    // before the styles are made, because neu() opens it again for write.
    created.release()->close();
    createBuiltInStyles();
}

void CQenBemDict::createBuiltInStyles()
{
    neu(translated(L"@Bemassungsstil@Standard"));
    const CString architektur = translated(L"@Bemassungsstil@Architektur");
    const CString haustechnik = translated(L"@Bemassungsstil@Haustechnik");
    // Two families of five sizes make ten styles. The second family differs by having no decimals,
    // rounding to 1.0 and the mm mode set.
    for (int building = 0; building < 2; ++building) {
        for (int i = 0; i < 5; ++i) {
            auto* record = new CQenBemDictRecord();
            record->setArrowSize(kSizes[i]);
            record->setTextHeight(kSizes[i]);
            record->setArrowKind(CQenBemDictRecord::kTick);
            if (building == 1) {
                record->setDecimals(0);
                record->setRounding(1.0);
                record->setMmMode(1);
            }
            // neu() takes the record over, so it is not deleted here.
            neu(withSuffix(building == 0 ? architektur : haustechnik, kSuffixFormats[i]), record);
        }
    }
    setAktuell(withSuffix(haustechnik, L"%s_025"), true);
}

AcDbDictionary* CQenBemDict::open(AcDb::OpenMode mode) const
{
    // The caller must close the dictionary it gets. Null stands both for a missing dictionary and
    // for one that cannot be opened in this mode.
    AcDbDictionary* dict = nullptr;
    if (m_dictId.isNull() || acdbOpenObject(dict, m_dictId, mode) != Acad::eOk)
        return nullptr;
    return dict;
}

CQenBemDictRecord* CQenBemDict::get(const CString& name, AcDb::OpenMode mode) const
{
    // The dictionary is needed only for the lookup and is closed again before the record is
    // opened. The record is returned open, and the caller has to close it.
    AcDbDictionary* dict = open(AcDb::kForRead);
    if (dict == nullptr)
        return nullptr;
    AcDbObjectId id;
    const bool found = dict->getAt(name, id) == Acad::eOk;
    dict->close();
    CQenBemDictRecord* record = nullptr;
    if (!found || acdbOpenObject(record, id, mode) != Acad::eOk)
        return nullptr;
    return record;
}

CString CQenBemDict::getAktName() const
{
    AcDbDictionary* dict = open(AcDb::kForRead);
    if (dict == nullptr)
        return CString();
    CString name;
    const std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
    // The loop ends at the first flagged record that has a name. Records that cannot be opened are
    // passed over, and an empty result means no current style was found.
    for (; it && !it->done() && name.IsEmpty(); it->next()) {
        CQenBemDictRecord* record = nullptr;
        if (acdbOpenObject(record, it->objectId(), AcDb::kForRead) != Acad::eOk)
            continue;
        if (record->isAktuell())
            name = it->name();
        record->close();
    }
    dict->close();
    return name;
}

CQenBemDictRecord* CQenBemDict::getAktuell(AcDb::OpenMode mode) const
{
    const CString name = getAktName();
    return name.IsEmpty() ? nullptr : get(name, mode);
}

bool CQenBemDict::getAllNames(CStringArray& names) const
{
    // Names are added to what the array already holds. An empty dictionary still answers true.
    AcDbDictionary* dict = open(AcDb::kForRead);
    if (dict == nullptr)
        return false;
    const std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
    for (; it && !it->done(); it->next())
        names.Add(CString(it->name()));
    dict->close();
    return true;
}

bool CQenBemDict::loeschen(const CString& name)
{
    AcDbDictionary* dict = open(AcDb::kForWrite);
    if (dict == nullptr)
        return false;
    AcDbObjectId id;
    bool done = false;
    if (dict->getAt(name, id) == Acad::eOk) {
        AcDbObject* record = nullptr;
        // Erased first: a record that cannot be erased stays in the dictionary.
        if (acdbOpenObject(record, id, AcDb::kForWrite) == Acad::eOk) {
            done = record->erase() == Acad::eOk;
            record->close();
            if (done)
                dict->remove(id);
        }
    }
    dict->close();
    return done;
}

AcDbObjectId CQenBemDict::store(AcDbDictionary* dict, const CString& name, CQenBemDictRecord* record)
{
    // Needs dict open for write and leaves it open. A null record stands for a new one with
    // default values.
    if (record == nullptr)
        record = new CQenBemDictRecord();
    // The flag is read now because the record is already closed when it is needed below.
    const bool current = record->isAktuell();
    AcDbObjectId replaced;
    // The id has to be noted before setAt() puts the new record under the same name.
    if (dict->getAt(name, replaced) != Acad::eOk)
        replaced.setNull();
    AcDbObjectId id;
    if (dict->setAt(name, record, id) != Acad::eOk) {
        // A record that never reached a database has no other owner and is deleted; one that lives
        // in a database may only be closed.
        if (record->objectId().isNull())
            delete record;
        else
            record->close();
        return AcDbObjectId::kNull;
    }
    record->close();
    // The replaced style leaves the drawing rather than staying without owner.
    AcDbObject* old = nullptr;
    // Storing a record again under its own name gives the same id twice. Without that test the
    // style just saved would be erased.
    if (!replaced.isNull() && replaced != id && !replaced.isErased() &&
        acdbOpenObject(old, replaced, AcDb::kForWrite) == Acad::eOk) {
        old->erase();
        old->close();
    }
    if (current)
        clearOtherCurrent(dict, id);
    return id;
}

void CQenBemDict::clearOtherCurrent(AcDbDictionary* dict, AcDbObjectId keep)
{
    const std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
    for (; it && !it->done(); it->next()) {
        if (it->objectId() == keep)
            continue;
        CQenBemDictRecord* record = nullptr;
        if (acdbOpenObject(record, it->objectId(), AcDb::kForRead) != Acad::eOk)
            continue;
        // Records are opened for read and upgraded only if they carry the flag, so the others are
        // not touched.
        if (record->isAktuell() && record->upgradeOpen() == Acad::eOk)
            record->setAktuell(false);
        record->close();
    }
}

AcDbObjectId CQenBemDict::neu(const CString& name, CQenBemDictRecord* record)
{
    // Only a record outside any database is held here, so that the early return deletes it when
    // the name is taken or the dictionary cannot be opened.
    std::unique_ptr<CQenBemDictRecord> owned(record != nullptr && record->objectId().isNull() ? record : nullptr);
    AcDbDictionary* dict = open(AcDb::kForWrite);
    if (dict == nullptr || dict->has(name)) {
        if (dict != nullptr)
            dict->close();
        return AcDbObjectId::kNull;
    }
    // From here on store() closes or deletes the record, so holding on to it would delete it
    // twice.
    owned.release();
    const AcDbObjectId id = store(dict, name, record);
    dict->close();
    return id;
}

AcDbObjectId CQenBemDict::setAktuell(const CString& name, bool create, CQenBemDictRecord* record)
{
    AcDbDictionary* dict = open(AcDb::kForWrite);
    if (dict == nullptr) {
        if (record != nullptr && record->objectId().isNull())
            delete record;
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    // An existing style wins over the record passed in. The record is used only when the name is
    // missing and create is set.
    if (dict->getAt(name, id) != Acad::eOk) {
        id = create ? store(dict, name, record) : AcDbObjectId::kNull;
        if (!create && record != nullptr && record->objectId().isNull())
            delete record;
    } else if (record != nullptr && record->objectId().isNull()) {
        delete record;  // the existing style is made current
    }
    if (id.isNull()) {
        dict->close();
        return id;
    }
    // The first current style other than this one loses its flag.
    AcDbObjectId previous;
    {
        const std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
        for (; it && !it->done() && previous.isNull(); it->next()) {
            CQenBemDictRecord* other = nullptr;
            if (acdbOpenObject(other, it->objectId(), AcDb::kForRead) != Acad::eOk)
                continue;
            if (other->isAktuell())
                previous = it->objectId();
            other->close();
        }
    }
    // If the first flagged record is the target itself, nothing has to change. Otherwise the
    // target gets the flag before the old style loses it, so a target that cannot be opened leaves
    // the old style current.
    if (previous != id) {
        CQenBemDictRecord* target = nullptr;
        if (acdbOpenObject(target, id, AcDb::kForWrite) == Acad::eOk) {
            target->setAktuell(true);
            target->close();
            CQenBemDictRecord* old = nullptr;
            if (!previous.isNull() && acdbOpenObject(old, previous, AcDb::kForWrite) == Acad::eOk) {
                old->setAktuell(false);
                old->close();
            }
        } else {
            id.setNull();
        }
    }
    dict->close();
    return id;
}

bool CQenBemDict::setName(const CString& oldName, const CString& newName)
{
    AcDbDictionary* dict = open(AcDb::kForWrite);
    if (dict == nullptr)
        return false;
    const bool renamed = dict->setName(oldName, newName);
    dict->close();
    return renamed;
}

AcDbObjectId CQenBemDict::speichern(const CString& name, CQenBemDictRecord* record, bool create)
{
    // Unlike neu(), saving replaces a style that already has this name. The create flag matters
    // only without a record, where it allows a style with default values to be stored.
    if (record == nullptr && !create)
        return AcDbObjectId::kNull;
    AcDbDictionary* dict = open(AcDb::kForWrite);
    if (dict == nullptr) {
        if (record != nullptr && record->objectId().isNull())
            delete record;
        return AcDbObjectId::kNull;
    }
    const AcDbObjectId id = store(dict, name, record);
    dict->close();
    return id;
}
