/*
 * Draws one inline equipment at a time from its element list and draw buffer. takeVariantOf has to
 * run before a draw: the three draw methods take no entity, they read s_variant and answer true
 * without drawing when it is null. Each then asks the equipment's getGraphics for the list and
 * buffer of a display type. Of the three, drawGraphics alone rebuilds the buffer; drawOutlines
 * hands it on as it stands, and drawSolidGraphics lofts directly from the elements. Copies of
 * repeated elements go through forEachCopy in all three, so they share one numbering from 0.
 */
#include "dravik/equipment/qenDbVariantBodyUtils.h"

#include "dravik/drawelements/CBasicDrawBuffer.h"
#include "dravik/drawelements/qenDrawElementState.h"
#include "dravik/duct/qenDuctDrawTraits.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenFrameworkManager.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbLoftOptions.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGiSubEntityTraits.h>

#include <memory>
#include <utility>
#include <vector>

// One static pointer serves all representation objects, so a second takeVariantOf replaces the
// equipment for every one of them. It is borrowed: nothing here deletes it.
qenDbVariant* qenDbVariantBodyUtils::s_variant = nullptr;
AcGeMatrix3d qenDbVariantBodyUtils::s_alignMatrix;
double qenDbVariantBodyUtils::s_varDeviation = 0.0;
int qenDbVariantBodyUtils::s_varSegments = 0;

namespace {

// Runs fn(copy) for every copy the equipment draws of the element; the repeat direction is
// taken from the element first when it has copies of its own.
template <class F>
void forEachCopy(CBasicDrawElement& element, F fn)
{
    // A count below 1 still means one element, drawn as copy 0; a count of 3 runs fn for 0, 1 and
    // 2.
    if (element.repeatCount < 1) {
        fn(0);
        return;
    }
    element.getDirectionVector();
    for (int j = 0; j < element.repeatCount; ++j)
        fn(j);
}

// Each block element of the list gets the next block id of the type not yet given out (the null
// id once they are used up).
void handOutBlockIds(CBasicDrawElementList& elements, const AcDbObjectIdArray* ids)
{
    // With two ids and three block elements, the elements get ids[0], ids[1] and the null id. Null
    // entries and elements that are not blocks use up no id, so the order of block elements in the
    // list decides which id each gets.
    int next = 0;
    for (int k = 0; k < elements.length(); ++k) {
        CBasicDrawElement* element = elements[k];
        if (element == nullptr || !element->isBlockElement())
            continue;
        const bool left = ids != nullptr && next < ids->length();
        // The null id is set explicitly, so an element left without one does not keep an id from
        // an earlier draw.
        element->setBlockId(left ? (*ids)[next++] : AcDbObjectId::kNull);
    }
}

// The next element continues the run that first opened.
bool continuesRun(const CBasicDrawElement& first, const CBasicDrawElement& next)
{
    return next.materialId == first.materialId && !(next.color != first.color) && !next.isBlockElement();
}

}  // namespace

// ---- working state ------------------------------------------------------------------------------

qenDbVariant* qenDbVariantBodyUtils::takeVariantOf(QenStreamAcad& stream)
{
    // The cast gives null for an entity of another class, so s_variant never keeps the equipment
    // of the previous draw.
    s_variant = stream.m_pObject != nullptr ? qenDbVariant::cast(stream.m_pObject) : nullptr;
    return s_variant;
}

void qenDbVariantBodyUtils::forgetVariant(const qenDbVariant* variant)
{
    // The comparison matters: when some other equipment goes away, the one being drawn stays in
    // place.
    if (variant != nullptr && s_variant == variant)
        s_variant = nullptr;
}

AcGeMatrix3d qenDbVariantBodyUtils::alignMatrixOf(const qenDbVariant& variant)
{
    AcGeMatrix3d matrix;
    // The matrix carries local coordinates into the world. With the position at (10,0,0) and xVec
    // (0,1,0), the local point (1,0,0) lands on (10,1,0).
    matrix.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                              variant.getPosition(), variant.xVec(), variant.yVec(), variant.zVec());
    return matrix;
}

int qenDbVariantBodyUtils::segmentsFor(QenStreamAcad& stream, const qenDbVariant& variant, double* deviation)
{
    const double dev = stream.deviation(kAcGiMaxDevForFacet, variant.getPosition());
    if (deviation != nullptr)
        *deviation = dev;
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    double step = 0.0;
    // A unit of 0.001 gives a radius of 0.25 here, a unit of 1 gives 250. step is needed only as
    // an output argument and is dropped.
    const int n =
        cfg != nullptr ? cfg->calcSegmentsInCircle(variant.objectId(), dev, 250.0 * variant.objZeinh(), step) : 16;
    // A configuration that answers zero or less also ends up at 16, so callers can rely on a
    // positive count.
    return n > 0 ? n : 16;
}

bool qenDbVariantBodyUtils::drawnAsSingleLine(const qenVpDispCfg* cfg, const qenDbVariant& variant)
{
    if (cfg == nullptr)
        return false;
    if (cfg->bauteilDisplayMode() == eBauteilEinStrich)
        return true;
    // The limit itself is excluded: at a limit of 100, a size of 99 is a single line and a size of
    // 100 is not.
    return cfg->is1StrichFuerKleineDimensionen() != 0 && variant.getMaxAnschlussMass() < cfg->getMaxMMFuerEinStrich();
}

// ---- graphics -----------------------------------------------------------------------------------

bool qenDbVariantBodyUtils::drawGraphics(QenStreamAcad& stream, QenDispRepTData& data, int dispRepType)
{
    qenDbVariant* variant = s_variant;
    if (variant == nullptr)
        return true;
    setStaticZeinh(variant->objZeinh());
    s_circleSegments = segmentsFor(stream, *variant);
    CBasicDrawElementList* elements = nullptr;
    CBasicDrawBuffer* buffer = nullptr;
    if (!variant->getGraphics(dispRepType, elements, buffer))
        return true;
    // Set on every draw, not just on a rebuild, because the silhouettes below are drawn with it
    // even when the buffer is replayed.
    s_alignMatrix = alignMatrixOf(*variant);
    const int count = elements->length();

    if (buffer->needsRebuild) {
        buffer->clear();
        for (int k = 0; k < count; ++k)
            if (CBasicDrawElement* element = (*elements)[k])
                forEachCopy(*element, [&](int j) { element->addToBuffer(*buffer, j); });
        buffer->transformBy(s_alignMatrix);
        // The buffer now holds this draw's world geometry: only a later change asks for a rebuild.
        buffer->needsRebuild = false;
        // Blocks are drawn from the element and not from the buffer, so the buffer's transform
        // does not reach them. Moving them inside this branch keeps a replay from moving them a
        // second time.
        for (int k = 0; k < count; ++k)
            if (CBasicDrawElement* element = (*elements)[k]; element != nullptr && element->isBlockElement())
                element->transformBy(s_alignMatrix);
    }

    // Shells: one per run of elements of the first one's material and colour.
    int start = 0;
    // k runs up to count itself so that the last run is closed too, with next null. For colours A,
    // A, B of one material, k = 1 continues, k = 2 draws elements 0 to 1 and k = 3 draws element 2
    // alone. A null entry or a block element also ends the run before it. An empty list draws no
    // shell.
    for (int k = 1; k <= count; ++k) {
        const CBasicDrawElement* first = (*elements)[start];
        const CBasicDrawElement* next = k < count ? (*elements)[k] : nullptr;
        if (next != nullptr && first != nullptr && continuesRun(*first, *next))
            continue;
        buffer->drawShell(stream, data, dispRepType, first, (*elements)[k - 1]);
        start = k;
    }

    handOutBlockIds(*elements, variant->getBlockIds(dispRepType));
    for (int k = 0; k < count; ++k)
        if (CBasicDrawElement* element = (*elements)[k]; element != nullptr && element->isBlockElement())
            forEachCopy(*element, [&](int j) { element->drawBlock(stream, data, j); });

    // Silhouettes, in show-edges mode in the edge colour and line weight.
    AcGiCommonDraw* draw = stream.commonDraw();
    AcGiSubEntityTraits* traits = draw != nullptr ? &draw->subEntityTraits() : nullptr;
    const qenVpDispCfg* vp = stream.vpDispCfg();
    const qenDbDispCfg* cfg = stream.dbDispCfg();
    const bool edges = traits != nullptr && vp != nullptr && vp->showEdgesMode() != 0;
    AcCmEntityColor keptColor;
    AcDb::LineWeight keptWeight = AcDb::kLnWtByLayer;
    // The stream's colour and line weight are kept before the change and put back after the
    // silhouettes, so the edge settings do not leak into whatever is drawn next.
    if (edges) {
        keptColor = traits->trueColor();
        keptWeight = traits->lineWeight();
        if (cfg != nullptr) {
            traits->setTrueColor(cfg->bodyColor.entityColor());
            traits->setLineWeight(static_cast<AcDb::LineWeight>(cfg->bodyLineWeight));
        }
    }
    for (int k = 0; k < count; ++k) {
        CBasicDrawElement* element = (*elements)[k];
        if (element == nullptr || !element->hasSilhouette())
            continue;
        forEachCopy(*element, [&](int j) {
            element->drawRoundSilhouette(stream, data, s_alignMatrix, j);
            element->drawOvalSilhouette(stream, data, s_alignMatrix, j);
        });
    }
    if (edges) {
        traits->setTrueColor(keptColor);
        traits->setLineWeight(keptWeight);
    }

    variant->recordGraphicsModified(true);
    return true;
}

// Works in two passes, building all solids first and drawing afterwards, so a false answer means
// no geometry has gone out. For type 3 the insulation traits are set before the elements are
// checked, and a false answer does not take them back.
bool qenDbVariantBodyUtils::drawSolidGraphics(QenStreamAcad& stream, QenDispRepTData& data, int dispRepType)
{
    qenDbVariant* variant = s_variant;
    if (variant == nullptr)
        return true;
    const double z = variant->objZeinh();
    setStaticZeinh(z);
    AcDbLoftOptions options;
    options.setRuled(true);
    if (dispRepType == 3)
        setIsoTraits(stream, variant->getIsoRecordId());
    else if (dispRepType != 2)
        return true;
    CBasicDrawElementList* elements = nullptr;
    CBasicDrawBuffer* buffer = nullptr;
    if (!variant->getGraphics(dispRepType, elements, buffer))
        return true;
    const AcGeMatrix3d toWorld = alignMatrixOf(*variant);
    AcGiCommonDraw* draw = stream.commonDraw();

    // Every copy of an element is a solid of its own, each from the origin of its copy.
    std::vector<std::unique_ptr<AcDb3dSolid>> solids;
    // Symbol copies wait here until the last loft has succeeded; drawing them at once would leave
    // symbols behind when a later element fails.
    std::vector<std::pair<CBasicDrawElement*, int>> symbols;
    for (int k = 0; k < elements->length(); ++k) {
        CBasicDrawElement* element = (*elements)[k];
        if (element == nullptr || element->code < 202 || element->code > 204)
            return false;
        bool built = true;
        // forEachCopy cannot be stopped from inside, so after a failure built turns the remaining
        // copies into empty calls.
        forEachCopy(*element, [&](int j) {
            if (!built)
                return;
            if (element->code == 203)
                symbols.emplace_back(element, j);
            const AcGePoint3d p = element->copyOrigin(j);
            const AcGePoint3d e = p + element->xAxis * (element->l * z);
            const AcGeVector3d normal = e - p;
            // A zero vector has no direction to normalise for the circles' planes, so a loft
            // without length counts as a failure.
            if (normal.isZeroLength()) {
                built = false;
                return;
            }
            // Lengths are scaled by the unit before the transform: with d = 200 and z = 0.001 the
            // start circle has a radius of 0.1. Both circles live on the stack, and sections only
            // points to them for the loft call.
            AcDbCircle start(p, normal.normal(), element->d * 0.5 * z);
            AcDbCircle end(e, normal.normal(), element->e * 0.5 * z);
            AcArray<AcDbEntity*> sections;
            sections.append(&start);
            sections.append(&end);
            AcArray<AcDbEntity*> guides;
            auto solid = std::make_unique<AcDb3dSolid>();
            if (solid->createLoftedSolid(sections, guides, nullptr, options) != Acad::eOk) {
                built = false;
                return;
            }
            solid->transformBy(toWorld);
            if (draw != nullptr)
                setEntityPropsFromSubEntityTraits(solid.get(), draw->subEntityTraits());
            solids.push_back(std::move(solid));
        });
        if (!built)
            return false;
    }

    // Every solid is built: the symbols first, each copy's with its index, then the solids in
    // the order built.
    if (!symbols.empty()) {
        handOutBlockIds(*elements, variant->getBlockIds(dispRepType));
        CBasicDrawElement* placed = nullptr;
        for (const auto& [symbol, copy] : symbols) {
            // The copies of one element stand next to each other in symbols, so comparing with the
            // previous entry is enough to move the element once in this loop rather than once per
            // copy.
            if (symbol != placed)
                symbol->transformBy(toWorld);
            placed = symbol;
            symbol->drawBlock(stream, data, copy);
        }
    }
    // The geometry gets plain pointers while the vector keeps ownership, so the solids are freed
    // on return. Without a geometry nothing is drawn and the answer is still true.
    if (AcGiGeometry* geometry = draw != nullptr ? draw->rawGeometry() : nullptr)
        for (const std::unique_ptr<AcDb3dSolid>& solid : solids)
            geometry->draw(solid.get());
    return true;
}

// Neither checks needsRebuild nor fills the buffer, so the outlines depend on what an earlier
// drawGraphics of the same type left there.
bool qenDbVariantBodyUtils::drawOutlines(QenStreamAcad& stream, QenDispRepTData& data, int dispRepType)
{
    qenDbVariant* variant = s_variant;
    if (variant == nullptr)
        return true;
    CBasicDrawElementList* elements = nullptr;
    CBasicDrawBuffer* buffer = nullptr;
    if (!variant->getGraphics(dispRepType, elements, buffer))
        return true;
    for (int k = 0; k < elements->length(); ++k)
        if (CBasicDrawElement* element = (*elements)[k])
            forEachCopy(*element, [&](int j) { element->drawOutline(stream, data, *buffer, j); });
    variant->recordGraphicsModified(true);
    return true;
}

// ---- traits -------------------------------------------------------------------------------------

void qenDbVariantBodyUtils::setIsoTraits(QenStreamAcad& stream, const AcDbObjectId& isoRecordId)
{
    CBasicDrawBuffer::applyIsoTraits(stream, isoRecordId);
}

void qenDbVariantBodyUtils::setDrawTraits(QenStreamAcad& stream)
{
    AcGiCommonDraw* draw = stream.commonDraw();
    if (draw == nullptr)
        return;
    AcGiSubEntityTraits& traits = draw->subEntityTraits();
    // Set ahead of the configuration check, so the material applies even when there is no drawing
    // configuration.
    traits.setMaterial(qenDuctGlobalMaterial(stream));
    const qenDbDispCfg* cfg = stream.dbDispCfg();
    if (cfg == nullptr)
        return;
    // By block and by layer can also arrive as plain colour indexes, 0 and 256 in AutoCAD, so both
    // forms are tested.
    const auto byBlockOrLayer = [](const AcCmColor& c) {
        return c.isByBlock() || c.isByLayer() || (c.isByACI() && (c.colorIndex() == 0 || c.colorIndex() == 256));
    };
    AcCmColor color = cfg->bodyColor;
    if (byBlockOrLayer(color)) {
        const qenVpDispCfg* vp = stream.vpDispCfg();
        const int surface = vp != nullptr ? vp->oberflaecheDisplayMode() : 0;
        if (surface == 0) {
            // Without a viewport configuration the surface mode counts as 0, which leads here as
            // well.
            color.setColorIndex(7);
        } else if (const qenDbVariant* variant = s_variant) {
            color = variant->color();
            // Only a by-layer colour is resolved further; an equipment colour that is by block
            // passes on unchanged. With a surface mode other than 0 and no equipment in s_variant,
            // the configured colour itself stays.
            if (color.isByLayer() || (color.isByACI() && color.colorIndex() == 256)) {
                AcDbDatabase* db = stream.m_pDb != nullptr ? stream.m_pDb : variant->database();
                qenFrameworkManager::getMediumColor(CString(variant->layer()), color, db);
            }
        }
    }
    traits.setTrueColor(color.entityColor());
    traits.setLineWeight(static_cast<AcDb::LineWeight>(cfg->bodyLineWeight));
}
