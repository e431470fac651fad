/*
 * Places a straight part from its connection A and keeps its frame consistent through moves,
 * record changes and transforms. Placement by start, by end or with a new record goes through
 * setDataWithStartPoint, which either moves the part rigidly or takes the record and rebuilds
 * sizes and geometry. Pure shifts go through moveBy, so start, end, axis and offset stay in step.
 */
#include "pelmor/fittings/qenDbStraightFitting.h"

#include "pelmor/fittings/qenFittingGeometry.h"

#include "halvik/qenBezug.h"

qenDbStraightFitting::qenDbStraightFitting() : m_bezugVec(0, 0, 0), m_normalVec(0, 0, 0), m_achsVec(0, 0, 0)
{
    m_a.setParent(this);
    m_a.setVerbindungsTyp(Schweissverbindung);
}

int qenDbStraightFitting::setDataWithStartPoint(AcDbObjectId recordId, const AcGePoint3d& start, const AcGeVector3d& d,
                                                const AcGeVector3d& n)
{
    beginChange();
    // With the record unchanged the sizes still hold, so a rigid move is enough and the catalogue
    // is not read again.
    if (recordId == getPartRecId()) {
        transformBy(qenAlignConnection(m_a, start, d, n));
        return 1;
    }
    takeRecord(recordId);
    qenPlaceConnection(m_a, start, d, n);
    // Sizes first, then geometry, since the geometry is worked out from A's new placement and the
    // record's sizes.
    takeOverCatalogData();
    calcGeometry();
    return 1;
}

int qenDbStraightFitting::setDataWithEndPoint(AcDbObjectId recordId, const AcGePoint3d& end, const AcGeVector3d& d,
                                              const AcGeVector3d& n)
{
    setDataWithStartPoint(recordId, end, d, n);
    // The part first stands with its start on the wanted end. With that end at 100 and a length of
    // 50 it runs from 100 to 150, and the move by -50 brings it to 50 to 100.
    moveBy(m_startPoint - m_endPoint);
    return 1;
}

int qenDbStraightFitting::applyPartRecord(AcDbObjectId recordId)
{
    // Must be taken before the record changes radius and offset; the difference to the point found
    // afterwards is the shift to undo.
    const AcGePoint3d before = connectedPointHook2();
    setDataWithStartPoint(recordId, startpoint(), eingangVec(), normal());
    moveBy(before - connectedPointHook2());
    return 1;
}

void qenDbStraightFitting::moveBy(const AcGeVector3d& offset) { qenMoveBy(*this, offset); }

void qenDbStraightFitting::calcBezugVec()
{
    m_bezugVec =
        qenBezug::calcBezugVec(getBauteilBezug(), m_a.getYVec(), m_a.getNormal(), (m_radius + m_iso) * objZeinh());
}

Acad::ErrorStatus qenDbStraightFitting::transformStraightBy(const AcGeMatrix3d& xform,
                                                            std::initializer_list<QenAnschluss*> ends)
{
    beginChange();
    // The part's own record is passed on here, so the placement ends in a rigid move. Its matrix
    // does not mirror, so the nested transform takes the other branch and the recursion stops
    // there.
    if (xform.det() < 0.0) {
        AcGePoint3d p;
        AcGeVector3d d, n;
        return qenMirroredStart(xform, m_startPoint, m_a, normal(), p, d, n) &&
                       setDataWithStartPoint(getPartRecId(), p, d, n) != 0
                   ? Acad::eOk
                   : Acad::eNotApplicable;
    }
    qenTransformConnections(*this, xform, ends);
    qenTransformFittingFrame(xform, m_startPoint, m_endPoint, m_achsVec, m_normalVec, m_bezugVec);
    qenTransformCaches(*this, xform);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbStraightFitting::subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const
{
    assertReadEnabled();
    xMat = qenFittingBlockTransform(m_startPoint, m_a, objZeinh());
    return Acad::eOk;
}

int qenDbStraightFitting::hasStartAndEndPoint() const { return 1; }

int qenDbStraightFitting::hasAxisCenter() const { return 1; }

AcGePoint3d qenDbStraightFitting::startpoint() const
{
    assertReadEnabled();
    return m_startPoint;
}

AcGePoint3d qenDbStraightFitting::endpoint() const
{
    assertReadEnabled();
    return m_endPoint;
}

int qenDbStraightFitting::setStartpoint(const AcGePoint3d& point)
{
    if (!point.isEqualTo(m_startPoint))
        moveBy(point - m_startPoint);
    return 1;
}

int qenDbStraightFitting::setEndpoint(const AcGePoint3d& point)
{
    if (!point.isEqualTo(m_endPoint))
        moveBy(point - m_endPoint);
    return 1;
}

AcGeVector3d qenDbStraightFitting::normal() const
{
    assertReadEnabled();
    return m_normalVec;
}

double qenDbStraightFitting::isoDicke() const { return m_iso; }

double qenDbStraightFitting::getMaxIsostaerke() const { return m_iso; }

// The index is ignored: both ends share the one offset from the axis.
AcGeVector3d qenDbStraightFitting::connectedVectorHook(int) const { return m_bezugVec; }

AcGePoint3d qenDbStraightFitting::connectedPointHook2() const { return m_startPoint + m_bezugVec; }

double qenDbStraightFitting::getLevel1Value() const { return m_a.getDn(); }

double qenDbStraightFitting::isostaerke() const { return m_iso; }

double qenDbStraightFitting::radius() const { return m_radius; }

double qenDbStraightFitting::maxRadius() const { return m_maxRadius; }

double qenDbStraightFitting::laenge() const { return m_laenge; }

const AcGeVector3d& qenDbStraightFitting::achsVec() const { return m_achsVec; }
