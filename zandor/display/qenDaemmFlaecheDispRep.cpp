/*
 * Draws an insulation area and offers object snap points on it. The two halves are tied together
 * by selection markers: draw puts one on each group of geometry, and getLogicalOsnapPoints
 * receives the marker of the picked group and chooses the points by it. A change to the markers in
 * one therefore needs a matching change in the other.
 */
#include "zandor/display/qenDaemmFlaecheDispRep.h"

#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenDbIsoArea.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDb3dSolid.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenDaemmFlaecheDispRep, QenDbDispRep, L"qenDaemmFlaecheDispRep", zandorAppDescription())

qenDaemmFlaecheDispRep::qenDaemmFlaecheDispRep() = default;
qenDaemmFlaecheDispRep::~qenDaemmFlaecheDispRep() = default;

AcRxClass* qenDaemmFlaecheDispRep::getEntityClass() const { return qenDbIsoArea::desc(); }

bool qenDaemmFlaecheDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbIsoArea* area = stream.m_pObject != nullptr ? qenDbIsoArea::cast(stream.m_pObject) : nullptr;
    if (area == nullptr)
        return false;
    const int mode = displayMode(stream);
    // Leaving here is possible without any pop because nothing has been pushed yet. True means the
    // entity was handled, even though nothing is drawn.
    if (mode == eBauteilEinStrich)
        return true;
    stream.pushLinetype(area->linetypeId());
    stream.pushLineWeight(area->lineWeight());
    stream.pushSelectionMarker(kMarkerOutline);
    const qenFlaecheMitPunkten& contour = area->getFlMp();
    drawClosed(stream, contour.getKonturPoints());
    // Holes share the outline's marker, so an end snap picked on a hole's edge offers the points
    // of the outer contour.
    for (const qenFlaecheMitPunkten* hole : contour.getLoecher()) {
        if (hole != nullptr)
            drawClosed(stream, hole->getKonturPoints());
    }
    // The markers are nested, not replaced; the innermost one applies, and all three are popped at
    // the end.
    stream.pushSelectionMarker(kMarkerJoint);
    const qenTrennFugeArray& joints = area->getTrennFugen();
    for (INT_PTR i = 0; i < joints.GetSize(); ++i) {
        const AcGePoint3dArray& path = joints[i].getStMp().getStreckenPoints();
        // A joint without points is skipped; the others stay open, unlike the contours.
        if (!path.isEmpty())
            stream.polyline(static_cast<std::uint32_t>(path.length()), path.asArrayPtr());
    }
    // This marker stays in force for the board pieces below too. It is negative, so picks on the
    // body or on a piece yield no snap points.
    stream.pushSelectionMarker(kMarkerBody);
    if (AcDb3dSolid* body = area->getDaemmKoerper(); body != nullptr && !body->isNull())
        drawRaw(stream, body);
    if (mode == eBauteilDetailliert) {
        const qenFlaecheMitPunktenArray& pieces = area->getDaemmPlatten();
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i)
            drawClosed(stream, pieces[i].getKonturPoints());
    }
    // Three markers, the line weight and the linetype come off in reverse order of pushing. A
    // return added between the pushes and here would leave the stream's traits unbalanced.
    stream.popSelectionMarker();
    stream.popSelectionMarker();
    stream.popSelectionMarker();
    stream.popLineWeight();
    stream.popLinetype();
    return true;
}

Acad::ErrorStatus qenDaemmFlaecheDispRep::getLogicalOsnapPoints(
    const qenVpDispCfg* /*vpDispCfg*/, const AcDbEntity* entity, AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
    const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint, const AcGeMatrix3d& /*viewXform*/,
    AcGePoint3dArray& snapPoints, AcDbIntArray& /*geomIds*/) const
{
    const qenDbIsoArea* area = entity != nullptr ? qenDbIsoArea::cast(entity) : nullptr;
    // No points together with eOk means there is nothing to snap to, not a failure.
    if (area == nullptr || gsSelectionMark < 0)
        return Acad::eOk;
    const qenFlaecheMitPunkten& contour = area->getFlMp();
    switch (osnapMode) {
    case AcDb::kOsModeEnd:
        if (gsSelectionMark == kMarkerOutline) {
            appendPoints(contour.getKonturPoints(), snapPoints);
        } else if (gsSelectionMark == kMarkerJoint) {
            // All joints carry the same marker, so the picked one cannot be told apart and the
            // points of every joint are offered.
            const qenTrennFugeArray& joints = area->getTrennFugen();
            for (INT_PTR i = 0; i < joints.GetSize(); ++i)
                appendPoints(joints[i].getStMp().getStreckenPoints(), snapPoints);
        }
        break;
    case AcDb::kOsModeMid:
        // Mid and the remaining modes do not look at which marker was picked: on a joint they
        // still work on the contour.
        midSnaps(contour, snapPoints);
        break;
    default:
        segmentSnaps(contour, osnapMode, pickPoint, lastPoint, snapPoints);
        break;
    }
    return Acad::eOk;
}
