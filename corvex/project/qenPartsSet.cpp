/*
 * Stores one parts set as a database object: named groups of dictionary ids together with texts
 * and pressures, its DWG and DXF records and its clone. Dictionaries come in through appendDict,
 * which puts them in the database, lists their ids and makes the set their owner; the lookups then
 * open the listed dictionaries one after another for read and compare ID and sub-type.
 * dwgOutFields and dwgInFields must keep the same field order, and the version at the head of the
 * record decides which fields are read. Access to the fields goes through assertReadEnabled or
 * assertWriteEnabled, so the set must be open in the matching mode.
 */
#include "corvex/project/qenPartsSet.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDictRecordClone.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/qenPartsDataDict.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <halcore/CTranslationManager.h>

#include <algorithm>
#include <iterator>

QEN_RX_DXF_DEFINE_MEMBERS(qenPartsSet, AcDbObject, L"qenPartsSet", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenPartsSet, AcDbObject, hCorvexInstance);

namespace {

// Raise this when the record layout changes and add a first-version constant for the new fields:
// dwgOutFields writes this number, and dwgInFields refuses a record with a higher one.
constexpr int kCurrentVersion = 3;
// Abandoned groups, manufacturer and pressures came with version 2, the catalogue id with 3.
constexpr int kFirstVersionWithAbandoned = 2;
constexpr int kFirstVersionWithCatalogId = 3;

CString dataText(const CString& text)
{
    return CTranslationManager::GetInstance()->GetDataText(text, pCorvexTranslation);
}

// The text keeps its former value when the read fails.
Acad::ErrorStatus readText(AcDbDwgFiler* filer, CString& text)
{
    std::wstring value;
    const Acad::ErrorStatus es = filer->readString(value);
    if (es == Acad::eOk)
        text = CString(std::move(value));
    return es;
}

// Reads the length that precedes a list. A negative length is turned into a filer error, so the
// callers stop before looping on it.
Acad::ErrorStatus readCount(AcDbDwgFiler* filer, std::int32_t& count)
{
    const Acad::ErrorStatus es = filer->readInt32(&count);
    if (es == Acad::eOk && count < 0)
        return Acad::eFilerError;
    return es;
}

// Per group: name, last-used id, number of dictionaries, their ids; readGroups must read in
// exactly this order. The dictionaries go out as hard ownership ids because the set owns them, the
// last-used one as a soft pointer, which by itself keeps nothing alive.
void writeGroups(AcDbDwgFiler* filer, const std::vector<partsSetGroup>& groups)
{
    filer->writeInt32(static_cast<std::int32_t>(groups.size()));
    for (const partsSetGroup& group : groups) {
        filer->writeString(group.groupName.str());
        filer->writeSoftPointerId(group.lruDictId);
        filer->writeInt32(static_cast<std::int32_t>(group.dictIds.size()));
        for (const AcDbObjectId& id : group.dictIds)
            filer->writeHardOwnershipId(id);
    }
}

// Appends to the list without emptying it, so the caller clears it first. A group is added once
// all its ids are read; after an error the list holds the complete groups before the failure, and
// the broken one is dropped.
Acad::ErrorStatus readGroups(AcDbDwgFiler* filer, std::vector<partsSetGroup>& groups)
{
    std::int32_t count = 0;
    Acad::ErrorStatus es = readCount(filer, count);
    for (std::int32_t g = 0; es == Acad::eOk && g < count; ++g) {
        partsSetGroup group;
        AcDbSoftPointerId lru;
        std::int32_t dicts = 0;
        if ((es = readText(filer, group.groupName)) != Acad::eOk || (es = filer->readSoftPointerId(&lru)) != Acad::eOk ||
            (es = readCount(filer, dicts)) != Acad::eOk)
            break;
        group.lruDictId = lru;
        for (std::int32_t d = 0; d < dicts; ++d) {
            AcDbHardOwnershipId id;
            if ((es = filer->readHardOwnershipId(&id)) != Acad::eOk)
                return es;
            group.dictIds.push_back(id);
        }
        groups.push_back(std::move(group));
    }
    return es;
}

// ID and sub-type of a dictionary; false when it does not open.
bool identityOf(AcDbObjectId dictId, CString& strId, CString& subType)
{
    // The open also fails while the dictionary is open for write elsewhere; the lookups then pass
    // over it as if it did not match.
    qenPartsDataDict* dict = nullptr;
    if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk)
        return false;
    strId = dict->getStrId();
    subType = dict->subTypeString();
    dict->close();
    return true;
}

}  // namespace

qenPartsSet::qenPartsSet() = default;
qenPartsSet::~qenPartsSet() = default;

int qenPartsSet::BirthVersion() const { return kCurrentVersion; }
int qenPartsSet::CurrentVersion() const { return kCurrentVersion; }

// The result points into m_groups, so it is good only until a group is added or the list is
// cleared.
const partsSetGroup* qenPartsSet::findGroup(const CString& groupName) const
{
    assertReadEnabled();
    const auto it = std::find_if(m_groups.begin(), m_groups.end(),
                                 [&](const partsSetGroup& g) { return g.groupName == groupName; });
    return it != m_groups.end() ? &*it : nullptr;
}

AcDbObjectId qenPartsSet::appendDict(qenPartsDataDict* dict, const CString& groupName)
{
    assertWriteEnabled();
    auto group = std::find_if(m_groups.begin(), m_groups.end(),
                              [&](const partsSetGroup& g) { return g.groupName == groupName; });
    if (group == m_groups.end()) {
        // Adding the group may move the vector's storage, which invalidates the iterator, so it is
        // taken again from the end.
        m_groups.push_back(partsSetGroup{groupName, {}, {}});
        group = std::prev(m_groups.end());
    }
    AcDbDatabase* db = database();
    if (dict == nullptr || db == nullptr)
        return AcDbObjectId::kNull;
    // A null id means the dictionary is in no database yet, and adding it gives it one; with an id
    // it must already lie in the set's database.
    AcDbObjectId id = dict->objectId();
    // A deep clone is placed in the database already; it only needs listing.
    if (id.isNull() ? db->addAcDbObject(id, dict) != Acad::eOk : dict->database() != db)
        return AcDbObjectId::kNull;
    // Appending the same dictionary to a group twice lists it once.
    if (std::find(group->dictIds.begin(), group->dictIds.end(), id) == group->dictIds.end())
        group->dictIds.push_back(id);
    // The owner has to agree with the hard ownership id under which the set files the dictionary;
    // a clone may arrive with another owner.
    dict->setOwnerId(objectId());
    return id;
}

// Both ID and sub-type must match. When the given dictionary is itself listed in this set, the
// answer can be its own id.
AcDbObjectId qenPartsSet::containsADictLikeThis(AcDbObjectId dictId) const
{
    assertReadEnabled();
    CString strId, subType;
    if (!identityOf(dictId, strId, subType))
        return AcDbObjectId::kNull;
    for (const partsSetGroup& group : m_groups)
        for (const AcDbObjectId& id : group.dictIds) {
            CString otherId, otherSubType;
            if (identityOf(id, otherId, otherSubType) && otherId == strId && otherSubType == subType)
                return id;
        }
    return AcDbObjectId::kNull;
}

// The sub-type is read along but not compared: of two dictionaries with one ID, the first in group
// order is the answer.
AcDbObjectId qenPartsSet::getDataDictId(const CString& strId) const
{
    assertReadEnabled();
    for (const partsSetGroup& group : m_groups)
        for (const AcDbObjectId& id : group.dictIds) {
            CString otherId, subType;
            if (identityOf(id, otherId, subType) && otherId == strId)
                return id;
        }
    return AcDbObjectId::kNull;
}

AcDbObjectId qenPartsSet::getLruDictFor(const CString& groupName) const
{
    assertReadEnabled();
    const partsSetGroup* group = findGroup(groupName);
    return group != nullptr ? group->lruDictId : AcDbObjectId::kNull;
}

void qenPartsSet::setLruDictFor(const CString& groupName, AcDbObjectId dictId)
{
    const partsSetGroup* found = findGroup(groupName);
    if (found == nullptr)
        return;
    // Checked before write access is asked for, so an ignored call does not mark the set as
    // modified.
    if (!dictId.isNull() && std::find(found->dictIds.begin(), found->dictIds.end(), dictId) == found->dictIds.end())
        return;
    assertWriteEnabled();
    // findGroup gives a const pointer; its distance from the start of the vector is the index of
    // the same group for writing.
    m_groups[static_cast<std::size_t>(found - m_groups.data())].lruDictId = dictId;
}

int qenPartsSet::getPnSuggestionArray(std::vector<double>& values) const
{
    assertReadEnabled();
    values = m_pnList;
    return static_cast<int>(values.size());
}

CString qenPartsSet::getCatalogId() const
{
    assertReadEnabled();
    return m_catalogId;
}

void qenPartsSet::setCatalogId(const CString& catalogId)
{
    assertWriteEnabled();
    m_catalogId = catalogId;
}

// The fields hold the untranslated texts and translation happens on each read. Passing the result
// of a getter back to its setter would therefore store the translated text in the drawing.
CString qenPartsSet::getComboSelText() const { assertReadEnabled(); return dataText(m_displayName); }
CString qenPartsSet::getDescr() const { assertReadEnabled(); return dataText(m_descr); }
CString qenPartsSet::getHersteller() const { assertReadEnabled(); return dataText(m_hersteller); }

void qenPartsSet::setComboSelText(const CString& text)
{
    assertWriteEnabled();
    m_displayName = text;
}

void qenPartsSet::setDescr(const CString& text)
{
    assertWriteEnabled();
    m_descr = text;
}

const std::vector<partsSetGroup>& qenPartsSet::groups() const
{
    assertReadEnabled();
    return m_groups;
}

const std::vector<partsSetGroup>& qenPartsSet::abandonedGroups() const
{
    assertReadEnabled();
    return m_abandonedGroups;
}

int qenPartsSet::fileVersion() const
{
    assertReadEnabled();
    return m_fileVersion;
}

// Writes the current version whatever version was read, so a set from an older drawing is upgraded
// when saved. The single writes are not checked; the filer status at the end reports a failure
// among them.
Acad::ErrorStatus qenPartsSet::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeString(m_displayName.str());
    filer->writeString(m_descr.str());
    writeGroups(filer, m_groups);
    writeGroups(filer, m_abandonedGroups);
    filer->writeString(m_hersteller.str());
    filer->writeInt32(static_cast<std::int32_t>(m_pnList.size()));
    for (double pn : m_pnList)
        filer->writeDouble(pn);
    filer->writeString(m_catalogId.str());
    return filer->filerStatus();
}

// A failed read returns at once and leaves the fields read so far in place, so the contents count
// only when the result is eOk.
Acad::ErrorStatus qenPartsSet::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // Kept before the check, so fileVersion also tells the number of a refused record.
    m_fileVersion = version;
    // With eMakeMeProxy the host keeps the object as a proxy, so a record of a newer version, such
    // as 4, is not misread with the layout of version 3.
    if (version <= 0 || version > kCurrentVersion)
        return Acad::eMakeMeProxy;

    // Undo reads into an object that is already filled; since readGroups appends, the groups would
    // be doubled without this.
    m_groups.clear();
    m_abandonedGroups.clear();
    if ((es = readText(filer, m_displayName)) != Acad::eOk || (es = readText(filer, m_descr)) != Acad::eOk ||
        (es = readGroups(filer, m_groups)) != Acad::eOk)
        return es;
    // A version 1 record ends after the groups and a version 2 record after the pressures; reading
    // further would take data that was not written.
    if (version >= kFirstVersionWithAbandoned) {
        if ((es = readGroups(filer, m_abandonedGroups)) != Acad::eOk)
            return es;
        // Drawing input: the reference count reads every object of the drawing, those still to
        // come included. Other filers (undo, copy, clone) restore the groups as they were.
        if (filer->filerType() == AcDb::kFileFiler && database() != nullptr)
            purgeAbandonedGroups();
        if ((es = readText(filer, m_hersteller)) != Acad::eOk)
            return es;
        std::int32_t count = 0;
        if ((es = readCount(filer, count)) != Acad::eOk)
            return es;
        m_pnList.clear();
        for (std::int32_t i = 0; i < count; ++i) {
            double pn = 0.0;
            if ((es = filer->readDouble(&pn)) != Acad::eOk)
                return es;
            m_pnList.push_back(pn);
        }
    }
    if (version >= kFirstVersionWithCatalogId && (es = readText(filer, m_catalogId)) != Acad::eOk)
        return es;
    return filer->filerStatus();
}

// Record name and version are passed in the same form here and in dxfInFields, so both calls have
// to change together.
Acad::ErrorStatus qenPartsSet::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeObject(*this, filer, L"qenPartsSet", kCurrentVersion);
}

Acad::ErrorStatus qenPartsSet::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return qenDxfRecord::readObject(*this, filer, L"qenPartsSet", kCurrentVersion, m_fileVersion);
}

Acad::ErrorStatus qenPartsSet::subWblockClone(AcRxObject* ownerObject, AcDbObject*& clonedObject,
                                              AcDbIdMapping& idMap, bool isPrimary) const
{
    // Stays false when the named-dictionary rule does not apply; its status is then dropped and
    // the host's clone does the work.
    bool handled = false;
    const Acad::ErrorStatus es = wblockCloneNamedDictEntry(this, ownerObject, clonedObject, idMap, isPrimary, handled);
    return handled ? es : AcDbObject::subWblockClone(ownerObject, clonedObject, idMap, isPrimary);
}
