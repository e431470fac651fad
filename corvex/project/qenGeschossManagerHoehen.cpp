// The height operations of the storey table.
#include "corvex/project/qenGeschossManager.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/project/Geschosse.h"
#include "corvex/project/qenDrawingVars.h"
#include "corvex/project/qenGeschossRecord.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <halcore/CTranslationManager.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr const wchar_t* kUnitVar = L"ZEICHNUNGSEINHEIT";
constexpr const wchar_t* kGroundVar = L"ERDGESCHOSSHOEHE";
constexpr const wchar_t* kConstructionHeightVar = L"KONSTRUKTIONSHOEHE";
// Slack for comparing summed heights, so that a rounding error in the last digits does not push a
// height into the neighbouring storey.
constexpr double kEpsilon = 1e-10;

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// What the height operations read of a storey.
struct Storey {
    // Keeps the id, not an open record: each record is closed again while the list is built, so
    // the callers can reopen it later.
    AcDbObjectId id;
    int number = 0;
    // The sign marks the position: a negative height is a storey below ground, a positive one a
    // storey above it. Code that needs the extent of the storey takes magnitude() instead.
    int height = 0;
    int ukhb = 0;
    int okabh = 0;
    int slab = 0;

    int magnitude() const { return std::abs(height); }
};

// The storeys of the table in number order (table order among equal numbers).
std::vector<Storey> storeysOf(qenGeschossManager& manager, AcDbDatabase* db)
{
    std::vector<Storey> storeys;
    const AcDbObjectIdArray ids = manager.getRecordIds(db);
    for (int i = 0; i < ids.length(); ++i) {
        // A record that does not open is left out, so its height is missing from the sums built on
        // this list.
        qenGeschossRecord* record = nullptr;
        if (acdbOpenObject(record, ids[i], AcDb::kForRead) != Acad::eOk)
            continue;
        storeys.push_back({ids[i], record->getNummer(), record->getHoehe(), record->getUkhbOffset(),
                           record->getOkabhTiefe(), record->getDeckenstaerke()});
        record->close();
    }
    // Every sum below relies on this order from the bottom up, because the base of a storey
    // follows from its neighbours in the list.
    std::stable_sort(storeys.begin(), storeys.end(),
                     [](const Storey& a, const Storey& b) { return a.number < b.number; });
    return storeys;
}

// The first storey above ground (positive height); the count when there is none.
std::size_t groundFloor(const std::vector<Storey>& storeys)
{
    // A height of 0 is passed over like a negative one, so the result is the first storey with a
    // height above 0.
    std::size_t g = 0;
    while (g < storeys.size() && storeys[g].height <= 0)
        ++g;
    return g;
}

// Halves round upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2, whereas a plain cast
// would cut towards zero.
int nearest(double x) { return static_cast<int>(std::floor(x + 0.5)); }

CString translated(const wchar_t* key)
{
    return CTranslationManager::GetInstance()->GetDataText(key, pCorvexTranslation);
}

// Gives null for a value without a label, such as eBezugAuto, and the caller then appends no
// label.
const wchar_t* referenceLabelKey(int reference)
{
    switch (reference) {
    case eBezugOKRFB: return L"@Geschosstabelle@OKRFB";
    case eBezugUKHB: return L"@Geschosstabelle@UKHB";
    case eBezugOKABH: return L"@Geschosstabelle@OKABH";
    case eBezugUKD: return L"@Geschosstabelle@UKD";
    default: return nullptr;
    }
}

}  // namespace

void qenGeschossManager::updateGeschossHoehen(AcDbDatabase* db, QENTARVARS* vars)
{
    const qenDrawingVars drawing(db, vars);
    const double unit = drawing.getDouble(kUnitVar, eVarSaveDwgOrCfg, 1.0);
    // Converted to drawing units here, since the levels built on it add storey heights that are
    // multiplied by the unit as well.
    const double ground = drawing.getDouble(kGroundVar, eVarSaveDwgOrCfg, 0.0) * unit;
    const std::vector<Storey> storeys = storeysOf(*this, db);
    if (storeys.empty())
        return;
    // Starts at the bottom of the lowest storey by adding the leading negative heights to the
    // ground level. With ground 0, unit 1 and heights -2500 and 3000, base becomes -2500; the
    // first storey then ends at 0 and the second at 3000.
    double base = ground;
    for (std::size_t i = 0; i < storeys.size() && storeys[i].height * unit < 0; ++i)
        base += storeys[i].height * unit;
    for (const Storey& s : storeys) {
        // From here the extent counts without its sign, because base already lies at the bottom of
        // the storey. For height 3000, slab 200 and okabh 300, level2 lies 2500 and level3 2800
        // above base at unit 1.
        const double h = s.magnitude();
        qenGeschossHoehen levels;
        levels.base = base;
        levels.level1 = base + s.ukhb * unit;
        levels.level2 = base + (h - s.slab - s.okabh) * unit;
        levels.level3 = base + (h - s.slab) * unit;
        levels.top = base + h * unit;
        qenGeschossRecord* record = nullptr;
        // Opening for read is enough, since setGeschossHoehen asserts no more than read access.
        if (acdbOpenObject(record, s.id, AcDb::kForRead) == Acad::eOk) {
            record->setGeschossHoehen(levels);
            record->close();
        }
        // Moves on even when the record did not open, so the storeys above keep their levels.
        base = levels.top;
    }
}

bool qenGeschossManager::getGeschossHoehen(AcDbObjectId storeyId, qenGeschossHoehen& levels, QENTARVARS* vars)
{
    qenGeschossRecord* record = nullptr;
    if (acdbOpenObject(record, storeyId, AcDb::kForRead) != Acad::eOk)
        return false;
    if (!record->hasGeschossHoehen()) {
        // Never computed for what the record holds (a storey read from a drawing, say).
        record->close();
        // Updates the whole table, not just this storey, because its base depends on the heights
        // of the others.
        updateGeschossHoehen(storeyId.database(), vars);
        if (acdbOpenObject(record, storeyId, AcDb::kForRead) != Acad::eOk)
            return false;
    }
    levels = record->getGeschossHoehen();
    record->close();
    if (IsHalf3dDrawingMode(vars)) {
        // Copied first, because the loop sets levels.base itself to 0 in its first pass and the
        // other levels still need the old value.
        const double base = levels.base;
        for (double* level : {&levels.base, &levels.level1, &levels.level2, &levels.level3, &levels.top})
            *level -= base;
    }
    return true;
}

bool qenGeschossManager::getCurGeschossHoehen(qenGeschossHoehen& levels, bool divideByUnit)
{
    AcDbDatabase* db = workingDb();
    if (!getGeschossHoehen(getActSelection(db), levels))
        return false;
    if (divideByUnit) {
        const double unit = CorvexDbData::instance(db)->zeinh();
        // With a unit of 0 the levels stay undivided and the call still succeeds.
        if (unit != 0.0) {
            for (double* level : {&levels.base, &levels.level1, &levels.level2, &levels.level3, &levels.top})
                *level /= unit;
        }
    }
    return true;
}

// Searches outwards from the ground line: upwards through the storeys from groundFloor() on, or
// downwards through those before it. Then d is the height of z above the floor of the storey
// found, and the offset is derived from it. Without storeys the result is null, and reference and
// offset keep their values.
AcDbObjectId qenGeschossManager::getGeschossDatenFromAbsolut(double z, double ground, int& reference, int& offset,
                                                             AcDbDatabase* db)
{
    const std::vector<Storey> storeys = storeysOf(*this, db);
    if (storeys.empty())
        return AcDbObjectId::kNull;
    double d = z - ground;
    const std::size_t g = groundFloor(storeys);
    std::size_t found = 0;
    // A height up to 0.1 below the ground line still counts as ground floor.
    if (d >= 0 || std::fabs(d) <= 0.1) {
        double sum = 0.0;
        // Stays the top storey when z lies above them all.
        found = storeys.size() - 1;
        for (std::size_t i = g; i < storeys.size(); ++i) {
            // The upper limit is exclusive: with heights 3000 and 2800, d = 3000 fails for the
            // first storey and belongs to the second, at 0 above its floor.
            if (storeys[i].magnitude() + sum - d > kEpsilon) {
                found = i;
                break;
            }
            // The height of the last storey is not added, so a z above the building is measured
            // from the floor of the top storey: for 3000 and 2800, d = 7000 becomes 4000.
            if (i + 1 < storeys.size())
                sum += storeys[i].height;
        }
        d -= sum;
    } else if (g > 0) {
        double acc = 0.0;
        bool matched = false;
        // Runs from the storey just below ground down to index 0; the decrement inside the
        // condition keeps the unsigned index from wrapping.
        for (std::size_t i = g; i-- > 0;) {
            const double h = storeys[i].height;
            if (h + acc < d || std::fabs(h + acc - d) <= kEpsilon) {
                found = i;
                // Turns the depth below ground into a height above the storey's floor. With
                // heights -2500 and -3000 from the bottom, d = -4000 passes the upper one (acc =
                // -3000) and gives 2500 - (4000 - 3000) = 1500 in the lower one.
                d = std::fabs(h) - (std::fabs(d) - std::fabs(acc));
                matched = true;
                break;
            }
            acc += h;
        }
        // Below the lowest floor, d becomes negative, measured from that floor: -6000 with acc =
        // -5500 gives -500.
        if (!matched) {
            found = 0;
            d -= acc;
        }
    }
    const Storey& s = storeys[found];
    const double clear = s.magnitude() - s.slab;
    switch (reference) {
    case eBezugOKRFB: offset = nearest(d); break;
    case eBezugUKHB: offset = nearest(d) - std::abs(s.ukhb); break;
    case eBezugUKD: offset = nearest(d - clear); break;
    default:
        // In the upper half of the clear height, up to the storey's top, the offset refers to UKD,
        // otherwise to OKRFB. With height 3000 and slab 200, d = 2600 gives UKD and -200, while d
        // = 1000 gives OKRFB and 1000.
        if (d > clear / 2 && d < s.magnitude()) {
            reference = eBezugUKD;
            offset = nearest(d - clear);
        } else {
            reference = eBezugOKRFB;
            offset = nearest(d);
        }
        break;
    }
    return s.id;
}

AcDbObjectId qenGeschossManager::getGeschossDatenFromAbsolut(double z, AcDbDatabase* db, QENTARVARS* vars)
{
    const double ground = qenDrawingVars(db, vars).getDouble(kGroundVar, eVarSaveDwgOrCfg, 0.0);
    int reference = eBezugOKRFB;
    int offset = 0;
    return getGeschossDatenFromAbsolut(z, ground, reference, offset, db);
}

AcDbObjectId qenGeschossManager::setGeschossDatenFromAbsolut(double z, double ground, bool automatic)
{
    AcDbDatabase* db = workingDb();
    int reference = automatic ? eBezugAuto : Geschosse::GetActualHeightRef();
    int offset = 0;
    const AcDbObjectId id = getGeschossDatenFromAbsolut(z, ground, reference, offset, db);
    // The selection first: reference and offset change only with it.
    if (id.isNull() || !setActSelection(id, db))
        return AcDbObjectId::kNull;
    Geschosse::SetActualHeightRef(reference);
    Geschosse::SetActualHeightOffset(offset);
    return id;
}

CString qenGeschossManager::getHoehenString(double z, eGeschossStringFormat format, eGeschossStringBezug reference)
{
    AcDbDatabase* db = workingDb();
    const double ground = qenDrawingVars(db).getDouble(kGroundVar, eVarSaveDwgOrCfg, 0.0);
    int resolved = reference;
    int offset = 0;
    const AcDbObjectId id = getGeschossDatenFromAbsolut(z, ground, resolved, offset, db);
    if (id.isNull())
        return CString();
    CString text;
    if (format == eFormatBlank || format == eFormatComma) {
        const CString designation = getBezeichnung(id);
        // A designation of more than five characters is replaced by the getLayerkuerzel() text to
        // keep the label short.
        text = designation.GetLength() > 5 ? getLayerkuerzel(id) : designation;
        text += format == eFormatComma ? L"," : L" ";
    }
    if (format == eFormatBlank || format == eFormatComma || format == eFormatBezug) {
        // Uses the resolved reference, which is the one the offset was measured from; a request
        // for eBezugOKABH therefore shows OKRFB or UKD.
        if (const wchar_t* key = referenceLabelKey(resolved))
            text += translated(key);
    }
    // An offset of 0 adds nothing, so eFormatOffset then yields an empty text. That format also
    // drops the plus sign.
    if (offset > 0)
        text.AppendFormat(format == eFormatOffset ? L"%d" : L"+%d", offset);
    else if (offset < 0)
        text.AppendFormat(L"-%d", -offset);
    return text;
}

double qenGeschossManager::calcAndSetKonstruktionshoehe(AcDbObjectId storeyId, double ground, double offset)
{
    AcDbDatabase* db = workingDb();
    if (db == nullptr)
        return 0.0;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return 0.0;
    const bool hasTable = nod->has(dictName());
    nod->close();
    if (!hasTable)
        return 0.0;
    // Where the 2.5D mode is not allowed, the drawing counts as full 3D. Outside full 3D, the
    // storey sums and the ground height are left out and the value is relative to the storey's
    // floor.
    const bool full3d = Is25dModeAllowed() ? IsFull3dDrawingMode() : true;
    const std::vector<Storey> storeys = storeysOf(*this, db);
    const auto it = std::find_if(storeys.begin(), storeys.end(), [&](const Storey& s) { return s.id == storeyId; });
    double value = 0.0;
    if (storeys.empty() || it == storeys.end()) {
        // A storey that is not in the table still gives a value, and it is stored like the others.
        value = (full3d ? ground : 0.0) + offset;
    } else {
        const std::size_t k = static_cast<std::size_t>(it - storeys.begin());
        const Storey& s = *it;
        if (s.height < 0) {
            // Adds this storey and the negative ones directly above it, which leads from the
            // ground line down to its floor: heights -2500 and -3000 give -5500 for the lower one.
            for (std::size_t i = k; full3d && i < storeys.size() && storeys[i].height < 0; ++i)
                value += storeys[i].height;
        } else {
            const std::size_t g = groundFloor(storeys);
            // Adds the storeys between the ground line and this one, without its own height: for
            // 3000 and 2800, the second starts at 3000.
            for (std::size_t i = g; full3d && i < k; ++i)
                value += storeys[i].height;
        }
        switch (Geschosse::GetActualHeightRef()) {
        case eBezugUKHB: value += s.ukhb; break;
        case eBezugOKABH: value += s.magnitude() - s.slab - s.okabh; break;
        case eBezugUKD: value += s.magnitude() - s.slab; break;
        // OKRFB is the storey's floor itself, so nothing is added.
        default: break;
        }
        if (full3d)
            value += ground;
        value += offset;
    }
    qenDrawingVars(db).set(kConstructionHeightVar, value, eVarSaveDwgOrCfg);
    return value;
}
