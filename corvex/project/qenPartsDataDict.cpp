/*
 * Keeps an ordered list of record ids and looks records up by opening them for read and comparing
 * their level values with the requested ones. The list m_recordIds is walked in stored order, so
 * that order, which appendRec extends and sortRecords rearranges, decides which record getAt
 * answers and in what sequence values and ids come out. The list queries share forEachRecord and
 * differ in the test they hand to it, while getAt goes through findRecord, which stops at the
 * first hit. Filing to DWG writes the ids and the family's data in one fixed sequence that
 * dwgInFields has to follow step by step.
 */
#include "corvex/project/qenPartsDataDict.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <halcore/CQenSubStr.h>
#include <halcore/CTranslationManager.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

QEN_RX_NO_CONS_DEFINE_MEMBERS(qenPartsDataDict, AcDbObject)
QEN_RX_DECLARE_CLASS(qenPartsDataDict, AcDbObject, hCorvexInstance);

namespace {

// Written by dwgOutFields and the highest version dwgInFields accepts. A further field needs a
// higher number here, a place at the end of the sequence and a version test in the reader, so that
// older drawings still load.
constexpr int kCurrentVersion = 3;
// Group keys came with version 2, the long-text and dimension-text formats with version 3.
constexpr int kFirstVersionWithGroups = 2;
constexpr int kFirstVersionWithTextFormats = 3;
constexpr wchar_t kSubTypeSeparator = L'|';

CString dataText(const CString& text)
{
    return CTranslationManager::GetInstance()->GetDataText(text, pCorvexTranslation);
}

// Only the requested value can be the wildcard DBL_MAX, so the arguments must not be swapped. A
// request of 25 accepts a stored 25.0005, which is off by 0.0005, and refuses 25.002, which is off
// by 0.002.
bool levelMatches(double requested, double stored)
{
    return requested == DBL_MAX || std::fabs(requested - stored) <= qenPartsDataDict::kLevelTolerance;
}

// The text changes only when the read succeeds; on an error the caller's field keeps its earlier
// content.
Acad::ErrorStatus readText(AcDbDwgFiler* filer, CString& text)
{
    std::wstring value;
    const Acad::ErrorStatus es = filer->readString(value);
    if (es == Acad::eOk)
        text = CString(std::move(value));
    return es;
}

}  // namespace

// With m_minPn at 0 and m_maxPn at DBL_MAX the pressure range of a new dictionary has no upper
// bound until other values are filled in.
qenPartsDataDict::qenPartsDataDict() : m_maxPn(DBL_MAX)
{
    // Levels 1 and 2 start with a translated label and a number placeholder, levels 3 and 4 with
    // empty text. Reading a drawing does not replace them.
    const CString sizeFormat = dataText(L"@Nennweite@DN") + L" %.20g";
    m_levelFormats[0] = sizeFormat;
    m_levelFormats[1] = sizeFormat;
    m_materialColor.setNone();
}

qenPartsDataDict::~qenPartsDataDict() = default;

int qenPartsDataDict::BirthVersion() const { return kCurrentVersion; }
int qenPartsDataDict::CurrentVersion() const { return kCurrentVersion; }

qenPartsDataDictRecord* qenPartsDataDict::createRecord() { return nullptr; }

CString qenPartsDataDict::getSetGroupName() { return CString(); }

AcDbObjectId qenPartsDataDict::appendRec(qenPartsDataDictRecord* record)
{
    AcDbDatabase* db = database();
    // The owner id and the database are both needed below, so everything is tested before the
    // first change.
    if (record == nullptr || db == nullptr || objectId().isNull())
        return AcDbObjectId::kNull;
    // Has to come before the change, because it also lets the database record the state for undo.
    assertWriteEnabled();
    record->setOwnerId(objectId());
    // A record with an id already belongs to a database and must not be added again; it only gets
    // the new owner and a place in the list.
    if (record->objectId().isNull())
        db->addAcDbObject(record);
    const AcDbObjectId id = record->objectId();
    // If adding failed, the id is still null and the list stays as it was.
    if (!id.isNull())
        m_recordIds.push_back(id);
    return id;
}

// Tests the first count levels and ignores the deeper ones. DBL_MAX leaves a level open: the
// values 50, DBL_MAX, 90 find a record 50/10/90. Records that do not open are passed over, and the
// null id means that nothing matched.
AcDbObjectId qenPartsDataDict::findRecord(const double* values, int count) const
{
    assertReadEnabled();
    for (const AcDbObjectId& id : m_recordIds) {
        qenPartsDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk)
            continue;
        bool matches = true;
        // Levels count from 1 in the record and from 0 in the array. The loop ends at the first
        // level that differs.
        for (int level = 1; level <= count && matches; ++level)
            matches = levelMatches(values[level - 1], record->getLevelValue(level));
        record->close();
        if (matches)
            return id;
    }
    return AcDbObjectId::kNull;
}

// The overloads differ only in how many levels they test. With l1 alone the first record of that
// L1 answers, whatever its L2 to L4 are.
AcDbObjectId qenPartsDataDict::getAt(const double& l1) const
{
    const double values[] = {l1};
    return findRecord(values, 1);
}

AcDbObjectId qenPartsDataDict::getAt(const double& l1, const double& l2) const
{
    const double values[] = {l1, l2};
    return findRecord(values, 2);
}

AcDbObjectId qenPartsDataDict::getAt(const double& l1, const double& l2, const double& l3) const
{
    const double values[] = {l1, l2, l3};
    return findRecord(values, 3);
}

AcDbObjectId qenPartsDataDict::getAt(const double& l1, const double& l2, const double& l3, const double& l4) const
{
    const double values[] = {l1, l2, l3, l4};
    return findRecord(values, 4);
}

// The levels are copied and the record is closed before visit runs, so a visitor may open the
// record itself in another mode. Records that do not open are skipped without an error.
template <typename Visit>
void qenPartsDataDict::forEachRecord(Visit&& visit) const
{
    assertReadEnabled();
    for (const AcDbObjectId& id : m_recordIds) {
        qenPartsDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk)
            continue;
        const std::array<double, 4> levels = record->levelValues();
        record->close();
        visit(id, levels);
    }
}

namespace {

// A count of 0 matches every record and never touches values, which may then be null.
bool matchesAll(const double* values, int count, const std::array<double, 4>& levels)
{
    for (int i = 0; i < count; ++i)
        if (!levelMatches(values[i], levels[static_cast<std::size_t>(i)]))
            return false;
    return true;
}

// Compares exactly, unlike levelMatches: 25 and 25.0005 both stay in the result although a request
// for either finds both. The values keep the order of their first appearance.
void appendOnce(std::vector<double>& values, double value)
{
    if (std::find(values.begin(), values.end(), value) == values.end())
        values.push_back(value);
}

void appendOnce(std::vector<AcDbObjectId>& ids, AcDbObjectId id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

}  // namespace

// The level is clamped to 1 to 4 before it becomes an index, so 0 reads L1 and 5 reads L4. The
// earlier content of out is dropped.
int qenPartsDataDict::collectValues(int level, const double* values, int count, std::vector<double>& out) const
{
    out.clear();
    const std::size_t at = static_cast<std::size_t>(std::clamp(level, 1, 4) - 1);
    forEachRecord([&](AcDbObjectId, const std::array<double, 4>& levels) {
        if (matchesAll(values, count, levels))
            appendOnce(out, levels[at]);
    });
    return static_cast<int>(out.size());
}

// An id that stands twice in the list is reported once.
int qenPartsDataDict::collectIds(const double* values, int count, std::vector<AcDbObjectId>& out) const
{
    out.clear();
    forEachRecord([&](AcDbObjectId id, const std::array<double, 4>& levels) {
        if (matchesAll(values, count, levels))
            appendOnce(out, id);
    });
    return static_cast<int>(out.size());
}

int qenPartsDataDict::getL1DataArray(std::vector<double>& values) const { return collectValues(1, nullptr, 0, values); }

int qenPartsDataDict::getL2DataArray(double l1, std::vector<double>& values) const
{
    const double given[] = {l1};
    return collectValues(2, given, 1, values);
}

// For records 50/10/90, 50/10/45 and 50/20/90 the call with 50 and 10 gives 90 and 45, in stored
// order and not sorted.
int qenPartsDataDict::getL3DataArray(double l1, double l2, std::vector<double>& values) const
{
    const double given[] = {l1, l2};
    return collectValues(3, given, 2, values);
}

int qenPartsDataDict::getL4DataArray(double l1, double l2, double l3, std::vector<double>& values) const
{
    const double given[] = {l1, l2, l3};
    return collectValues(4, given, 3, values);
}

// A null pointer leaves its level open, also between given ones: level 2 with only l1 = 50 and l3
// = 90 gives the L2 values of all records 50/x/90.
int qenPartsDataDict::getDataArray(int level, const double* l1, const double* l2, const double* l3, const double* l4,
                                   std::vector<double>& values) const
{
    const double* pointers[] = {l1, l2, l3, l4};
    // The depth is that of the deepest given pointer, raised to the requested level if that is
    // deeper. In the example above l3 makes it 3, so no given value falls outside the loop.
    int depth = l4 ? 4 : l3 ? 3 : l2 ? 2 : std::max(level, 1);
    depth = std::clamp(std::max(depth, level), 1, 4);
    values.clear();
    const std::size_t at = static_cast<std::size_t>((depth == 1 ? 1 : std::clamp(level, 1, 4)) - 1);
    forEachRecord([&](AcDbObjectId, const std::array<double, 4>& levels) {
        for (int i = 0; i < depth; ++i)
            if (pointers[i] != nullptr && !levelMatches(*pointers[i], levels[static_cast<std::size_t>(i)]))
                return;
        appendOnce(values, levels[at]);
    });
    return static_cast<int>(values.size());
}

// Copies the list without opening a record, so unlike the other level queries it also includes ids
// whose records do not open, and repeated ids.
int qenPartsDataDict::getL1RecordIds(std::vector<AcDbObjectId>& ids) const
{
    assertReadEnabled();
    ids = m_recordIds;
    return static_cast<int>(ids.size());
}

int qenPartsDataDict::getL2RecordIds(double l1, std::vector<AcDbObjectId>& ids) const
{
    const double given[] = {l1};
    return collectIds(given, 1, ids);
}

int qenPartsDataDict::getL3RecordIds(double l1, double l2, std::vector<AcDbObjectId>& ids) const
{
    const double given[] = {l1, l2};
    return collectIds(given, 2, ids);
}

int qenPartsDataDict::getL4RecordIds(double l1, double l2, double l3, std::vector<AcDbObjectId>& ids) const
{
    const double given[] = {l1, l2, l3};
    return collectIds(given, 3, ids);
}

int qenPartsDataDict::getL1OrL2RecordIds(double value, std::vector<AcDbObjectId>& ids) const
{
    ids.clear();
    forEachRecord([&](AcDbObjectId id, const std::array<double, 4>& levels) {
        // Zero is compared exactly. A value of 0.0005 goes through the usual match and selects
        // only records with an L1 or L2 near 0.
        if (value == 0.0 || levelMatches(value, levels[0]) || levelMatches(value, levels[1]))
            appendOnce(ids, id);
    });
    return static_cast<int>(ids.size());
}

int qenPartsDataDict::getL3RecordIdsFromValue(double value, std::vector<AcDbObjectId>& ids) const
{
    ids.clear();
    forEachRecord([&](AcDbObjectId id, const std::array<double, 4>& levels) {
        // L3 is tested whatever the level count is, and DBL_MAX selects every record that opens.
        if (levelMatches(value, levels[2]))
            appendOnce(ids, id);
    });
    return static_cast<int>(ids.size());
}

int qenPartsDataDict::getRecordIds(const double* l1, const double* l2, const double* l3, const double* l4,
                                   std::vector<AcDbObjectId>& ids) const
{
    assertReadEnabled();
    const double* pointers[] = {l1, l2, l3, l4};
    // Given levels beyond the level count are ignored: with a count of 2 a given l3 has no effect.
    // The lower bound of 1 keeps L1 tested even when the count is still 0.
    const int tested = std::clamp(m_levelCount, 1, 4);
    ids.clear();
    forEachRecord([&](AcDbObjectId id, const std::array<double, 4>& levels) {
        for (int i = 0; i < tested; ++i)
            if (pointers[i] != nullptr && !levelMatches(*pointers[i], levels[static_cast<std::size_t>(i)]))
                return;
        appendOnce(ids, id);
    });
    return static_cast<int>(ids.size());
}

void qenPartsDataDict::sortRecords(int f1, int f2, int f3, int f4)
{
    // Returns before asking for write access, so a dictionary without a usable level count is not
    // touched.
    if (m_levelCount < 1 || m_levelCount > 4)
        return;
    assertWriteEnabled();
    // Each record's levels read once; records that do not open keep their places.
    struct Entry {
        AcDbObjectId id;
        std::array<double, 4> levels;
    };
    std::vector<Entry> entries;
    // Entry k came from position slots[k] of m_recordIds. The sorted ids go back to just these
    // positions, which leaves the ids of unopened records where they are.
    std::vector<std::size_t> slots;
    for (std::size_t i = 0; i < m_recordIds.size(); ++i) {
        qenPartsDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, m_recordIds[i], AcDb::kForRead) != Acad::eOk)
            continue;
        entries.push_back({m_recordIds[i], record->levelValues()});
        record->close();
        slots.push_back(i);
    }
    const int flags[] = {f1, f2, f3, f4};
    const int levels = m_levelCount;
    // Strict order from level `from` on; ties keep the stored order (stable sort).
    auto before = [&](const Entry& a, const Entry& b, int from) {
        for (int l = from; l < levels; ++l) {
            const double va = a.levels[static_cast<std::size_t>(l)];
            const double vb = b.levels[static_cast<std::size_t>(l)];
            // Exact equality is needed here; equality within a tolerance would not carry over from
            // one pair to the next, and the sort requires an order that does.
            if (va == vb)
                continue;
            return flags[l] != 0 ? va < vb : va > vb;
        }
        return false;
    };
    if (f1 != 0) {
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return before(a, b, 0); });
    } else {
        // The sequence of L1 values stays; the records of one L1 value are ordered among its places.
        std::map<double, std::vector<std::size_t>> placesOf;
        // Collects the positions of each L1 value. For 50/20, 25/10, 50/10 the value 50 has places
        // 0 and 2; with f2 = 1 its records swap, giving 50/10, 25/10, 50/20, while 25 stays in the
        // middle.
        for (std::size_t k = 0; k < entries.size(); ++k)
            placesOf[entries[k].levels[0]].push_back(k);
        for (const auto& [value, places] : placesOf) {
            std::vector<Entry> same;
            for (std::size_t k : places)
                same.push_back(entries[k]);
            // Starts at the second level because L1 is equal within the group. With a level count
            // of 1 nothing is compared and the order stays.
            std::stable_sort(same.begin(), same.end(), [&](const Entry& a, const Entry& b) { return before(a, b, 1); });
            for (std::size_t k = 0; k < places.size(); ++k)
                entries[places[k]] = same[k];
        }
    }
    for (std::size_t k = 0; k < entries.size(); ++k)
        m_recordIds[slots[k]] = entries[k].id;
}

// Counts the listed ids, including those whose records do not open.
int qenPartsDataDict::getCount() const
{
    assertReadEnabled();
    return static_cast<int>(m_recordIds.size());
}

int qenPartsDataDict::getLeveldataCount() const
{
    assertReadEnabled();
    return m_levelCount;
}

std::vector<AcDbObjectId> qenPartsDataDict::getRecordIds() const
{
    assertReadEnabled();
    return m_recordIds;
}

void qenPartsDataDict::removeRecordIds(const std::vector<AcDbObjectId>& ids)
{
    assertWriteEnabled();
    // Removes each occurrence of a given id, keeps the order of the rest and ignores ids that are
    // not in the list.
    m_recordIds.erase(std::remove_if(m_recordIds.begin(), m_recordIds.end(),
                                     [&](const AcDbObjectId& id) {
                                         return std::find(ids.begin(), ids.end(), id) != ids.end();
                                     }),
                      m_recordIds.end());
}

double qenPartsDataDict::minPressure() const { assertReadEnabled(); return m_minPn; }
double qenPartsDataDict::maxPressure() const { assertReadEnabled(); return m_maxPn; }

CString qenPartsDataDict::getStrId() const { assertReadEnabled(); return m_strId; }
CString qenPartsDataDict::getStrGroup1() const { assertReadEnabled(); return m_group1; }
CString qenPartsDataDict::getSelectionBmpName() const { assertReadEnabled(); return m_selectionBmp; }
CString qenPartsDataDict::getHerstellerKuerzel() const { assertReadEnabled(); return m_hstKzl; }
CString qenPartsDataDict::subTypeString() const { assertReadEnabled(); return m_subType; }
CString qenPartsDataDict::getMmdFile() const { assertReadEnabled(); return m_mmdFile; }

// The translation happens at each call; the members themselves are filed as they are, so a drawing
// does not take over the text that was shown.
CString qenPartsDataDict::getComboSelText() const { assertReadEnabled(); return dataText(m_name); }
CString qenPartsDataDict::getDescr() const { assertReadEnabled(); return dataText(m_descr); }
CString qenPartsDataDict::getWerkstoff() const { assertReadEnabled(); return dataText(m_werkstoff); }
CString qenPartsDataDict::getHerstellerName() const { assertReadEnabled(); return dataText(m_hstName); }
CString qenPartsDataDict::getStlFormat() const { assertReadEnabled(); return dataText(m_stlFormat); }
CString qenPartsDataDict::getLtextFormat() const { assertReadEnabled(); return dataText(m_ltextFormat); }
CString qenPartsDataDict::getPlFormat() const { assertReadEnabled(); return dataText(m_plFormat); }
CString qenPartsDataDict::getDimtextFormat() const { assertReadEnabled(); return dataText(m_dimtextFormat); }
CString qenPartsDataDict::getL1Format() const { assertReadEnabled(); return dataText(m_levelFormats[0]); }
CString qenPartsDataDict::getL2Format() const { assertReadEnabled(); return dataText(m_levelFormats[1]); }
CString qenPartsDataDict::getL3Format() const { assertReadEnabled(); return dataText(m_levelFormats[2]); }

int qenPartsDataDict::getDataCategory() const { assertReadEnabled(); return m_dataCategory; }
AcCmColor qenPartsDataDict::getMaterialColor() const { assertReadEnabled(); return m_materialColor; }
AcDbObjectId qenPartsDataDict::getMaterialId() const { assertReadEnabled(); return m_materialId; }

int qenPartsDataDict::fileVersion() const
{
    assertReadEnabled();
    return m_fileVersion;
}

// The reader has no field names to go by, only the position. Any change of order or type here must
// be made in dwgInFields too, under a new version.
Acad::ErrorStatus qenPartsDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    // Four parts share one string: the sub type, two fillers that the reader skips, and the data
    // category.
    CQenSubStr subType;
    subType.AddInit(kSubTypeSeparator);
    subType.Add(m_subType);
    subType.Add(0);
    subType.Add(CString());
    subType.Add(m_dataCategory);
    filer->writeString(subType.AddEnd().str());
    filer->writeInt32(static_cast<std::int32_t>(m_recordIds.size()));
    // Hard ownership makes the records go along when the dictionary is cloned or written to
    // another drawing.
    for (const AcDbObjectId& id : m_recordIds)
        filer->writeHardOwnershipId(id);
    filer->writeDouble(m_minPn);
    filer->writeDouble(m_maxPn);
    filer->writeInt32(m_levelCount);
    for (const CString& format : m_levelFormats)
        filer->writeString(format.str());
    for (const CString* text : {&m_strId, &m_name, &m_selectionBmp, &m_dimensionBmp, &m_descr, &m_stlFormat,
                                &m_plFormat, &m_werkstoff, &m_hstName, &m_hstKzl, &m_mmdFile})
        filer->writeString(text->str());
    // Fills a place in the sequence that dwgInFields reads and drops; without it the colour would
    // be read from the wrong position.
    filer->writeString(std::wstring());
    if ((es = m_materialColor.dwgOut(filer)) != Acad::eOk)
        return es;
    // A hard pointer keeps the material from being purged while the dictionary refers to it.
    filer->writeHardPointerId(m_materialId);
    filer->writeString(m_group1.str());
    filer->writeString(m_group2.str());
    filer->writeString(m_ltextFormat.str());
    filer->writeString(m_dimtextFormat.str());
    // The results of the single writes are not tested above; the filer keeps an error and reports
    // it here.
    return filer->filerStatus();
}

Acad::ErrorStatus qenPartsDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // Stored before the test, so fileVersion also reports a number that is refused below.
    m_fileVersion = version;
    // This answer makes the database keep the object as a proxy with its data instead of loading
    // fields in an unknown layout.
    if (version <= 0 || version > kCurrentVersion)
        return Acad::eMakeMeProxy;

    CString subType;
    if ((es = readText(filer, subType)) != Acad::eOk)
        return es;
    // Text without the separator is a plain sub type and is taken whole; m_dataCategory then keeps
    // its value.
    if (subType.Find(kSubTypeSeparator) >= 0) {
        CQenSubStr parts;
        parts.GetInit(subType, kSubTypeSeparator);
        CString ignored;
        int category = 0;
        // Emptied first because the result of the following Get is not tested; a missing part thus
        // leaves no earlier sub type behind.
        m_subType.Empty();
        parts.Get(m_subType);
        parts.Get(ignored);
        parts.Get(ignored);
        if (parts.Get(category))
            m_dataCategory = category;
    } else {
        m_subType = subType;
    }

    std::int32_t count = 0;
    if ((es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    // Refused before the list is cleared, so the earlier ids survive a negative count.
    if (count < 0)
        return Acad::eFilerError;
    m_recordIds.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        AcDbHardOwnershipId id;
        if ((es = filer->readHardOwnershipId(&id)) != Acad::eOk)
            return es;
        m_recordIds.push_back(id);
    }
    std::int32_t levelCount = 0;
    if ((es = filer->readDouble(&m_minPn)) != Acad::eOk || (es = filer->readDouble(&m_maxPn)) != Acad::eOk ||
        (es = filer->readInt32(&levelCount)) != Acad::eOk)
        return es;
    m_levelCount = levelCount;
    // The level formats stay as the dictionary's class made them.
    CString discarded;
    // The four texts must still be read to bring the filer to the next field.
    for (int i = 0; i < 4; ++i)
        if ((es = readText(filer, discarded)) != Acad::eOk)
            return es;
    for (CString* text : {&m_strId, &m_name, &m_selectionBmp, &m_dimensionBmp, &m_descr, &m_stlFormat, &m_plFormat,
                          &m_werkstoff, &m_hstName, &m_hstKzl, &m_mmdFile})
        if ((es = readText(filer, *text)) != Acad::eOk)
            return es;
    if ((es = readText(filer, discarded)) != Acad::eOk || (es = m_materialColor.dwgIn(filer)) != Acad::eOk)
        return es;
    AcDbHardPointerId material;
    if ((es = filer->readHardPointerId(&material)) != Acad::eOk)
        return es;
    m_materialId = material;
    // Version 1 data ends with the material id and version 2 adds the two groups, so reading on
    // without these tests would run past the object's data. Fields a version lacks keep their
    // present values.
    if (version >= kFirstVersionWithGroups &&
        ((es = readText(filer, m_group1)) != Acad::eOk || (es = readText(filer, m_group2)) != Acad::eOk))
        return es;
    if (version >= kFirstVersionWithTextFormats &&
        ((es = readText(filer, m_ltextFormat)) != Acad::eOk || (es = readText(filer, m_dimtextFormat)) != Acad::eOk))
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus qenPartsDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // The name is a literal, so objects of derived classes pass the same one; dxfInFields has to
    // use the same name and version.
    return qenDxfRecord::writeObject(*this, filer, L"qenPartsDataDict", kCurrentVersion);
}

Acad::ErrorStatus qenPartsDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return qenDxfRecord::readObject(*this, filer, L"qenPartsDataDict", kCurrentVersion, m_fileVersion);
}
