/*
 * Holds the data of one storey and carries it between the drawing database, DXF and a line of the
 * storey text file. Eight integers are filed in one fixed order, which both writers, both readers
 * and setFiledValues share, while the text line has its own order in lineFields. The absolute
 * levels are not filed: they are set from outside through setGeschossHoehen, and a successful read
 * marks them as not computed, so that they are worked out again on demand. Both readers collect
 * all values before they change any of the members declared for them here.
 */
#include "corvex/project/qenGeschossRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenRecordField.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenGeschossRecord, qenLayerPartsBaseRecord, L"QENGESCHOSSRECORD", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenGeschossRecord, qenLayerPartsBaseRecord, hCorvexInstance);

namespace {

// Handed to both writers and both readers, and returned by getCurrentVersion. A change in the
// filed values concerns all of these places together.
constexpr std::int32_t kCurrentVersion = 1;
// The DXF writer and reader pass the same name, so the two sides have to stay in step.
constexpr const wchar_t* kClassName = L"qenGeschossRecord";

// Bounds for the three entries of m_flags.
bool validIndex(int index) { return index >= 0 && index < 3; }

}  // namespace

qenGeschossRecord::qenGeschossRecord() = default;
qenGeschossRecord::~qenGeschossRecord() = default;

int qenGeschossRecord::getCurrentVersion() const { return kCurrentVersion; }
// Reading and writing go through the same field table, so the order in a line cannot differ
// between the two directions.
int qenGeschossRecord::setDataFromString(const CString& line) { return qenLayerPartLine::read(*this, lineFields(), line); }
int qenGeschossRecord::setDataToString(CString& line) const { return qenLayerPartLine::write(*this, lineFields(), line); }

// The order of the entries is the order in the text line and differs from the filed one: the first
// flag leads, the two texts follow, then the four measures, and the other two flags close the
// line. Moving an entry changes how existing storey files are read. The array is built once, on
// the first call.
const std::array<qenLayerPartLine::Field<qenGeschossRecord>, 9>& qenGeschossRecord::lineFields()
{
    using namespace qenLayerPartLine;
    using R = qenGeschossRecord;
    // The storey number is no field: it follows from the line's position.
    static const std::array<Field<R>, 9> fields{
        Field<R>{[](const R& r, CString& t) {
                     // The flags are reached directly, since getFlag and setFlag take an index and
                     // do not fit the getter and setter pairs that intField expects.
                     t.Format(L"%d", r.m_flags[0]);
                     return true;
                 },
                 [](R& r, const CString& t) { r.m_flags[0] = toInt(t); }},
        textField<R, &R::getBezeichnung, &R::setBezeichnung>(),
        textField<R, &R::getLayerkuerzel, &R::setLayerkuerzel>(),
        intField<R, &R::getHoehe, &R::setHoehe>(),
        intField<R, &R::getUkhbOffset, &R::setUkhbOffset>(),
        intField<R, &R::getOkabhTiefe, &R::setOkabhTiefe>(),
        intField<R, &R::getDeckenstaerke, &R::setDeckenstaerke>(),
        Field<R>{[](const R& r, CString& t) {
                     t.Format(L"%d", r.m_flags[1]);
                     return true;
                 },
                 [](R& r, const CString& t) { r.m_flags[1] = toInt(t); }},
        Field<R>{[](const R& r, CString& t) {
                     t.Format(L"%d", r.m_flags[2]);
                     return true;
                 },
                 [](R& r, const CString& t) { r.m_flags[2] = toInt(t); }},
    };
    return fields;
}

int qenGeschossRecord::getNummer() const { return qenRecordField::get(*this, m_nummer); }
void qenGeschossRecord::setNummer(int number) { qenRecordField::set(*this, m_nummer, number); }
int qenGeschossRecord::getHoehe() const { return qenRecordField::get(*this, m_hoehe); }
void qenGeschossRecord::setHoehe(int height) { qenRecordField::set(*this, m_hoehe, height); }
int qenGeschossRecord::getUkhbOffset() const { return qenRecordField::get(*this, m_ukhbOffset); }
void qenGeschossRecord::setUkhbOffset(int offset) { qenRecordField::set(*this, m_ukhbOffset, offset); }
int qenGeschossRecord::getOkabhTiefe() const { return qenRecordField::get(*this, m_okabhTiefe); }
void qenGeschossRecord::setOkabhTiefe(int depth) { qenRecordField::set(*this, m_okabhTiefe, depth); }
int qenGeschossRecord::getDeckenstaerke() const { return qenRecordField::get(*this, m_deckenstaerke); }
void qenGeschossRecord::setDeckenstaerke(int thickness) { qenRecordField::set(*this, m_deckenstaerke, thickness); }

int qenGeschossRecord::getFlag(int index) const
{
    assertReadEnabled();
    // An index outside 0 to 2 gives 0, which a caller cannot tell from a stored 0.
    return validIndex(index) ? m_flags[index] : 0;
}

void qenGeschossRecord::setFlag(int index, int flag)
{
    // Leaves before the write assertion, so a wrong index neither changes the record nor needs
    // write access.
    if (!validIndex(index))
        return;
    assertWriteEnabled();
    m_flags[index] = flag;
}

// Returns the stored levels whether or not they were ever computed; hasGeschossHoehen tells the
// two cases apart, and callers ask it first.
qenGeschossHoehen qenGeschossRecord::getGeschossHoehen() const { return qenRecordField::get(*this, m_levels); }

void qenGeschossRecord::setGeschossHoehen(const qenGeschossHoehen& levels)
{
    // Read access suffices although members change: the levels are derived and never filed, so
    // storing them needs no undo record and does not mark the drawing as modified.
    // updateGeschossHoehen depends on this, as it opens the storeys for read.
    assertReadEnabled();
    m_levels = levels;
    m_levelsComputed = true;
}

bool qenGeschossRecord::hasGeschossHoehen() const { return qenRecordField::get(*this, m_levelsComputed); }

// Assigns by position, so the indexes have to match the order in which dwgOutFields and
// dxfOutFields write. The caller has already asserted write access.
void qenGeschossRecord::setFiledValues(const FiledValues& values)
{
    m_nummer = values[0];
    m_hoehe = values[1];
    m_ukhbOffset = values[2];
    m_okabhTiefe = values[3];
    m_deckenstaerke = values[4];
    m_flags[0] = values[5];
    m_flags[1] = values[6];
    m_flags[2] = values[7];
}

Acad::ErrorStatus qenGeschossRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    // Comes before the storey's own values, just as dwgInLevel comes before them on reading.
    const Acad::ErrorStatus es = dwgOutLevel(filer, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    // The same order as in setFiledValues; a DWG file carries no names for these values, so a
    // swapped pair would be read back into the wrong members.
    for (const std::int32_t value : {m_nummer, m_hoehe, m_ukhbOffset, m_okabhTiefe, m_deckenstaerke,
                                     m_flags[0], m_flags[1], m_flags[2]})
        filer->writeInt32(value);
    // The single writes are not checked one by one; an error among them shows up in the filer's
    // status here.
    return filer->filerStatus();
}

Acad::ErrorStatus qenGeschossRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = dwgInLevel(filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    // Read into a local array first, so a failure halfway leaves the number, measures, flags and
    // file version as they were.
    FiledValues values{};
    for (std::int32_t& value : values) {
        if ((es = filer->readInt32(&value)) != Acad::eOk)
            return es;
    }
    m_fileVersion = version;
    setFiledValues(values);
    // The levels belong to the old values. Clearing the mark makes getGeschossHoehen of the
    // manager recompute them before they are used.
    m_levelsComputed = false;
    return Acad::eOk;
}

Acad::ErrorStatus qenGeschossRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = dxfOutLevel(filer, kClassName, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    // Number and flags go out as 16-bit values, the measures below as 32-bit ones, so a height
    // above 32767 mm is kept whole.
    if ((es = filer->writeInt16(AcDb::kDxfInt8, static_cast<std::int16_t>(m_nummer))) != Acad::eOk)
        return es;
    for (const std::int32_t value : {m_hoehe, m_ukhbOffset, m_okabhTiefe, m_deckenstaerke}) {
        if ((es = filer->writeInt32(AcDb::kDxfInt32, value)) != Acad::eOk)
            return es;
    }
    for (const std::int32_t flag : m_flags) {
        if ((es = filer->writeInt16(AcDb::kDxfInt8, static_cast<std::int16_t>(flag))) != Acad::eOk)
            return es;
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenGeschossRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = dxfInLevel(filer, kClassName, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    // One group code per value, in the order dxfOutFields writes them: the number, four measures,
    // three flags. A code changed on one side has to change on the other.
    constexpr short kCodes[8] = {AcDb::kDxfInt8,  AcDb::kDxfInt32, AcDb::kDxfInt32, AcDb::kDxfInt32,
                                 AcDb::kDxfInt32, AcDb::kDxfInt8,  AcDb::kDxfInt8,  AcDb::kDxfInt8};
    FiledValues values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Stops at the first value that cannot be read, before any of the members below are
        // assigned.
        if ((es = qenDxfRecord::readInt(filer, kCodes[i], values[i])) != Acad::eOk)
            return es;
    }
    m_fileVersion = version;
    setFiledValues(values);
    m_levelsComputed = false;
    return Acad::eOk;
}
