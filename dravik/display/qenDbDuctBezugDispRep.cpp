// The reference-edge view of duct parts: the line the reference point traces along the part, just
// outside the wall, and the marker band of straight ducts.
#include "dravik/display/qenDbDuctDispReps.h"

#include "dravik/duct/qenDbDuct.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenVpDispCfg.h"
#include "halvik/qenBezug.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiContext.h>
#include <acad/AcGiSubEntityTraits.h>

#include <algorithm>

namespace {

// The marker directions u and w of each reference position from connection 0's axes.
struct BandAxes {
    // Factors for the x and y axes of connection 0, with u = x * ux + y * uy and w = x * wx + y *
    // wy. Row 6 thus gives u = -x and w = -y.
    int ux, uy, wx, wy;
};
// The index counts down the left column, then the middle, then the right one, so m >= 3 means not
// left and m >= 6 means right; draw() tests the column this way.
constexpr BandAxes kBand[9] = {
    {1, 0, 0, -1},   // 0 top left: x, -y
    {0, 1, 0, -1},   // 1 middle left: y, -y
    {0, 1, 1, 0},    // 2 bottom left: y, x
    {1, 0, -1, 0},   // 3 top centre: x, -x
    {0, 0, 0, 0},    // 4 centre
    {1, 0, -1, 0},   // 5 bottom centre: x, -x
    {-1, 0, 0, -1},  // 6 top right: -x, -y
    {0, 1, 0, -1},   // 7 middle right: y, -y
    {0, 1, -1, 0},   // 8 bottom right: y, -x
};

}  // namespace

// A working aid on screen: plots, hidden-line views, exploding, flexible parts and single-line
// display get nothing and still return true. getBezugskanten() supplies the edges of all reference
// positions in one array, and the part's own position g selects the points to draw.
bool qenDbDuctBezugDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    const qenDbDuct* duct = stream.m_pObject != nullptr ? qenDbDuct::cast(stream.m_pObject) : nullptr;
    if (duct == nullptr)
        return false;
    AcGiCommonDraw* draw = stream.commonDraw();
    if (draw != nullptr && draw->context() != nullptr && draw->context()->isPlotGeneration())
        return true;
    if (stream.m_bHlrActive || stream.m_regenType == kAcGiForExplode || duct->isFlexrohr() != 0)
        return true;
    if (drawnAsSingleLine(stream.vpDispCfg(), *duct))
        return true;
    const qenDbDuctAnschluss* first = duct->getKanalAnschluss(0);
    if (first == nullptr)
        return true;

    if (const qenDbDispCfg* cfg = stream.dbDispCfg()) {
        m_color = cfg->bezugColor.entityColor();
        if (draw != nullptr) {
            AcGiSubEntityTraits& traits = draw->subEntityTraits();
            traits.setTrueColor(m_color);
            traits.setLineType(cfg->bezugLinetype);
            traits.setLineWeight(static_cast<AcDb::LineWeight>(cfg->bezugLineWeight));
        }
    }

    const double unit = duct->objZeinh();
    const double width = first->istRund() ? first->getDurchmesser() : first->getBreite();
    const double height = first->istRund() ? first->getDurchmesser() : first->getHoehe();
    // The smaller side sets the band size: 100 x 400 gives 25 and an edge distance d of 12.5 mm,
    // 400 x 250 gives 100 and 50 mm.
    const double t = std::min(width, height) <= 100.0 ? 25.0 : 100.0;
    const double d = t / 2.0 * unit;

    const enBezugType stored = duct->getBauteilBezug();
    const bool valid = qenBezug::isValid(stored);
    const int m = static_cast<int>(stored);
    const AcGeVector3d x = first->getXVec().normal();
    const AcGeVector3d y = first->getYVec().normal();
    AcGePoint3dArray points;
    if (duct->isHosenstueck() != 0) {
        // The right column follows the leg to connection 2, the others start from the edges to
        // connection 1.
        if (valid && m >= 6) {
            duct->getBezugskanten(0, 2, d, points);
        } else {
            duct->getBezugskanten(0, 1, d, points);
            if (!valid || m >= 3) {
                // The middle column's edges run between the legs.
                const AcGeVector3d shift =
                    x * ((duct->getParameterDouble(4) + duct->getParameterDouble(9)) / 2.0 * unit);
                // Points come in pairs of start and stop, so the odd indices are the stops; only
                // these move. With parameters 4 and 9 at 200 and 100 the shift is 150 mm along x.
                for (int i = 1; i < points.length(); i += 2)
                    points[i] += shift;
            }
        }
    } else {
        duct->getBezugskanten(0, 1, d, points);
    }
    // An invalid reference falls back to the centre, which also keeps the index into kBand within
    // its nine rows.
    const int g = valid ? m : 4;

    // A bend has three points per position instead of two: for g = 4 they are 12, 13 and 14, so at
    // least 15 points are needed.
    if (duct->getParameterDouble(15) != 0.0) {
        if (points.length() >= 3 * g + 3) {
            stream.cachedLine(points[3 * g], points[3 * g + 1]);
            stream.cachedLine(points[3 * g + 1], points[3 * g + 2]);
        }
        return true;
    }
    // Two points per position from here on: g = 4 uses 8 and 9 and needs ten points.
    if (points.length() < 2 * g + 2)
        return true;
    const AcGePoint3d start = points[2 * g];
    const AcGePoint3d stop = points[2 * g + 1];
    const qenDbDuctAnschluss* second = duct->getKanalAnschluss(1);
    const AcGeVector3d n0 = first->getNormal().normal();
    // Without a second connection the far end is taken to face exactly opposite to the first.
    const AcGeVector3d n1 = second != nullptr ? second->getNormal().normal() : -n0;

    if (duct->isEtage() != 0) {
        AcGePlane plane0, plane1;
        if (duct->getCutPlanesEtage(plane0, plane1) == 0)
            return true;
        AcGePoint3dArray list;
        list.append(start);
        AcGePoint3d hit;
        // A missed plane adds no point, so the line still runs from start to stop with one corner
        // fewer.
        if (AcGeLine3d(start, start - n0).intersectWith(plane0, hit))
            list.append(hit);
        if (AcGeLine3d(stop, stop - n1).intersectWith(plane1, hit))
            list.append(hit);
        list.append(stop);
        for (int i = 0; i + 1 < list.length(); ++i)
            stream.cachedLine(list[i], list[i + 1]);
        return true;
    }
    const double extension = duct->getAnlaengung(0) * unit;
    if (extension > 0.0) {
        // Both corners lie inside the part, each measured from its own end against that end's
        // normal.
        const AcGePoint3d a = start - n0 * extension;
        const AcGePoint3d b = stop - n1 * extension;
        stream.cachedLine(start, a);
        stream.cachedLine(a, b);
        stream.cachedLine(b, stop);
    } else {
        stream.cachedLine(start, stop);
    }
    if (duct->isKanal() != 0) {
        // Each end gets two strokes of length t, and their tips are joined along the part. In the
        // centre position u and w are zero, so the strokes vanish and the joins fall on the
        // reference line.
        const BandAxes& band = kBand[g];
        const AcGeVector3d u = (x * band.ux + y * band.uy) * (t * unit);
        const AcGeVector3d w = (x * band.wx + y * band.wy) * (t * unit);
        const AcGePoint3d a1 = start + u, a2 = start + w, b1 = stop + u, b2 = stop + w;
        stream.cachedLine(start, a1);
        stream.cachedLine(start, a2);
        stream.cachedLine(stop, b1);
        stream.cachedLine(stop, b2);
        stream.cachedLine(a1, b1);
        stream.cachedLine(a2, b2);
    }
    return true;
}
