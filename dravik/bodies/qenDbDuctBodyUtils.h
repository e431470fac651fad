#pragma once
// The body builder of the duct part's representations: it turns a duct part's connection ends
// into one faceted shell (vertices, faces with hole loops, one visibility byte per face edge) and
// draws it, with the outline lines of round and oval bodies, the connection and cut-out bodies,
// the intermediate frames of straight ducts and the offset and reducer symbol.
//
// The working state is module-wide and shared by every builder-carrying representation: the
// representation's draw sets the part and the tolerances, drawShellBody resets the rest and
// leaves the built shell behind for the caller. A part that goes away while it is the current
// part (or the part the segment count was computed for) leaves the builder without it, so that no
// later part at the same address inherits it. Main thread only, one draw at a time.
#include "dravik/duct/DravikExport.h"

#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcadErrorStatus.h>

#include <cstdint>

class AcGePlane;
class QenDispRepTData;
class QenStreamAcad;
class qenDbDuct;
class qenDbDuctAnschluss;

class DRAVIK_API qenDbDuctBodyUtils {
public:
    qenDbDuctBodyUtils();
    virtual ~qenDbDuctBodyUtils();

    // ---- the ten shape builders (the shell rings are in place when they run); all answer true --
    // Two-connection parts not taken by the bend, flexible-duct or stub builders; the divider.
    virtual bool buildStraight(bool transition, QenStreamAcad& stream, QenDispRepTData& data);
    // Rectangular to rectangular, oval to oval, round to round; growth is handed to the holes.
    virtual bool buildRectRect(bool transition, QenStreamAcad& stream, QenDispRepTData& data, double growth);
    virtual bool buildOvalOval(bool transition, QenStreamAcad& stream, QenDispRepTData& data, double growth);
    virtual bool buildRoundRound(bool transition, QenStreamAcad& stream, QenDispRepTData& data, double growth);
    // Ends of different profile.
    virtual bool buildMixedProfiles(bool transition, QenStreamAcad& stream, QenDispRepTData& data);
    // Bends and elbows: straight legs, the arc or mitre body and the outline or elbow lines.
    virtual bool buildBend(bool rounded, QenStreamAcad& stream, QenDispRepTData& data);
    // Tees, Y-branches and double branches: body, length and outline lines.
    virtual bool buildBranch(QenStreamAcad& stream, QenDispRepTData& data);
    virtual bool buildDoubleBranch(QenStreamAcad& stream, QenDispRepTData& data);
    // The tube swept along the curve points, corrugation rings and outline lines.
    virtual bool buildFlex(QenStreamAcad& stream, QenDispRepTData& data);
    // Stubs by connection 0's connection type.
    virtual bool buildStutzen(QenStreamAcad& stream, QenDispRepTData& data);

    // ---- body ----
    // Builds and draws the faceted body of s_duct; true.
    bool drawShellBody(QenStreamAcad& stream, QenDispRepTData& data);
    // The same body shell built into the shell lists without drawing anything (no shell, outline
    // lines, connection bodies or symbol); true.
    bool buildShellBody(QenStreamAcad& stream, QenDispRepTData& data);
    // A straight duct's shell built anew from its two end rings by the builder of its part type
    // (100 round, 50 oval, else rectangular), the growth handed to the cut-out holes, without the
    // divider plate and without drawing anything; s_isoThickness is kept. true.
    bool buildStraightShell(QenStreamAcad& stream, QenDispRepTData& data, double growth);
    // The shell lists hold the part's body shell as the body builder left it in the current
    // draw; forgetShell when a body draw begins or the lists were changed.
    static bool holdsShellOf(const qenDbDuct* duct) { return duct != nullptr && s_shellDuct == duct; }
    static void forgetShell() { s_shellDuct = nullptr; }
    // Every index of the face list (hole loops included) lies below count.
    static bool faceListFits(const AcArray<std::int32_t>& faces, int count);
    // The corner edges of rectangular fittings from a vertex array laid out as the builders
    // leave s_vertices; true.
    bool drawBodyEdges(QenStreamAcad& stream, QenDispRepTData& data, const AcGePoint3dArray& vertices);
    // Traits of the body faces, and of edge lines, insulation shells or surfaces.
    void setBodyTraits(QenStreamAcad& stream);
    Acad::ErrorStatus setDrawTraits(QenStreamAcad& stream);
    // The offset or reducer symbol block; true when drawn or not needed, false when the part is
    // neither or the block cannot be opened.
    bool drawEtageSymbol(QenStreamAcad& stream);

    // ---- mesh assembly ----
    // First index and point count of the connection's innermost ring; false (outputs untouched)
    // when it is not one of s_duct's connections.
    static bool findSectionRing(const qenDbDuctAnschluss* connection, int& first, int& count);
    // Ring size by profile: 4 rectangular, segments + 4 oval, segments round, 0 other.
    static int ringSize(const qenDbDuctAnschluss& connection);
    static int appendFacePolygon(const std::int32_t* indices, const std::uint8_t* visibility, int count);
    static void appendQuad(int p, int q, int r, int s, std::uint8_t v0, std::uint8_t v1, std::uint8_t v2,
                           std::uint8_t v3);
    static int appendRingStrip(int ringA, int ringB, int count, std::uint8_t visA, std::uint8_t visB);
    // The section ring moved inward by length; the number of points appended.
    static int appendExtensionRing(const qenDbDuctAnschluss& connection, double length, int first);
    // Cut-out index as a hole loop of the face before it (rectangular parts only).
    static void appendAusschnittHole(int index, double offset);
    // Four corners of a divider plate; 4.
    static int calcTrennblechCorners(const qenDbDuctAnschluss& start, const qenDbDuctAnschluss& end,
                                     AcGePoint3dArray& points, bool vertical, double position);
    static int joinProfileRings(int ringA, int countA, int ringB, int countB);
    // Moves the connection's ring along its reversed normal onto the plane.
    static void projectRingOnPlane(const qenDbDuctAnschluss& connection, const AcGePlane& plane);

    // ---- fitting bodies (the connection rings are in place; rings are the innermost ones) ----
    // The bend swept about its centre from A's ring to B's; the step count handed in is not used
    // (the count is integer parameter 1, else the angle's share of the segments). A rectangular
    // bend whose widths differ turns its inner and outer side about two centres and stores both.
    static void appendBendSegments(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b, int ringSize, int steps);
    // The elbow's mitre ring and the two strips to its ends.
    static void appendMitreRing(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b, int ringSize);
    // Tee (run A to B, branch C) and double branch (branches C and D): quarter-circle sweeps and
    // side faces when rectangular, else the run's strips and the branch cut to the run.
    static void buildAbzweigBody(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b,
                                 const qenDbDuctAnschluss& c, int ringSize);
    static void buildDoppelabzweigBody(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b,
                                       const qenDbDuctAnschluss& c, const qenDbDuctAnschluss& d, int ringSize);
    // Appends |s| points of the cut of a round branch (P1 towards P2, radius rb) on a round run
    // (radius rm, axis direction); the sign of s picks the side the ring starts on. True.
    static bool calcSattelRing(const AcGePoint3d& p1, const AcGePoint3d& p2, double rb, double rm,
                               const AcGeVector3d& axis, int s, AcGePoint3dArray& points);
    // Y-branch: trunk A, legs B and C.
    static void buildHosenstueckBody(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b,
                                     const qenDbDuctAnschluss& c, int ringSize);
    // Rectangular stub with a rounded (x > 0) or chamfered (x < 0) inlet edge of |x|; stores the
    // two centres of the edge.
    static void buildStutzenEinlauf(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b, double x);
    // Where the line through p along u meets the line through q along v (the middle of their
    // nearest points); false for parallel lines, out then the midpoint of p and q.
    static bool mitrePoint(const AcGePoint3d& p, const AcGeVector3d& u, const AcGePoint3d& q, const AcGeVector3d& v,
                           AcGePoint3d& out);
    // A step of angle / steps about the axis through the centre, in the sense that carries the
    // direction in towards out.
    static AcGeMatrix3d sweepTurn(const AcGeVector3d& in, const AcGeVector3d& out, const AcGeVector3d& axis,
                                  double angle, int steps, const AcGePoint3d& centre);

    // ---- solid body, spiral seam, insulation passes ----
    // The body (with insulation: the outer insulation) as solids drawn through the host
    // geometry, then the connection bodies; 1 when drawn, 0 when the caller draws the faceted
    // body instead.
    int drawSolidBody(QenStreamAcad& stream, QenDispRepTData& data, bool insulation);
    // The insulation pass's record and thickness (null and 0 end the passes).
    void setIsoData(const AcDbObjectId& recordId, double thickness);
    // Linetype, colour, line weight and material of the insulation record.
    void setIsoTraits(QenStreamAcad& stream, const AcDbObjectId& recordId);
    // The flexible duct's insulation shell into s_isoVertices and s_isoFaces, the body lists
    // restored; the builder's answer, 1 without control points.
    int buildFlexIsoShell(QenStreamAcad& stream, QenDispRepTData& data, double thickness);
    // The spiral seam of a spiral-seamed round duct at the pitch; true.
    bool drawWickelfalz(QenStreamAcad& stream, QenDispRepTData& data, double pitch);
    // s_isoVertices: the body's vertices with every ring pushed outward by t (negative: inward),
    // in the body's order, so that the body's face list draws the insulation shell (flexible
    // ducts: buildFlexIsoShell with the draw record); true.
    bool buildIsoShellPoints(QenStreamAcad& stream, QenDispRepTData& data, double t);

    // ---- outline lines (traits by setDrawTraits; t = s_isoThickness) ----
    bool drawRundSilhouette(const qenDbDuctAnschluss& connection, double length, QenStreamAcad& stream);
    bool drawOvalSilhouette(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b, QenStreamAcad& stream);
    bool drawKonusSilhouette(const qenDbDuctAnschluss& a, double extensionA, const qenDbDuctAnschluss& b,
                                    double extensionB, QenStreamAcad& stream);
    bool drawRechteckBogenSilhouette(const qenDbDuctAnschluss& a, double extension, const AcGePoint3d& centre,
                                            double innerRadius, double angle, QenStreamAcad& stream);
    bool drawBogenSilhouette(const qenDbDuct& duct, QenStreamAcad& stream);
    bool drawUebergangSilhouette(const qenDbDuct& duct, QenStreamAcad& stream);

    // ---- tolerances ----
    // Segments per circle as the body representation computes them for the part: 16 for a
    // flexible duct, else the viewport configuration's count at radius 250 times the unit.
    static int segmentsFor(QenStreamAcad& stream, const qenDbDuct& duct, double* deviation = nullptr);
    // Sets s_segments, s_deviation and s_zeinh for the part and remembers whose they are.
    static void setTolerances(QenStreamAcad& stream, const qenDbDuct& duct);
    // The shared count when it was computed for this part, else the part's own.
    static int currentSegmentsFor(QenStreamAcad& stream, const qenDbDuct& duct);
    // Steps of a bend of the angle (radians): the integer parameter 1 when set, else the share of
    // the segments per circle, at least 1.
    static int bendSteps(const qenDbDuct& duct, double angle, int segments);
    // One of the steps: a turn about the part's normal through the centre, in the sense that
    // carries the inlet's inward direction towards the outlet's outward one.
    static AcGeMatrix3d bendTurn(const qenDbDuct& duct, double angle, int steps, const AcGePoint3d& centre);

    // Called by a part that goes away: the builder forgets it.
    static void forgetDuct(const qenDbDuct* duct);
    // The part the stream draws, now held in s_duct (null, and s_duct too, for another entity).
    static qenDbDuct* takePartOf(QenStreamAcad& stream);

    // ---- working state ----
    static qenDbDuct* s_duct;
    static double s_zeinh;
    static double s_deviation;
    // Points per full circle of round and oval outlines (0 until a display sets it).
    static int s_segments;
    static AcGePoint3dArray s_vertices;
    static AcArray<std::int32_t> s_faceList;
    static AcArray<std::uint8_t> s_edgeVisibility;
    static AcGePoint3dArray s_ringPoints;
    static int s_ringStart[8];
    static int s_sideFaceStart[4];
    static int s_anschlussIndex;
    static int s_vertexCount;
    static int s_lastCount;
    static int s_vertexTotal;
    static int s_faceListLength;
    static int s_partType;
    static double s_anlaengung;
    static int s_regenType;
    static int s_surfaceMode;
    static double s_isoThickness;
    static bool s_isoPass;
    // The insulation shell: vertices (in the body's order) and, for flexible ducts, its faces.
    static AcGePoint3dArray s_isoVertices;
    static AcArray<std::int32_t> s_isoFaces;

    // The insulation record while the insulation representation builds its shells; else null.
    AcDbObjectId m_isoId;

private:
    // The part the shared segment count was computed for.
    static const qenDbDuct* s_segmentsDuct;
    // The part whose body shell the shell lists hold (null when none of this draw).
    static const qenDbDuct* s_shellDuct;
    // Steps 1 to 4 of the faceted body: the rings and the shape builder, through the stream.
    void buildShell(QenStreamAcad& stream, QenDispRepTData& data);
    // Builds and appends the divider plate of a straight duct.
    static void buildTrennblech(QenStreamAcad& stream);
    // Intermediate frames of a straight duct at its section joints.
    static void drawSchussRahmen(QenStreamAcad& stream, QenDispRepTData& data);
};
