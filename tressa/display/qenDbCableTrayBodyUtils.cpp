// The module-wide body state, the rings, the shell assembly, the two-connection bodies, cut-out
// holes, dividers and ladder rails and rungs of cable-tray parts.
#include "tressa/display/qenDbCableTrayBodyUtils.h"

#include "tressa/tray/qenDbCableTray.h"

#include "corvex/display/qenVpDispCfg.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/framework/CAnschlussGeo.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <cmath>
#include <numbers>

// Builds the shell of a tray part in module-wide arrays that the drawing code then reads.
// buildBody resets the state, copies the tray's settings, appends a ring of four vertices for each
// connection and calls the builder that fits the number of connections and the part type. Builders
// join rings by vertex index and add holes, dividers, rails and rungs behind them. The state
// belongs to one tray at a time: s_tray must be set before the build, and ring starts hold only
// until the next one.
qenDbCableTray* qenDbCableTrayBodyUtils::s_tray = nullptr;
double qenDbCableTrayBodyUtils::s_deviation = 0.0;
int qenDbCableTrayBodyUtils::s_segments = 0;
// Factor that turns the tray's parameter values into drawing lengths; buildBody takes it from the
// tray.
double qenDbCableTrayBodyUtils::s_zeinh = 1.0;
AcGePoint3dArray qenDbCableTrayBodyUtils::s_vertices;
AcArray<std::int32_t> qenDbCableTrayBodyUtils::s_faceList;
AcArray<std::uint8_t> qenDbCableTrayBodyUtils::s_edgeVisibility;
int qenDbCableTrayBodyUtils::s_displayMode = 0;
bool qenDbCableTrayBodyUtils::s_deckel = false;
// Sides are numbered 0 to 3, side k lying between corners k and k + 1 of a ring; the bottom is the
// side opposite the open one.
int qenDbCableTrayBodyUtils::s_openSide = 2;
int qenDbCableTrayBodyUtils::s_bottomSide = 0;
bool qenDbCableTrayBodyUtils::s_ladder = false;
double qenDbCableTrayBodyUtils::s_rungSpacing = 0.0;
double qenDbCableTrayBodyUtils::s_rungWidth = 0.0;
// First vertex of each connection's ring, or -1 when there is none. The next two arrays hold the
// extension ring and the work ring, which is the extension ring if there is one and else the
// connection ring.
int qenDbCableTrayBodyUtils::s_ringStart[4] = {-1, -1, -1, -1};
int qenDbCableTrayBodyUtils::s_extStart[4] = {-1, -1, -1, -1};
int qenDbCableTrayBodyUtils::s_workStart[4] = {-1, -1, -1, -1};
int qenDbCableTrayBodyUtils::s_partType = -1;
int qenDbCableTrayBodyUtils::s_turnFirst = -1;
int qenDbCableTrayBodyUtils::s_turnRings = 0;
qenDbCableTrayBodyUtils::ArcChain qenDbCableTrayBodyUtils::s_arcs[4];
int qenDbCableTrayBodyUtils::s_arcCount = 0;

namespace {

// floor(v + 0.5).
double whole(double v) { return std::floor(v + 0.5); }

// Wall angles of the sides 0 to 3.
constexpr double kSideAngle[4] = {3.0 * std::numbers::pi / 2.0, 0.0, std::numbers::pi / 2.0, std::numbers::pi};

// Where the line through p along u meets the line through q along v; else p.
AcGePoint3d crossing(const AcGePoint3d& p, const AcGeVector3d& u, const AcGePoint3d& q, const AcGeVector3d& v)
{
    // A zero direction defines no line, and parallel or skew lines do not meet; in these cases the
    // caller gets p back unchanged.
    if (u.isZeroLength() || v.isZeroLength())
        return p;
    AcGePoint3d hit;
    if (AcGeLine3d(p, u).intersectWith(AcGeLine3d(q, v), hit))
        return hit;
    return p;
}

}  // namespace

qenDbCableTrayBodyUtils::qenDbCableTrayBodyUtils() = default;
qenDbCableTrayBodyUtils::~qenDbCableTrayBodyUtils() = default;

void qenDbCableTrayBodyUtils::forgetTray(const qenDbCableTray* tray)
{
    // Another tray's pointer is left alone, so dropping one tray does not disturb the state of the
    // one being drawn.
    if (tray != nullptr && s_tray == tray)
        s_tray = nullptr;
}

// ---- shell assembly -----------------------------------------------------------------------------

bool qenDbCableTrayBodyUtils::isSideLeftOut(int side)
{
    // A cover closes the open side, and a ladder has rungs in place of its bottom wall. An
    // uncovered ladder open at side 2 therefore keeps only the walls 1 and 3.
    return (side == s_openSide && !s_deckel) || (side == s_bottomSide && s_ladder);
}

void qenDbCableTrayBodyUtils::addQuad(int p, int q, int r, int s, std::uint8_t v0, std::uint8_t v1, std::uint8_t v2,
                                      std::uint8_t v3)
{
    const std::int32_t indices[4] = {p, q, r, s};
    const std::uint8_t visibility[4] = {v0, v1, v2, v3};
    addPolygon(indices, visibility, 4);
}

// Joins vertices that are already in the array. The indices are all checked before anything is
// written, so a bad one drops the whole face and the face list stays in step with the visibility
// flags, one per edge.
void qenDbCableTrayBodyUtils::addPolygon(const std::int32_t* indices, const std::uint8_t* visibility, int count)
{
    if (count < 3)
        return;
    const int n = s_vertices.length();
    for (int i = 0; i < count; ++i)
        if (indices[i] < 0 || indices[i] >= n)
            return;
    s_faceList.append(count);
    for (int i = 0; i < count; ++i) {
        s_faceList.append(indices[i]);
        s_edgeVisibility.append(visibility[i]);
    }
}

// Appends its own vertices, shared with no other face, and shows each edge. With 8 vertices
// present a quad adds vertices 8 to 11 and the face entries 4, 8, 9, 10, 11.
void qenDbCableTrayBodyUtils::addPolygon(const AcGePoint3d* points, int count)
{
    if (count < 3)
        return;
    const int first = s_vertices.length();
    s_faceList.append(count);
    for (int i = 0; i < count; ++i) {
        s_vertices.append(points[i]);
        s_faceList.append(first + i);
        s_edgeVisibility.append(1);
    }
}

void qenDbCableTrayBodyUtils::addQuad(const AcGePoint3d& p, const AcGePoint3d& q, const AcGePoint3d& r,
                                      const AcGePoint3d& s)
{
    const AcGePoint3d points[4] = {p, q, r, s};
    addPolygon(points, 4);
}

// Builds one quad per side between ring a and ring b. The flag first belongs to the edges on ring
// a and second to those on ring b; the lengthwise edges are visible. For a = 0, b = 4, side 0 is
// 1, 0, 4, 5, and the closing side 3 is 0, 3, 7, 4.
void qenDbCableTrayBodyUtils::connectRings(int a, int b, int count, std::uint8_t first, std::uint8_t second)
{
    for (int i = 0; i + 1 < count; ++i)
        if (!isSideLeftOut(i))
            addQuad(a + i + 1, a + i, b + i, b + i + 1, first, 1, second, 1);
    if (count > 0 && !isSideLeftOut(count - 1))
        addQuad(a, a + count - 1, b + count - 1, b, first, 1, second, 1);
}

// Appends the connection's four corners and, for an extension other than zero, a second ring moved
// into the tray. With an empty array and an extension, connection 0 gets its ring at 0 and its
// extension ring at 4, and the body proper starts from 4. Without one s_extStart stays -1.
void qenDbCableTrayBodyUtils::appendRing(int connection, double extension)
{
    qenDbCableTrayAnschluss* end = s_tray->getKanalAnschluss(connection);
    CAnschlussGeo geo(end);
    geo.setUnitFactor(s_zeinh);
    thread_local AcGePoint3dArray ring(4, 4);
    geo.getAnschlussPoints(0, ring, 0.0, 4, connection != 0);
    // A section without four corners (no rectangular, round or oval connection) keeps its place
    // with the connection point, so that every ring has four vertices.
    while (ring.length() < 4)
        ring.append(end->getPosition());
    s_ringStart[connection] = s_vertices.length();
    for (int k = 0; k < 4; ++k)
        s_vertices.append(ring[k]);
    s_workStart[connection] = s_ringStart[connection];
    s_extStart[connection] = -1;
    if (extension == 0.0)
        return;
    // The connection's normal points out of the tray, so the negative normal leads inwards.
    const AcGeVector3d into = -end->getNormal().normal() * extension;
    s_extStart[connection] = s_vertices.length();
    for (int k = 0; k < 4; ++k)
        s_vertices.append(ring[k] + into);
    s_workStart[connection] = s_extStart[connection];
    // Connection 0 is joined from outside to inside and the others from inside to outside, so that
    // the walls keep one winding along the tray. The edge on the inner ring stays hidden in both
    // cases; whether a line shows there is left to the body's walls.
    if (connection == 0)
        connectRings(s_ringStart[0], s_extStart[0], 4, 1, 0);
    else
        connectRings(s_extStart[connection], s_ringStart[connection], 4, 0, 1);
}

// ---- body ---------------------------------------------------------------------------------------

bool qenDbCableTrayBodyUtils::buildBody(QenStreamAcad& stream, QenDispRepTData& data)
{
    // The reset comes before the check for a tray, so that a call without one leaves an empty body
    // and not the previous part's.
    s_vertices.setLogicalLength(0);
    s_faceList.setLogicalLength(0);
    s_edgeVisibility.setLogicalLength(0);
    s_turnFirst = -1;
    s_turnRings = 0;
    s_arcCount = 0;
    for (int i = 0; i < 4; ++i)
        s_ringStart[i] = s_extStart[i] = s_workStart[i] = -1;
    qenDbCableTray* tray = s_tray;
    if (tray == nullptr)
        return true;
    s_zeinh = tray->objZeinh();
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    s_displayMode = cfg != nullptr ? cfg->bauteilDisplayMode() : eBauteilVereinfacht;
    s_deckel = tray->hasDeckel();
    // Brings any index into 0 to 3, negative ones too: -1 becomes 3 and 5 becomes 1.
    s_openSide = ((tray->getIndexOpenSide() % 4) + 4) % 4;
    // The opposite side: 2 gives 0, 3 gives 1, 0 gives 2 and 1 gives 3.
    s_bottomSide = s_openSide < 2 ? s_openSide + 2 : s_openSide - 2;
    // Rungs and rails are built only in detailed mode; otherwise a ladder keeps a closed bottom
    // like other trays.
    s_ladder = tray->getBauteilStyle() == eKabelleiter && s_displayMode == eBauteilDetailliert;
    s_rungSpacing = s_ladder ? tray->getParameterDouble(21) * s_zeinh : 0.0;
    s_rungWidth = s_ladder ? tray->getParameterDouble(22) * s_zeinh : 0.0;

    // The type as the tray knows it; a tray of no type yet is asked without being changed.
    s_partType = tray->getBauteilTyp();
    const int count = tray->getAnschlussAnzahl(false);
    // The rings must stand before a builder runs, since the builders start from s_workStart.
    // Connection 0 has its own extension, and the others share the second value.
    for (int i = 0; i < count && i < 4; ++i)
        appendRing(i, tray->getAnlaengung(i != 0) * s_zeinh);

    const bool angled = tray->getParameterDouble(15) != 0.0;
    // Three and four connections are decided by the count alone; the part type matters only for
    // two.
    if (count == 3)
        buildAbzweig();
    else if (count == 4)
        buildDoppelabzweig();
    else if (count == 2) {
        switch (s_partType) {
        case eStutzen:
        case eUebergangSym:
        case eUebergangAsym:
        case eEtage: buildKanal(true); break;
        // A bend or angle whose parameter 15 is zero has no turn and is built as a straight
        // channel.
        case eBogen: angled ? buildRichtungsaenderung(true, stream, data) : buildKanal(false); break;
        case eWinkel: angled ? buildRichtungsaenderung(false, stream, data) : buildKanal(false); break;
        default: buildKanal(false); break;
        }
    }
    return true;
}

// ---- two-connection bodies ----------------------------------------------------------------------

bool qenDbCableTrayBodyUtils::buildKanal(bool general)
{
    const qenDbCableTrayAnschluss* a0 = s_tray->getKanalAnschluss(0);
    const qenDbCableTrayAnschluss* a1 = s_tray->getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr)
        return true;
    // Walls need two rectangular ends. With other shapes only the extension walls from appendRing
    // remain.
    if (a0->istRechteckig() && a1->istRechteckig())
        buildKanalWaende(general);
    // The divider must follow the walls, because the straight wall build cuts the vertex array
    // back to the two rings. It is limited to channels whose ends have the same connection type.
    if (!general && a0->getVerbindungsTyp() == a1->getVerbindungsTyp() && s_tray->getParameterDouble(20) > 0.0 &&
        (s_partType == eKabelKanal || s_partType == eKabelKanalKurz))
        addDivider();
    return true;
}

void qenDbCableTrayBodyUtils::addDivider()
{
    const qenDbCableTrayAnschluss& a0 = *s_tray->getKanalAnschluss(0);
    const qenDbCableTrayAnschluss& a1 = *s_tray->getKanalAnschluss(1);
    const double b = a0.getBreite();
    const double h = a0.getHoehe();
    // The defaults the tray's geometry update stores, taken here as well for a tray not updated
    // since its parameters changed.
    double position = s_tray->getParameterDouble(18);
    // A position that is not positive or not below the width is replaced by the middle: width 200
    // with position 0 or 200 gives 100.
    if (!(position > 0.0) || !(b > position))
        position = b / 2.0;
    if (!(position > 0.0))
        return;
    const double z = s_zeinh;
    const AcGePoint3d p = a0.getPosition();
    const AcGeVector3d x = a0.getXVec();
    const AcGeVector3d y = a0.getYVec();
    const AcGeVector3d n = -a0.getNormal().normal();
    const double d = a0.getPosition().distanceTo(a1.getPosition());
    // Moves the position from the edge to the centre line: position 50 in a width of 200 lies 50
    // units before the middle, against the X vector.
    const double s = position * z - b * z / 2.0;
    // The plate is 10 units lower than the channel and centred on its height: a height of 60 gives
    // 50, half above and half below the connection point.
    const double plate = (h - 10.0) * z;
    const AcGePoint3d c0 = p + x * s - y * (plate / 2.0);
    const AcGePoint3d c1 = c0 + y * plate;
    const AcGePoint3d c2 = c1 + n * d;
    const AcGePoint3d c3 = c2 - y * plate;
    addQuad(c0, c1, c2, c3);
}

// The straight form joins the two connection rings directly and drops the extensions; the general
// form keeps them and joins the work rings, with offsets between the ends deciding which cross
// edges show.
bool qenDbCableTrayBodyUtils::buildKanalWaende(bool general)
{
    const qenDbCableTrayAnschluss& a0 = *s_tray->getKanalAnschluss(0);
    const qenDbCableTrayAnschluss& a1 = *s_tray->getKanalAnschluss(1);
    const double z = s_zeinh;
    // If end 0 has an extension, ring 1 starts at 8 and is moved down to 4. The faces appended so
    // far refer to vertices that are cut off here, so the face and visibility lists are emptied
    // with them.
    if (!general) {
        // Connection 0's ring and connection 1's ring, nothing else.
        if (s_ringStart[1] != 4)
            for (int k = 0; k < 4; ++k)
                s_vertices[4 + k] = s_vertices[s_ringStart[1] + k];
        s_vertices.setLogicalLength(8);
        s_faceList.setLogicalLength(0);
        s_edgeVisibility.setLogicalLength(0);
        s_ringStart[0] = s_workStart[0] = 0;
        s_ringStart[1] = s_workStart[1] = 4;
        s_extStart[0] = s_extStart[1] = -1;
        const int quads[4][4] = {{1, 0, 4, 5}, {2, 1, 5, 6}, {3, 2, 6, 7}, {0, 3, 7, 4}};
        for (int side = 0; side < 4; ++side) {
            if (isSideLeftOut(side))
                continue;
            addQuad(quads[side][0], quads[side][1], quads[side][2], quads[side][3], 1, 1, 1, 1);
            // Must come directly after its wall, because a hole in a shell belongs to the face
            // listed before it.
            addAusschnittLoch(side);
        }
        if (s_ladder) {
            // The bottom side runs from corner b to corner c, with side 3 wrapping to corner 0.
            const int b = s_bottomSide, c = (s_bottomSide + 1) % 4;
            addLadderRungs(s_vertices[b], s_vertices[c], s_vertices[4 + b], s_vertices[4 + c], s_tray->richtVec(),
                           true, false);
        }
        return true;
    }

    CAnschlussGeo geo(s_tray->getKanalAnschluss(0), s_tray->getKanalAnschluss(1));
    geo.setUnitFactor(z);
    double o1 = 0.0, o2 = 0.0, o3 = 0.0, o4 = 0.0;
    geo.getVersatz(0, 1, o1, o2, o3, o4);
    // Rounding to whole units lets tiny residues of the calculation count as no offset, so the
    // exact comparisons below work: 0.0004 becomes 0.
    const double dx = whole(o1 / z);
    const double dy = whole(o3 / z);
    const double b0 = a0.getBreite(), h0 = a0.getHoehe(), b1 = a1.getBreite(), h1 = a1.getHoehe();
    // A cross edge is hidden where the wall shows no kink. With heights 100 and 60, dy = 40 hides
    // it on side 0 and shows it on side 2; dy = 0 does the opposite, and dy = 20 shows both. Sides
    // 1 and 3 follow dx and the widths in the same way.
    const std::uint8_t flags[4] = {
        static_cast<std::uint8_t>(((dy != 0.0 && dy != h0 - h1) || (dy == 0.0 && h0 != h1)) ? 1 : 0),
        static_cast<std::uint8_t>(((dx != 0.0 && dx == b0 - b1) || (dx == 0.0 && b0 == b1)) ? 0 : 1),
        static_cast<std::uint8_t>(dy != 0.0 ? 1 : 0),
        static_cast<std::uint8_t>(dx != 0.0 ? 1 : 0),
    };
    const int j = s_workStart[0], k = s_workStart[1];
    if (s_tray->isEtage()) {
        AcGePlane plane0, plane1;
        if (s_tray->getSeitenEbenen(plane0, plane1) != 0) {
            const AcGeVector3d n0 = -a0.getNormal();
            const AcGeVector3d n1 = -a1.getNormal();
            for (int c = 0; c < 4; ++c) {
                // Slides the work corners along the tray's ends onto the side planes, which mitres
                // the two bends. Extension walls use the same vertices and follow, so this has to
                // come before the rails read the corners.
                s_vertices[j + c] = s_vertices[j + c].project(plane0, n0);
                s_vertices[k + c] = s_vertices[k + c].project(plane1, n1);
            }
        }
    }
    for (int side = 0; side < 4; ++side) {
        if (isSideLeftOut(side))
            continue;
        const int next = (side + 1) % 4;
        // Same corner order as connectRings, written out here because the flags differ per side
        // and holes have to follow their own wall.
        addQuad(j + next, j + side, k + side, k + next, flags[side], 1, flags[side], 1);
        addAusschnittLoch(side);
    }
    if (s_ladder) {
        const int b = s_bottomSide, c = (s_bottomSide + 1) % 4;
        AcGePoint3d railA[4], railB[4];
        int n = 0;
        const int rings[4] = {s_ringStart[0], s_extStart[0], s_extStart[1], s_ringStart[1]};
        // Collects the rail points from connection 0 to connection 1 and skips missing extension
        // rings, so n is 2 without extensions and 4 with both.
        for (const int ring : rings) {
            if (ring < 0)
                continue;
            railA[n] = s_vertices[ring + b];
            railB[n] = s_vertices[ring + c];
            ++n;
        }
        const AcGeVector3d across = (railB[0] - railA[0]).normal();
        const AcGeVector3d normal = s_tray->normal();
        const bool upright = normal.isParallelTo(AcGeVector3d::kZAxis);
        // Tells whether the offset bends the rails out of the ladder's plane; if so they are built
        // as one quad per segment and not as one flat polygon.
        const bool flat = (dy != 0.0 && upright) || (dx != 0.0 && !upright);
        addLadderRails(railA, n, s_rungWidth, across, flat);
        // The negative direction puts the second rail's width inwards, towards the first.
        addLadderRails(railB, n, s_rungWidth, -across, flat);
        const AcGePoint3d& wa0 = s_vertices[j + b];
        const AcGePoint3d& wa1 = s_vertices[k + b];
        const AcGeVector3d dir = wa1 - wa0;
        // Two work corners at the same place give no direction, and no rungs are built.
        if (!dir.isZeroLength())
            addLadderRungs(wa0, s_vertices[j + c], wa1, s_vertices[k + c], dir.normal(), false, true);
    }
    return true;
}

// ---- holes --------------------------------------------------------------------------------------

void qenDbCableTrayBodyUtils::addAusschnittLoch(int side)
{
    const qenDbCableTrayAnschluss* a0 = s_tray->getKanalAnschluss(0);
    if (a0 == nullptr || !a0->istRechteckig())
        return;
    for (int i = 0; i < s_tray->getAusschnittAnzahl(); ++i) {
        qenDbCableTrayAusschnitt* cut = s_tray->getKanalAusschnitt(i);
        // A cut-out belongs to the wall whose angle equals its rotation: 0 is side 1, a quarter
        // turn side 2, half a turn side 3 and three quarters side 0. Cut-outs marked as erased
        // leave no hole.
        if (cut == nullptr || cut->isMarkedErased() || std::fabs(cut->getRotation() - kSideAngle[side]) > 1e-10)
            continue;
        CAnschlussGeo geo(cut);
        geo.setUnitFactor(s_zeinh);
        thread_local AcGePoint3dArray outline(4, 4);
        geo.getAnschlussPoints(0, outline, 0.0, 4, true);
        if (outline.length() < 3)
            continue;
        const int first = s_vertices.length();
        // A negative corner count marks a hole in the preceding face, so a four-cornered cut-out
        // is entered as -4. Its edges need visibility flags like those of other faces.
        s_faceList.append(-outline.length());
        for (int k = 0; k < outline.length(); ++k) {
            s_vertices.append(outline[k]);
            s_faceList.append(first + k);
            s_edgeVisibility.append(1);
        }
    }
}

// ---- ladders ------------------------------------------------------------------------------------

void qenDbCableTrayBodyUtils::addLadderRungs(const AcGePoint3d& a0, const AcGePoint3d& b0, const AcGePoint3d& a1,
                                             const AcGePoint3d& b1, const AcGeVector3d& dir, bool rails, bool endRung)
{
    const double w = s_rungWidth;
    const double s = s_rungSpacing;
    const double length = a0.distanceTo(a1);
    // Rungs per pitch of gap plus width, rounded: length 1000 with gap 200 and width 50 gives 4.
    // The check prevents a division by zero when both are 0.
    const int n = s + w > 0.0 ? static_cast<int>(whole(length / (s + w))) : 0;
    const AcGeVector3d alongA = a1 - a0;
    const AcGeVector3d alongB = b1 - b0;
    // A rail line without length has no direction to compare and is treated as parallel.
    const bool parallel =
        alongA.isZeroLength() || alongB.isZeroLength() || alongA.normal().isParallelTo(alongB.normal());
    const AcGeVector3d c = (b0 - a0).isZeroLength() ? AcGeVector3d() : (b0 - a0).normal();
    if (parallel) {
        if (rails) {
            addQuad(a0, a0 + c * w, a0 + c * w + dir * length, a0 + dir * length);
            addQuad(b0 - c * w, b0, b0 + dir * length, b0 + dir * length - c * w);
        }
        for (int k = 0; k < n; ++k) {
            // Half a gap comes before the first rung: with gap 200 and width 50 the rungs start at
            // 100, 350, 600 and 850.
            const double t = s / 2.0 + k * (s + w);
            addQuad(b0 + dir * t, a0 + dir * t, a0 + dir * (t + w), b0 + dir * (t + w));
        }
        // The closing rung is measured back from the far end, so that it finishes flush with it.
        if (endRung && s + w > 0.0)
            addQuad(b1, a1, a1 - dir * w, b1 - dir * w);
        return;
    }
    if (rails) {
        const AcGePoint3d ra[2] = {a0, a1};
        const AcGePoint3d rb[2] = {b0, b1};
        addLadderRails(ra, 2, w, c, false);
        addLadderRails(rb, 2, w, -c, false);
    }
    // When the rails converge, a step along dir does not stay on both of them. Each rung edge is
    // therefore met with the two rail lines, which fits the rung to the width at that place.
    const AcGeVector3d ua = alongA.normal();
    const AcGeVector3d ub = alongB.normal();
    // A rung across the rails: its cross lines at t and t + w met with the two rail lines.
    const auto rung = [&](const AcGePoint3d& pb, const AcGePoint3d& pa, const AcGePoint3d& qb, const AcGePoint3d& qa) {
        const AcGeVector3d first = pa - pb;
        const AcGeVector3d second = qa - qb;
        addQuad(crossing(pb, first, b0, ub), crossing(pb, first, a0, ua), crossing(qb, second, a0, ua),
                crossing(qb, second, b0, ub));
    };
    for (int k = 0; k < n; ++k) {
        const double t = s / 2.0 + k * (s + w);
        rung(b0 + dir * t, a0 + dir * t, b0 + dir * (t + w), a0 + dir * (t + w));
    }
    if (endRung && s + w > 0.0)
        rung(b1, a1, b1 - dir * w, a1 - dir * w);
}

// Builds a rail of the given width along a run of points. The bent form is one polygon: the points
// in order, then the shifted points backwards, so 4 points give 8 corners. It takes the run to lie
// across the tray's normal.
void qenDbCableTrayBodyUtils::addLadderRails(const AcGePoint3d* points, int count, double width,
                                             const AcGeVector3d& offset, bool flat)
{
    if (count < 2)
        return;
    if (flat) {
        for (int i = 0; i + 1 < count; ++i)
            addQuad(points[i], points[i + 1], points[i + 1] + offset * width, points[i] + offset * width);
        return;
    }
    const AcGeVector3d n = s_tray != nullptr ? s_tray->normal() : AcGeVector3d::kZAxis;
    const auto direction = [&](int i) {
        const AcGeVector3d d = points[i + 1] - points[i];
        return d.isZeroLength() ? AcGeVector3d() : d.normal();
    };
    // Picks the sign that makes the sideways direction agree with offset. For a run along X with
    // normal Z the cross product is -Y, so an offset of +Y gives -1.
    const double sigma = direction(0).crossProduct(n).dotProduct(offset) >= 0.0 ? 1.0 : -1.0;
    thread_local AcGePoint3dArray polygon(16, 16);
    polygon.setLogicalLength(0);
    for (int i = 0; i < count; ++i)
        polygon.append(points[i]);
    thread_local AcGePoint3dArray shifted(16, 16);
    shifted.setLogicalLength(0);
    shifted.append(points[0] + offset * width);
    for (int j = 1; j + 1 < count; ++j) {
        const AcGeVector3d previous = direction(j - 1);
        const AcGeVector3d next = direction(j);
        const AcGePoint3d side = points[j] + next.crossProduct(n) * (sigma * width);
        AcGePoint3d hit;
        // Meeting the two shifted lines mitres the corner and keeps the width on both segments.
        // Where they do not meet, as on a straight run, the point is shifted squarely to the next
        // segment.
        if (!previous.isZeroLength() && !next.isZeroLength() &&
            AcGeLine3d(shifted.last(), previous).intersectWith(AcGeLine3d(side, next), hit))
            shifted.append(hit);
        else
            shifted.append(side);
    }
    shifted.append(points[count - 1] + direction(count - 2).crossProduct(n) * (sigma * width));
    for (int i = shifted.length() - 1; i >= 0; --i)
        polygon.append(shifted[i]);
    addPolygon(polygon.asArrayPtr(), polygon.length());
}

// Replaces the arc by four equal chords: an angle of 90 degrees is turned in steps of 22.5, giving
// five points from s. The distance from s to t sets the rail's width and direction.
void qenDbCableTrayBodyUtils::addArcRail(const AcGePoint3d& s, const AcGePoint3d& t, const AcGeVector3d& axis,
                                         const AcGePoint3d& centre, double angle)
{
    AcGePoint3d points[5] = {s};
    const AcGeMatrix3d step = AcGeMatrix3d::rotation(angle / 4.0, axis, centre);
    for (int i = 1; i < 5; ++i)
        points[i] = step * points[i - 1];
    const AcGeVector3d across = t - s;
    if (across.isZeroLength())
        return;
    // If the width runs along the axis, the rail curves out of its own surface and needs separate
    // quads; otherwise the arc lies flat and one polygon is enough.
    addLadderRails(points, 5, across.length(), across.normal(), axis.isParallelTo(across.normal()));
}

// ---- rounded corner -----------------------------------------------------------------------------

// No display builds the rounded corner: nothing is appended.
bool qenDbCableTrayBodyUtils::buildEckbogen() { return true; }
