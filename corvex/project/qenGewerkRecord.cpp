/*
 * Keeps a trade's filter lists, files them, and answers what the active trade switches off. One
 * list names what is on (command groups) and three name what is off, so a name found in no list is
 * an inactive command group but an active catalogue, parts set or medium. The lists travel by two
 * separate routes with their own field orders: dwgOutFields and dwgInFields for drawings,
 * lineFields for the text file. The manager opens the record of the active selection only long
 * enough to fetch a pointer to one of its lists.
 */
#include "corvex/project/qenGewerkRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenRecordField.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbHostApplicationServices.h>

#include <algorithm>
#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenGewerkRecord, qenLayerPartsBaseRecord, L"qenGewerkRecord", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenGewerkRecord, qenLayerPartsBaseRecord, hCorvexInstance);

namespace {

// Shared by the DWG and DXF calls and by getCurrentVersion. dwgInFields reads one fixed layout
// whatever version it finds, so a change of layout needs a branch on the version there as well as
// a higher number here.
constexpr std::int32_t kCurrentVersion = 1;
constexpr const wchar_t* kClassName = L"qenGewerkRecord";

using StringList = qenGewerkRecord::StringList;

bool contains(const StringList& list, const CString& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Present exactly when wanted; a name added goes to the end.
void setMember(StringList& list, const CString& name, bool wanted)
{
    // A single search serves both cases, so asking twice for the same state changes nothing and a
    // name already present keeps its place in the order.
    const auto it = std::find(list.begin(), list.end(), name);
    if (wanted && it == list.end())
        list.push_back(name);
    else if (!wanted && it != list.end())
        list.erase(it);
}

// The count goes first because readList relies on it to know where the list ends; an empty list is
// filed as a lone 0, and two names as 2 followed by both strings.
void writeList(AcDbDwgFiler* filer, const StringList& list)
{
    filer->writeInt32(static_cast<std::int32_t>(list.size()));
    for (const CString& item : list)
        filer->writeString(item.GetString());
}

// On a failure the list holds whatever was read so far, so callers pass a temporary and keep it
// only on eOk.
Acad::ErrorStatus readList(AcDbDwgFiler* filer, StringList& list)
{
    list.clear();
    std::int32_t count = 0;
    Acad::ErrorStatus es = filer->readInt32(&count);
    if (es != Acad::eOk)
        return es;
    // Without this test a negative count would skip the loop and pass as an empty list.
    if (count < 0)
        return Acad::eInvalidInput;
    // The list grows item by item instead of being sized from the count, so an overlong count ends
    // at the first read that fails.
    for (std::int32_t i = 0; i < count; ++i) {
        std::wstring item;
        if ((es = filer->readString(item)) != Acad::eOk)
            return es;
        list.emplace_back(item);
    }
    return Acad::eOk;
}

}  // namespace

qenGewerkRecord::qenGewerkRecord() = default;
qenGewerkRecord::~qenGewerkRecord() = default;

int qenGewerkRecord::getCurrentVersion() const { return kCurrentVersion; }
int qenGewerkRecord::setDataFromString(const CString& line) { return qenLayerPartLine::read(*this, lineFields(), line); }
int qenGewerkRecord::setDataToString(CString& line) const { return qenLayerPartLine::write(*this, lineFields(), line); }

bool qenGewerkRecord::isCmdGrpActive(const CString& name) const
{
    assertReadEnabled();
    return contains(m_activeCmdGrps, name);
}

void qenGewerkRecord::setCmdGrpActive(const CString& name, bool active)
{
    assertWriteEnabled();
    setMember(m_activeCmdGrps, name, active);
}

const StringList& qenGewerkRecord::getActiveCmdGrps() const
{
    assertReadEnabled();
    return m_activeCmdGrps;
}

bool qenGewerkRecord::isCatalogActive(const CString& name) const
{
    assertReadEnabled();
    // The list names what is off, so the answer is inverted; in a new record, with its empty list,
    // each catalogue is active.
    return !contains(m_deactivatedCatalogs, name);
}

void qenGewerkRecord::setCatalogActive(const CString& name, bool active)
{
    assertWriteEnabled();
    // The flag is inverted for the same reason: switching a catalogue off adds its name, switching
    // it on removes it. Parts sets and media work alike.
    setMember(m_deactivatedCatalogs, name, !active);
}

const StringList& qenGewerkRecord::getDeActivatedCatalogs() const
{
    assertReadEnabled();
    return m_deactivatedCatalogs;
}

bool qenGewerkRecord::isPartsSetActive(const CString& name) const
{
    assertReadEnabled();
    return !contains(m_deactivatedPartsSets, name);
}

void qenGewerkRecord::setPartsSetActive(const CString& name, bool active)
{
    assertWriteEnabled();
    setMember(m_deactivatedPartsSets, name, !active);
}

const StringList& qenGewerkRecord::getDeActivatedPartsSets() const
{
    assertReadEnabled();
    return m_deactivatedPartsSets;
}

bool qenGewerkRecord::isMediumActive(const CString& key) const
{
    assertReadEnabled();
    return !contains(m_deactivatedMedia, key);
}

void qenGewerkRecord::setMediumActive(const CString& key, bool active)
{
    assertWriteEnabled();
    setMember(m_deactivatedMedia, key, !active);
}

const StringList& qenGewerkRecord::getDeActivatedMedia() const
{
    assertReadEnabled();
    return m_deactivatedMedia;
}

AcDbObjectId qenGewerkRecord::objectReference() const { return qenRecordField::get(*this, m_objectReference); }
void qenGewerkRecord::setObjectReference(AcDbObjectId id) { qenRecordField::set(*this, m_objectReference, id); }

Acad::ErrorStatus qenGewerkRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    // The inherited level has to precede this class's fields, since dwgInFields calls dwgInLevel
    // before it reads its own.
    const Acad::ErrorStatus es = dwgOutLevel(filer, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    writeList(filer, m_activeCmdGrps);
    writeList(filer, m_deactivatedCatalogs);
    writeList(filer, m_deactivatedPartsSets);
    writeList(filer, m_deactivatedMedia);
    // Two placeholder integers that dwgInFields reads and discards. They must stay in place, or
    // the reference after them would be read from the wrong position.
    filer->writeInt32(0);
    filer->writeInt32(0);
    filer->writeHardPointerId(AcDbHardPointerId(m_objectReference));
    // The single writes are not checked; the filer's status at the end answers for them.
    return filer->filerStatus();
}

Acad::ErrorStatus qenGewerkRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = dwgInLevel(filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    // Everything is read into locals first, so a failure halfway leaves the members of this class
    // as they were.
    StringList groups, catalogs, partsSets, media;
    std::int32_t reserved = 0;
    AcDbHardPointerId reference;
    // The operands stand in the order dwgOutFields writes them, and || stops at the first failure
    // with its status in es. Moving one means moving the matching write too.
    if ((es = readList(filer, groups)) != Acad::eOk || (es = readList(filer, catalogs)) != Acad::eOk ||
        (es = readList(filer, partsSets)) != Acad::eOk || (es = readList(filer, media)) != Acad::eOk ||
        (es = filer->readInt32(&reserved)) != Acad::eOk || (es = filer->readInt32(&reserved)) != Acad::eOk ||
        (es = filer->readHardPointerId(&reference)) != Acad::eOk)
        return es;
    m_fileVersion = version;
    m_activeCmdGrps = std::move(groups);
    m_deactivatedCatalogs = std::move(catalogs);
    m_deactivatedPartsSets = std::move(partsSets);
    m_deactivatedMedia = std::move(media);
    m_objectReference = reference;
    return Acad::eOk;
}

Acad::ErrorStatus qenGewerkRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return dxfOutLevel(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenGewerkRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return dxfInLevel(filer, kClassName, kCurrentVersion, m_fileVersion);
}

qenGewerkeManager::qenGewerkeManager() : qenBaseLayerPartManager(L"QEN_GEWERKE_DICT", makeRecord<qenGewerkRecord>) {}

// The array order is the column order of the line for reading and writing alike: designation,
// active command groups, layer abbreviation, then switched-off catalogues, parts sets and media.
// The object reference has no column, so the text file does not carry it. A new column also needs
// the array size changed here and in the header.
const std::array<qenLayerPartLine::Field<qenGewerkRecord>, 6>& qenGewerkRecord::lineFields()
{
    using namespace qenLayerPartLine;
    using R = qenGewerkRecord;
    static const std::array<Field<R>, 6> fields{
        textField<R, &R::getBezeichnung, &R::setBezeichnung>(),
        // Command groups are added without duplicates.
        Field<R>{[](const R& r, CString& t) { return joinList(r.m_activeCmdGrps, t); },
                 [](R& r, const CString& t) {
                     // Emptied first so that the line replaces the groups instead of adding to
                     // them; the items A, B, A then leave A, B.
                     r.m_activeCmdGrps.clear();
                     for (const CString& item : splitList(t))
                         r.setCmdGrpActive(item, true);
                 }},
        textField<R, &R::getLayerkuerzel, &R::setLayerkuerzel>(),
        Field<R>{[](const R& r, CString& t) { return joinList(r.m_deactivatedCatalogs, t); },
                 [](R& r, const CString& t) { r.m_deactivatedCatalogs = splitList(t); }},
        Field<R>{[](const R& r, CString& t) { return joinList(r.m_deactivatedPartsSets, t); },
                 [](R& r, const CString& t) { r.m_deactivatedPartsSets = splitList(t); }},
        Field<R>{[](const R& r, CString& t) { return joinList(r.m_deactivatedMedia, t); },
                 [](R& r, const CString& t) { r.m_deactivatedMedia = splitList(t); }},
    };
    return fields;
}

void qenGewerkeManager::getFileHeader(CString& header, CString& prefix)
{
    header = L"Qentar Velmo Gewerke\n";
    prefix = L"GEW:\n";
}

qenGewerkeManager* qenGewerkeManager::instance()
{
    static qenGewerkeManager manager;
    return &manager;
}

// The member pointer picks the getter, so one routine serves the three queries. The address of
// none is handed out when no trade can be opened, so it must outlive the call; the callers pass
// function-local statics for that reason.
const qenGewerkeManager::StringList* qenGewerkeManager::activeList(AcDbDatabase* db, ListOf list,
                                                                   const StringList& none)
{
    qenGewerkRecord* trade = nullptr;
    const AcDbObjectId id = getActSelection(db);
    if (id.isNull() || acdbOpenObject(trade, id, AcDb::kForRead) != Acad::eOk)
        return &none;
    // Fetched before close because the getter asserts read access. The pointer leads to the
    // record's own member, not to a copy.
    const StringList* items = &(trade->*list)();
    trade->close();
    return items;
}

int qenGewerkeManager::getActDeActivatedCatalogs(const StringList*& list, AcDbDatabase* db)
{
    static const StringList none;
    // The pointer is set in either case, so a caller can go through the list without a null test.
    list = activeList(db, &qenGewerkRecord::getDeActivatedCatalogs, none);
    return 1;
}

int qenGewerkeManager::getActDeActivatedPartsSets(const StringList*& list, AcDbDatabase* db)
{
    static const StringList none;
    list = activeList(db, &qenGewerkRecord::getDeActivatedPartsSets, none);
    return 1;
}

int qenGewerkeManager::getActDeActivatedMedia(const StringList*& list, AcDbDatabase* db)
{
    static const StringList none;
    list = activeList(db, &qenGewerkRecord::getDeActivatedMedia, none);
    return 1;
}

bool qenGewerkeManager::isStandardGewerk(const CString& key)
{
    for (const wchar_t* standard : {L"H", L"S", L"L", L"E", L"A", L"G", L"K"}) {
        if (key == standard)
            return true;
    }
    return false;
}

CString qenGewerkeManager::preferGewerk(const CString& requested)
{
    const CString active = getActDictkuerzel(acdbHostApplicationServices()->workingDatabase());
    // With S requested, an active H gives S because H is a standard trade, while an active X gives
    // X. A non-standard active trade thus overrides any request.
    if (requested == active || isStandardGewerk(active))
        return requested;
    return active;
}
