#pragma once
// The display representations of the flexible pipe (qenDbFlexRohr.h), with the shared record of
// qenPipeDispRep.h. Each draw answers false for a stream without a flexible pipe. Axis and body
// follow the computed run: the axis representation turns the vertex path into straight pieces
// joined by circular bends (calcPath, fitBend); the length, the body and the insulation run it on
// a temporary object. Reference line, single line and the flat body seen along or across the
// start direction work on the straight line between the two ends.
#include "pelmor/display/qenPipeDispRep.h"

#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVector3d.h>

#include <vector>

class qenDbFlexRohr;

// What a run of the path computation gives: pieces (pairs), bends as point triples (tangent
// point, middle of the arc, tangent point) and, in modes 1 and 2, per bend its radius and signed
// sweep (pairs in arcData) and the unit normal of its plane.
struct PELMOR_API qenFlexRohrPath {
    AcGePoint3dArray pieces;
    AcGePoint3dArray arcPoints;
    std::vector<double> arcData;
    std::vector<AcGeVector3d> arcNormals;

    void clear();
};

class PELMOR_API qenDbFlexRohrAxisDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbFlexRohrAxisDispRep);

    // The axis display's working values when the record does not open (millimetres).
    static constexpr double kDefaultNominal = 100.0;
    static constexpr double kDefaultSmallest = 30.0;
    static constexpr double kDefaultUpper = 600.0;
    static constexpr double kDefaultPipeRadius = 35.0;
    // Failed runs after which the displays draw the vertex polyline, and the length gives up.
    static constexpr int kDisplayAttempts = 50;
    static constexpr int kLengthAttempts = 10000;

    qenDbFlexRohrAxisDispRep();
    ~qenDbFlexRohrAxisDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;

    // Working values: the record's when it opens (radii x the pipe's objZeinh, which also scales
    // the path's distance constants), else the defaults with pipeRadius.
    void takeWorkingValues(const qenDbFlexRohr& pipe, double defaultPipeRadius);
    void setWorkingValues(double nominal, double smallest, double upper, double pipeRadius, double unit = 1.0);

    // One corner A, B, C at B with the radius (reduced in steps of 10 while below the upper bound
    // and above the smallest radius + 10); true with the triple appended to arcPoints.
    bool fitBend(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, double& radius,
                 AcGePoint3dArray& arcPoints);
    // The run of the vertices between the directions (out of the pipe at its ends) in mode 0
    // (axis), 1 (length) or 2 (body); true with the vertices emptied and the run in out; false
    // with the vertices simplified (one fewer, or one moved onto an end axis) and out cleared.
    bool calcPath(AcGePoint3dArray& vertices, const AcGeVector3d& startDirection, const AcGeVector3d& endDirection,
                  int mode, qenFlexRohrPath& out);
    bool calcPath(AcGePoint3dArray& vertices, const qenDbFlexRohr& pipe, int mode, qenFlexRohrPath& out);

    // Repeats calcPath while the nominal radius exceeds the smallest, until it succeeds, fewer
    // than 3 vertices are left or more than attempts runs failed; false when it did not succeed
    // (out then holds nothing).
    bool runPath(AcGePoint3dArray& vertices, const AcGeVector3d& startDirection, const AcGeVector3d& endDirection,
                 int mode, int attempts, qenFlexRohrPath& out);

    // The developed length in drawing units (0 when the run cannot be computed).
    static double calcPathLength(const AcGePoint3dArray& vertices, const AcGeVector3d& startDirection,
                                 const AcGeVector3d& endDirection, double nominal, double smallest, double upper,
                                 double unit);

    double smallestRadius() const { return m_smallest; }
    double upperBound() const { return m_upper; }
    double nominalRadius() const { return m_nominal; }
    double pipeRadius() const { return m_pipeRadius; }
    double lastSweep() const { return m_lastSweep; }
    bool startStraight() const { return m_startStraight; }
    bool endStraight() const { return m_endStraight; }

private:
    double m_smallest = kDefaultSmallest;
    double m_upper = kDefaultUpper;
    double m_nominal = kDefaultNominal;
    double m_pipeRadius = kDefaultPipeRadius;
    double m_unit = 1.0;
    double m_lastSweep = 0.0;
    bool m_startStraight = false;
    bool m_endStraight = false;
    std::int32_t m_spare[3] = {0, 0, 0};
};

PELMOR_PIPE_DISP_REP_DRAWING(qenDbFlexRohrBezugDispRep);

class PELMOR_API qenDbFlexRohrBodyDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbFlexRohrBodyDispRep);
    static constexpr double kDefaultPipeRadius = 30.0;

    qenDbFlexRohrBodyDispRep();
    ~qenDbFlexRohrBodyDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;

private:
    double m_smallest = qenDbFlexRohrAxisDispRep::kDefaultSmallest;
    double m_upper = qenDbFlexRohrAxisDispRep::kDefaultUpper;
    double m_nominal = qenDbFlexRohrAxisDispRep::kDefaultNominal;
};

// Seen along or across the start direction: a circle or the standard-length pieces of the
// developed length as flat outlines in millimetres under the drawing's base-to-real scale, into
// the pipe; any other view draws the body.
PELMOR_PIPE_FLAT_DISP_REP_BEGIN(qenDbFlexRohrFlatBodyDispRep, qenDbFlexRohrBodyDispRep)
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
PELMOR_PIPE_FLAT_DISP_REP_END;

class PELMOR_API qenDbFlexRohrInsulationDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbFlexRohrInsulationDispRep);
    static constexpr const wchar_t* kGripKey = L"qenDbFlexRohrInsulationDispRep::std";

    qenDbFlexRohrInsulationDispRep();
    ~qenDbFlexRohrInsulationDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // The thickness grip beside the middle (34 for another entity, none without insulation).
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitFlags) const override;
    // The thickness from the dragged point in 10 mm steps, the reference point kept (431 for
    // another grip, 34 for another entity).
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                       const AcGeVector3d& offset, int bitFlags) override;
};

PELMOR_PIPE_DISP_REP_DRAWING(qenDbFlexRohrSingleLineDispRep);

// The flexible pipe a stream draws (null for none or another entity).
qenDbFlexRohr* qenFlexRohrOf(const QenStreamAcad& stream);
