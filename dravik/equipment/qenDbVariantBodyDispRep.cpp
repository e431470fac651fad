// The body view of inline equipment: the choice between single line and body graphics, the
// connection bodies and outlines, and its object-snap points.
#include "dravik/equipment/qenDbVariantDispReps.h"

#include "dravik/display/qenDuctSnapGrips.h"
#include "dravik/drawelements/qenDrawElementState.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenVpDispCfg.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGiTypes.h>

#include <vector>

namespace {

bool hasGraphics(qenDbVariant& variant, int type)
{
    // getGraphics needs both pointers as outputs, but only its answer matters here.
    CBasicDrawElementList* elements = nullptr;
    CBasicDrawBuffer* buffer = nullptr;
    return variant.getGraphics(type, elements, buffer);
}

}  // namespace

// Compares the largest end size with the limit of the viewport configuration: the diameter of a
// round end, the width of another; height plays no part. The limit itself is not small: ends of
// 100 and 160 give 160, which is small for a limit of 161 but not for 160. Without ends the size
// is 0.
bool qenDbVariantBodyDispRep::isSmall(const qenVpDispCfg& cfg, const qenDbVariant& variant)
{
    if (cfg.is1StrichFuerKleineDimensionen() == 0)
        return false;
    double largest = 0.0;
    for (int i = 0; i < variant.getAnschlussCount(false); ++i)
        if (const qenDbDuctAnschluss* end = variant.getKanalAnschluss(i)) {
            const double size = end->istRund() ? variant.getAnschlussDurchmesser(i) : variant.getAnschlussBreite(i);
            if (size > largest)
                largest = size;
        }
    return largest < cfg.getMaxMMFuerEinStrich();
}

// Settles first whether the single-line view takes over, then draws body graphics, extra graphics,
// end bodies and edge outlines in that order.
bool qenDbVariantBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbVariant* variant = takeVariantOf(stream);
    if (variant == nullptr)
        return false;
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    const bool small = cfg != nullptr && isSmall(*cfg, *variant);
    // Without a viewport configuration the equipment counts as not small and is drawn in detail.
    const int mode = cfg != nullptr ? cfg->bauteilDisplayMode() : eBauteilDetailliert;
    // Being small is not enough; the configuration must also extend the single-line rule to inline
    // equipment. The single-line mode applies whatever the size.
    if (mode == eBauteilEinStrich || (small && cfg->is1StrichAuchFuerEinbauteile() != 0)) {
        qenDbVariantLineDispRep::shared().draw(stream, data);
        return true;
    }
    // Equipment without any body graphics stops here, so its ends get no connection bodies either.
    if (!hasGraphics(*variant, eDispRepBody) && !hasGraphics(*variant, eDispRepBodyExtra) &&
        !hasGraphics(*variant, eDispRepBodyExtraMode1))
        return true;
    // Has to be set before the drawing below, as the end bodies are given the same segment count.
    s_varSegments = segmentsFor(stream, *variant, &s_varDeviation);

    const bool explode = stream.m_regenType == kAcGiForExplode;
    // Solids are tried only for explode and hidden-line output. When they are not wanted, or
    // drawSolidGraphics answers false, the plain graphics are drawn instead, never both.
    if (!((explode || stream.m_bHlrActive) && drawSolidGraphics(stream, data, eDispRepBody)))
        drawGraphics(stream, data, eDispRepBody);
    // Exactly one of the two extra lists is used: type 5 in detailed mode, type 4 in any other.
    // The outlines further down reuse the choice.
    const int extra = mode == eBauteilDetailliert ? eDispRepBodyExtraMode1 : eDispRepBodyExtra;
    drawGraphics(stream, data, extra);
    // Connection bodies and outlines are no part of the exploded geometry.
    if (explode)
        return true;

    // Counts with the insert-alignment point so that the index reaches every end; that point has
    // no connection type and drops out at the type test.
    for (int i = 0; i < variant->getAnschlussCount(true); ++i) {
        qenDbDuctAnschluss* end = variant->getKanalAnschluss(i);
        if (end == nullptr)
            continue;
        const eVerbindungsTyp typ = end->getVerbindungsTyp();
        if (typ != Bauteilverbindung && typ != KeinVerbindungsTyp)
            end->drawBody(stream, data, s_varSegments, 0.0);
    }
    if (cfg != nullptr && cfg->showEdgesMode() != 0) {
        setDrawTraits(stream);
        drawOutlines(stream, data, eDispRepBody);
        drawOutlines(stream, data, extra);
    }
    return true;
}

// ---- object snap --------------------------------------------------------------------------------

namespace {

// The four grips moved outward by distance: grip 0 along -X at end 0 and +X at the others, grip 2
// the opposite way, grip 1 along +Y, grip 3 along -Y.
AcGePoint3dArray movedGrips(const AcGePoint3dArray& grips, int index, const AcGeVector3d& x, const AcGeVector3d& y,
                            double distance)
{
    // The x direction is reversed at end 0 so that grips 0 and 2 move apart there as at the other
    // ends. With distance 30, grip 0 moves by -30 along x at end 0 and by +30 at end 1, grip 2 the
    // opposite way.
    const AcGeVector3d out0 = index == 0 ? -x : x;
    const AcGeVector3d moves[4] = {out0 * distance, y * distance, -out0 * distance, -y * distance};
    AcGePoint3dArray moved;
    // Only four moves exist; grips behind the fourth are copied unmoved, which also keeps the
    // index inside the table.
    for (int k = 0; k < grips.length(); ++k)
        moved.append(k < 4 ? grips[k] + moves[k] : grips[k]);
    return moved;
}

}  // namespace

// Points of the body graphics are collected for every mode. Insertion and nearest then finish
// early, while the remaining modes go through the ends one by one. Points are only appended, so
// what the caller already has in the array stays.
Acad::ErrorStatus qenDbVariantBodyDispRep::getLogicalOsnapPoints(const qenVpDispCfg*, const AcDbEntity* entity,
                                                                 AcDb::OsnapMode osnapMode, AcGsMarker,
                                                                 const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                                                 const AcGeMatrix3d& viewXform,
                                                                 AcGePoint3dArray& snapPoints, AcDbIntArray&) const
{
    qenDbVariant* variant = entity != nullptr ? qenDbVariant::cast(const_cast<AcDbEntity*>(entity)) : nullptr;
    // Set before the null test, so the shared pointer does not keep the equipment of an earlier
    // call.
    s_variant = variant;
    if (variant == nullptr)
        return Acad::eOk;
    CBasicDrawElementList* elements = nullptr;
    CBasicDrawBuffer* buffer = nullptr;
    if (variant->getGraphics(eDispRepBody, elements, buffer))
        buffer->getOsnapPoints(*elements, osnapMode, snapPoints);
    const double unit = variant->objZeinh();
    const double iso = variant->isoDicke() * unit;

    if (osnapMode == AcDb::kOsModeIns) {
        snapPoints.append(variant->getPosition());
        return Acad::eOk;
    }
    if (osnapMode == AcDb::kOsModeNear) {
        if (variant->getAnschlussCount(false) != 2)
            return Acad::eOk;
        AcGeVector3d view = AcGeVector3d::kZAxis;
        // The view axis is z in view coordinates; the inverse transform brings it into the
        // coordinates of the ends.
        view.transformBy(viewXform.inverse());
        const AcGePoint3d a = variant->getKanalAnschluss(0)->getPosition();
        const AcGePoint3d b = variant->getKanalAnschluss(1)->getPosition();
        // Coinciding ends give no segment and a zero view direction no pick line, so end 0 itself
        // is the answer.
        if (a.isEqualTo(b) || view.isZeroLength()) {
            snapPoints.append(a);
            return Acad::eOk;
        }
        // The large offset only supplies a second point to fix the line's direction. The snap
        // point is the place on the axis segment closest to that line, so it follows the cursor as
        // seen in the view, not in depth. The matching point on the pick line is not used.
        const AcGeLine3d pick(pickPoint, pickPoint - view.normal() * 1000000.0);
        AcGePoint3d onPick;
        snapPoints.append(AcGeLineSeg3d(a, b).closestPointTo(pick, onPick));
        return Acad::eOk;
    }

    for (int i = 0; i < variant->getAnschlussCount(false); ++i) {
        qenDbDuctAnschluss* end = variant->getKanalAnschluss(i);
        if (end == nullptr)
            continue;
        const qenSnapProfile profile = qenSnapProfileOf(*end);
        const double frame = end->getRahmenbreite();
        // The shared geometry object is loaded anew for each end, which is why the expansion below
        // addresses it as end 0.
        s_anschlussGeo.setUnitFactor(unit);
        s_anschlussGeo.setAnschluesse(end, nullptr, nullptr, nullptr);
        const AcGeVector3d x = end->getXVec().normal(), y = end->getYVec().normal();
        if (osnapMode == AcDb::kOsModeEnd) {
            if (profile == qenSnapProfile::kRect) {
                AcGePoint3dArray points;
                end->getAnschlussOutlinePoints(variant, points);
                snapPoints.append(points);
                // The stages add up: the insulation surface lies iso outward from the wall.
                double reached = 0.0;
                for (const double distance : {frame, iso}) {
                    if (!(distance > 0.0))
                        continue;
                    // The points are expanded in place, so each step adds only the difference:
                    // frame 20 and insulation 50 expand by 20, then by 30. Passing the full 50
                    // would end at 70.
                    s_anschlussGeo.expandAnschlussPoints(0, distance - reached, points, 0, points.length(), false);
                    reached = distance;
                    snapPoints.append(points);
                }
            }
            // The end's position is offered for every profile; one that is not rectangular gets
            // only this point from the loop.
            snapPoints.append(end->getPosition());
            continue;
        }
        const std::vector<int> which = qenSnapGripsFor(osnapMode, profile);
        // No grips suit this mode and profile, so the end adds nothing.
        if (which.empty())
            continue;
        AcGePoint3dArray grips;
        end->getAnschlussGripPoints(variant, grips);
        qenAppendSnapGrips(snapPoints, grips, which);
        for (const double distance : {frame, iso})
            if (distance > 0.0)
                qenAppendSnapGrips(snapPoints, movedGrips(grips, i, x, y, distance), which);
    }
    return Acad::eOk;
}
