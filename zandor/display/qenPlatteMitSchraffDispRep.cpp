/*
 * Draws a laying-panel area and offers snap points on its contour. The module display block comes
 * first, if it can be opened, and the outline follows in any case, so an area without a block
 * stays visible and can be picked. The display mode is not consulted, and the block is drawn as it
 * is, with no copies and no change of layer or colour on its entities.
 */
#include "zandor/display/qenPlatteMitSchraffDispRep.h"

#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenDbVerlegePlatteArea.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiGeometry.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenPlatteMitSchraffDispRep, QenDbDispRep, L"qenPlatteMitSchraffDispRep",
                          zandorAppDescription())

qenPlatteMitSchraffDispRep::qenPlatteMitSchraffDispRep() = default;
qenPlatteMitSchraffDispRep::~qenPlatteMitSchraffDispRep() = default;

AcRxClass* qenPlatteMitSchraffDispRep::getEntityClass() const { return qenDbVerlegePlatteArea::desc(); }

bool qenPlatteMitSchraffDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    const qenDbVerlegePlatteArea* area =
        stream.m_pObject != nullptr ? qenDbVerlegePlatteArea::cast(stream.m_pObject) : nullptr;
    if (area == nullptr)
        return false;
    stream.pushLayer(area->layerId());
    stream.pushLinetype(area->linetypeId());
    stream.pushLineWeight(area->lineWeight());
    const qenFlaecheMitPunkten& contour = area->getFlMp();
    {
        // A null or erased block id gives a failed open status and just skips the module display.
        // The inner scope closes the block before the outline is drawn.
        AcDbObjectPointer<AcDbBlockTableRecord> block(area->getModulDisplayBtrId(), AcDb::kForRead);
        if (block.openStatus() == Acad::eOk) {
            // The lambda uses the open block by reference, so the pointer must outlive this call.
            drawModulDisplay(stream, contour, area->getModulDisplayHoehe(), area->objZeinh(),
                             [&block](AcGiGeometry& geometry) { geometry.draw(block.object()); });
        }
    }
    // The marker covers the outline alone; the block above is drawn before it is pushed.
    stream.pushSelectionMarker(kMarkerOutline);
    drawClosedRepeated(stream, contour.getKonturPoints());
    stream.popSelectionMarker();
    // The traits come off in reverse order of pushing: line weight, linetype, layer.
    stream.popLineWeight();
    stream.popLinetype();
    stream.popLayer();
    return true;
}

Acad::ErrorStatus qenPlatteMitSchraffDispRep::getLogicalOsnapPoints(
    const qenVpDispCfg* /*vpDispCfg*/, const AcDbEntity* entity, AcDb::OsnapMode osnapMode, AcGsMarker /*gsSelectionMark*/,
    const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint, const AcGeMatrix3d& /*viewXform*/,
    AcGePoint3dArray& snapPoints, AcDbIntArray& /*geomIds*/) const
{
    const qenDbVerlegePlatteArea* area = entity != nullptr ? qenDbVerlegePlatteArea::cast(entity) : nullptr;
    if (area == nullptr)
        return Acad::eOk;
    // Mid is excluded by name because it would otherwise fall through to segmentSnaps; it leaves
    // the point list unchanged.
    if (osnapMode == AcDb::kOsModeEnd)
        appendPoints(area->getFlMp().getKonturPoints(), snapPoints);
    else if (osnapMode != AcDb::kOsModeMid)
        segmentSnaps(area->getFlMp(), osnapMode, pickPoint, lastPoint, snapPoints);
    return Acad::eOk;
}
