/*
 * Draws the screed of a heating-circuit area and offers snap points on its contour. The draw
 * method first decides whether anything is to be shown, then takes layer, linetype and line weight
 * from the display layer or from the area, and finally draws either the clipped module block or
 * the outline with the body. Every early return lies before the first push, so the stream's stacks
 * stay balanced. The size label appears only for an area that is not in a database.
 */
#include "zandor/display/qenEstrichFlaecheDispRep.h"

#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenDbPipeArea.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiContext.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGiTextStyle.h>

#include <memory>

QEN_RX_DXF_DEFINE_MEMBERS(qenEstrichFlaecheDispRep, QenDbDispRep, L"qenEstrichFlaecheDispRep", zandorAppDescription())

namespace {

constexpr const wchar_t* kEstrich = L"ESTRICH";

// The block's entities but its polylines, each drawn from a copy on the layer in the colour.
void drawModulEntities(AcGiGeometry& geometry, const AcDbObjectId& blockId, const AcDbObjectId& layerId,
                       const AcCmColor& color)
{
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    if (block.openStatus() != Acad::eOk)
        return;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        // The status is tested first because an entity that failed to open must not be
        // dereferenced.
        if (entity.openStatus() != Acad::eOk || entity->isKindOf(AcDbPolyline::desc()))
            continue;
        // The entity is open for read and belongs to the block definition, so layer and colour are
        // set on a clone. The clone never enters the database and is deleted after each pass of
        // the loop.
        std::unique_ptr<AcDbEntity> copy(static_cast<AcDbEntity*>(entity->clone()));
        if (copy == nullptr)
            continue;
        // Without a layer the copy keeps the one it was cloned with.
        if (!layerId.isNull())
            copy->setLayer(layerId);
        copy->setColor(color);
        geometry.draw(copy.get());
    }
}

}  // namespace

qenEstrichFlaecheDispRep::qenEstrichFlaecheDispRep() = default;
qenEstrichFlaecheDispRep::~qenEstrichFlaecheDispRep() = default;

AcRxClass* qenEstrichFlaecheDispRep::getEntityClass() const { return qenDbPipeArea::desc(); }

// Estimates the pipe length as area divided by laying distance. With z = 1, an area of 12000000
// and a distance of 150 give 12.0 m² and 12000000 / 150 / 1000 = 80 m, shown as "12.0m²->80m" when
// the units read m² and m. A joined partner with 60 m of pipe changes this to "12.0m²/~140m
// (80+60)".
CString qenEstrichFlaecheDispRep::sizeLabel(const qenDbPipeArea& area)
{
    const double z = area.objZeinh();
    const double surface = area.getFlMp().getArea(true);
    const double squareMetres = surface / (z * z * 1e6);
    const double estimate = surface / (z * z) / area.verlegeAbstand() / 1000.0;
    const CString m2 = zandorTranslate(L"m²");
    const CString m = zandorTranslate(L"@Meter@m");
    const AcDbObjectId partnerId = area.getAnschluss(0)->getConBauteilId();
    double other = 0.0;
    // A connection that leads back to the area itself is left out, as its own length is already
    // covered by the estimate.
    if (!partnerId.isNull() && partnerId != area.objectId()) {
        AcDbObjectPointer<qenDbPipeArea> partner(partnerId, AcDb::kForRead);
        // The open also fails when the connected object is not a heating-circuit area; the other
        // length then stays 0.
        if (partner.openStatus() == Acad::eOk)
            other = partner->rohrLaenge() + partner->rohrLaenge2();
    }
    CString text;
    // A partner that has no pipe length yet gives 0 and so the short form as well.
    if (other > 0.0)
        text.Format(L"%.1f%s/~%.0f%s (%.0f+%.0f)", squareMetres, m2.GetString(), estimate + other, m.GetString(),
                    estimate, other);
    else
        text.Format(L"%.1f%s->%.0f%s", squareMetres, m2.GetString(), estimate, m.GetString());
    return text;
}

bool qenEstrichFlaecheDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbPipeArea* area = stream.m_pObject != nullptr ? qenDbPipeArea::cast(stream.m_pObject) : nullptr;
    if (area == nullptr)
        return false;
    const int mode = displayMode(stream);
    if (mode == eBauteilEinStrich)
        return true;
    // An area whose first pipe has exactly 4 points still gets its screed in a shaded view.
    if (isShaded(stream) && (area->getRohrPunkte(0).length() > 4 || area->isDurchleitung()))
        return true;

    const AcDbObjectId layerId = area->getDispLayerFor(kEstrich);
    AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForRead);
    // The layer object stays open for read until the method returns, since its state and traits
    // are read further down.
    const bool layerOpen = !layerId.isNull() && layer.openStatus() == Acad::eOk;
    if (!layerOpen) {
        stream.pushLayer(area->layerId());
        stream.pushLinetype(area->linetypeId());
        stream.pushLineWeight(area->lineWeight());
    } else {
        // The off and frozen states count only while plotting; on screen this method goes on to
        // draw. Context and draw object are tested for null first, and without them the area is
        // treated as not being plotted.
        AcGiCommonDraw* draw = stream.commonDraw();
        if (draw != nullptr && draw->context() != nullptr && draw->context()->isPlotGeneration() &&
            (layer->isOff() || layer->isFrozen()))
            return true;
        stream.pushLayer(layerId);
        stream.pushLinetype(layer->linetypeObjectId());
        stream.pushLineWeight(layer->lineWeight());
    }

    const qenFlaecheMitPunkten& contour = area->getFlMp();
    const double z = area->objZeinh();
    // Sizes are in millimetres times the unit factor: with z = 0.001 the text is 0.2 high and sits
    // 0.15 above the contour plane.
    if (area->database() == nullptr) {
        AcGiTextStyle style;
        style.setFont(L"Romans", true, false);
        style.setTextSize(200.0 * z);
        stream.pushColor(4);
        // The normal is brought to length 1 because it is multiplied by the offset below. Its
        // perpendicular vector serves as the text direction.
        const AcGeVector3d normal = contour.getNormal().normal();
        const CString text = sizeLabel(*area);
        stream.text(contour.getCenterPoint(false) + normal * (150.0 * z), normal, normal.perpVector(),
                    text.GetString(), text.GetLength(), false, style);
        stream.popColor();
    }

    const AcDbObjectId blockId = area->getModulDisplayBtrId();
    // The block is opened here only to learn whether it can be; the pointer closes it at the end
    // of the scope and drawModulEntities opens it again. If it does not open, the outline branch
    // is used, so the area does not vanish.
    bool blockOpens = false;
    if (mode == eBauteilDetailliert && !blockId.isNull() && contour.isValid()) {
        AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
        blockOpens = block.openStatus() == Acad::eOk;
    }
    if (blockOpens) {
        const AcCmColor color = area->color();
        // The lambda captures locals by reference, so it may be called only while drawModulDisplay
        // is running.
        drawModulDisplay(stream, contour, area->rohrHoehe(), z, [&](AcGiGeometry& geometry) {
            drawModulEntities(geometry, blockId, layerOpen ? layerId : AcDbObjectId::kNull, color);
        });
    } else {
        stream.pushSelectionMarker(kMarkerOutline);
        drawClosedRepeated(stream, contour.getKonturPoints());
        // With a height of 0 the body is not even requested. Otherwise its marker is nested inside
        // the outline's and popped before it.
        if (area->estrichHoehe() != 0.0) {
            stream.pushSelectionMarker(kMarkerBody);
            if (AcDb3dSolid* body = area->getEstrichKoerper(); body != nullptr && !body->isNull())
                drawRaw(stream, body);
            stream.popSelectionMarker();
        }
        stream.popSelectionMarker();
    }
    // Both layer branches push the same three traits in the same order, so one sequence of pops
    // serves both.
    stream.popLineWeight();
    stream.popLinetype();
    stream.popLayer();
    return true;
}

Acad::ErrorStatus qenEstrichFlaecheDispRep::getLogicalOsnapPoints(
    const qenVpDispCfg* /*vpDispCfg*/, const AcDbEntity* entity, AcDb::OsnapMode osnapMode, AcGsMarker /*gsSelectionMark*/,
    const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint, const AcGeMatrix3d& /*viewXform*/,
    AcGePoint3dArray& snapPoints, AcDbIntArray& /*geomIds*/) const
{
    const qenDbPipeArea* area = entity != nullptr ? qenDbPipeArea::cast(entity) : nullptr;
    if (area == nullptr)
        return Acad::eOk;
    // The picked marker is ignored here, so a pick on the screed body snaps to the contour as
    // well.
    if (osnapMode == AcDb::kOsModeEnd)
        appendPoints(area->getFlMp().getKonturPoints(), snapPoints);
    else if (osnapMode == AcDb::kOsModeMid)
        midSnaps(area->getFlMp(), snapPoints);
    else
        segmentSnaps(area->getFlMp(), osnapMode, pickPoint, lastPoint, snapPoints);
    return Acad::eOk;
}
