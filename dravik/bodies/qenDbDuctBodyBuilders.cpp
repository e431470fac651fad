// The shape builders: side faces between the section rings, cut-out holes, divider plates and the
// values a draw writes back into the part.
#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "dravik/duct/DravikModule.h"
#include "dravik/duct/qenDbDuct.h"
#include "dravik/reporting/qenDuctTrennblech.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CAnschlussGeo.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcGePlane.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// In a hide or shade regeneration the builders that ask this leave out their silhouette lines and
// produce faces only.
bool hideOrShade() { return qenDbDuctBodyUtils::s_regenType == kAcGiHideOrShadeCommand; }

// A half goes towards plus infinity for negative values too: 2.5 gives 3 and -2.5 gives -2.
double roundHalfUp(double x) { return std::floor(x + 0.5); }

// The cut-outs of the part whose side angle is the given one.
void holesAt(double angle, double growth)
{
    qenDbDuct* duct = qenDbDuctBodyUtils::s_duct;
    // The angles are compared as they stand, without reducing them by full turns, so a rotation
    // must lie within 1e-10 of the side angle passed in. An empty slot is skipped.
    for (int i = 0; i < duct->getAusschnittCount(); ++i)
        if (const qenDbDuctAusschnitt* cut = duct->getKanalAusschnitt(i))
            if (std::fabs(cut->getRotation() - angle) <= 1e-10)
                qenDbDuctBodyUtils::appendAusschnittHole(i, growth);
}

// Used for round and oval bodies, which have no flat sides to sort the cut-outs by; the rotation
// is therefore not looked at here.
void allHoles(double growth)
{
    for (int i = 0; i < qenDbDuctBodyUtils::s_duct->getAusschnittCount(); ++i)
        qenDbDuctBodyUtils::appendAusschnittHole(i, growth);
}

// The innermost rings of connections 0 and 1.
bool twoRings(int& i0, int& n0, int& i1, int& n1)
{
    qenDbDuct* duct = qenDbDuctBodyUtils::s_duct;
    // The second ring is looked up only if the first was found. Callers use the starts and counts
    // only on true, apart from buildRectRect, which has its own starting values.
    return qenDbDuctBodyUtils::findSectionRing(duct->getKanalAnschluss(0), i0, n0) &&
           qenDbDuctBodyUtils::findSectionRing(duct->getKanalAnschluss(1), i1, n1);
}

// Vertices and positions are in drawing units, part parameters are not; s_zeinh is the factor
// between them. Sizes are multiplied by it on the way into the body and lengths divided by it on
// the way back.
void writeLength()
{
    qenDbDuct* duct = qenDbDuctBodyUtils::s_duct;
    duct->setDrawnParameter(0, duct->length() / qenDbDuctBodyUtils::s_zeinh);
}

}  // namespace

// Chooses the builder by the profiles of the two ends. Two ends of equal type that are neither
// rectangular, oval nor round get no side faces. The answer is true even where an end is absent
// and nothing is built.
bool qenDbDuctBodyUtils::buildStraight(bool transition, QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbDuct* duct = s_duct;
    const qenDbDuctAnschluss* a = duct->getKanalAnschluss(0);
    const qenDbDuctAnschluss* b = duct->getKanalAnschluss(1);
    if (a == nullptr || b == nullptr)
        return true;
    if (a->istRechteckig() && b->istRechteckig())
        buildRectRect(transition, stream, data, 0.0);
    else if (a->istOval() && b->istOval())
        buildOvalOval(transition, stream, data, 0.0);
    else if (a->istRund() && b->istRund())
        buildRoundRound(transition, stream, data, 0.0);
    else if (a->getVerbindungsTyp() != b->getVerbindungsTyp())
        buildMixedProfiles(transition, stream, data);
    const int typ = duct->getBauteilTyp();
    // The plate has to come after the side faces: for a straight part buildRectRect cuts the
    // vertices back to eight and empties the face list, which would remove a plate added earlier.
    if (!transition && a->getVerbindungsTyp() == b->getVerbindungsTyp() && (typ == 1 || typ == 3))
        buildTrennblech(stream);
    return true;
}

// Writes the plate's two values and its span back into the part and adds the plate as a single
// quad. Both connections must exist; buildStraight has checked them.
void qenDbDuctBodyUtils::buildTrennblech(QenStreamAcad& /*stream*/)
{
    qenDbDuct* duct = s_duct;
    const qenDbDuctAnschluss& a = *duct->getKanalAnschluss(0);
    const qenDbDuctAnschluss& b = *duct->getKanalAnschluss(1);
    // Cleared ahead of the early return, so a part that no longer has a plate does not keep the
    // span of an earlier draw.
    duct->setTrennblechSpan(0.0);
    const qenDuctTrennblech plate = qenDuctTrennblech::of(*duct);
    duct->setDrawnParameter(11, plate.p11);
    duct->setDrawnParameter(12, plate.p12);
    // One positive value is enough to go on; which of the two places the plate depends on its
    // direction, p11 for a vertical plate and p12 for the other.
    if (plate.p11 <= 0.0 && plate.p12 <= 0.0)
        return;
    const bool vertical = plate.vertical;
    const double p11 = plate.p11, p12 = plate.p12;
    static AcGePoint3dArray corners(0, 8);
    calcTrennblechCorners(a, b, corners, vertical, vertical ? p11 : p12);
    // The corners go behind the section rings, so the indices of the rings stay as they were. The
    // quad takes the first four of them.
    const int first = s_vertices.length();
    for (int i = 0; i < corners.length(); ++i)
        s_vertices.append(corners[i]);
    appendQuad(first, first + 1, first + 2, first + 3, 1, 1, 1, 1);
    // The span of the plate actually built: a vertical plate spans the height.
    duct->setTrennblechSpan(plate.span);
}

// Builds four side quads between two rings of four. A straight part starts its face list afresh on
// vertices 0 to 7; a transition keeps the existing lists, works out its offsets and uses the
// innermost rings. Each quad is followed by the cut-outs of its side.
bool qenDbDuctBodyUtils::buildRectRect(bool transition, QenStreamAcad& /*stream*/, QenDispRepTData& /*data*/,
                                       double growth)
{
    qenDbDuct* duct = s_duct;
    qenDbDuctAnschluss* a = duct->getKanalAnschluss(0);
    qenDbDuctAnschluss* b = duct->getKanalAnschluss(1);
    if (a == nullptr || b == nullptr)
        return true;
    // One mark for each side quad, handed to appendQuad as its first and third flag; the second
    // and fourth are 1 throughout. A straight part keeps all four marks at 1.
    std::uint8_t marks[4] = {1, 1, 1, 1};
    int i0 = 0, i1 = 4;
    if (transition) {
        CAnschlussGeo geo(a, b);
        geo.setUnitFactor(s_zeinh);
        double o1 = 0.0, o2 = 0.0, o3 = 0.0, o4 = 0.0;
        geo.getVersatzSigned(0, 1, o1, o2, o3, o4);
        // Rounding to whole part units removes the small remainders of the geometry, which the
        // exact comparisons with 0 and with the size differences below depend on. With s_zeinh 0.1
        // an offset of 4.96 becomes 49.6 and then 50.
        const double x = roundHalfUp(o1 / s_zeinh);
        const double y = roundHalfUp(o3 / s_zeinh);
        duct->setDrawnParameter(5, x);
        duct->setDrawnParameter(6, y);
        const double w0 = a->getBreite(), w1 = b->getBreite(), h0 = a->getHoehe(), h1 = b->getHoehe();
        // The two cases together amount to x != w0 - w1. With widths 500 and 300, x = 0 marks quad
        // 1 but not quad 3, x = 200 marks quad 3 but not quad 1, and x = 100 marks both. Equal
        // widths without offset mark neither. Heights work the same way for quads 0 and 2.
        const bool sideA = (x != 0.0 && x != w0 - w1) || (x == 0.0 && w0 != w1);
        const bool sideB = (y != 0.0 && y != h0 - h1) || (y == 0.0 && h0 != h1);
        marks[0] = sideB ? 1 : 0;
        marks[1] = sideA ? 1 : 0;
        marks[2] = y != 0.0 ? 1 : 0;
        marks[3] = x != 0.0 ? 1 : 0;
        if (duct->getBauteilArt() == eEtage) {
            AcGePlane first, second;
            // The end rings are moved onto the cut planes only if the part could supply them, and
            // before the ring starts are fetched for the quads.
            if (duct->getCutPlanesEtage(first, second) != 0) {
                projectRingOnPlane(*a, first);
                projectRingOnPlane(*b, second);
            }
        }
        int n0 = 0, n1 = 0;
        twoRings(i0, n0, i1, n1);
    } else {
        // Only the two end rings are kept. The face list, the edge flags and s_faceListLength
        // belong together and must be reset together, otherwise the side starts recorded below
        // would point to the wrong place.
        if (s_vertices.length() > 8)
            s_vertices.setLogicalLength(8);
        s_faceList.setLogicalLength(0);
        s_edgeVisibility.setLogicalLength(0);
        s_faceListLength = 0;
    }
    // Each quad takes one side of both rings; with starts 0 and 4 the first is 1, 0, 4, 5 and the
    // last 0, 3, 7, 4. Neighbouring quads run along their common edge in opposite directions, so
    // all four face the same way; keep this order when changing one.
    const int quads[4][4] = {{i0 + 1, i0, i1, i1 + 1},
                             {i0 + 2, i0 + 1, i1 + 1, i1 + 2},
                             {i0 + 3, i0 + 2, i1 + 2, i1 + 3},
                             {i0, i0 + 3, i1 + 3, i1}};
    // The side of each quad whose cut-outs are punched into it.
    const double sides[4] = {3.0 * kPi / 2.0, 0.0, kPi / 2.0, kPi};
    for (int k = 0; k < 4; ++k) {
        // Noted before the quad is appended, so it is the position at which this side begins in
        // the face list. The side's cut-outs follow directly, ahead of the next quad.
        s_sideFaceStart[k] = s_faceListLength;
        appendQuad(quads[k][0], quads[k][1], quads[k][2], quads[k][3], marks[k], 1, marks[k], 1);
        holesAt(sides[k], growth);
    }
    // For a transition the sideways offset must not count: ends 400 apart along the axis and 300
    // aside give 400, not 500. A straight part has no offset and takes the direct distance.
    const double length = transition ? std::fabs(b->getPlane().signedDistanceTo(a->getPosition()))
                                     : a->getPosition().distanceTo(b->getPosition());
    duct->setDrawnParameter(0, length / s_zeinh);
    return true;
}

bool qenDbDuctBodyUtils::buildOvalOval(bool /*transition*/, QenStreamAcad& stream, QenDispRepTData& /*data*/,
                                       double growth)
{
    qenDbDuct* duct = s_duct;
    int i0 = 0, n0 = 0, i1 = 0, n1 = 0;
    // A strip joins point k of one ring to point k of the other, so both rings need the same
    // number of points.
    if (twoRings(i0, n0, i1, n1) && n0 == n1)
        appendRingStrip(i0, i1, n0, 1, 1);
    allHoles(growth);
    writeLength();
    // Kept beyond this call: buildFlex reads s_isoThickness as its growth during an iso pass.
    s_isoThickness = growth;
    if (!hideOrShade())
        drawOvalSilhouette(*duct->getKanalAnschluss(0), *duct->getKanalAnschluss(1), stream);
    return true;
}

bool qenDbDuctBodyUtils::buildRoundRound(bool transition, QenStreamAcad& stream, QenDispRepTData& /*data*/,
                                         double growth)
{
    qenDbDuct* duct = s_duct;
    const qenDbDuctAnschluss* a = duct->getKanalAnschluss(0);
    const qenDbDuctAnschluss* b = duct->getKanalAnschluss(1);
    int i0 = 0, n0 = 0, i1 = 0, n1 = 0;
    if (twoRings(i0, n0, i1, n1) && n0 == n1) {
        AcGePlane first, second;
        // With cut planes the body consists of three pieces: end to first cut, cut to cut, and
        // second cut to end. Without them one strip joins the rings directly.
        if (duct->getBauteilArt() == eEtage && duct->getCutPlanesEtage(first, second) != 0) {
            // Projecting moves the ring points at i0 and i1 themselves, so the end outlines are
            // copied first. With 48 vertices and rings of 24 the copies start at 48 and 72.
            const int copy0 = s_vertices.length();
            for (int i = 0; i < n0; ++i)
                s_vertices.append(s_vertices[i0 + i]);
            const int copy1 = s_vertices.length();
            for (int i = 0; i < n1; ++i)
                s_vertices.append(s_vertices[i1 + i]);
            projectRingOnPlane(*a, first);
            projectRingOnPlane(*b, second);
            appendRingStrip(copy0, i0, n0, 1, 1);
            appendRingStrip(i0, i1, n0, 1, 1);
            appendRingStrip(i1, copy1, n1, 1, 1);
        } else {
            appendRingStrip(i0, i1, n0, 1, 1);
        }
    }
    allHoles(growth);
    writeLength();
    if (duct->getAnschlussCount(false) == 2 && !hideOrShade()) {
        // Length passed to the silhouette for both ends: zero for a plain pipe, 50 part units for
        // an eEtage part and parameter 17 for other transitions.
        double e = 0.0;
        if (transition)
            e = (duct->getBauteilArt() == eEtage ? 50.0 : duct->getParameterDouble(17)) * s_zeinh;
        drawKonusSilhouette(*a, e, *b, e, stream);
    }
    return true;
}

bool qenDbDuctBodyUtils::buildMixedProfiles(bool /*transition*/, QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    int i0 = 0, n0 = 0, i1 = 0, n1 = 0;
    // The point counts may differ here, as with a rectangle against a circle, so joinProfileRings
    // gets both and no strip is used.
    if (twoRings(i0, n0, i1, n1))
        joinProfileRings(i0, n0, i1, n1);
    drawUebergangSilhouette(*s_duct, stream);
    return true;
}

// First pushes the end rings inwards by their legs, then fills the space between them with a mitre
// ring, swept segments or a direct join, and last draws the silhouette that suits the profile.
bool qenDbDuctBodyUtils::buildBend(bool rounded, QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbDuct* duct = s_duct;
    const qenDbDuctAnschluss* a = duct->getKanalAnschluss(0);
    const qenDbDuctAnschluss* b = duct->getKanalAnschluss(1);
    if (a == nullptr || b == nullptr)
        return true;
    const double angle = duct->getParameterDouble(15);
    double leg0 = duct->getParameterDouble(6) * s_zeinh;
    double leg1 = duct->getParameterDouble(5) * s_zeinh;
    // A bend that is not round and whose parameters 2 and 4 differ uses parameter 17 for both
    // legs.
    if (duct->isRund() == 0 && duct->getParameterDouble(2) != duct->getParameterDouble(4))
        leg0 = leg1 = duct->getParameterDouble(17) * s_zeinh;
    // The end normals point out of the body, so the plane lies the leg's length against the
    // normal. The end's own parameter decides whether the ring moves at all: with an own leg of 0
    // it stays put, even if parameter 17 has supplied a length.
    const auto projectLeg = [](const qenDbDuctAnschluss& end, double own, double leg) {
        if (own <= 0.0 || leg <= 1e-10)
            return;
        const AcGeVector3d in = -end.getNormal().normal();
        projectRingOnPlane(end, AcGePlane(end.getPosition() + in * leg, in));
    };
    projectLeg(*a, duct->getParameterDouble(6), leg0);
    projectLeg(*b, duct->getParameterDouble(5), leg1);
    int i0 = 0, n0 = 0, i1 = 0, n1 = 0;
    if (twoRings(i0, n0, i1, n1)) {
        if (!rounded)
            appendMitreRing(*a, *b, n0);
        else if (a->getVerbindungsTyp() == b->getVerbindungsTyp())
            appendBendSegments(*a, *b, n0, static_cast<int>(roundHalfUp(std::fabs(angle) / 360.0 * s_segments)));
        else
            joinProfileRings(i0, n0, i1, n1);
    }
    // Drawn after the body, because the sweep of a rectangular bend with two widths passes new arc
    // centres to the part. A rounded rectangular bend of type 6 gets no silhouette here.
    if (!a->istRechteckig()) {
        drawBogenSilhouette(*duct, stream);
    } else if (rounded && duct->getBauteilTyp() != 6) {
        drawRechteckBogenSilhouette(*a, duct->getParameterDouble(17), duct->arcCenter(),
                                    duct->getParameterDouble(11), angle * kPi / 180.0, stream);
    } else if (!rounded && s_vertices.length() >= 4) {
        setDrawTraits(stream);
        // The mitre ring was appended last, so it is found by counting back from the end; nothing
        // may add vertices in between. With 20 vertices it is 16 to 19, and the lines run 16 to 19
        // and 17 to 18.
        const int n = s_vertices.length();
        stream.cachedLine(s_vertices[n - 4], s_vertices[n - 1]);
        stream.cachedLine(s_vertices[n - 3], s_vertices[n - 2]);
    }
    return true;
}

// Builds the body by kind of part, writes the length, and for round and oval profiles adds
// silhouettes of the run and the branch. Rectangular parts stop after the length.
bool qenDbDuctBodyUtils::buildBranch(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbDuct* duct = s_duct;
    qenDbDuctAnschluss* a = duct->getKanalAnschluss(0);
    qenDbDuctAnschluss* b = duct->getKanalAnschluss(1);
    qenDbDuctAnschluss* c = duct->getKanalAnschluss(2);
    if (a == nullptr || b == nullptr || c == nullptr)
        return true;
    int first = 0, size = 0;
    if (findSectionRing(a, first, size)) {
        if (duct->getBauteilArt() == eHosenstueck)
            buildHosenstueckBody(*a, *b, *c, size);
        else if (duct->getBauteilArt() == eAbzweig)
            buildAbzweigBody(*a, *b, *c, size);
    }
    // Measured square to the plane of the first end, so a sideways offset of the second end does
    // not lengthen the part.
    duct->setDrawnParameter(0, std::fabs(a->getPlane().signedDistanceTo(b->getPosition())) / s_zeinh);
    if (a->istRechteckig())
        return true;
    CAnschlussGeo geo(a, b, c);
    geo.setUnitFactor(s_zeinh);
    double branch = 0.0;
    AcGePoint3d meet;
    // If the two axes do not meet, branch stays 0 and the round branch gets no silhouette.
    if (geo.intersect(0, 2, meet))
        branch = geo.distance(0, 1, 2);
    if (hideOrShade())
        return true;
    if (a->istOval()) {
        drawOvalSilhouette(*a, *b, stream);
        static qenDbDuctAnschluss back;
        // The static object is overwritten from the connection on each call, so nothing carries
        // over from another part. It is the branch end set back by parameter 29, which gives the
        // silhouette its second end.
        back = *c;
        back.setPosition(c->getPosition() - c->getNormal().normal() * (duct->getParameterDouble(29) * s_zeinh));
        drawOvalSilhouette(*c, back, stream);
        return true;
    }
    if (a->getDurchmesser() == b->getDurchmesser()) {
        drawKonusSilhouette(*a, 0.0, *b, 0.0, stream);
    } else {
        // Unequal diameters are drawn as a cylinder and a cone: the larger end runs straight for
        // parameter 26, and the cone leads from there to the smaller end. With 400 and 250 the
        // straight piece has 400, whichever connection that is.
        const bool firstLarger = a->getDurchmesser() > b->getDurchmesser();
        const qenDbDuctAnschluss& larger = firstLarger ? *a : *b;
        const qenDbDuctAnschluss& smaller = firstLarger ? *b : *a;
        const double run = duct->getParameterDouble(26) * s_zeinh;
        static qenDbDuctAnschluss inner;
        inner = larger;
        inner.setPosition(larger.getPosition() - larger.getNormal().normal() * run);
        drawKonusSilhouette(inner, 0.0, smaller, 0.0, stream);
        drawRundSilhouette(larger, run, stream);
    }
    if (branch > 0.0)
        drawRundSilhouette(*c, branch, stream);
    return true;
}

bool qenDbDuctBodyUtils::buildDoubleBranch(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbDuct* duct = s_duct;
    qenDbDuctAnschluss* ends[4] = {};
    // All four connections are needed; one absent end leaves the part without a body.
    for (int i = 0; i < 4; ++i)
        if ((ends[i] = duct->getKanalAnschluss(i)) == nullptr)
            return true;
    int first = 0, size = 0;
    if (findSectionRing(ends[0], first, size))
        buildDoppelabzweigBody(*ends[0], *ends[1], *ends[2], *ends[3], size);
    if (ends[0]->istRechteckig())
        return true;
    duct->setDrawnParameter(0, ends[0]->getPosition().distanceTo(ends[1]->getPosition()) / s_zeinh);
    CAnschlussGeo geo(ends[0], ends[1], ends[2], ends[3]);
    geo.setUnitFactor(s_zeinh);
    double branch[2] = {0.0, 0.0};
    const AcGePoint3d branchPoints[2] = {duct->abzweigpoint(), duct->abzweig2point()};
    for (int k = 0; k < 2; ++k) {
        AcGePoint3d meet;
        // Index k stands for connection 2 + k and its own branch point. A branch without an
        // intersection keeps 0 and is passed over when the silhouettes are drawn.
        if (geo.intersect(0, 1, 2 + k, meet))
            branch[k] = meet.distanceTo(branchPoints[k]);
    }
    if (hideOrShade())
        return true;
    if (ends[0]->istOval()) {
        drawOvalSilhouette(*ends[0], *ends[1], stream);
        return true;
    }
    drawKonusSilhouette(*ends[0], 0.0, *ends[1], 0.0, stream);
    for (int k = 0; k < 2; ++k)
        if (branch[k] > 0.0)
            drawRundSilhouette(*ends[2 + k], branch[k], stream);
    return true;
}

// Sweeps the section of connection 0 along the curve points and joins each ring to the one before.
// Circles and contour lines follow from the points collected in sweep.
bool qenDbDuctBodyUtils::buildFlex(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbDuct* duct = s_duct;
    if (duct->flexControlPoints().isEmpty() || duct->getKanalAnschluss(0) == nullptr)
        return true;
    const double growth = s_isoPass ? s_isoThickness : 0.0;
    // All vertices go, including the end rings, since the sweep makes its own rings from the first
    // to the last.
    s_vertices.setLogicalLength(0);
    s_faceList.setLogicalLength(0);
    s_edgeVisibility.setLogicalLength(0);
    s_faceListLength = 0;
    duct->setupFlexCurvePoints();
    if (duct->flexCurvePoints().isEmpty())
        duct->setupFlexCurvePoints();
    const AcGePoint3dArray& curve = duct->flexCurvePoints();
    if (curve.isEmpty())
        return true;
    static qenDbDuctAnschluss copy;
    copy = *duct->getKanalAnschluss(0);
    // Appends the section at the present place of copy and answers its start and point count, so
    // copy must be positioned and turned before each call.
    const auto appendRing = [growth]() {
        CAnschlussGeo geo(&copy);
        geo.setUnitFactor(s_zeinh);
        static AcGePoint3dArray ring(0, 64);
        geo.getAnschlussPoints(0, ring, growth, s_segments, false);
        const int first = s_vertices.length();
        for (int i = 0; i < ring.length(); ++i)
            s_vertices.append(ring[i]);
        return std::pair<int, int>(first, ring.length());
    };
    auto previous = appendRing();
    AcGeVector3d lastX = copy.getXVec();
    AcGePoint3d last = curve[0];
    static std::vector<AcGePoint3d> sweep;
    sweep.clear();
    for (int i = 1; i < curve.length(); ++i) {
        // Coinciding points give no direction to normalise, so they are left out.
        if (curve[i].isEqualTo(last))
            continue;
        const AcGeVector3d along = (curve[i] - last).normal();
        AcGeVector3d x = along.perpVector().normal();
        // perpVector knows nothing of the ring before and may return the opposite side. Turning it
        // round keeps equal point numbers next to each other and the strip untwisted: a product of
        // -0.9 becomes 0.9.
        if (x.dotProduct(lastX) < 0.2)
            x = -x;
        // The ring sits at the start of the piece and faces along it, so the loop is one point
        // behind. For points P0, P1, P2 it makes rings at P0 and P1; the one at P2 follows after
        // the loop with the last direction.
        copy.setPosition(last);
        copy.setCoords(x, along.crossProduct(x).normal());
        lastX = x;
        const auto ring = appendRing();
        if (ring.second == previous.second && ring.second > 0)
            appendRingStrip(previous.first, ring.first, ring.second, 1, 1);
        previous = ring;
        sweep.push_back(last);
        last = curve[i];
    }
    copy.setPosition(last);
    const auto ring = appendRing();
    if (ring.second == previous.second && ring.second > 0)
        appendRingStrip(previous.first, ring.first, ring.second, 1, 1);
    sweep.push_back(last);

    // The lines below are left out for a part that is not in the database yet; its faces are
    // complete at this point.
    if (duct->objectId().isNull())
        return true;
    const qenVpDispCfg* vp = stream.vpDispCfg();
    const qenDbDuctAnschluss& first = *duct->getKanalAnschluss(0);
    const double r = (first.getDurchmesser() / 2.0 + growth) * s_zeinh;
    if (vp != nullptr && vp->showEdgesMode() != 0) {
        if (const qenDbDispCfg* cfg = stream.dbDispCfg()) {
            stream.pushTrueColor(cfg->bodyColor.entityColor());
            stream.pushLineWeight(static_cast<AcDb::LineWeight>(cfg->bodyLineWeight));
        }
        // The circles are 2 percent larger than the body so that they stand clear of its faces;
        // the closing circle at the second connection has the plain radius.
        stream.circle(first.getPosition(), r * 1.02, first.getNormal());
        for (std::size_t i = 0; i + 1 < sweep.size(); ++i) {
            const AcGeVector3d along = sweep[i + 1] - sweep[i];
            stream.circle(sweep[i], r * 1.02, along);
        }
        if (const qenDbDuctAnschluss* end = duct->getKanalAnschluss(1))
            stream.circle(sweep.back(), r, end->getNormal());
    }
    if (vp != nullptr && vp->bauteilDisplayMode() == 1 && sweep.size() > 1) {
        setDrawTraits(stream);
        AcGeVector3d view;
        stream.viewDirection(view);
        for (std::size_t i = 0; i + 1 < sweep.size(); ++i) {
            const AcGeVector3d along = sweep[i + 1] - sweep[i];
            // Looking straight along a piece, the cross product is zero and gives no side
            // direction for the two contour lines.
            if (along.isParallelTo(view))
                continue;
            const AcGeVector3d side = along.crossProduct(view).normal() * r;
            stream.cachedLine(sweep[i] + side, sweep[i + 1] + side);
            stream.cachedLine(sweep[i] - side, sweep[i + 1] - side);
        }
    }
    return true;
}

bool qenDbDuctBodyUtils::buildStutzen(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbDuct* duct = s_duct;
    const qenDbDuctAnschluss* a = duct->getKanalAnschluss(0);
    const qenDbDuctAnschluss* b = duct->getKanalAnschluss(1);
    if (a == nullptr || b == nullptr)
        return true;
    // A rectangular part uses its own body if parameter 11 is set, otherwise a strip between
    // vertices 0 to 3 and 4 to 7. Round and oval parts join their rings and add a silhouette.
    switch (a->getVerbindungsTyp()) {
    case KanalflanschRechteckig:
        if (duct->getParameterDouble(11) != 0.0)
            buildStutzenEinlauf(*a, *b, duct->getParameterDouble(11));
        else if (s_vertices.length() >= 8)
            appendRingStrip(0, 4, 4, 1, 1);
        break;
    case KanalflanschRund:
    case KanalflanschOval: {
        int i0 = 0, n0 = 0, i1 = 0, n1 = 0;
        if (twoRings(i0, n0, i1, n1) && n0 == n1)
            appendRingStrip(i0, i1, n0, 1, 1);
        if (!hideOrShade()) {
            if (a->istRund())
                drawKonusSilhouette(*a, 0.0, *b, 0.0, stream);
            else
                drawOvalSilhouette(*a, *b, stream);
        }
        break;
    }
    default:
        break;
    }
    return true;
}
