#pragma once
// The common base of the straight fittings that run from their connection A along an axis
// (end part, flange), a class of the code only like qenDbFitting. It holds their frame (start
// and end point, axis into the part, normal = A's Y vector, reference offset), the insulation
// thickness, the record's radii and length (millimetres) and their own record version, and the
// bodies both share:
//   - placement at A's point along d with A's Y vector n (the current record: a rigid move
//     there), at the far end, and the record exchange that keeps the reference point;
//   - start and end point, translation onto a point (none within the global tolerance), the
//     normal, the reference offset and reference point (start + offset) and DN of A;
//   - the catalogue block's frame at the start (qenFittingBlockTransform) and the transform:
//     under a mirroring one the part is placed anew at the mirrored start, else the connections,
//     cut-outs, frame and drawing caches are carried along.
// Each fitting keeps its filing, its catalogue take-over and geometry, its extents, snaps,
// middle and the reference kinds of its ends.
#include "pelmor/fittings/qenDbFitting.h"

#include <initializer_list>

class PELMOR_API qenDbStraightFitting : public qenDbFitting {
public:
    // setDataWithStartPoint at the start with the record, the reference point kept; 1.
    int applyPartRecord(AcDbObjectId recordId) override;
    int hasStartAndEndPoint() const override;
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    // Translate the part (no move within the global tolerance); 1.
    int setStartpoint(const AcGePoint3d& point) override;
    int setEndpoint(const AcGePoint3d& point) override;
    int hasAxisCenter() const override;
    AcGeVector3d normal() const override;
    double isoDicke() const override;
    AcGeVector3d connectedVectorHook(int index) const override;
    AcGePoint3d connectedPointHook2() const override;
    double getLevel1Value() const override;
    double getMaxIsostaerke() const override;

    // Places the part with A at the point, running along d (into the part) with A's Y vector n;
    // for the current record the part is moved rigidly there. 1.
    int setDataWithStartPoint(AcDbObjectId recordId, const AcGePoint3d& start, const AcGeVector3d& d,
                              const AcGeVector3d& n);
    // As setDataWithStartPoint, then moved so that the far end lies on the point; 1.
    int setDataWithEndPoint(AcDbObjectId recordId, const AcGePoint3d& end, const AcGeVector3d& d,
                            const AcGeVector3d& n);

    double isostaerke() const;
    // Millimetres: the part's radius (end part: the record's outer radius; flange: D/2), the
    // largest radius, the length.
    double radius() const;
    double maxRadius() const;
    double laenge() const;
    const AcGeVector3d& achsVec() const;

protected:
    // A's parent is the part, with a welded connection.
    qenDbStraightFitting();

    // The block frame (origin; -Y, Z, -X) onto the start and A's axes, scaled by the unit
    // factor: in the block the part runs along +X with +Z as A's Y.
    Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const override;
    // subTransformBy's body, with the part's connections.
    Acad::ErrorStatus transformStraightBy(const AcGeMatrix3d& xform, std::initializer_list<QenAnschluss*> ends);
    // The offset of the reference kind at A for the outer radius with insulation.
    void calcBezugVec();
    void moveBy(const AcGeVector3d& offset);

    QenAnschluss m_a;
    AcGeVector3d m_bezugVec;
    double m_iso = 0.0;
    double m_radius = 0.0;
    double m_maxRadius = 0.0;
    double m_laenge = 0.0;
    AcGeVector3d m_normalVec;
    AcGeVector3d m_achsVec;
    AcGePoint3d m_startPoint;
    AcGePoint3d m_endPoint;
    std::int32_t m_version = 0;
};
