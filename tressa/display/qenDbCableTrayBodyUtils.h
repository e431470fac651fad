#pragma once
// The body geometry of cable-tray parts: one shell per tray (walls, floor and cover, cut-out
// holes, the divider of straight trays, side rails and rungs of ladders in the detailed mode,
// the curved or mitred turn of bends and angles, the corner arcs of tees and crosses), its
// drawing traits and its corner edge lines.
//
// The class carries no data: it is the second base of the body and single-line displays, and
// every build works on one module-wide state. The display sets the current tray, the view
// deviation and the segment count of a full circle; buildBody then fills the vertex, face and
// edge-visibility lists, which stay valid until the next build. Faces follow the host's shell
// format (count, indices; a negative count is a hole of the face before it), one visibility byte
// per face edge. Building never writes to the tray: the measured values it relies on (length,
// offsets, divider defaults) come from the tray's geometry update. Main thread only, one build
// at a time; a tray that goes away while it is the current tray leaves the state without it.
#include "tressa/app/TressaExport.h"

#include <acad/AcArray.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVector3d.h>

#include <cstdint>

class QenDispRepTData;
class QenStreamAcad;
class qenDbCableTray;

class TRESSA_API qenDbCableTrayBodyUtils {
public:
    qenDbCableTrayBodyUtils();
    virtual ~qenDbCableTrayBodyUtils();

    // ---- the type-specific builders (the rings are in place); all answer true ----
    // Two-connection parts without an angle: walls, then the divider of straight trays.
    virtual bool buildKanal(bool general);
    // The four walls between the two working rings; general for stubs, reducers and offsets.
    virtual bool buildKanalWaende(bool general);
    // Bend (arc) or angle body, with the silhouette or mitre lines drawn into the stream.
    virtual bool buildRichtungsaenderung(bool arc, QenStreamAcad& stream, QenDispRepTData& data);
    // Tee and cross bodies.
    virtual bool buildAbzweig();
    virtual bool buildDoppelabzweig();
    // The rounded corner between connections 0 and 1; nothing draws it.
    virtual bool buildEckbogen();

    // ---- body, traits, edges ----
    // The whole shell of the current tray into the body lists; true.
    bool buildBody(QenStreamAcad& stream, QenDispRepTData& data);
    // Colour, linetype, lineweight and material of the shell by the surface display mode.
    void setBodyTraits(QenStreamAcad& stream);
    // Colour, lineweight and material of lines drawn over the body.
    void setEdgeTraits(QenStreamAcad& stream);
    // The corner edges of the last build, by part type; true.
    bool drawEdges(QenStreamAcad& stream, QenDispRepTData& data, const AcGePoint3dArray& vertices);

    // ---- shell assembly ----
    // Ring a (count vertices) joined to ring b by one quad per side; the open side without lid
    // and the ladder's bottom are left out. Edges in ring a and b take the two flags.
    static void connectRings(int a, int b, int count, std::uint8_t first, std::uint8_t second);
    // A quad over existing vertices with four edge flags; a quad or polygon over new points
    // with all edges visible; a polygon over existing vertices with its flags. A face with an
    // index outside the vertex list is not appended.
    static void addQuad(int p, int q, int r, int s, std::uint8_t v0, std::uint8_t v1, std::uint8_t v2,
                        std::uint8_t v3);
    static void addQuad(const AcGePoint3d& p, const AcGePoint3d& q, const AcGePoint3d& r, const AcGePoint3d& s);
    static void addPolygon(const AcGePoint3d* points, int count);
    static void addPolygon(const std::int32_t* indices, const std::uint8_t* visibility, int count);
    // The side is not built: the open side without lid, or the bottom of a ladder.
    static bool isSideLeftOut(int side);
    // Holes of the cut-outs in that side (rectangular trays only).
    static void addAusschnittLoch(int side);
    // Rungs between rails A (a0 to a1) and B (b0 to b1) along dir, with rail strips and an end
    // rung at a1, b1 when asked; none when spacing plus width is not above 0.
    static void addLadderRungs(const AcGePoint3d& a0, const AcGePoint3d& b0, const AcGePoint3d& a1,
                               const AcGePoint3d& b1, const AcGeVector3d& dir, bool rails, bool endRung);
    // A rail strip of width w along the polyline towards offset, flat (a quad per segment) or
    // mitred (one polygon) about the tray normal.
    static void addLadderRails(const AcGePoint3d* points, int count, double width, const AcGeVector3d& offset,
                               bool flat);
    // The rail along a corner arc: s turned by angle about axis through centre in four steps,
    // the strip towards t.
    static void addArcRail(const AcGePoint3d& s, const AcGePoint3d& t, const AcGeVector3d& axis,
                           const AcGePoint3d& centre, double angle);

    // Called by a tray that goes away.
    static void forgetTray(const qenDbCableTray* tray);

    // ---- module-wide state ----
    static qenDbCableTray* s_tray;
    static double s_deviation;
    // Segments of a full circle (0 until a display sets it).
    static int s_segments;
    static double s_zeinh;
    static AcGePoint3dArray s_vertices;
    static AcArray<std::int32_t> s_faceList;
    static AcArray<std::uint8_t> s_edgeVisibility;
    static int s_displayMode;
    static bool s_deckel;
    static int s_openSide;
    static int s_bottomSide;
    static bool s_ladder;
    static double s_rungSpacing;
    static double s_rungWidth;
    // Per connection: its ring, its extension ring (-1 without one) and its working ring.
    static int s_ringStart[4];
    static int s_extStart[4];
    static int s_workStart[4];
    static int s_partType;
    // Bends and angles: the rings between the working rings (arc or mitre rings).
    static int s_turnFirst;
    static int s_turnRings;
    // Tees and crosses: per corner arc the lower and upper corners it starts from, its first
    // turned pair, its step count and the corners it leads to (-1: no arc).
    struct ArcChain {
        int fromLower = -1, fromUpper = -1, first = -1, steps = 0, toLower = -1, toUpper = -1;
    };
    static ArcChain s_arcs[4];
    static int s_arcCount;

private:
    static void appendRing(int connection, double extension);
    static void addDivider();
    // The corner arc: the pair (lower, upper) turned about the centre in s_segments / 4 steps
    // towards the target corners, with the wall quads; the turned indices go to f and g.
    static void addCornerArc(int lower, int upper, const AcGeVector3d& shift, const AcGePoint3d& centre,
                             int toLower, int toUpper, AcArray<std::int32_t>& f, AcArray<std::int32_t>& g);
    static void closeOutline(AcArray<std::int32_t>& f, AcArray<std::int32_t>& g, bool cross);
    static void branchLadder(int branch, bool endRung);
};
