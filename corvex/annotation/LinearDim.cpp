/*
 * Turns a described aligned dimension into a qenDbBemassung entity in the drawing. FromAlignedDim
 * runs initParameter first, which gathers the current style, the view and the scale, and then
 * makes sure that the text style and arrow blocks exist. Paper sizes from the style are multiplied
 * by the scale factor there, so the later steps work in model units. The entity receives the
 * resulting ids and geometry, then its texts and display properties, and is inserted last. If the
 * preparation fails, no entity is made and the null id is returned.
 */
#include "corvex/annotation/LinearDim.h"

#include "corvex/annotation/CQenBemDict.h"
#include "corvex/annotation/CQenBemDictRecord.h"
#include "corvex/annotation/qenDbBemassung.h"
#include "corvex/project/qenEntPropsContainer.h"
#include "corvex/project/qenFrameworkManager.h"
#include "halvik/GeometryUtils.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSolid.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbViewport.h>

#include <memory>
#include <vector>

namespace {

// Half the width of an arrow of length 1, so the full width is 0.3333, a third of the length.
constexpr double kArrowHalfWidth = 0.16665;
constexpr double kCircleRadius = 0.25;
// Stacked dimension lines lie this many scaled text heights apart.
constexpr double kSpacingInTextHeights = 3.0;

void putOnLayerZero(AcDbEntity* entity, AcDb::LineWeight weight)
{
    // Contents on layer "0" with colour index 0 (by block) take the layer and colour of the block
    // reference that shows them. One arrow block can therefore serve dimensions of different
    // colours.
    entity->setLayer(L"0");
    entity->setColorIndex(0);
    entity->setLineWeight(weight);
}

AcDbBlockReference* referenceTo(const AcDbObjectId& block, const AcGeScale3d& scale, AcDb::LineWeight weight)
{
    // The reference sits at the origin, so a negative x scale mirrors the shape about its
    // insertion point. The caller owns the new object until it is handed to a block.
    auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, block);
    reference->setScaleFactors(scale);
    putOnLayerZero(reference, weight);
    return reference;
}

// The block of that name, made from the entities when missing (they are deleted when it is
// there already or cannot be made); its id, or null.
AcDbObjectId blockOf(AcDbDatabase* db, const CString& name, std::vector<std::unique_ptr<AcDbEntity>> entities)
{
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    // A block already in the drawing is returned unchanged. The shapes and line weight passed in
    // therefore matter only when the block is first made.
    if (table->getAt(name, id) == Acad::eOk) {
        table->close();
        return id;
    }
    if (table->upgradeOpen() != Acad::eOk) {
        table->close();
        return AcDbObjectId::kNull;
    }
    auto record = std::make_unique<AcDbBlockTableRecord>();
    record->setName(name);
    // Until the add succeeds the unique_ptr still owns the record and deletes it on failure.
    // Afterwards the database owns it, so it must be released and closed, not deleted.
    if (table->add(id, record.get()) != Acad::eOk) {
        table->close();
        return AcDbObjectId::kNull;
    }
    table->close();
    AcDbBlockTableRecord* block = record.release();
    for (std::unique_ptr<AcDbEntity>& entity : entities) {
        // An entity that could not be appended stays in the list and is deleted with it; an
        // appended one belongs to the block and only needs closing.
        if (block->appendAcDbEntity(entity.get()) != Acad::eOk)
            continue;
        entity.release()->close();
    }
    block->close();
    return id;
}

// Takes ownership of the raw pointers and keeps their order. The list is filled one by one because
// an initializer list would have to copy the unique_ptrs, which is impossible.
template <class... T>
std::vector<std::unique_ptr<AcDbEntity>> entitiesOf(T*... entities)
{
    std::vector<std::unique_ptr<AcDbEntity>> list;
    (list.emplace_back(entities), ...);
    return list;
}

}  // namespace

// Returns 1 when everything is ready, and 0 without a working database, without a current style,
// or when the text style or an arrow block cannot be provided. After 0 some members may already be
// set, so the object must not be used for building. Constructing CQenBemDict may itself add the
// style dictionary to the drawing.
int LinearDim::initParameter(const AcDbObjectId& viewportId)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return 0;
    CQenBemDict styles;
    // The style remains open for read until its values have been copied; an early return added in
    // between would have to close it.
    CQenBemDictRecord* style = styles.getAktuell(AcDb::kForRead);
    if (style == nullptr)
        return 0;
    m_styleId = style->objectId();

    QENTARVARS* vars = GetQeNtarVarsPtr();
    m_drawingScale = vars != nullptr ? vars->getDouble(L"MASSSTAB", eVarSaveDwgOrCfg, 1.0) : 1.0;
    m_drawingUnit = vars != nullptr ? vars->getDouble(L"ZEICHNUNGSEINHEIT", eVarSaveDwgOrCfg, 1.0) : 1.0;

    AcGePoint3d target;
    double twist = 0.0;
    m_viewportId.setNull();
    AcDbViewport* viewport = nullptr;
    AcDbViewportTableRecord* record = nullptr;
    if (acdbOpenObject(viewport, viewportId, AcDb::kForRead) == Acad::eOk) {
        AcGeMatrix3d toPaper;
        modelSpaceToPaperSpace(viewport, toPaper);
        // The inverse of the model-to-paper scale turns paper sizes into model sizes: a viewport
        // scale of 0.01 gives 100, so a 3.5 text becomes 350 high. A scale that is not positive
        // falls back to 1.
        m_scaleFactor = toPaper.scale() > 0.0 ? 1.0 / toPaper.scale() : 1.0;
        m_viewDir = viewport->viewDirection();
        twist = viewport->twistAngle();
        target = viewport->viewTarget();
        m_frontClip = viewport->isFrontClipOn();
        m_backClip = viewport->isBackClipOn();
        m_frontClipDistance = viewport->frontClipDistance();
        m_backClipDistance = viewport->backClipDistance();
        m_viewportId = viewportId;
        viewport->close();
    } else {
        // The id may also name a viewport table record, which supplies the view but no paper
        // scale. The scale then comes from the drawing variables, also when neither open succeeds:
        // unit 1 and scale 50 give 50. m_viewportId stays null in both cases.
        if (acdbOpenObject(record, viewportId, AcDb::kForRead) == Acad::eOk) {
            m_viewDir = record->viewDirection();
            twist = record->viewTwist();
            target = record->target();
            m_frontClip = record->frontClipEnabled();
            m_backClip = record->backClipEnabled();
            m_frontClipDistance = record->frontClipDistance();
            m_backClipDistance = record->backClipDistance();
            record->close();
        }
        m_scaleFactor = m_drawingUnit * m_drawingScale;
    }
    // The axis and plane below need a usable direction, so a zero vector is replaced by the Z
    // axis.
    m_viewDir = m_viewDir.isZeroLength() ? AcGeVector3d::kZAxis : m_viewDir.normal();
    // Gives a unit vector perpendicular to the view direction, turned about it by the view's
    // twist.
    m_xAxis = m_viewDir.crossProduct(m_viewDir.perpVector()).rotateBy(twist, -m_viewDir).normal();
    m_viewPlane = AcGePlane(target, m_viewDir);

    m_lineWeight = static_cast<AcDb::LineWeight>(vars != nullptr ? vars->getInt(L"LST_BEMASSUNG", eVarSaveDwgOrCfg, 0) : 0);

    m_extLineColor = style->extLineColor();
    m_dimLineColor = style->dimLineColor();
    m_arrowColor = style->arrowColor();
    m_textColor = style->textColor();
    // Lengths are scaled to model units, while rounding and decimals are copied as they are
    // because they concern the measured number, not its drawn size.
    m_textHeight = style->textHeight() * m_scaleFactor;
    m_rounding = style->rounding();
    m_decimals = style->decimals();
    m_arrowSize = style->arrowSize() * m_scaleFactor;
    m_overshoot = style->overshoot() * m_scaleFactor;
    m_extLineLength = style->extLineLength() * m_scaleFactor;
    m_textDistance = style->textDistance() * m_scaleFactor;
    m_arrowKind = style->arrowKind();
    m_mmMode = style->mmMode();
    style->close();
    // Needs the scaled text height: 350 gives a spacing of 1050 between stacked lines.
    m_lineSpacing = kSpacingInTextHeights * m_textHeight;

    // Comes last because the arrow blocks depend on m_arrowKind and m_lineWeight set above.
    if (!prepareTextStyle(db) || !prepareArrowBlocks(db))
        return 0;
    return 1;
}

bool LinearDim::prepareTextStyle(AcDbDatabase* db)
{
    CString name;
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->get(L"BEMSTILNAME", name, eVarSaveDwgOrCfg);
    AcDbTextStyleTable* table = nullptr;
    if (db->getTextStyleTable(table, AcDb::kForRead) != Acad::eOk)
        return false;
    AcDbTextStyleTableRecord* existing = nullptr;
    // An existing style also supplies its width factor and oblique angle. The record is opened
    // separately, so the table can be closed before it is read.
    if (!name.IsEmpty() && table->getAt(name, existing, AcDb::kForRead) == Acad::eOk) {
        table->close();
        m_textStyleId = existing->objectId();
        m_widthFactor = existing->xScale();
        m_oblique = existing->obliquingAngle();
        existing->close();
        return true;
    }
    auto record = std::make_unique<AcDbTextStyleTableRecord>();
    // The checks run from left to right, so the table is opened for write only once name and font
    // are accepted, and the add fills m_textStyleId. On failure the unique_ptr deletes the record
    // and the id is reset to null.
    if (record->setName(name) != Acad::eOk || record->setFileName(kTextStyleFont) != Acad::eOk ||
        table->upgradeOpen() != Acad::eOk || table->add(m_textStyleId, record.get()) != Acad::eOk) {
        table->close();
        m_textStyleId.setNull();
        return false;
    }
    table->close();
    record.release()->close();
    return true;
}

bool LinearDim::prepareArrowBlocks(AcDbDatabase* db)
{
    const AcDb::LineWeight weight = m_lineWeight;
    CString base;
    AcDbEntity* shape = nullptr;
    // Shapes are drawn around the origin in unit size. The arrow has its tip at the origin and its
    // body towards -x; its last two corners coincide, which makes the solid a triangle. Any kind
    // other than arrow or circle gets the tick, a diagonal stroke.
    switch (m_arrowKind) {
    case CQenBemDictRecord::kArrow:
        base = kArrowBlock;
        shape = new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(-1, -kArrowHalfWidth, 0),
                              AcGePoint3d(-1, kArrowHalfWidth, 0), AcGePoint3d(-1, kArrowHalfWidth, 0));
        break;
    case CQenBemDictRecord::kCircle:
        base = kCircleBlock;
        shape = new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, kCircleRadius);
        break;
    default:
        base = kTickBlock;
        shape = new AcDbLine(AcGePoint3d(-0.5, -0.5, 0), AcGePoint3d(0.5, 0.5, 0));
        break;
    }
    m_directional = m_arrowKind == CQenBemDictRecord::kArrow;
    putOnLayerZero(shape, weight);
    const AcDbObjectId baseId = blockOf(db, base, entitiesOf(shape));
    if (baseId.isNull())
        return false;
    // The base arrow points towards +x, so the mirrored reference points towards -x. The finished
    // blocks hold references to the base block, which must therefore exist first.
    m_leftArrow = blockOf(db, base + L"_L", entitiesOf(referenceTo(baseId, AcGeScale3d(-1, 1, 1), weight)));
    if (!m_directional) {
        // Without a direction, one block serves both ends and the middle.
        m_rightArrow = m_middleArrow = m_leftArrow;
        return !m_leftArrow.isNull();
    }
    m_rightArrow = blockOf(db, base + L"_R", entitiesOf(referenceTo(baseId, AcGeScale3d(1.0), weight)));
    m_middleArrow = blockOf(db, base + L"_M",
                            entitiesOf(referenceTo(baseId, AcGeScale3d(1.0), weight),
                                       referenceTo(baseId, AcGeScale3d(1.0), weight)));
    return !m_leftArrow.isNull() && !m_rightArrow.isNull() && !m_middleArrow.isNull();
}

// The description is only read and remains the caller's. level moves the dimension line outwards,
// while shift and factor pass unchanged to the entity.
AcDbObjectId LinearDim::FromAlignedDim(CQenAlignedDim* dim, const AcDbObjectId& objectId,
                                       const AcDbObjectId& viewportId, int level, int shift, int factor)
{
    if (dim == nullptr)
        return AcDbObjectId::kNull;
    LinearDim builder;
    if (builder.initParameter(viewportId) == 0)
        return AcDbObjectId::kNull;
    qenEntPropsContainer props;
    qenFrameworkManager::getEntityPropsFor(props, objectId, L"BEMASSEN");

    const AcGePoint3d& first = dim->firstPoint;
    const AcGePoint3d& second = dim->secondPoint;
    const AcGeVector3d& offset = dim->offset;
    const AcGeVector3d cross = offset.crossProduct(second - first);
    // The sign makes an offset to the left of the measuring direction yield +Z: points (0,0) and
    // (10,0) with offset (0,1) give a cross product of (0,0,-10), negated and normalized to
    // (0,0,1). Coincident points or an offset along the line give no cross product, hence the Z
    // axis.
    const AcGeVector3d normal = cross.isZeroLength() ? AcGeVector3d::kZAxis : -cross.normal();
    // The length of offset counts, since it is not normalized. A unit offset at level 2 with a
    // spacing of 1050 moves the line by 2100; level 0 leaves it on the measured points.
    const AcGeVector3d out = offset * (builder.m_lineSpacing * level);

    auto entity = std::make_unique<qenDbBemassung>();
    // Both the shifted points and the original ones are passed, so the entity knows where its line
    // lies and what it measures.
    entity->set(builder.m_viewportId, builder.m_viewDir, builder.m_xAxis, builder.m_styleId, builder.m_scaleFactor,
                builder.m_drawingUnit, first + out, second + out, normal, first, second, builder.m_leftArrow,
                builder.m_rightArrow, builder.m_textStyleId, CString(), shift, factor);
    // An empty description text keeps the measured length.
    CString measured, unused;
    // Must follow set, which supplies the points and style the measured text depends on.
    entity->getTexts(measured, unused);
    entity->setTexts(dim->text.IsEmpty() ? measured : dim->text, CString());
    entity->setColor(props.color);
    // A null layer or linetype id is skipped, leaving the entity's own setting in place.
    if (!props.layerId.isNull())
        entity->setLayer(props.layerId);
    if (!props.linetypeId.isNull())
        entity->setLinetype(props.linetypeId);
    entity->setLineWeight(props.lineWeight);
    // The unique_ptr gives up ownership here, so nothing in this method may use or delete the
    // entity afterwards.
    return InsertEntity(entity.release(), 0);
}
