// Inline equipment: connection ends, points and directions, the reference position and its
// offset, transformation, extents and the taking over from a neighbour.
#include "dravik/equipment/qenDbVariant.h"

#include "dravik/drawelements/qenDrawElementState.h"

#include "corvex/framework/qenPartsSetChangeOptions.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeTol.h>

#include <algorithm>
#include <cmath>

namespace {

// The extents a caller passes at the origin count as not yet set.
void openExtents(AcDbExtents& extents)
{
    // Both corners must lie at the origin, within the default tolerance, for the box to be
    // replaced. Other extents pass through unchanged, and the addPoint calls of the callers then
    // only grow them.
    if (extents.minPoint().isEqualTo(AcGePoint3d::kOrigin) && extents.maxPoint().isEqualTo(AcGePoint3d::kOrigin))
        extents.set(AcGePoint3d(-1.0, -1.0, -1.0), AcGePoint3d(1.0, 1.0, 1.0));
}

}  // namespace

// ---- connection ends ----------------------------------------------------------------------------

qenDbDuctAnschluss* qenDbVariant::getKanalAnschluss(int index) const
{
    assertReadEnabled();
    // An index outside 0 to count - 1 gives null instead of being clamped, and getAnschluss and
    // getAnschlussAt inherit that. Callers have to test the result before using it.
    return index >= 0 && index < m_anschlussCount ? m_anschluesse[index] : nullptr;
}

QenAnschluss* qenDbVariant::getAnschluss(int index) const { return getKanalAnschluss(index); }

// The flag is not evaluated: the index runs over all stored ends, including those used as "SWP",
// so its upper limit is getAnschlussCount(true) and not getAnschlussCount(false).
QenAnschluss* qenDbVariant::getAnschlussAt(int index, bool) const { return getKanalAnschluss(index); }

QenAnschluss* qenDbVariant::getAnschlussOn(int& index, const AcGePoint3d& point, const AcGeVector3d& vector,
                                           bool onlyFree, int withinWidth) const
{
    return qenDbMediumObject::getAnschlussOn(index, point, vector, onlyFree, withinWidth);
}

int qenDbVariant::getAnschlussCount(bool withSwp) const
{
    if (withSwp)
        return m_anschlussCount;
    // Ends used as "SWP" are left out of this count but keep their slots. With three ends, one of
    // them "SWP", the result is 2 here and 3 with the flag set, so the smaller number is no loop
    // limit for the array.
    int count = 0;
    for (int i = 0; i < m_anschlussCount; ++i)
        count += m_anschluesse[i]->getVerwendung() == L"SWP" ? 0 : 1;
    return count;
}

Acad::ErrorStatus qenDbVariant::eraseAnschluss(int index)
{
    markChanged();
    // The last remaining end cannot be erased. An entity without ends is refused as well, because
    // every index is then at or above the count.
    if (m_anschlussCount == 1 || index < 0 || index >= m_anschlussCount)
        return Acad::eInvalidInput;
    delete m_anschluesse[index];
    // The slots below the count have to stay filled without gaps, since the loops here dereference
    // them unchecked. With three ends and index 1, the end in slot 2 moves to slot 1 and the null
    // from slot 3 moves to slot 2. Indexes of later ends drop by one, and pointers to the erased
    // end become invalid.
    for (int i = index; i + 1 < kMaxAnschluesse; ++i)
        m_anschluesse[i] = m_anschluesse[i + 1];
    m_anschluesse[kMaxAnschluesse - 1] = nullptr;
    --m_anschlussCount;
    return Acad::eOk;
}

double qenDbVariant::getAnschlussBreite(int index) const
{
    assertReadEnabled();
    if (index >= m_anschlussCount || m_anschlussCount == 0)
        return 0.0;
    // A negative index reads end 0, whereas in the setters a negative index means every end. An
    // index past the last end, or an entity without ends, has already given 0.
    return m_anschluesse[std::max(index, 0)]->getBreite();
}

double qenDbVariant::getAnschlussDurchmesser(int index) const
{
    assertReadEnabled();
    if (index >= m_anschlussCount || m_anschlussCount == 0)
        return 0.0;
    return m_anschluesse[std::max(index, 0)]->getDurchmesser();
}

namespace {

// A size for one end (index 0 or more) or for every end (negative index).
template <typename Setter>
Acad::ErrorStatus setEndSize(const std::array<qenDbDuctAnschluss*, 4>& ends, int count, double value, int index,
                             Setter&& setter)
{
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // values.
    if (!(value > 0.0))
        return Acad::eInvalidInput;
    if (index >= 0) {
        if (index >= count)
            return Acad::eInvalidInput;
        setter(*ends[index], value);
        return Acad::eOk;
    }
    // With a negative index and no ends, nothing is set and the result is still eOk.
    for (int i = 0; i < count && ends[i] != nullptr; ++i)
        setter(*ends[i], value);
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus qenDbVariant::setAnschlussBreite(double value, int index)
{
    markChanged();
    return setEndSize(m_anschluesse, m_anschlussCount, value, index,
                      [](qenDbDuctAnschluss& end, double v) { end.setBreite(v); });
}

Acad::ErrorStatus qenDbVariant::setAnschlussDN(double value, int index)
{
    markChanged();
    return setEndSize(m_anschluesse, m_anschlussCount, value, index,
                      [](qenDbDuctAnschluss& end, double v) { end.setDn(v); });
}

Acad::ErrorStatus qenDbVariant::setAnschlussHoehe(double value, int index)
{
    markChanged();
    return setEndSize(m_anschluesse, m_anschlussCount, value, index,
                      [](qenDbDuctAnschluss& end, double v) { end.setHoehe(v); });
}

double qenDbVariant::getMaxAnschlussMass() const
{
    assertReadEnabled();
    double largest = 0.0;
    for (int i = 0; i < m_anschlussCount; ++i) {
        const qenDbDuctAnschluss& end = *m_anschluesse[i];
        // A round end counts with its diameter, any other with its width; the height plays no
        // part. A 300 wide and 600 high end next to a round one of 400 gives 400.
        largest = std::max(largest, end.getVerbindungsTyp() == KanalflanschRund ? end.getDurchmesser() : end.getBreite());
    }
    return largest;
}

// ---- points and directions ----------------------------------------------------------------------

AcGePoint3d qenDbVariant::startpoint() const
{
    // The position stands in while there is no first end, so the caller gets a point in either
    // case. endpoint() does the same when the second end is missing.
    return m_anschlussCount > 0 ? m_anschluesse[0]->getPosition() : m_position;
}

AcGePoint3d qenDbVariant::endpoint() const
{
    return m_anschlussCount > 1 ? m_anschluesse[1]->getPosition() : m_position;
}

int qenDbVariant::setStartpoint(const AcGePoint3d& point)
{
    markChanged();
    if (m_anschlussCount < 1)
        return 0;
    m_anschluesse[0]->setPosition(point);
    return 1;
}

int qenDbVariant::setEndpoint(const AcGePoint3d& point)
{
    markChanged();
    if (m_anschlussCount < 2)
        return 0;
    m_anschluesse[1]->setPosition(point);
    return 1;
}

// With fewer than two ends recalcGeometry leaves the midpoint alone, so an undefined one stays
// undefined and there is no axis centre to offer.
int qenDbVariant::hasAxisCenter() const { return isUndefined(m_midpoint) ? 0 : 1; }

AcGePoint3d qenDbVariant::midpoint() const { return m_midpoint; }

AcGePoint3d qenDbVariant::getPoint() const
{
    int joints = 0;
    for (int i = 0; i < m_anschlussCount; ++i)
        joints += m_anschluesse[i]->getVerbindungsTyp() == Bauteilverbindung ? 0 : 1;
    // More than one joint implies at least two ends, so slots 0 and 1 are filled when they are
    // compared.
    if (joints > 1 && m_anschluesse[0]->isFluchtendTo(*m_anschluesse[1], true)) {
        const qenDbDuctAnschluss& a = *m_anschluesse[0];
        // The normals point out of the body, so going against the first one by half the distance
        // leads to the middle. With end 0 at x = 0, normal -X, and end 1 400 away, the point is at
        // x = 200.
        return a.getPosition() - a.getNormal() * (a.distanceTo(*m_anschluesse[1], false) / 2.0);
    }
    return m_position;
}

int qenDbVariant::hasStartAndEndPoint() const { return m_anschlussCount > 1 ? 1 : 0; }

int qenDbVariant::isPointObject() const { return 1; }

AcGeVector3d qenDbVariant::normal() const { return m_zVec; }

double qenDbVariant::length() const
{
    if (m_anschlussCount < 2)
        return 0.0;
    return m_anschluesse[0]->getPosition().distanceTo(m_anschluesse[1]->getPosition());
}

double qenDbVariant::isoDicke() const { return m_isoDicke; }

void qenDbVariant::setIsoDicke(double thickness)
{
    markChanged();
    m_isoDicke = thickness;
}

// ---- reference position -------------------------------------------------------------------------

int qenDbVariant::getBezugAt(int index) const
{
    const enBezugType bezug = getBauteilBezug();
    // One reference position is stored, as seen from end 0. End 1 looks at the body from the other
    // side and therefore gets the mirror image.
    return index == 1 ? qenBezug::spiegelbild(bezug, true) : bezug;
}

int qenDbVariant::setBezugAt(int index, enBezugType bezug)
{
    markChanged();
    // The value compared is the one that would be stored.
    if (index == 0 || index == 1) {
        // A value given for end 1 is mirrored back to the view of end 0 before it is stored.
        // Reading it again through getBezugAt(1) relies on mirroring twice giving the same
        // position.
        const enBezugType stored = index == 1 ? qenBezug::spiegelbild(bezug, true) : bezug;
        if (stored != getBauteilBezug())
            setBauteilBezug(stored);
    }
    // Runs even when the stored position did not change, so the offset vector also picks up end
    // sizes, insulation thickness or unit altered since the last call.
    recalcGeometry();
    return 1;
}

AcGeVector3d qenDbVariant::connectedVectorHook(int index) const
{
    return index <= 1 ? m_bezugVec : AcGeVector3d(0.0, 0.0, 0.0);
}

AcGePoint3d qenDbVariant::connectedPointHook(int index) const
{
    if ((index != 0 && index != 1) || index >= m_anschlussCount)
        return undefinedPoint();
    return m_anschluesse[index]->getPosition() + m_bezugVec;
}

AcGePoint3d qenDbVariant::connectedPointHook2() const { return m_midpoint + m_bezugVec; }

// Derives the bend angle, the midpoints and the reference offset from the ends, the unit and the
// insulation thickness. These values are stored, and stay as they are until this runs again.
// Without ends nothing is touched.
void qenDbVariant::recalcGeometry()
{
    if (m_anschlussCount == 0)
        return;
    if (m_anschlussCount >= 2) {
        // The second normal is negated because the ends of a straight body face away from each
        // other. Normals -X and +X give an angle of 0; normals -X and +Y give a right angle.
        m_knickWinkel = m_anschluesse[0]->getNormal().angleTo(-m_anschluesse[1]->getNormal());
        // Tiny angles become exactly zero, so the comparison below can be exact and nearly
        // parallel axes are not intersected.
        if (std::fabs(m_knickWinkel) < 1e-6)
            m_knickWinkel = 0.0;
    }
    if (m_anschlussCount == 2) {
        if (m_knickWinkel != 0.0) {
            s_anschlussGeo.setAnschluesse(m_anschluesse[0], m_anschluesse[1], nullptr, nullptr);
            s_anschlussGeo.intersect(0, 1, m_midpoint);
        } else {
            // The axes of a straight body have no single intersection, so the point halfway
            // between the ends is taken.
            m_midpoint = startpoint() + (endpoint() - startpoint()) / 2.0;
        }
    } else if (m_anschlussCount >= 3) {
        s_anschlussGeo.setAnschluesse(m_anschluesse[0], m_anschluesse[1], m_anschluesse[2], nullptr);
        s_anschlussGeo.intersect(0, 1, 2, m_midpoint);
        // A fourth end gives a second midpoint, made from ends 0, 1 and 3. With fewer ends
        // m_midpoint2 keeps its former value.
        if (m_anschlussCount == 4) {
            s_anschlussGeo.setAnschluesse(m_anschluesse[0], m_anschluesse[1], m_anschluesse[2], m_anschluesse[3]);
            s_anschlussGeo.intersect(0, 1, 3, m_midpoint2);
        }
    }

    const qenDbDuctAnschluss& first = *m_anschluesse[0];
    const AcGeVector3d X = first.getXVec();
    const AcGeVector3d Z = m_zVec;
    const double u = objZeinh();
    // Sizes and insulation thickness are kept in the entity's own unit, while positions and the
    // offset are in drawing units. With a unit of 0.001, a width of 400 and an insulation of 30, w
    // is 0.2, t is 0.03 and W is 0.23, so the reference lies on the outside of the insulation.
    const double t = m_isoDicke * u;
    const bool round = first.getVerbindungsTyp() == KanalflanschRund;
    const double w = (round ? first.getDurchmesser() : first.getBreite()) / 2.0 * u;
    const double h = (round ? first.getDurchmesser() : first.getHoehe()) / 2.0 * u;
    const double W = w + t, H = h + t;
    // The positions form a grid of three by three: the value divided by 3 selects -X, centre or
    // +X, and the remainder selects +Z, centre or -Z. For 6 that is 2 and 0, hence +X and +Z; for
    // 2 it is 0 and 2, hence -X and -Z; 4 is the centre.
    switch (getBauteilBezug()) {
    case 0: m_bezugVec = Z * H - X * W; break;
    case 1: m_bezugVec = -X * W; break;
    case 2: m_bezugVec = -X * W - Z * H; break;
    case 3: m_bezugVec = Z * H; break;
    case 5: m_bezugVec = -Z * H; break;
    case 6: m_bezugVec = Z * H + X * W; break;
    case 7: m_bezugVec = X * W; break;
    case 8: m_bezugVec = X * W - Z * H; break;
    default: m_bezugVec.set(0.0, 0.0, 0.0); break;  // the centre and invalid positions
    }
}

Acad::ErrorStatus qenDbVariant::getBezugskanten(int a, int b, double enlargement, AcGePoint3dArray& points) const
{
    points.setLogicalLength(0);
    const qenDbDuctAnschluss* endA = getKanalAnschluss(a);
    const qenDbDuctAnschluss* endB = getKanalAnschluss(b);
    // A missing end is not reported as an error; the caller sees it by the empty list.
    if (endA == nullptr || endB == nullptr)
        return Acad::eOk;
    AcGePoint3dArray boxA, boxB;
    endA->getAnschlussBoxPoints(this, enlargement, boxA);
    endB->getAnschlussBoxPoints(this, enlargement, boxB);
    const bool bent = std::fabs(m_knickWinkel) > 1e-10;
    // Each box point contributes a pair, or a triple when the body is bent, and the reader has to
    // step through the list accordingly: nine points give 18 or 27 entries.
    for (int i = 0; i < 9 && i < boxA.length() && i < boxB.length(); ++i) {
        points.append(boxA[i]);
        if (bent) {
            AcGePoint3d corner = AcGePoint3d::kOrigin;
            // Both edges are extended along the normals of their ends to the point where they
            // meet. If they do not meet, the origin fills the place, which keeps the step of three
            // intact.
            if (!AcGeLine3d(boxA[i], endA->getNormal()).intersectWith(AcGeLine3d(boxB[i], endB->getNormal()), corner))
                corner = AcGePoint3d::kOrigin;
            points.append(corner);
        }
        points.append(boxB[i]);
    }
    return Acad::eOk;
}

// ---- host entity operations ---------------------------------------------------------------------

void qenDbVariant::getEcs(AcGeMatrix3d& retVal) const
{
    retVal.setCoordSystem(m_position, m_xVec, m_yVec, m_zVec);
}

Acad::ErrorStatus qenDbVariant::subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const
{
    getEcs(xMat);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbVariant::subTransformBy(const AcGeMatrix3d& xform)
{
    markChanged();
    // Stored lines become elements first, because the scaling further down only reaches what is
    // already in m_elements.
    parseStoredLines();
    m_position.transformBy(xform);
    const double scale = xform.scale();
    // A transformation without scaling moves ends, axes, midpoints and finished buffers directly.
    // The elements keep their local positions and the buffers need no rebuild.
    if (std::fabs(scale - 1.0) <= 1e-10) {
        for (int i = 0; i < m_anschlussCount; ++i)
            m_anschluesse[i]->doTransformBy(xform);
        m_xVec.transformBy(xform);
        m_yVec.transformBy(xform);
        m_zVec.transformBy(xform);
        // An undefined point is marked by its value. Transforming it would turn it into an
        // ordinary point that hasAxisCenter takes for a real one.
        if (!isUndefined(m_midpoint))
            m_midpoint.transformBy(xform);
        if (!isUndefined(m_midpoint2))
            m_midpoint2.transformBy(xform);
        for (CBasicDrawBuffer& buffer : m_buffers)
            buffer.transformBy(xform);
        return Acad::eOk;
    }
    // A change of unit: the ends move, the elements' local positions grow by the scale alone.
    setObjZeinh(objZeinh() * scale);
    // The unit the draw elements work with is static and shared by all entities, so it has to
    // follow the new unit of this one before its elements are moved.
    setStaticZeinh(objZeinh());
    for (int i = 0; i < m_anschlussCount; ++i) {
        AcGePoint3d position = m_anschluesse[i]->getPosition();
        m_anschluesse[i]->setPosition(position.transformBy(xform));
        m_anschluesse[i]->updateVerbinderData();
    }
    const AcGeMatrix3d scaling = AcGeMatrix3d::scaling(scale);
    for (CBasicDrawElementList& list : m_elements)
        for (int k = 0; k < list.length(); ++k)
            list[k]->transformPosition(scaling);
    // Has to come after the unit and the ends have changed, since the midpoints and the offset are
    // computed from both.
    recalcGeometry();
    for (CBasicDrawBuffer& buffer : m_buffers)
        buffer.needsRebuild = true;
    return Acad::eOk;
}

Acad::ErrorStatus qenDbVariant::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    openExtents(extents);
    AcGePoint3dArray outline;
    for (int i = 0; i < m_anschlussCount; ++i) {
        qenDbDuctAnschluss* end = m_anschluesse[i];
        if (end->getVerbindungsTyp() == KeinVerbindungsTyp)
            continue;
        s_anschlussGeo.setUnitFactor(objZeinh());
        // The geometry helper is shared and keeps its unit and ends from the previous use, so both
        // are set anew for each end before points are requested.
        s_anschlussGeo.setAnschluesse(end, nullptr, nullptr, nullptr);
        s_anschlussGeo.getAnschlussPoints(0, outline, end->getRahmenbreite(), 16, false);
        for (int k = 0; k < outline.length(); ++k)
            extents.addPoint(outline[k]);
    }
    // The representation types start at 1, the buffers at 0. Only vertices already present in the
    // buffers count; nothing is built here.
    for (const int type : {eDispRepBody, eDispRepIso, eDispRepBodyExtra, eDispRepBodyExtraMode1, eDispRepInside}) {
        const AcGePoint3dArray& vertices = m_buffers[type - 1].vertices;
        for (int k = 0; k < vertices.length(); ++k)
            extents.addPoint(vertices[k]);
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbVariant::getGeomExtentsBody(AcDbExtents& extents) const
{
    assertReadEnabled();
    openExtents(extents);
    AcGePoint3dArray outline;
    for (int i = 0; i < m_anschlussCount; ++i) {
        s_anschlussGeo.setUnitFactor(objZeinh());
        s_anschlussGeo.setAnschluesse(m_anschluesse[i], nullptr, nullptr, nullptr);
        // Unlike subGetGeomExtents, this takes the ends with a frame width of zero, does not leave
        // out ends without a connection type, and ignores the vertices of the graphics.
        s_anschlussGeo.getAnschlussPoints(0, outline, 0.0, 16, false);
        for (int k = 0; k < outline.length(); ++k)
            extents.addPoint(outline[k]);
    }
    return Acad::eOk;
}

AcDbPolyline* qenDbVariant::getAnschlussPolyline() const
{
    assertReadEnabled();
    if (m_anschlussCount == 0)
        return nullptr;
    // The polyline is not added to a database and belongs to the caller. Without ends there is
    // none, so null has to be expected.
    auto* polyline = new AcDbPolyline(static_cast<unsigned int>(m_anschlussCount));
    for (int i = 0; i < m_anschlussCount; ++i) {
        const AcGePoint3d& p = m_anschluesse[i]->getPosition();
        polyline->addVertexAt(static_cast<unsigned int>(i), AcGePoint2d(p.x, p.y), 0.0, -1.0, -1.0);
    }
    polyline->setElevation(m_anschluesse[0]->getPosition().z);
    polyline->setClosed(true);
    polyline->setNormal(m_zVec);
    return polyline;
}

// ---- taking over from a neighbour ---------------------------------------------------------------

int qenDbVariant::changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                     QenAnschluss* referenceConnection, CString&)
{
    markChanged();
    const bool needsEnd = options.matchDimensions != 0 || options.copyInsulationThickness != 0 ||
                          options.copyPressure != 0 || options.copyReference != 0;
    // The options that read from the neighbour's end cannot work without one, so the call stops
    // before anything is taken over.
    if (reference == nullptr || (needsEnd && referenceConnection == nullptr))
        return 0;
    int n = -1;
    // The neighbour's end knows the number of the end it is joined to, which is the index of this
    // entity's own end. It stays -1 without a connection.
    if (referenceConnection != nullptr)
        n = referenceConnection->getConAnsNr();
    if (options.copyReference != 0 && referenceConnection != nullptr) {
        const auto* parent = qenDbConnectedObject::cast(referenceConnection->getParent());
        const qenDbDuctAnschluss* own = getKanalAnschluss(n);
        if (parent != nullptr && (n == 0 || n == 1) && own != nullptr) {
            // The neighbour's end that this entity's end n is joined to.
            const int k = parent->getBezugAt(own->getConAnsNr());
            // The two ends may be turned against each other, so the same edge can have a different
            // number on each side. The position is converted from the axes of the neighbour's end
            // to those of the own end before setBezugAt stores it.
            const enBezugType carried =
                qenBezug::translate(referenceConnection->getXVec(), referenceConnection->getYVec(), own->getXVec(),
                                    own->getYVec(), static_cast<enBezugType>(k));
            setBezugAt(n, carried);
        }
    }
    if (isEinbauteil() != 0) {
        if (const auto* source = qenDbConnectedObject::cast(reference)) {
            if (options.copyInsulation != 0)
                setIsoRecordId(source->getIsoRecordId());
            if (options.copyInsulationThickness != 0)
                setIsoDicke(source->isoDicke());
        }
        // Follows the two setters because the insulation graphics are built from the record and
        // the thickness they have just stored.
        if (options.copyInsulation != 0 || options.copyInsulationThickness != 0)
            generateIsoEntry();
    }
    if (referenceConnection == nullptr)
        return 1;
    // Moves the whole body so that its end n lies on the neighbour's end: with the neighbour at x
    // = 1000 and the own start at x = 940, the shift is 60 along X. For any other n the shift
    // stays zero.
    AcGeVector3d shift(0.0, 0.0, 0.0);
    if (n == 0)
        shift = referenceConnection->getPosition() - startpoint();
    else if (n == 1)
        shift = referenceConnection->getPosition() - endpoint();
    transformBy(AcGeMatrix3d::translation(shift));
    return 1;
}

// ---- outer sizes of the body graphics -----------------------------------------------------------

double qenDbVariant::largestBodySize(int firstCode, int lastCode, double CBasicDrawElement::*size,
                                     double CBasicDrawElement::*farSize) const
{
    // Both sizes of each body element in the inclusive code range are compared, so a transition
    // counts with its larger side. Elements with sizes 400 and 0, and 400 and 500, give 500; no
    // matching element gives 0.
    parseStoredLines();
    double largest = 0.0;
    const CBasicDrawElementList& body = m_elements[eDispRepBody - 1];
    for (int k = 0; k < body.length(); ++k)
        if (body[k]->code >= firstCode && body[k]->code <= lastCode)
            largest = std::max({largest, body[k]->*size, body[k]->*farSize});
    return largest;
}

double qenDbVariant::getAussenBreite() const
{
    return largestBodySize(102, 104, &CBasicDrawElement::b, &CBasicDrawElement::d);
}

double qenDbVariant::getAussenHoehe() const
{
    return largestBodySize(102, 104, &CBasicDrawElement::a, &CBasicDrawElement::c);
}

double qenDbVariant::getAussenDurchmesser() const
{
    // Round elements hold their diameters in other members than rectangular ones hold width and
    // height, so the code range and the member pair belong together.
    return largestBodySize(202, 204, &CBasicDrawElement::d, &CBasicDrawElement::e);
}
