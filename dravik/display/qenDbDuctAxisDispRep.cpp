// The axis view of duct parts: the centre lines of round parts, bends and branches, moved toward
// the viewer so that they stay visible on the body and its insulation.
#include "dravik/display/qenDbDuctDispReps.h"

#include "dravik/duct/qenDbDuct.h"
#include "dravik/duct/qenDuctDrawTraits.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenPlanartRecord.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiSubEntityTraits.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The selection marker of axes in hidden-line views.
constexpr AcGsMarker kAxisMarker = 10000;

// |sin| of the angle between the two directions (0 when one of them has no length).
double sinBetween(const AcGeVector3d& a, const AcGeVector3d& b)
{
    if (a.isZeroLength() || b.isZeroLength())
        return 0.0;
    // Gives 1 for a part square to the view and 0 for one seen end-on; the sign is dropped because
    // it does not matter which way the part runs.
    return std::fabs(std::sin(a.angleTo(b)));
}

// Beyond a tenth the offset grows with the part's slant to the view, and by a tenth more.
double slanted(double offset, double s) { return s > 0.1 ? offset / s * 1.1 : offset; }

// Half the nominal size in millimetres: the diameter when round, else the width.
double halfSize(const qenDbDuctAnschluss& end) { return (end.istRund() ? end.getDurchmesser() : end.getBreite()) / 2.0; }

// Colour and line weight come from the plan record when section colours are switched on and the
// record has a colour of its own, else from the display configuration. The line type comes from
// the configuration in both cases.
void setAxisTraits(QenStreamAcad& stream, const qenDbDuct& duct)
{
    AcGiCommonDraw* draw = stream.commonDraw();
    if (draw == nullptr)
        return;
    AcGiSubEntityTraits& traits = draw->subEntityTraits();
    if (stream.m_bHlrActive)
        traits.setSelectionMarker(kAxisMarker);
    bool planColour = false;
    const qenVpDispCfg* vp = stream.vpDispCfg();
    if (vp != nullptr && vp->useSectionColorOnBody() != 0) {
        AcDbObjectPointer<qenPlanartRecord> record(qenDuctPlanTypeOf(duct, stream), AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            const AcCmColor colour = record->color();
            // ByLayer, ByBlock and none are not colours of their own; planColour then stays false
            // and the configured axis colour applies.
            if (!colour.isByLayer() && !colour.isByBlock() && !colour.isNone()) {
                traits.setTrueColor(colour.entityColor());
                traits.setLineWeight(record->lineWeight(0));
                planColour = true;
            }
        }
    }
    const qenDbDispCfg* cfg = stream.dbDispCfg();
    if (cfg == nullptr)
        return;
    if (!planColour) {
        traits.setTrueColor(cfg->axisColor.entityColor());
        traits.setLineWeight(static_cast<AcDb::LineWeight>(cfg->axisLineWeight));
    }
    traits.setLineType(cfg->axisLinetype);
}

void polyline(QenStreamAcad& stream, const AcGePoint3dArray& points)
{
    stream.polyline(static_cast<std::uint32_t>(points.length()), points.asArrayPtr(), nullptr, -1);
}

}  // namespace

// Returns false only when the stream holds no duct part; a part that gets no axis here still
// counts as handled. The number of connections picks the branch: two for straight parts, offsets,
// flexible parts and bends, three or four for branches. Traits are set once, before the first line
// is drawn.
bool qenDbDuctAxisDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbDuct* duct = takePartOf(stream);
    if (duct == nullptr)
        return false;
    if (duct->isRund() == 0)
        return true;
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    if (drawnAsSingleLine(cfg, *duct))
        return true;
    const bool explode = stream.m_regenType == kAcGiForExplode;
    // Parameter 15 is in degrees. Zero stays exactly zero through the conversion, which the test
    // for a straight part below depends on.
    const double angle = duct->getParameterDouble(15) * std::numbers::pi / 180.0;
    const double iso = duct->getParameterDouble(20);
    // Factor from millimetres to drawing units; sizes and length parameters need it, while
    // positions from the part are used as they are.
    const double unit = duct->objZeinh();
    AcGeVector3d view;
    stream.viewDirection(view);
    const double s = sinBetween(duct->richtVec(), view);
    setAxisTraits(stream, *duct);

    // Toward the viewer by a little more than the outer radius r (millimetres), unless exploding.
    const auto offsetFor = [&](double r) { return slanted((r + iso) * unit, s); };
    // Exploded lines keep their true coordinates, because they become geometry and not just a
    // view. Otherwise, with r 100, insulation 20, unit 1 and s 0.5, the offset is 120 / 0.5 * 1.1
    // = 264; at s 0.1 or less it stays 120.
    const auto shifted = [&](const AcGePoint3d& p, double offset) { return explode ? p : p + view * offset; };
    const auto line = [&](const AcGePoint3d& a, const AcGePoint3d& b, double offset) {
        stream.cachedLine(shifted(a, offset), shifted(b, offset));
    };
    // Dereferences without a check, so it is called only with indices below count.
    const auto end = [duct](int i) -> const qenDbDuctAnschluss& { return *duct->getKanalAnschluss(i); };
    const int count = duct->getAnschlussCount(false);

    if (count == 2) {
        const AcGePoint3d p0 = end(0).getPosition(), p1 = end(1).getPosition();
        const AcGeVector3d n0 = end(0).getNormal().normal(), n1 = end(1).getNormal().normal();
        const double e = duct->getParameterDouble(17) * unit;
        // Points inset from both ends against the end normals; they serve as the inner corners of
        // the three-piece axis unless the cut planes below replace them.
        AcGePoint3d a = p0 - n0 * e, b = p1 - n1 * e;
        const double offset = offsetFor(std::max(halfSize(end(0)), halfSize(end(1))));
        AcGePlane first, second;
        if (duct->isEtage() != 0 && duct->getCutPlanesEtage(first, second) != 0) {
            // The axis kinks where the line from each end meets its cut plane. Without an
            // intersection the kink lies one drawing unit inside the end, as the normal has unit
            // length.
            if (!AcGeLine3d(p0, p0 - n0).intersectWith(first, a))
                a = p0 - n0;
            if (!AcGeLine3d(p1, p1 - n1).intersectWith(second, b))
                b = p1 - n1;
            line(p0, a, offset);
            line(a, b, offset);
            line(b, p1, offset);
            return true;
        }
        const int typ = duct->getBauteilTyp();
        if (typ == 101 || typ == 51) {
            // Control points alone are enough, since the curve points are derived from them on
            // demand. A part without an object id draws nothing here.
            if (duct->objectId().isNull() || duct->flexControlPoints().isEmpty())
                return true;
            if (duct->flexCurvePoints().isEmpty())
                duct->setupFlexCurvePoints();
            // The flexible curve is drawn in place, without the shift toward the viewer.
            polyline(stream, duct->flexCurvePoints());
            return true;
        }
        if (angle == 0.0) {
            line(p0, a, offset);
            line(a, b, offset);
            line(b, p1, offset);
            return true;
        }
        // A bend: its own step count, else the share of the segments the body view counts.
        const double r = end(0).getDurchmesser() / 2.0;
        const int steps =
            bendSteps(*duct, angle, duct->getParameterInt(1) != 0 ? 0 : segmentsFor(stream, *duct));
        const AcGeMatrix3d turn = bendTurn(*duct, angle, steps, duct->arcCenter());
        if (explode) {
            // Static so that the buffer is reused between draws; it still holds the previous
            // part's points and has to be emptied first.
            static AcGePoint3dArray explodePoints(0, 16);
            explodePoints.setLogicalLength(0);
            explodePoints.append(p0);
            if (steps == 2) {
                explodePoints.append(duct->midpoint());
            } else {
                // Starts the arc at the end of the inlet leg and turns it step by step. The arc's
                // last point is measured back from the outlet instead of being turned, so the leg
                // joins it exactly. Four steps give seven points: p0, q, three turned points, the
                // outlet's leg point and p1.
                AcGePoint3d q = p0 - n0 * (duct->getParameterDouble(6) * unit);
                explodePoints.append(q);
                for (int k = 1; k < steps; ++k) {
                    q.transformBy(turn);
                    explodePoints.append(q);
                }
                explodePoints.append(p1 - n1 * (duct->getParameterDouble(5) * unit));
            }
            explodePoints.append(p1);
            polyline(stream, explodePoints);
            return true;
        }
        static AcGePoint3dArray arcPoints(0, 16);
        arcPoints.setLogicalLength(0);
        const double u = slanted(r * unit, s);
        AcGePoint3d p = duct->axisPoint1();
        // Runs to steps inclusive, because n steps need n + 1 points. Each point is shifted in a
        // copy, so p itself stays on the true axis and the next turn remains correct.
        for (int k = 0; k <= steps; ++k) {
            arcPoints.append(p + view * (u * 1.1));
            p.transformBy(turn);
        }
        polyline(stream, arcPoints);
        const double w = (r + iso) * unit;
        // A leg of parameter 6 (inlet) or 5 (outlet) from its arc end to the part's end.
        const auto drawLeg = [&](int length, const AcGeVector3d& along, const AcGePoint3d& from,
                                 const AcGePoint3d& to) {
            // A bend without a straight piece at this end has no leg to draw.
            if (duct->getParameterDouble(length) * unit <= 0.0)
                return;
            // Each leg runs in its own direction and so has its own slant to the view; the value s
            // of the whole part would not fit it.
            const double o = slanted(w, sinBetween(along, view));
            AcGePoint3dArray leg(0, 2);
            leg.append(from + view * o);
            leg.append(to + view * o);
            polyline(stream, leg);
        };
        drawLeg(6, duct->eingangVec(), duct->axisPoint1(), duct->startpoint());
        drawLeg(5, duct->ausgangVec(), duct->axisPoint2(), duct->endpoint());
        return true;
    }
    if (count == 3 || count == 4) {
        // The largest radius decides one offset for all lines, so that they clear the thickest
        // body and still meet at the junction.
        double r = 0.0;
        for (int i = 0; i < count; ++i)
            r = std::max(r, end(i).getDurchmesser() / 2.0);
        const double offset = offsetFor(r);
        const AcGePoint3d c = duct->insertionPoint();
        if (count == 3) {
            // Here both legs start at the insertion point; otherwise connections 0 and 1 form a
            // straight run and only connection 2 branches off.
            if (duct->isHosenstueck() != 0) {
                line(c, end(0).getPosition(), offset);
                line(c, end(1).getPosition(), offset);
            } else {
                line(end(0).getPosition(), end(1).getPosition(), offset);
            }
            line(c, end(2).getPosition(), offset);
        } else {
            line(end(0).getPosition(), end(1).getPosition(), offset);
            line(c, end(2).getPosition(), offset);
            // The second branch leaves the run at its own base point, not at the insertion point.
            line(duct->basePoint2(), end(3).getPosition(), offset);
        }
    }
    return true;
}
