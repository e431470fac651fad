// The cable-tray part: its lists of ends and cut-outs, parameters, simple queries and texts.
#include "tressa/tray/qenDbCableTray.h"

#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include "tressa/app/TressaModule.h"

#include <acad/AcDbObjectPointer.h>

#include <cfloat>
#include <cmath>

// ---- type, style, parameters ------------------------------------------------------------------

void qenDbCableTray::setBauteilTyp(elektroBauteilTyp typ)
{
    // The kind is derived from the type, with the present kind passed in, so the two are set
    // together. resizeParameters() chooses by kind, whereas the texts and getAnlaengung() choose
    // by type.
    m_bauteilTyp = typ;
    m_bauteilArt = elektroBauteilArtOf(typ, m_bauteilArt);
}

void qenDbCableTray::setBauteilStyle(elektroBauteilStyle style)
{
    assertWriteEnabled();
    setChanged();
    m_bauteilStyle = style;
    m_graphicsDirty = true;
}

Acad::ErrorStatus qenDbCableTray::setParameterDouble(int index, double value)
{
    // The index is checked first, so a rejected call does not mark the part as changed. An
    // accepted one writes the array alone: the points that updateGeometry() derives from
    // parameters 0, 6 and 10 to 15 keep their old values until it runs again.
    if (index < 0 || index >= kDoubleParameters)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    setChanged();
    m_parameterDouble[static_cast<std::size_t>(index)] = value;
    return Acad::eOk;
}

Acad::ErrorStatus qenDbCableTray::setParameterInt(int index, int value)
{
    if (index < 0 || index >= kIntParameters)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    setChanged();
    m_parameterInt[static_cast<std::size_t>(index)] = value;
    return Acad::eOk;
}

double qenDbCableTray::getParameterDouble(int index) const
{
    assertReadEnabled();
    // An index out of range reads as 0.0, which a caller cannot tell from a stored zero.
    return index >= 0 && index < kDoubleParameters ? m_parameterDouble[static_cast<std::size_t>(index)] : 0.0;
}

int qenDbCableTray::getParameterInt(int index) const
{
    assertReadEnabled();
    return index >= 0 && index < kIntParameters ? m_parameterInt[static_cast<std::size_t>(index)] : 0;
}

void qenDbCableTray::setIndexOpenSide(char side)
{
    assertWriteEnabled();
    setChanged();
    m_indexOpenSide = side;
}

void qenDbCableTray::setHasDeckel(bool deckel)
{
    assertWriteEnabled();
    setChanged();
    m_hasDeckel = deckel;
}

// The two arguments are independent: recomputing the geometry neither sets nor clears the dirty
// flag, so a caller can ask for either one alone.
void qenDbCableTray::setGraphicsDirty(bool dirty, bool recompute)
{
    m_graphicsDirty = dirty;
    if (recompute)
        updateGeometry();
}

// Gives the open side as counted from direction v instead of from the Y axis of the given end. The
// index runs over ends and cut-outs alike; when there is no such end, or v matches none of its
// four directions, the stored side is returned unchanged.
int qenDbCableTray::getIndexOpenSide(int index, const AcGeVector3d& v) const
{
    const QenAnschluss* end = getAnschluss(index);
    if (end == nullptr)
        return m_indexOpenSide;
    const AcGeVector3d directions[4] = {end->getYVec(), end->getXVec(), -end->getYVec(), -end->getXVec()};
    for (int k = 0; k < 4; ++k) {
        // The remainder of a negative number is negative in C++, hence the added 4. With a stored
        // side of 0 and v along the X axis, k is 1 and -1 becomes 3.
        if (v.isCodirectionalTo(directions[k]))
            return ((m_indexOpenSide - k) % 4 + 4) % 4;
    }
    return m_indexOpenSide;
}

// ---- texts ----------------------------------------------------------------------------------------

CString qenDbCableTray::bauteilTypKuerzel(elektroBauteilTyp typ) const
{
    return tressaTranslate(elektroBauteilTypKuerzelKey(typ));
}

CString qenDbCableTray::bauteilTypString(elektroBauteilTyp typ) const
{
    // An odd open side means the fitting turns in the vertical plane, which changes the text for
    // bends and angles but not for the other types.
    const bool vertical = m_indexOpenSide == 1 || m_indexOpenSide == 3;
    const wchar_t* key = nullptr;
    switch (typ) {
    case eKabelKanal:
    case eKabelKanalKurz: {
        static constexpr const wchar_t* kStraight[] = {L"@BauteilName@Kabelrinne", L"@BauteilName@Kabelleiter",
                                                       L"@BauteilName@Wandkanal", L"@BauteilName@Bodenkanal"};
        // The table is indexed by the style's own value, so the styles must count from zero in the
        // table's order. A style outside the range leaves key null and the name empty.
        if (m_bauteilStyle >= eKabelrinne && m_bauteilStyle <= eBodenkanal)
            key = kStraight[m_bauteilStyle];
        break;
    }
    case eStutzen: key = L"@BauteilName@Kanalstutzen"; break;
    case eBogen: key = vertical ? L"@BauteilName@Bogen vertikal" : L"@BauteilName@Bogen"; break;
    case eWinkel: key = vertical ? L"@BauteilName@Winkel vertikal" : L"@BauteilName@Winkel"; break;
    case eUebergangSym:
    case eUebergangAsym: key = L"@BauteilName@Übergang"; break;
    case eEtage: key = L"@BauteilName@Etage"; break;
    case eTStueck: key = L"@BauteilName@T-Stück"; break;
    case eKreuzung: key = L"@BauteilName@Kreuzung"; break;
    default: key = L"@BauteilName@undefiniert"; break;
    }
    CString name = key != nullptr ? tressaTranslate(key) : CString();
    // A positive parameter 20 adds its suffix whatever the type, even after an empty name.
    if (m_parameterDouble[20] > 0.0)
        name += tressaTranslate(L"@Kurztext-Ergaenzung@ mit Trennsteg");
    return name;
}

// ---- ends and cut-outs ----------------------------------------------------------------------------

qenDbCableTrayAnschluss* qenDbCableTray::addAnschluss()
{
    // A full list yields null, before the part is marked as changed, so callers must test the
    // result.
    if (m_anschlussAnzahl >= kMaxAnschluesse)
        return nullptr;
    assertWriteEnabled();
    setChanged();
    auto* end = new qenDbCableTrayAnschluss();
    end->setParent(this);
    // The number is set before the counter moves on, so it equals the end's place in the array:
    // the first end gets 0.
    end->setSwpNr(m_anschlussAnzahl);
    end->setVerbindungsTyp(kVerbindungsTyp);
    m_anschluesse[static_cast<std::size_t>(m_anschlussAnzahl++)] = end;
    return end;
}

qenDbCableTrayAusschnitt* qenDbCableTray::addAusschnitt()
{
    if (m_ausschnittAnzahl >= kMaxAusschnitte)
        return nullptr;
    assertWriteEnabled();
    setChanged();
    auto* cut = new qenDbCableTrayAusschnitt();
    cut->setParent(this);
    cut->setVerbindungsTyp(kVerbindungsTyp);
    // The part owns the cut-out from here on: reorgAusschnittIndices() deletes it once it is
    // marked as erased, so a caller must not delete it or keep the pointer beyond that.
    m_ausschnitte[static_cast<std::size_t>(m_ausschnittAnzahl++)] = cut;
    return cut;
}

// The null for an index out of range is what the point and size queries rely on for parts with
// fewer ends.
qenDbCableTrayAnschluss* qenDbCableTray::getKanalAnschluss(int index) const
{
    return index >= 0 && index < m_anschlussAnzahl ? m_anschluesse[static_cast<std::size_t>(index)] : nullptr;
}

qenDbCableTrayAusschnitt* qenDbCableTray::getKanalAusschnitt(int index) const
{
    return index >= 0 && index < m_ausschnittAnzahl ? m_ausschnitte[static_cast<std::size_t>(index)] : nullptr;
}

// Marks one cut-out as erased, or the whole list when index is negative. Without reorganise the
// marked ones keep their slots and still count, so a caller can erase several by their present
// indices and compact the list at the end.
Acad::ErrorStatus qenDbCableTray::eraseAusschnitt(int index, bool reorganise)
{
    assertWriteEnabled();
    setChanged();
    if (m_ausschnittAnzahl == 0 || index >= m_ausschnittAnzahl)
        return Acad::eInvalidInput;
    if (index < 0) {
        for (int i = 0; i < m_ausschnittAnzahl; ++i)
            m_ausschnitte[static_cast<std::size_t>(i)]->setMarkedErased(true);
    } else {
        m_ausschnitte[static_cast<std::size_t>(index)]->setMarkedErased(true);
    }
    m_graphicsDirty = true;
    if (reorganise)
        reorgAusschnittIndices();
    return Acad::eOk;
}

// Deletes the marked cut-outs and closes the gaps in one pass, keeping the order of the rest.
// Indices and pointers held from before may no longer be valid.
void qenDbCableTray::reorgAusschnittIndices()
{
    int kept = 0;
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        // cut is a reference to the slot itself, so clearing it below empties the array entry. For
        // A, B and C with B marked, B's slot is cleared, C moves into slot 1, slot 2 is cleared
        // and the count becomes 2.
        qenDbCableTrayAusschnitt*& cut = m_ausschnitte[static_cast<std::size_t>(i)];
        if (cut->isMarkedErased()) {
            delete cut;
        } else {
            m_ausschnitte[static_cast<std::size_t>(kept++)] = cut;
        }
        // A cut-out that stayed in place has i equal to kept - 1 and must not be cleared; a
        // deleted or moved one has i at or above kept.
        if (i >= kept)
            cut = nullptr;
    }
    m_ausschnittAnzahl = kept;
}

int qenDbCableTray::anschlussIndex(const AcGePoint3d& p) const
{
    int best = -1;
    double bestDistance = DBL_MAX;
    for (int i = 0; i < m_anschlussAnzahl; ++i) {
        const double d = m_anschluesse[static_cast<std::size_t>(i)]->getPosition().distanceTo(p);
        // The strict comparison lets the lower index win when two ends are equally far away.
        // Without ends the result stays -1.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

double qenDbCableTray::getAnschlussBreite(int index) const
{
    // A negative index stands for end 0, and an index past the last end gives 0.0. The width comes
    // back unscaled, without objZeinh().
    const qenDbCableTrayAnschluss* end = getKanalAnschluss(index < 0 ? 0 : index);
    return end != nullptr ? end->getBreite() : 0.0;
}

double qenDbCableTray::getAnschlussHoehe(int index) const
{
    const qenDbCableTrayAnschluss* end = getKanalAnschluss(index < 0 ? 0 : index);
    return end != nullptr ? end->getHoehe() : 0.0;
}

double qenDbCableTray::getAnschlussDurchmesser(int index) const
{
    const qenDbCableTrayAnschluss* end = getKanalAnschluss(index < 0 ? 0 : index);
    return end != nullptr ? end->getDurchmesser() : 0.0;
}

// Finds the nearest end, and on request cut-out, to the line through p along dir, or to p itself
// when dir has no length. index uses the numbering of getAnschluss(), cut-outs after the ends, and
// is left untouched when null is returned.
QenAnschluss* qenDbCableTray::getAnschlussOn(int& index, const AcGePoint3d& p, const AcGeVector3d& dir,
                                             bool onlyFree, int withinWidth, bool withAusschnitte) const
{
    const bool hasDirection = !dir.isZeroLength();
    const AcGeVector3d u = hasDirection ? dir.normal() : AcGeVector3d::kXAxis;
    const auto distanceToLine = [&](const AcGePoint3d& c) {
        const AcGeVector3d d = c - p;
        // Taking away the part of d along u leaves the distance square to the line. For an offset
        // of (5, 3, 0) and u along X that is 3, while without a direction it is about 5.83.
        return hasDirection ? (d - u * d.dotProduct(u)).length() : d.length();
    };
    QenAnschluss* best = nullptr;
    double bestDistance = DBL_MAX;
    const int total = m_anschlussAnzahl + (withAusschnitte ? m_ausschnittAnzahl : 0);
    for (int i = 0; i < total; ++i) {
        const bool isCut = i >= m_anschlussAnzahl;
        qenDbCableTrayAnschluss* candidate =
            isCut ? m_ausschnitte[static_cast<std::size_t>(i - m_anschlussAnzahl)] : m_anschluesse[static_cast<std::size_t>(i)];
        // A cut-out marked as erased stays in the list until it is reorganised, so it has to be
        // passed over here.
        if (isCut && static_cast<qenDbCableTrayAusschnitt*>(candidate)->isMarkedErased())
            continue;
        if (onlyFree && !candidate->isFree())
            continue;
        const double d = distanceToLine(candidate->getPosition());
        if (!(d < bestDistance))
            continue;
        // The limit is a quarter of the candidate's width in drawing units: 50 for a width of 200
        // at unit 1. A candidate that fails it does not lower bestDistance, so a farther but wider
        // one can still be chosen.
        if (withinWidth != 0 && !(d < candidate->getBreite() / 4.0 * objZeinh()))
            continue;
        best = candidate;
        bestDistance = d;
        index = i;
    }
    return best;
}

QenAnschluss* qenDbCableTray::getAnschlussOn(int& index, const AcGePoint3d& point, const AcGeVector3d& direction,
                                             bool onlyFree, int withinWidth) const
{
    return getAnschlussOn(index, point, direction, onlyFree, withinWidth, true);
}

double qenDbCableTray::getSchusslaenge() const
{
    const double own = m_parameterDouble[16];
    // Zero counts as a value of the part's own; a negative parameter 16 hands the question to the
    // catalogue record. If that cannot be opened, the answer is 0.0.
    if (own >= 0.0)
        return own;
    AcDbObjectPointer<qenDbCabletrayDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    return record.openStatus() == Acad::eOk ? record->schusslaenge : 0.0;
}

AcGePoint3d qenDbCableTray::abzweigpoint() const
{
    const qenDbCableTrayAnschluss* end = getKanalAnschluss(2);
    return end != nullptr ? end->getPosition() : undefinedPoint();
}

AcGePoint3d qenDbCableTray::abzweig2point() const
{
    const qenDbCableTrayAnschluss* end = getKanalAnschluss(3);
    return end != nullptr ? end->getPosition() : undefinedPoint();
}

double qenDbCableTray::getPasslaenge(int index) const
{
    // A straight part gives the sum over its two ends and ignores index; other kinds answer for
    // the one end asked for.
    if (m_bauteilArt == eArtKanal) {
        double sum = 0.0;
        for (int i = 0; i < 2; ++i)
            if (const qenDbCableTrayAnschluss* end = getKanalAnschluss(i))
                sum += end->getPasslaenge();
        return sum;
    }
    const qenDbCableTrayAnschluss* end = getKanalAnschluss(index);
    return end != nullptr ? end->getPasslaenge() : 0.0;
}

double qenDbCableTray::getAnlaengung(bool atEnd1) const
{
    // Bends and angles keep a value for each end, parameter 6 at end 0 and 5 at end 1. The range
    // test after it depends on the order of the type enumeration, so a type inserted between its
    // limits would also read parameter 17.
    if (m_bauteilTyp == eBogen || m_bauteilTyp == eWinkel)
        return m_parameterDouble[atEnd1 ? 5 : 6];
    if (m_bauteilTyp >= eUebergangSym && m_bauteilTyp <= eKreuzung)
        return m_parameterDouble[17];
    return 0.0;
}

bool qenDbCableTray::isAusschnitt(const QenAnschluss* c) const
{
    if (c == nullptr)
        return false;
    for (int i = 0; i < m_ausschnittAnzahl; ++i)
        if (m_ausschnitte[static_cast<std::size_t>(i)] == c)
            return true;
    return false;
}

bool qenDbCableTray::hasStutzen() const
{
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        const qenDbCableTrayAusschnitt* cut = m_ausschnitte[static_cast<std::size_t>(i)];
        if (cut->isFree())
            continue;
        AcDbObjectPointer<qenDbConnectedObject> partner(cut->getConBauteilId(), AcDb::kForRead);
        // The partner's own cut-outs are left out of the count, so it needs at least two real
        // ends. A partner that cannot be opened is passed over.
        if (partner.openStatus() == Acad::eOk && partner->getAnschlussCount(false) > 1)
            return true;
    }
    return false;
}

double qenDbCableTray::getMaxAnschlussBreite() const
{
    assertReadEnabled();
    double widest = 0.0;
    for (int i = 0; i < m_anschlussAnzahl; ++i)
        widest = std::max(widest, m_anschluesse[static_cast<std::size_t>(i)]->getBreite());
    return widest;
}

// ---- connected-object protocol ------------------------------------------------------------------

int qenDbCableTray::getAnschlussCount(bool withAusschnitte) const
{
    return m_anschlussAnzahl + (withAusschnitte ? m_ausschnittAnzahl : 0);
}

// Ends come first and cut-outs follow: with three ends and two cut-outs, index 4 is cut-out 1.
// Adding an end therefore shifts the index of each cut-out.
QenAnschluss* qenDbCableTray::getAnschluss(int index) const
{
    if (index < 0)
        return nullptr;
    if (index < m_anschlussAnzahl)
        return m_anschluesse[static_cast<std::size_t>(index)];
    return getKanalAusschnitt(index - m_anschlussAnzahl);
}

QenAnschluss* qenDbCableTray::getAnschlussAt(int index, bool) const { return getAnschluss(index); }

int qenDbCableTray::isPointObject() const
{
    return m_bauteilTyp == eKabelKanal || m_bauteilTyp == eKabelKanalKurz || m_bauteilTyp == eStutzen ? 0 : 1;
}

AcGePoint3d qenDbCableTray::getPoint() const { return m_mittelpunkt; }

int qenDbCableTray::hasStartAndEndPoint() const { return m_anschlussAnzahl > 1 ? 1 : 0; }

AcGePoint3d qenDbCableTray::startpoint() const
{
    const qenDbCableTrayAnschluss* end = getKanalAnschluss(0);
    return end != nullptr ? end->getPosition() : undefinedPoint();
}

AcGePoint3d qenDbCableTray::endpoint() const
{
    const qenDbCableTrayAnschluss* end = getKanalAnschluss(1);
    return end != nullptr ? end->getPosition() : undefinedPoint();
}

// The same condition as in midpoint(); the two must change together, or a part would announce a
// centre and then return an undefined point.
int qenDbCableTray::hasAxisCenter() const { return m_anschlussAnzahl > 2 || m_parameterDouble[15] != 0.0 ? 1 : 0; }

AcGePoint3d qenDbCableTray::midpoint() const
{
    if (m_anschlussAnzahl <= 2 && m_parameterDouble[15] == 0.0)
        return undefinedPoint();
    return m_mittelpunkt;
}

AcGeVector3d qenDbCableTray::normal() const { return m_yVec; }

double qenDbCableTray::isoDicke() const { return 0.0; }

// The thickness reads as a constant zero, so a value passed in is dropped.
void qenDbCableTray::setIsoDicke(double) {}

CString qenDbCableTray::connectedTextHook() const { return CString(); }

void qenDbCableTray::setAuxInt(int value) { qenDbMediumObject::setAuxInt(value); }
