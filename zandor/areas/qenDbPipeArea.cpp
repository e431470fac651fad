/*
 * Keeps a heated area's laying parameters, two pipe point lists, four connections and screed body,
 * and files them to DWG. Pipe points are reached by list index 0 or 1, connections and circuit
 * lengths by slot 0 to 3. Most setters run beginEdit before they store a value, so the write check
 * and the changed flag come first. Transforming the area moves the contour, connections, pipes and
 * body together; stretching a database-resident area also lays the pipes anew. dwgInFields must
 * read in exactly the order dwgOutFields writes, with later versions' fields at the end.
 */
#include "zandor/areas/qenDbPipeArea.h"

#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenZandorText.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiDrawable.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbPipeArea, qenDbBaseArea, L"QENDBPIPEAREA", zandorAppDescription())

namespace {

constexpr const wchar_t* kClassName = L"qenDbPipeArea";
// getRohrPunkte returns a reference, so an index without a list needs an empty array that outlives
// the call.
const AcGePoint3dArray kNoPoints;

}  // namespace

// Length of the open path: the way from the last point back to the first is not counted. (0,0,0),
// (3,0,0), (3,4,0) gives 3 + 4 = 7; no point or a single one gives 0.
double qenDbPipeArea::pathLength(const AcGePoint3dArray& points)
{
    double sum = 0.0;
    for (int i = 1; i < points.length(); ++i)
        sum += points[i - 1].distanceTo(points[i]);
    return sum;
}

// Decides from the class known to the id, without opening the object. Derived classes count too; a
// null id or one without a class answers false.
bool qenDbPipeArea::isPipeArea(const AcDbObjectId& id)
{
    const AcRxClass* cls = id.isNull() ? nullptr : id.objectClass();
    return cls != nullptr && cls->isDerivedFrom(qenDbPipeArea::desc());
}

// The module-wide default connection variant of new areas, left by the last step of any area.
int g_zandorVorgabeVariante = 0;

qenDbPipeArea::qenDbPipeArea() : m_aktVariante(g_zandorVorgabeVariante)
{
    // The second pair mirrors the first: slots 0 and 3 are inlets with "VL", slots 1 and 2 outlets
    // with "RL". The slot number is also the position in the DWG record and among the stretch
    // points, so the order must stay.
    static const wchar_t* const usage[4] = {L"Eingang", L"Ausgang", L"Ausgang", L"Eingang"};
    static const wchar_t* const calc[4] = {L"VL", L"RL", L"RL", L"VL"};
    for (int k = 0; k < 4; ++k) {
        QenAnschluss& c = m_slots[k].con;
        c.setParent(this);
        c.setVerwendung(usage[k]);
        c.setBerechnungsTyp(calc[k]);
        c.setVerbindungsTyp(static_cast<eVerbindungsTyp>(27));
        c.setDn(15);
        c.setDurchmesser(12);
    }
    applyOccupation(false);
}

qenDbPipeArea::~qenDbPipeArea() = default;

int qenDbPipeArea::CurrentVersion() const { return kCurrentVersion; }
int qenDbPipeArea::BirthVersion() const { return kCurrentVersion; }
CString qenDbPipeArea::getName() const { return CString(); }

// Must run before a member changes, because assertWriteEnabled by default also records the
// object's old state for undo. Methods that check their arguments afterwards leave the changed
// flag set even when they refuse the call.
void qenDbPipeArea::beginEdit()
{
    assertWriteEnabled();
    setChanged();
}

// Starts from AcDbEntity's flags directly, passing over qenDbBaseArea.
std::uint32_t qenDbPipeArea::subSetAttributes(AcGiDrawableTraits* traits)
{
    return AcDbEntity::subSetAttributes(traits) | AcGiDrawable::kDrawableViewIndependentViewportDraw |
           AcGiDrawable::kDrawableRegenDraw;
}

// The flag is set for erasing and unerasing alike, and before the result of the base call is
// known.
Acad::ErrorStatus qenDbPipeArea::subErase(bool erasing)
{
    setChanged();
    return AcDbEntity::subErase(erasing);
}

// The plane argument is left untouched, so callers must look at the status before they use it.
Acad::ErrorStatus qenDbPipeArea::getPlane(AcGePlane& /*plane*/) const { return Acad::eNotApplicable; }

void qenDbPipeArea::getEcs(AcGeMatrix3d& retVal) const
{
    assertReadEnabled();
    const qenFlaecheMitPunkten& contour = getFlMp();
    AcGeVector3d x = AcGeVector3d::kXAxis;
    AcGeVector3d y = AcGeVector3d::kYAxis;
    // Only an area with a module length follows the contour's own axes; others keep the world X
    // and Y. The third axis is the cross product, so X = (0,1,0) and Y = (-1,0,0) give Z =
    // (0,0,1).
    if (m_laengeModul > 0.0) {
        x = contour.getXAxis().normal();
        y = contour.getYAxis().normal();
    }
    retVal.setCoordSystem(contour.getCenterPoint(true), x, y, x.crossProduct(y));
}

// Type and state ------------------------------------------------------------------------------

CString qenDbPipeArea::getStrHtTyp() const
{
    assertReadEnabled();
    return m_htTyp;
}

void qenDbPipeArea::setStrHtTyp(const CString& type)
{
    beginEdit();
    m_htTyp = type;
}

// The type tests know only the present codes. dwgInFields converts old ones, but setStrHtTyp
// stores its text as given, so "BA" set there would not count as "BF".
bool qenDbPipeArea::isBlindFlaeche() const { return m_htTyp == L"BF"; }
bool qenDbPipeArea::isDurchleitung() const { return m_htTyp == L"Z" || m_htTyp == L"ZD"; }
// For types "Z" and "ZD" the answer is true whatever the flag holds; clearing the flag has no
// effect on them.
bool qenDbPipeArea::istGeometrieEditierbar() const { return m_geometrieEditierbar || isDurchleitung(); }
void qenDbPipeArea::setGeometrieEditierbar(bool editable)
{
    beginEdit();
    m_geometrieEditierbar = editable;
}
bool qenDbPipeArea::istRohrverlegungEditierbar() const { return m_rohrverlegungEditierbar || isDurchleitung(); }
void qenDbPipeArea::setRohrverlegungEditierbar(bool editable)
{
    beginEdit();
    m_rohrverlegungEditierbar = editable;
}
bool qenDbPipeArea::istVerlegungFestgesetzt() const { return m_festgesetzt; }
void qenDbPipeArea::setVerlegungFestgesetzt(bool fixed)
{
    beginEdit();
    m_festgesetzt = fixed;
}
// A display state only: it is not written to the DWG record, and the changed flag stays as it is.
void qenDbPipeArea::showForEdit(bool show)
{
    assertWriteEnabled();
    m_showForEdit = show;
}

// Parameters ----------------------------------------------------------------------------------

enVerlegeMuster qenDbPipeArea::verlegeMuster() const { return m_muster; }
void qenDbPipeArea::setVerlegeMuster(enVerlegeMuster pattern)
{
    beginEdit();
    m_muster = pattern;
}

CString qenDbPipeArea::verlegeMusterKzl() const
{
    // Fixed laying hides the pattern: eMaeanderfoermig answers "M", but "F" once m_festgesetzt is
    // set.
    if (m_festgesetzt)
        return L"F";
    switch (m_muster) {
    case eOhneRohr: return L"OR";
    case eZuleitung: return L"D";
    case eSchneckenfoermig: return L"S";
    case eMaeanderfoermig: return L"M";
    case eDoppeltMaeanderfoermig: return L"DM";
    case eVerlegeMusterUndef: return L"";
    }
    // Reached by a number that matches none of the cases, which is possible because dwgInFields
    // casts the stored Int32 without a range check.
    return L"F";
}

double qenDbPipeArea::verlegeAbstand() const { return m_abstand; }
void qenDbPipeArea::setVerlegeAbstand(double spacing)
{
    beginEdit();
    m_abstand = spacing;
}
double qenDbPipeArea::verlegeWinkel() const { return m_winkel; }
void qenDbPipeArea::setVerlegeWinkel(double angle)
{
    beginEdit();
    m_winkel = angle;
}
bool qenDbPipeArea::clockwise() const { return m_clockwise; }
void qenDbPipeArea::setClockwise(bool clockwise)
{
    beginEdit();
    m_clockwise = clockwise;
}
bool qenDbPipeArea::schlaufe() const { return m_schlaufe; }
void qenDbPipeArea::setSchlaufe(bool loop)
{
    beginEdit();
    m_schlaufe = loop;
}
double qenDbPipeArea::estrichHoehe() const { return m_estrichHoehe; }
void qenDbPipeArea::setEstrichHoehe(double height)
{
    // An equal height returns before beginEdit, so it neither marks the area changed nor touches
    // the body.
    if (height == m_estrichHoehe)
        return;
    beginEdit();
    m_estrichHoehe = height;
    // Called for its effect on the body, after the new height is stored. subTransformBy and
    // subGetGeomExtents use m_estrich as it stands and do not ask for a new one.
    getEstrichKoerper();
}
double qenDbPipeArea::daemmungsHoehe() const { return m_daemmungsHoehe; }
void qenDbPipeArea::setDaemmungsHoehe(double height)
{
    beginEdit();
    m_daemmungsHoehe = height;
}
double qenDbPipeArea::rohrHoehe() const { return m_rohrHoehe; }
void qenDbPipeArea::setRohrHoehe(double height)
{
    beginEdit();
    m_rohrHoehe = height;
}
double qenDbPipeArea::rohrDurchmesser() const { return m_rohrDurchmesser; }
void qenDbPipeArea::setRohrDurchmesser(double diameter)
{
    beginEdit();
    m_rohrDurchmesser = diameter;
}
double qenDbPipeArea::laengeModul() const { return m_laengeModul; }
// A length above 0 also switches getEcs from the world axes to those of the contour.
void qenDbPipeArea::setLaengeModul(double length)
{
    beginEdit();
    m_laengeModul = length;
}
double qenDbPipeArea::breiteModul() const { return m_breiteModul; }
void qenDbPipeArea::setBreiteModul(double width)
{
    beginEdit();
    m_breiteModul = width;
}
CString qenDbPipeArea::getSystemKey() const
{
    assertReadEnabled();
    return m_systemKey;
}
void qenDbPipeArea::setSystemKey(const CString& key)
{
    if (key == m_systemKey)
        return;
    beginEdit();
    m_systemKey = key;
}
CString qenDbPipeArea::getSystemText() const
{
    assertReadEnabled();
    return m_systemText;
}
CString qenDbPipeArea::getRohrText() const
{
    assertReadEnabled();
    return m_rohrText;
}
AcDbObjectId qenDbPipeArea::getModulDisplayBtrId() const { return m_modulDisplayBtrId; }
void qenDbPipeArea::setModulDisplayBtrId(const AcDbObjectId& id)
{
    beginEdit();
    m_modulDisplayBtrId = id;
}
double qenDbPipeArea::getTemperatur(int index) const
{
    // Valid indices are 0 to 5. The 0.0 for others cannot be told from a stored temperature of 0.
    return index >= 0 && index < 6 ? m_temperaturen[static_cast<std::size_t>(index)] : 0.0;
}
double qenDbPipeArea::getRohrRauhigkeit() const { return m_rauhigkeit; }

// Pipe points ---------------------------------------------------------------------------------

AcGePoint3dArray* qenDbPipeArea::list(int index) { return index == 0 ? &m_rohr1 : index == 1 ? &m_rohr2 : nullptr; }

// Null for an index other than 0 and 1; callers test for it before they use the list.
const AcGePoint3dArray* qenDbPipeArea::list(int index) const
{
    return index == 0 ? &m_rohr1 : index == 1 ? &m_rohr2 : nullptr;
}

// The reference is to the member itself, so later edits show through it; copy the points if they
// must stay as they are.
const AcGePoint3dArray& qenDbPipeArea::getRohrPunkte(int index) const
{
    assertReadEnabled();
    const AcGePoint3dArray* points = list(index);
    return points != nullptr ? *points : kNoPoints;
}

AcGePoint3d qenDbPipeArea::getRohrPunkt(int index, int i) const
{
    assertReadEnabled();
    const AcGePoint3dArray* points = list(index);
    // The origin stands for a missing point, so check the index against the list length where a
    // real point may lie there.
    if (points == nullptr || i < 0 || i >= points->length())
        return AcGePoint3d::kOrigin;
    return (*points)[i];
}

int qenDbPipeArea::setRohrPunkte(int index, const AcGePoint3dArray& points)
{
    beginEdit();
    AcGePoint3dArray* target = list(index);
    // A list that is too long is refused whole and the old points stay. The answer is 1 for stored
    // and 0 for refused.
    if (target == nullptr || points.length() > kMaxPipePoints)
        return 0;
    // The caller may pass the reference it got from getRohrPunkte, which is the target itself.
    if (target != &points)
        *target = points;
    return 1;
}

int qenDbPipeArea::setRohrPunkt(int index, int i, const AcGePoint3d& point)
{
    beginEdit();
    AcGePoint3dArray* target = list(index);
    if (target == nullptr || i < 0 || i >= target->length())
        return 0;
    (*target)[i] = point;
    // A point moved by hand fixes the laying, and verlegeMusterKzl answers "F" from then on.
    // Replacing, inserting or removing points does not do this.
    m_festgesetzt = true;
    return 1;
}

void qenDbPipeArea::insertRohrPunkteAt(int index, int i, const AcGePoint3dArray& points)
{
    beginEdit();
    AcGePoint3dArray* target = list(index);
    // An index equal to the length appends. Points that would take the list beyond the limit are
    // refused together, so no part of them is inserted.
    if (target == nullptr || points.isEmpty() || i < 0 || i > target->length() ||
        target->length() + points.length() > kMaxPipePoints)
        return;
    // The source may be the target list itself and would then shift during the loop. Inserting A,
    // B at 1 into P, Q gives P, A, B, Q.
    const AcGePoint3dArray copy = points;
    for (int k = 0; k < copy.length(); ++k)
        target->insertAt(i + k, copy[k]);
}

void qenDbPipeArea::removeRohrPunkt(int index, int i)
{
    beginEdit();
    AcGePoint3dArray* target = list(index);
    if (target != nullptr && i >= 0 && i < target->length())
        target->removeAt(i);
}

void qenDbPipeArea::removeRohrPunkte(int index, int from, int to)
{
    beginEdit();
    AcGePoint3dArray* target = list(index);
    if (target == nullptr)
        return;
    const int count = target->length();
    // Both ends are inclusive and -1 means the last point: with 5 points, from 3 to -1 becomes 3
    // to 4 and leaves three. For an empty list the end stays -1 and the range check below returns.
    if (to == -1)
        to = count - 1;
    if (from < 0 || from >= count || to < 0 || to >= count || to < from)
        return;
    // Runs backwards so that the indices still to be removed do not shift.
    for (int k = to; k >= from; --k)
        target->removeAt(k);
}

void qenDbPipeArea::sucheRohrSegment(const AcGePoint3dArray& points, int list, const AcGePoint3d& point,
                                     double& best, int& index, int& bestList, AcGeLineSeg3d& segment,
                                     bool& lastWithin)
{
    // Continues a search whose state lies in the reference arguments, so several lists can share
    // one best result. A negative index means nothing found yet and accepts the first segment;
    // after that only a strictly smaller distance wins, which keeps the earlier segment on ties. A
    // list with fewer than two points changes nothing.
    for (int i = 0; i + 1 < points.length(); ++i) {
        const AcGeLineSeg3d s(points[i], points[i + 1]);
        const double distance = s.distanceTo(point);
        lastWithin = distance <= 1e-10;
        if (index < 0 || distance < best) {
            best = distance;
            index = i;
            bestList = list;
            segment = s;
        }
        // A point on the segment cannot be beaten in any useful way, so the search ends here; the
        // flag tells the caller to skip further lists.
        if (lastWithin)
            return;
    }
}

bool qenDbPipeArea::findRohrSegmentAt(const AcGePoint3d& point, AcGeLineSeg3d& segment, int& listIndex,
                                      int& index) const
{
    assertReadEnabled();
    // Without any segment both indices stay -1, the answer is false and segment is untouched.
    // Otherwise index is the start point of the segment found.
    index = -1;
    listIndex = -1;
    double best = 0.0;
    bool lastWithin = false;
    sucheRohrSegment(m_rohr1, 0, point, best, index, listIndex, segment, lastWithin);
    if (!lastWithin)
        sucheRohrSegment(m_rohr2, 1, point, best, index, listIndex, segment, lastWithin);
    return index >= 0;
}

double qenDbPipeArea::rohrLaenge() const
{
    // Up to four points in the first list count as no laid pipe, except in "Z" and "ZD" areas,
    // where a short path is a real length.
    if (!isDurchleitung() && m_rohr1.length() <= 4)
        return 0.0;
    // Scales from drawing units: with objZeinh() = 1 a path of 12000 gives 12.
    return pathLength(m_rohr1) / (objZeinh() * 1000.0);
}

// Unlike rohrLaenge, this has no minimum number of points.
double qenDbPipeArea::rohrLaenge2() const { return pathLength(m_rohr2) / (objZeinh() * 1000.0); }

double qenDbPipeArea::getKreisLaenge(int slot) const
{
    return slot >= 0 && slot < 4 ? m_kreisLaengen[static_cast<std::size_t>(slot)] : 0.0;
}

void qenDbPipeArea::setKreisLaenge(int slot, double length)
{
    // Stores without beginEdit, so the changed flag stays as it is; dwgOutFields does not write
    // these lengths. Other slots are ignored.
    if (slot >= 0 && slot < 4)
        m_kreisLaengen[static_cast<std::size_t>(slot)] = length;
}

// Geometry ------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbPipeArea::subTransformBy(const AcGeMatrix3d& xform)
{
    beginEdit();
    qenDbBaseArea::subTransformBy(xform);
    // Connections, pipe points and body hold their own coordinates beside the contour, so each
    // needs the same matrix or it would stay behind.
    for (Slot& slot : m_slots)
        slot.con.doTransformBy(xform);
    for (int i = 0; i < m_rohr1.length(); ++i)
        m_rohr1[i].transformBy(xform);
    for (int i = 0; i < m_rohr2.length(); ++i)
        m_rohr2[i].transformBy(xform);
    if (m_estrich)
        m_estrich->transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbPipeArea::subGetStretchPoints(AcGePoint3dArray& points) const
{
    qenDbBaseArea::subGetStretchPoints(points);
    // The connections follow the base area's points in slot order; subMoveStretchPointsAt relies
    // on this to turn an index back into a slot.
    for (const Slot& slot : m_slots)
        points.append(slot.con.getPosition());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbPipeArea::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    beginEdit();
    qenDbBaseArea::subMoveStretchPointsAt(indices, offset);
    const AcGeVector3d n = getFlMp().getNormal().normal();
    // Takes out the part along the contour normal, so connections stay in their plane: offset
    // (3,4,5) with normal (0,0,1) moves them by (3,4,0).
    const AcGeVector3d move = offset - n * offset.dotProduct(n);
    int points = getFlMp().getKonturPoints().length();
    for (const qenFlaecheMitPunkten* hole : getFlMp().getLoecher())
        points += hole->getKonturPoints().length();
    for (int k = 0; k < indices.length(); ++k) {
        // With a contour of 4 points and a hole of 4, index 9 is slot 1. Contour and hole indices
        // come out negative here; they were left to the base call above.
        const int slot = indices[k] - points;
        if (slot >= 0 && slot < 4)
            m_slots[static_cast<std::size_t>(slot)].con.setPosition(m_slots[static_cast<std::size_t>(slot)].con.getPosition() +
                                                                   move);
    }
    // An area outside a database, such as a temporary copy, only gets its points moved and keeps
    // its old pipes.
    if (database() != nullptr) {
        tryRepairAnschluesseOnKontur(false);
        recalcVerlegung(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, true);
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbPipeArea::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    AcDbExtents body;
    if (m_estrich && m_estrich->getGeomExtents(body) == Acad::eOk && !body.isEmpty()) {
        // A box with both corners at the origin is taken as unset. Left as it is, it would pull
        // the origin in: a body from (10,10,0) to (20,20,5) would give a box starting at (0,0,0).
        if (extents.minPoint() == AcGePoint3d::kOrigin && extents.maxPoint() == AcGePoint3d::kOrigin)
            extents = AcDbExtents();
        extents.addExt(body);
        extents.addPoint(m_slots[0].con.getPosition());
        return Acad::eOk;
    }
    return qenDbBaseArea::subGetGeomExtents(extents);
}

Acad::ErrorStatus qenDbPipeArea::subExplode(AcDbVoidPtrArray& entitySet) const
{
    assertReadEnabled();
    // Explodes in two stages: an area with a module block yields a copy without it, and exploding
    // that copy goes on to the base area's explode.
    if (m_modulDisplayBtrId.isNull())
        return qenDbBaseArea::subExplode(entitySet);
    auto* copy = static_cast<qenDbPipeArea*>(clone());
    if (copy == nullptr)
        return Acad::eNotApplicable;
    copy->m_modulDisplayBtrId = AcDbObjectId::kNull;
    // The copy is not database-resident; whoever receives the set takes it over.
    entitySet.append(copy);
    return Acad::eOk;
}

// Filing --------------------------------------------------------------------------------------

void qenDbPipeArea::replaceOldZoneType(CString& type, bool& bothPairs)
{
    // Old codes become present ones and others pass unchanged. Only "F" and "CA" ask for both
    // connection pairs: "CA" gives "Z" with true, "CAI" gives "ZD" with false.
    bothPairs = false;
    if (type == L"F" || type == L"CA") {
        type = L"Z";
        bothPairs = true;
    } else if (type == L"FI" || type == L"CAI") {
        type = L"ZD";
    } else if (type == L"O") {
        type = L"A";
    } else if (type == L"B" || type == L"P") {
        type = L"R";
    } else if (type == L"IB" || type == L"PI") {
        type = L"IR";
    } else if (type == L"BA" || type == L"SA") {
        type = L"BF";
    }
}

Acad::ErrorStatus qenDbPipeArea::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDbBaseArea::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // Writes the current version whatever version was read, so saving an older area upgrades its
    // record.
    filer->writeInt32(kCurrentVersion);
    filer->writeString(m_systemText);
    filer->writeString(m_systemKey);
    filer->writeString(m_rohrText);
    filer->writeString(m_htTyp);
    filer->writeBool(m_paar1);
    filer->writeBool(m_paar2);
    for (const Slot& slot : m_slots) {
        slot.con.writeDwgFields(filer);
        filer->writeInt32(slot.start);
        filer->writeInt32(slot.end);
        filer->writeDouble(slot.offset);
        // Keeps a place in the record; dwgInFields reads the vector into a local and drops it, as
        // it does with the empty handle below.
        filer->writeVector3d(AcGeVector3d(0, 0, 0));
    }
    filer->writeAcDbHandle(AcDbHandle());
    filer->writeInt32(m_muster);
    filer->writeDouble(m_abstand);
    filer->writeDouble(m_reserved1);
    filer->writeDouble(m_winkel);
    filer->writeBool(m_festgesetzt);
    filer->writeBool(m_clockwise);
    filer->writeBool(m_schlaufe);
    for (const AcGePoint3dArray* points : {&m_rohr1, &m_rohr2}) {
        // The count has 16 bits, so a list must not exceed 32767 points.
        filer->writeInt16(static_cast<std::int16_t>(points->length()));
        for (int i = 0; i < points->length(); ++i)
            filer->writePoint3d((*points)[i]);
    }
    filer->writeDouble(m_reserved2);
    filer->writeDouble(m_estrichHoehe);
    filer->writeDouble(m_daemmungsHoehe);
    filer->writeDouble(m_laengeModul);
    filer->writeDouble(m_breiteModul);
    filer->writeDouble(m_rohrHoehe);
    filer->writeDouble(m_rohrDurchmesser);
    for (double t : m_temperaturen)
        filer->writeDouble(t);
    for (double v : m_netzH)
        filer->writeDouble(v);
    for (double v : m_netzK)
        filer->writeDouble(v);
    filer->writeDouble(m_netzWert);
    filer->writeDouble(m_rauhigkeit);
    // From here on the fields belong to later versions: block id and the two edit flags to 2, the
    // two variant numbers to 3. A hard pointer also keeps the block from being purged.
    filer->writeHardPointerId(m_modulDisplayBtrId);
    filer->writeBool(m_geometrieEditierbar);
    filer->writeBool(m_rohrverlegungEditierbar);
    filer->writeInt32(m_anzVarianten);
    filer->writeInt32(m_aktVariante);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbPipeArea::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    setChanged();
    Acad::ErrorStatus es = qenDbBaseArea::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // With this status AutoCAD keeps the object as a proxy instead of loading a record this code
    // cannot interpret.
    if (version < 1 || version > kCurrentVersion)
        return Acad::eMakeMeProxy;
    m_version = version;
    m_systemText = qenZandorText::readString(filer);
    m_systemKey = qenZandorText::keyFromTree(qenZandorText::readString(filer));
    m_rohrText = qenZandorText::readString(filer);
    m_htTyp = qenZandorText::readString(filer);
    filer->readBool(&m_paar1);
    filer->readBool(&m_paar2);
    for (Slot& slot : m_slots) {
        slot.con.readDwgFields(filer);
        // Overrides the type from the record with the one the constructor sets.
        slot.con.setVerbindungsTyp(static_cast<eVerbindungsTyp>(27));
        filer->readInt32(&slot.start);
        filer->readInt32(&slot.end);
        filer->readDouble(&slot.offset);
        AcGeVector3d reserved;
        filer->readVector3d(&reserved);
    }
    AcDbHandle reservedHandle;
    filer->readAcDbHandle(&reservedHandle);
    std::int32_t pattern = 0;
    filer->readInt32(&pattern);
    m_muster = static_cast<enVerlegeMuster>(pattern);
    filer->readDouble(&m_abstand);
    filer->readDouble(&m_reserved1);
    filer->readDouble(&m_winkel);
    filer->readBool(&m_festgesetzt);
    filer->readBool(&m_clockwise);
    filer->readBool(&m_schlaufe);
    for (AcGePoint3dArray* points : {&m_rohr1, &m_rohr2}) {
        std::int16_t count = 0;
        filer->readInt16(&count);
        // The object may already hold points, for instance when undo reads into it again; without
        // this the new ones would be added to them.
        points->setLogicalLength(0);
        // The status check ends the loop at a read error, so a damaged count does not fill the
        // list with default points.
        for (int i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
            AcGePoint3d p;
            filer->readPoint3d(&p);
            points->append(p);
        }
    }
    filer->readDouble(&m_reserved2);
    filer->readDouble(&m_estrichHoehe);
    filer->readDouble(&m_daemmungsHoehe);
    filer->readDouble(&m_laengeModul);
    filer->readDouble(&m_breiteModul);
    filer->readDouble(&m_rohrHoehe);
    filer->readDouble(&m_rohrDurchmesser);
    for (double& t : m_temperaturen)
        filer->readDouble(&t);
    for (double& v : m_netzH)
        filer->readDouble(&v);
    for (double& v : m_netzK)
        filer->readDouble(&v);
    filer->readDouble(&m_netzWert);
    filer->readDouble(&m_rauhigkeit);
    m_firstLayoutPending = false;
    applyOccupation(false);
    // A version-1 record ends before these fields and the members keep their values; version 2
    // stops before the variant numbers.
    if (version >= 2) {
        AcDbHardPointerId block;
        filer->readHardPointerId(&block);
        m_modulDisplayBtrId = block;
        filer->readBool(&m_geometrieEditierbar);
        filer->readBool(&m_rohrverlegungEditierbar);
    }
    if (version >= 3) {
        filer->readInt32(&m_anzVarianten);
        filer->readInt32(&m_aktVariante);
    }
    bool bothPairs = false;
    // Converts after reading, so the type tests need only the present codes.
    replaceOldZoneType(m_htTyp, bothPairs);
    if (bothPairs)
        m_paar1 = m_paar2 = true;
    // Comes last because the contour, the screed height and the final zone type are known only
    // now.
    getEstrichKoerper();
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbPipeArea::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // Only the base area's fields, the class name and the version are handed over; pipes,
    // connections and parameters are not passed to the DXF record.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbBaseArea::dxfOutFields(f); }, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenDbPipeArea::dxfInFields(AcDbDxfFiler* filer)
{
    beginEdit();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbBaseArea::dxfInFields(f); }, kClassName, kCurrentVersion,
        version);
    // The version is taken over only from a level read without error; after a failure the old one
    // stays, though the changed flag is already set.
    if (es == Acad::eOk)
        m_version = version;
    return es;
}
