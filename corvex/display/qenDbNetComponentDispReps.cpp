/*
 * Draws a net component in several independent ways: as a single-line block, an axis, a reference
 * edge, a body and a manufacturer detail. Each draw fetches the component from the stream, chooses
 * a block or computes points, and sends them to the draw context. The body first tries a shared
 * single-line representation when the viewport configuration calls for it, and falls back to a
 * block of its own if that returns false. Elsewhere true also covers the case that there was
 * nothing to draw. Versioning and the choice of single-line display sit in the common base.
 */
#include "corvex/display/qenDbNetComponentDispReps.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenDbNetComponent.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiContext.h>
#include <acad/AcGiGeometry.h>
#include <win/UiService.h>

#include <cmath>
#include <memory>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbNetComponent1StrichDispRep, QenDbDispRep, L"qenDbNetComponent1StrichDispRep",
                          kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbNetComponent1StrichDispRep, QenDbDispRep, hCorvexInstance);
QEN_RX_DXF_DEFINE_MEMBERS(qenDbNetComponentAxisDispRep, QenDbDispRep, L"QENDBNETCOMPONENTAXISDISPREP",
                          kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbNetComponentAxisDispRep, QenDbDispRep, hCorvexInstance);
QEN_RX_DXF_DEFINE_MEMBERS(qenDbNetComponentBezugDispRep, QenDbDispRep, L"QENDBNETCOMPONENTBEZUGDISPREP",
                          kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbNetComponentBezugDispRep, QenDbDispRep, hCorvexInstance);
QEN_RX_DXF_DEFINE_MEMBERS(qenDbNetComponentBodyDispRep, QenDbDispRep, L"QENDBNETCOMPONENTBODYDISPREP",
                          kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbNetComponentBodyDispRep, QenDbDispRep, hCorvexInstance);
// The DXF name differs from the class name. It identifies the class in saved drawings, so it has
// to stay as it is.
QEN_RX_DXF_DEFINE_MEMBERS(qenDbNetComponentManuDetailDispRep, QenDbDispRep, L"QENDBNETCOMPONENTINNERDISPREP",
                          kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbNetComponentManuDetailDispRep, QenDbDispRep, hCorvexInstance);

namespace {

// Draws the block under the matrix on the draw context's raw geometry.
void drawBlockUnder(QenStreamAcad& stream, AcDbBlockTableRecord* block, const AcGeMatrix3d& matrix)
{
    AcGiGeometry* geometry = stream.commonDraw()->rawGeometry();
    // Push and pop must stay paired, otherwise geometry drawn later would also be placed by this
    // matrix.
    geometry->pushModelTransform(matrix);
    geometry->draw(block);
    geometry->popModelTransform();
}

bool isPlotGeneration(const QenStreamAcad& stream)
{
    const AcGiContext* context = stream.commonDraw()->context();
    // Without a context the drawing counts as not being a plot.
    return context != nullptr && context->isPlotGeneration();
}

// The line traits of a representation from the drawing configuration; no material except for a
// hide or shade command.
void setLineTraits(QenStreamAcad& stream, const AcCmColor& color, AcDbObjectId linetype, int lineWeight)
{
    // Traits apply to geometry drawn after them, so the callers set them before their polyline.
    AcGiSubEntityTraits& traits = stream.commonDraw()->subEntityTraits();
    traits.setTrueColor(color.entityColor());
    traits.setLineType(linetype);
    traits.setLineWeight(static_cast<AcDb::LineWeight>(lineWeight));
    if (stream.m_regenType != kAcGiHideOrShadeCommand)
        traits.setMaterial(AcDbObjectId::kNull);
}

AcCmEntityColor layerColor(AcDbObjectId layerId)
{
    AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForRead);
    // A layer that cannot be opened yields a default-constructed colour rather than an error.
    return layer.openStatus() == Acad::eOk ? layer->color().entityColor() : AcCmEntityColor();
}

}  // namespace

// ---- common protocol ----------------------------------------------------------------------------

qenDbNetComponentDispRepBase::qenDbNetComponentDispRepBase() = default;

int qenDbNetComponentDispRepBase::BirthVersion() const { return kCurrentVersion; }
int qenDbNetComponentDispRepBase::CurrentVersion() const { return kCurrentVersion; }

// Names the entity class these representations belong to.
AcRxClass* qenDbNetComponentDispRepBase::getEntityClass() const { return qenDbNetComponent::desc(); }

Acad::ErrorStatus qenDbNetComponentDispRepBase::dwgOutFields(AcDbDwgFiler* filer) const
{
    // The version follows the base class fields, and dwgInFields must read in exactly this order.
    assertReadEnabled();
    const Acad::ErrorStatus es = QenDbDispRep::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    return filer->writeInt32(kCurrentVersion);
}

Acad::ErrorStatus qenDbNetComponentDispRepBase::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = QenDbDispRep::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    m_ownVersion = version;
    // The comparison is for equality, so older versions are turned into proxies as well as newer
    // ones. Whoever raises kCurrentVersion must also teach this method to read the previous
    // layout, or existing representations will no longer load as this class.
    return version == kCurrentVersion ? filer->filerStatus() : Acad::eMakeMeProxy;
}

qenDbNetComponent* qenDbNetComponentDispRepBase::componentOf(const QenStreamAcad& stream)
{
    // Null both for a stream without an object and for an object of another class; the draw
    // methods test for it first.
    return stream.m_pObject != nullptr ? qenDbNetComponent::cast(stream.m_pObject) : nullptr;
}

bool qenDbNetComponentDispRepBase::isSingleLine(const QenStreamAcad& stream, const qenDbNetComponent& component)
{
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    // This setting is the master switch: while it is off, neither the display mode nor a small
    // dimension leads to a single line.
    if (cfg == nullptr || cfg->is1StrichAuchFuerEinbauteile() == 0)
        return false;
    if (cfg->bauteilDisplayMode() == eBauteilEinStrich)
        return true;
    // The dimension rule needs an end to measure, so a component without ends keeps its body.
    if (cfg->is1StrichFuerKleineDimensionen() == 0 || component.getAnschlussCount(false) < 1)
        return false;
    const QenAnschluss* first = component.getAnschlussAt(0);
    // The limit itself is excluded: with a maximum of 50, DN 40 is drawn as a single line and DN
    // 50 is not. Just the first end counts.
    return first != nullptr && first->getDn() < static_cast<double>(cfg->getMaxMMFuerEinStrich());
}

// ---- single line --------------------------------------------------------------------------------

qenDbNetComponent1StrichDispRep::qenDbNetComponent1StrichDispRep() = default;
qenDbNetComponent1StrichDispRep::~qenDbNetComponent1StrichDispRep() = default;

bool qenDbNetComponent1StrichDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbNetComponent* component = componentOf(stream);
    // The false returned here and below matters to the body representation, which then draws the
    // simplified block instead.
    if (component == nullptr || component->getEinstrichBtrId().isNull())
        return false;
    AcDbBlockTableRecordPointer block(component->getEinstrichBtrId(), AcDb::kForRead);
    if (block.openStatus() != Acad::eOk)
        return false;
    AcGeVector3d viewDir;
    AcGeMatrix3d matrix;
    // The matrix depends on the view direction, so the symbol is placed anew for the view being
    // drawn.
    component->getEinstrichTransformation(stream.viewDirection(viewDir), matrix);
    drawBlockUnder(stream, block, matrix);
    return true;
}

Acad::ErrorStatus qenDbNetComponent1StrichDispRep::getGripPoints(const AcDbEntity*, AcDbGripDataPtrArray&, double,
                                                                 int, const AcGeVector3d&, int) const
{
    return Acad::eNotImplementedYet;
}

Acad::ErrorStatus qenDbNetComponent1StrichDispRep::moveGripPointsAt(AcDbEntity*, const AcDbVoidPtrArray&,
                                                                    const AcGeVector3d&, int)
{
    return Acad::eNotHandled;
}

// ---- axis ---------------------------------------------------------------------------------------

qenDbNetComponentAxisDispRep::qenDbNetComponentAxisDispRep() = default;
qenDbNetComponentAxisDispRep::~qenDbNetComponentAxisDispRep() = default;

bool qenDbNetComponentAxisDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbNetComponent* component = componentOf(stream);
    if (component == nullptr)
        return false;
    // An axis needs two ends, and rendering leaves it out. Both cases return true because the
    // component was handled.
    if (stream.m_regenType == kAcGiRenderCommand || component->getAnschlussCount(false) < 2)
        return true;
    if (const qenDbDispCfg* cfg = stream.dbDispCfg())
        setLineTraits(stream, cfg->axisColor, cfg->axisLinetype, cfg->axisLineWeight);
    AcGeVector3d viewDir;
    stream.viewDirection(viewDir);
    // Shifting the line along the view direction leaves its position in a parallel view unchanged
    // and alters just its depth relative to the body.
    double lift = 1.5 * component->getAnschlussAt(0)->getDurchmesser();
    // The sine is 1 when the component is seen square on and nears 0 when looking along it. With a
    // diameter of 100 the lift starts at 150; a sine of 0.5 makes it 150 / 0.5 * 1.1 = 330. At 0.1
    // or below it stays at 150, which keeps the division away from zero.
    const double c = std::fabs(std::sin(component->eingangVec().angleTo(viewDir)));
    if (c > 0.1)
        lift = lift / c * 1.1;
    const AcGePoint3d points[2] = {component->startpoint() + viewDir * lift, component->endpoint() + viewDir * lift};
    stream.polyline(2, points, nullptr, -1);
    return true;
}

// ---- reference edge -----------------------------------------------------------------------------

qenDbNetComponentBezugDispRep::qenDbNetComponentBezugDispRep() = default;
qenDbNetComponentBezugDispRep::~qenDbNetComponentBezugDispRep() = default;

bool qenDbNetComponentBezugDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbNetComponent* component = componentOf(stream);
    if (component == nullptr)
        return false;
    // With the reference in the middle (eMitteMitte) no separate edge is drawn. The setting at end
    // 0 decides for the whole component.
    if (stream.m_regenType == kAcGiRenderCommand || component->getAnschlussCount(false) < 2 ||
        component->getBezugAt(0) == eMitteMitte)
        return true;
    if (const qenDbDispCfg* cfg = stream.dbDispCfg())
        setLineTraits(stream, cfg->bezugColor, cfg->bezugLinetype, cfg->bezugLineWeight);
    // The middle point lets the edge bend between the two ends instead of cutting straight across.
    const AcGePoint3d points[3] = {component->connectedPointHook(0), component->connectedPointHook2(),
                                   component->connectedPointHook(1)};
    stream.polyline(3, points, nullptr, -1);
    return true;
}

// ---- body ---------------------------------------------------------------------------------------

qenDbNetComponentBodyDispRep::qenDbNetComponentBodyDispRep() = default;
qenDbNetComponentBodyDispRep::~qenDbNetComponentBodyDispRep() = default;

namespace {

// The single-line representation the body draws through.
qenDbNetComponent1StrichDispRep& sharedSingleLine()
{
    // Created on first use and kept until the program ends. The draw call passes in the stream,
    // and the component comes from there, so one instance can serve all bodies.
    static const std::unique_ptr<qenDbNetComponent1StrichDispRep> instance =
        std::make_unique<qenDbNetComponent1StrichDispRep>();
    return *instance;
}

// The body block of the display mode: the simplified one in mode 0 when there is one.
AcDbObjectId bodyBlockOf(const qenDbNetComponent& component, int mode)
{
    // Drawing and object snap both choose their block here, so they agree on the geometry. Modes
    // other than the simplified one, and components without a simplified block, get the detailed
    // block.
    return mode == eBauteilVereinfacht && !component.getKoerperVereinfachtBtrId().isNull()
               ? component.getKoerperVereinfachtBtrId()
               : component.getKoerperDetailBtrId();
}

}  // namespace

bool qenDbNetComponentBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbNetComponent* component = componentOf(stream);
    if (component == nullptr)
        return false;
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    // Without a viewport configuration the body is shown in detail.
    int mode = cfg != nullptr ? cfg->bauteilDisplayMode() : eBauteilDetailliert;
    // If the single-line mode is set but the master switch is off, this test fails and bodyBlockOf
    // chooses the detailed block for that mode.
    if (isSingleLine(stream, *component)) {
        if (sharedSingleLine().draw(stream, data))
            return true;
        // Reached when the component has no usable single-line block. The simplified body then
        // stands in, or the detailed one if there is no simplified block.
        mode = eBauteilVereinfacht;
    }
    AcDbBlockTableRecordPointer block(bodyBlockOf(*component, mode), AcDb::kForRead);
    if (block.openStatus() != Acad::eOk)
        return true;
    AcGeMatrix3d graphics;
    component->getCurGraphicsTransformation(graphics);
    AcGiGeometry* geometry = stream.commonDraw()->rawGeometry();
    geometry->pushModelTransform(graphics);
    // When a hidden or shaded view is plotted, the block's entities are drawn one by one so that
    // their colours can be set explicitly. In other cases the block is drawn as a whole.
    if (stream.m_regenType == kAcGiHideOrShadeCommand && isPlotGeneration(stream)) {
        AcGiSubEntityTraits& traits = stream.commonDraw()->subEntityTraits();
        for (const AcDbObjectId& id : block->entityIds()) {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            if (entity.openStatus() != Acad::eOk)
                continue;
            // The layer colour is set first and an entity's own colour after it, so the explicit
            // colour wins. Entities coloured by block or by layer do not override the trait.
            if (component->color().isByLayer())
                traits.setTrueColor(layerColor(component->layerId()));
            if (!entity->color().isByBlock() && !entity->color().isByLayer())
                traits.setTrueColor(entity->entityColor());
            geometry->draw(entity.object());
        }
    } else {
        geometry->draw(block.object());
    }
    // Matches the push above and covers both branches; a return added between them would have to
    // pop as well.
    geometry->popModelTransform();
    return true;
}

Acad::ErrorStatus qenDbNetComponentBodyDispRep::getGripPoints(const AcDbEntity*, AcDbGripDataPtrArray&, double, int,
                                                              const AcGeVector3d&, int) const
{
    return Acad::eNotImplementedYet;
}

Acad::ErrorStatus qenDbNetComponentBodyDispRep::moveGripPointsAt(AcDbEntity*, const AcDbVoidPtrArray&,
                                                                 const AcGeVector3d&, int)
{
    return Acad::eNotHandled;
}

Acad::ErrorStatus qenDbNetComponentBodyDispRep::getLogicalOsnapPoints(
    const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity, AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
    const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform,
    AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds) const
{
    const qenDbNetComponent* component = entity != nullptr ? qenDbNetComponent::cast(entity) : nullptr;
    if (component == nullptr)
        return Acad::eNotImplementedYet;
    // Without the Ctrl key held, the query is answered with success and no points, so the body
    // offers no snaps.
    if (GetAsyncKeyState(VK_CONTROL) == 0)
        return Acad::eOk;
    const int mode = vpDispCfg != nullptr ? vpDispCfg->bauteilDisplayMode() : eBauteilDetailliert;
    AcGeMatrix3d graphics;
    component->getCurGraphicsTransformation(graphics);
    // A temporary block reference, not added to the database, lets AutoCAD compute the snap points
    // from the block's contents.
    AcDbBlockReference reference;
    reference.setBlockTableRecord(bodyBlockOf(*component, mode == eBauteilVereinfacht ? mode : eBauteilDetailliert));
    // The same transformation as in draw, so the snap points lie on the body as displayed.
    reference.setBlockTransform(graphics);
    return reference.getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

// ---- manufacturer detail ------------------------------------------------------------------------

qenDbNetComponentManuDetailDispRep::qenDbNetComponentManuDetailDispRep() = default;
qenDbNetComponentManuDetailDispRep::~qenDbNetComponentManuDetailDispRep() = default;

bool qenDbNetComponentManuDetailDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbNetComponent* component = componentOf(stream);
    if (component == nullptr)
        return false;
    // A missing manufacturer detail is an ordinary state, so this returns true, unlike the
    // single-line draw, which reports false for a missing block.
    if (component->getManuDetailBtrId().isNull())
        return true;
    AcDbBlockTableRecordPointer block(component->getManuDetailBtrId(), AcDb::kForRead);
    if (block.openStatus() != Acad::eOk)
        return true;
    AcGeMatrix3d graphics;
    // Uses the body's transformation, which places the detail in the same position as the body.
    component->getCurGraphicsTransformation(graphics);
    drawBlockUnder(stream, block, graphics);
    return true;
}

Acad::ErrorStatus qenDbNetComponentManuDetailDispRep::getGripPoints(const AcDbEntity*, AcDbGripDataPtrArray&, double,
                                                                    int, const AcGeVector3d&, int) const
{
    return Acad::eNotImplementedYet;
}

Acad::ErrorStatus qenDbNetComponentManuDetailDispRep::moveGripPointsAt(AcDbEntity*, const AcDbVoidPtrArray&,
                                                                       const AcGeVector3d&, int)
{
    return Acad::eNotHandled;
}
