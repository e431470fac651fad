#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include "tressa/app/TressaModule.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbCabletrayDataDictRecord, qenPartsDataDictRecord, L"QENDBCABLETRAYDATADICTRECORD",
                          tressaAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbCabletrayDataDict, qenPartsDataDict, L"QENDBCABLETRAYDATADICT", tressaAppDescription())

namespace {

using qenFieldTable::Filed;
using R = qenDbCabletrayDataDictRecord;

constexpr const wchar_t* kVariabel = L"KabelKanalVariabel";
constexpr const wchar_t* kFix = L"KabelKanalFix";
// Grids longer than this offer their limits only.
constexpr double kMaxGridValues = 1.0e6;

enum : int {
    kFixField, kZahlenwert, kZusatzwertFix, kSchusslaenge, kBreiteMin, kWertA, kBreiteMax, kZusatzwert1,
    kBreiteSchritt, kZusatzwert2, kMitTrennsteg, kStyle, kSprossenAbstand, kSprossenBreite, kText,
};

// Values of a catalogue line in order; a missing value reads as 0 or empty.
class LeafValues {
public:
    explicit LeafValues(CLeaf* leaf) : m_leaf(leaf) {}
    CString text()
    {
        CString v;
        take(v);
        return v;
    }
    double number()
    {
        CString v;
        take(v);
        return std::wcstod(v.GetString(), nullptr);
    }
    std::int32_t whole() { return static_cast<std::int32_t>(std::wcstol(text().GetString(), nullptr, 10)); }

private:
    void take(CString& v)
    {
        if (m_leaf == nullptr)
            return;
        if (m_first)
            m_leaf->GetFirstValue(v);
        else
            m_leaf->GetNextValue(v);
        m_first = false;
    }
    CLeaf* m_leaf;
    bool m_first = true;
};

// Divider, style and rungs: the end of every level-1 line.
void readTail(R& r, LeafValues& values)
{
    r.mitTrennsteg = values.whole();
    r.style = values.whole();
    r.sprossenAbstand = values.number();
    r.sprossenBreite = values.number();
}

CString formatted(double value)
{
    CString text;
    text.Format(L"%.0f", value);
    return text;
}

template <class Visit>
void eachRecord(const qenPartsDataDict& dict, Visit&& visit)
{
    for (const AcDbObjectId& id : dict.getRecordIds()) {
        AcDbObjectPointer<R> record(id, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk)
            visit(id, *record);
    }
}

}  // namespace

// ---- record -------------------------------------------------------------------------------------

const qenFieldTable::Table& qenDbCabletrayDataDictRecord::fieldTable()
{
    static const qenFieldTable::Table table{
        {QEN_FIELD(R, fix, 0), QEN_FIELD(R, zahlenwert, DBL_MAX), QEN_FIELD(R, zusatzwertFix, DBL_MAX),
         QEN_FIELD(R, schusslaenge, DBL_MAX), QEN_FIELD(R, breiteMin, DBL_MAX), QEN_FIELD(R, wertA, DBL_MAX),
         QEN_FIELD(R, breiteMax, DBL_MAX), QEN_FIELD(R, zusatzwert1, DBL_MAX), QEN_FIELD(R, breiteSchritt, DBL_MAX),
         QEN_FIELD(R, zusatzwert2, DBL_MAX), QEN_FIELD(R, mitTrennsteg, 0), QEN_FIELD(R, style, 0),
         QEN_FIELD(R, sprossenAbstand, DBL_MAX), QEN_FIELD(R, sprossenBreite, DBL_MAX), QEN_FIELD(R, text, 0)},
        {{kVersion,
          {{kFixField, Filed::Bool}, {kZahlenwert, Filed::Double}, {kZusatzwertFix, Filed::Double},
           {kSchusslaenge, Filed::Double}, {kBreiteMin, Filed::Double}, {kWertA, Filed::Double},
           {kBreiteMax, Filed::Double}, {kZusatzwert1, Filed::Double}, {kBreiteSchritt, Filed::Double},
           {kZusatzwert2, Filed::Double}, {kMitTrennsteg, Filed::Bool}, {kStyle, Filed::Int8},
           {kSprossenAbstand, Filed::Double}, {kSprossenBreite, Filed::Double}, {kText, Filed::Text}}}}};
    return table;
}

qenDbCabletrayDataDictRecord::qenDbCabletrayDataDictRecord() { qenFieldTable::setDefaults(*this, fieldTable()); }
qenDbCabletrayDataDictRecord::~qenDbCabletrayDataDictRecord() = default;

bool qenDbCabletrayDataDictRecord::setLevel1FromLeaf(CLeaf* leaf, const CString& dataTypeName, const CString&,
                                                     qenPartsDataDict*, CStringList&)
{
    assertWriteEnabled();
    LeafValues values(leaf);
    if (dataTypeName == kVariabel) {
        fix = false;
        setRecordText(values.text());
        zahlenwert = values.number();
        schusslaenge = values.number();
        breiteMin = values.number();
        wertA = values.number();
        breiteMax = values.number();
        zusatzwert1 = values.number();
        breiteSchritt = values.number();
        zusatzwert2 = values.number();
        readTail(*this, values);
    } else if (dataTypeName == kFix) {
        fix = true;
        setLevelValue(1, values.number());
        zahlenwert = values.number();
        zusatzwertFix = values.number();
        schusslaenge = values.number();
        readTail(*this, values);
    }
    return qenFieldTable::fitsCurrent(*this, fieldTable(), getRecordText());
}

bool qenDbCabletrayDataDictRecord::setLevel2FromLeaf(CLeaf* leaf, const CString& dataTypeName, const CString&,
                                                     qenPartsDataDict*, CStringList&)
{
    if (dataTypeName != kFix)
        return false;
    assertWriteEnabled();
    LeafValues values(leaf);
    setRecordText(values.text());
    setLevelValue(2, values.number());
    text = values.text();
    return qenFieldTable::fitsCurrent(*this, fieldTable(), getRecordText());
}

CString qenDbCabletrayDataDictRecord::getStlText()
{
    CString format, descr;
    AcDbObjectPointer<qenPartsDataDict> dict(ownerId(), AcDb::kForRead);
    if (dict.openStatus() == Acad::eOk) {
        format = dict->getStlFormat();
        descr = dict->getDescr();
    }
    if (format.IsEmpty()) {
        // The format's placeholders in order: the description, then the two dimensions.
        CString result = tressaTranslate(L"@Kurztext-Format@%s\n%.0fx%.0f");
        const int at = result.Find(L"%s");
        if (at >= 0)
            result = result.Left(at) + descr + result.Mid(at + 2);
        for (const double value : {breiteMin, wertA}) {
            const int number = result.Find(L"%.0f");
            if (number >= 0)
                result = result.Left(number) + formatted(value) + result.Mid(number + 4);
        }
        return result;
    }
    format.Replace(L"<ArtNr>", getRecordText());
    format.Replace(L"<b>", formatted(breiteMin));
    format.Replace(L"<a>", formatted(wertA));
    return format;
}

std::vector<double> qenDbCabletrayDataDictRecord::widthGrid() const
{
    std::vector<double> grid;
    if (breiteMin == DBL_MAX || breiteMax == DBL_MAX || breiteMax < breiteMin)
        return grid;
    if (breiteSchritt > 0.0 && breiteSchritt != DBL_MAX && (breiteMax - breiteMin) / breiteSchritt < kMaxGridValues) {
        const double tolerance = breiteSchritt * 1e-9;
        for (int i = 0;; ++i) {
            const double value = breiteMin + i * breiteSchritt;
            if (value > breiteMax + tolerance)
                break;
            grid.push_back(value);
        }
        return grid;
    }
    grid.push_back(breiteMin);
    if (breiteMax != breiteMin)
        grid.push_back(breiteMax);
    return grid;
}

bool qenDbCabletrayDataDictRecord::rangeHolds(double w) const
{
    if (breiteMin == DBL_MAX || breiteMax == DBL_MAX)
        return false;
    const double half = breiteSchritt > 0.0 && breiteSchritt != DBL_MAX ? breiteSchritt / 2.0 : 0.0;
    return w >= breiteMin - half && w <= breiteMax + half;
}

double qenDbCabletrayDataDictRecord::roundOnGrid(double w) const
{
    if (breiteMin == DBL_MAX || breiteMax == DBL_MAX || breiteMax < breiteMin)
        return w;
    if (!(breiteSchritt > 0.0 && breiteSchritt != DBL_MAX && (breiteMax - breiteMin) / breiteSchritt < kMaxGridValues))
        return w <= breiteMin ? breiteMin : (w < breiteMax ? breiteMin : breiteMax);
    if (!(w > breiteMin))
        return breiteMin;
    // The values are breiteMin + i * step, as the grid builds them.
    const double tolerance = breiteSchritt * 1e-9;
    const auto value = [&](long long i) { return breiteMin + static_cast<double>(i) * breiteSchritt; };
    long long last = static_cast<long long>(std::floor((breiteMax - breiteMin) / breiteSchritt));
    while (value(last + 1) <= breiteMax + tolerance)
        ++last;
    while (last > 0 && value(last) > breiteMax + tolerance)
        --last;
    if (w >= value(last))
        return value(last);
    long long k = std::clamp(static_cast<long long>(std::floor((w - breiteMin) / breiteSchritt)), 0LL, last);
    while (k > 0 && value(k) > w)
        --k;
    while (k < last && value(k + 1) <= w)
        ++k;
    return value(k);
}

Acad::ErrorStatus qenDbCabletrayDataDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    if (const Acad::ErrorStatus es = qenPartsDataDictRecord::dwgOutFields(filer); es != Acad::eOk)
        return es;
    return qenFieldTable::writeCurrent(*this, filer, fieldTable());
}

Acad::ErrorStatus qenDbCabletrayDataDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    if (const Acad::ErrorStatus es = qenPartsDataDictRecord::dwgInFields(filer); es != Acad::eOk)
        return es;
    return qenFieldTable::readVersioned(*this, filer, fieldTable(), version);
}

Acad::ErrorStatus qenDbCabletrayDataDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenPartsDataDictRecord::dxfOutFields(f); },
        L"qenDbCabletrayDataDictRecord", kVersion);
}

Acad::ErrorStatus qenDbCabletrayDataDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    return qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenPartsDataDictRecord::dxfInFields(f); },
        L"qenDbCabletrayDataDictRecord", kVersion, version);
}

// ---- dictionary ---------------------------------------------------------------------------------

qenDbCabletrayDataDict::qenDbCabletrayDataDict() : m_gewicht(DBL_MAX) {}
qenDbCabletrayDataDict::~qenDbCabletrayDataDict() = default;

qenPartsDataDictRecord* qenDbCabletrayDataDict::createRecord() { return new qenDbCabletrayDataDictRecord(); }

CString qenDbCabletrayDataDict::getSetGroupName() { return L"KabelKanal"; }

int qenDbCabletrayDataDict::setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                                         const CString& filePath)
{
    assertWriteEnabled();
    m_levelCount = dataTypeName == kVariabel ? 1 : 2;
    if (dataNode != nullptr) {
        if (const CLeaf* weight = dataNode->FindLeaf(L"Gewicht"))
            m_gewicht = std::wcstod(weight->GetOnlyValue(L':').GetString(), nullptr);
    }
    return qenPartsDataDict::setFromNodes(setRoot, refNode, dataNode, dataTypeName, filePath);
}

AcDbObjectId qenDbCabletrayDataDict::find(const double& needle, const double& start) const
{
    const double size = std::max(needle, start);
    AcDbObjectId found;
    eachRecord(*this, [&](const AcDbObjectId& id, const R& r) {
        if (!found.isNull())
            return;
        const bool matches =
            r.fix ? r.breiteMin == needle && r.wertA == start : r.breiteMin <= size && size <= r.breiteMax;
        if (matches)
            found = id;
    });
    return found;
}

AcDbObjectId qenDbCabletrayDataDict::getAt(const double& a, const double& b) const
{
    AcDbObjectId id;
    getClosestBreite(std::max(a, b), id);
    return id;
}

double qenDbCabletrayDataDict::getClosestBreite(const double& w, AcDbObjectId& id) const
{
    std::vector<double> list;
    bool startsVariable = false;
    {
        AcDbObjectPointer<R> start(id, AcDb::kForRead);
        if (start.openStatus() == Acad::eOk && !start->fix) {
            startsVariable = true;
            // The record's own grid: rounded without building it.
            if (start->rangeHolds(w) && start->breiteMax >= start->breiteMin)
                return start->roundOnGrid(w);
        }
    }
    if (startsVariable && list.empty()) {
        eachRecord(*this, [&](const AcDbObjectId& recordId, const R& r) {
            if (r.fix || !r.rangeHolds(w))
                return;
            const std::vector<double> grid = r.widthGrid();
            list.insert(list.end(), grid.begin(), grid.end());
            id = recordId;
        });
    }
    if (!list.empty()) {
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (list[i] < w && w < list[i + 1])
                return list[i];
        }
        if (std::find(list.begin(), list.end(), w) != list.end())
            return w;
        return w < list.front() ? list.front() : list.back();
    }
    // Every record offers its width (variable ones their grid when their range holds w).
    double best = 0.0;
    double bestDistance = DBL_MAX;
    AcDbObjectId bestId;
    bool sawVariable = false;
    double lastMin = DBL_MAX, lastMax = DBL_MAX;
    eachRecord(*this, [&](const AcDbObjectId& recordId, const R& r) {
        const auto offer = [&](double value) {
            const double distance = std::fabs(value - w);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = value;
                bestId = recordId;
            }
        };
        if (r.fix) {
            offer(r.breite());
            return;
        }
        sawVariable = true;
        lastMin = r.breiteMin;
        lastMax = r.breiteMax;
        if (r.rangeHolds(w))
            for (const double value : r.widthGrid())
                offer(value);
    });
    if (!bestId.isNull()) {
        id = bestId;
        return best;
    }
    if (id.isNull() || !sawVariable)
        return w;
    return lastMin > w ? lastMin : lastMax;
}

double qenDbCabletrayDataDict::getClosestHoehe(const double& h, double& breite, AcDbObjectId& id) const
{
    double best = h;
    double bestDistance = DBL_MAX;
    eachRecord(*this, [&](const AcDbObjectId& recordId, const R& r) {
        const double distance = std::fabs(r.hoehe() - h);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = r.hoehe();
            breite = r.breite();
            id = recordId;
        }
    });
    return best;
}

Acad::ErrorStatus qenDbCabletrayDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    if (const Acad::ErrorStatus es = qenPartsDataDict::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    filer->writeDouble(m_gewicht);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbCabletrayDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    if (const Acad::ErrorStatus es = qenPartsDataDict::dwgInFields(filer); es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if (const Acad::ErrorStatus es = filer->readInt32(&version); es != Acad::eOk)
        return es;
    if (version != kVersion)
        return Acad::eMakeMeProxy;
    m_version = version;
    double weight = DBL_MAX;
    if (const Acad::ErrorStatus es = filer->readDouble(&weight); es != Acad::eOk)
        return es;
    m_gewicht = weight;
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbCabletrayDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenPartsDataDict::dxfOutFields(f); }, L"qenDbCabletrayDataDict",
        kVersion);
}

Acad::ErrorStatus qenDbCabletrayDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    return qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenPartsDataDict::dxfInFields(f); }, L"qenDbCabletrayDataDict",
        kVersion, m_version);
}
