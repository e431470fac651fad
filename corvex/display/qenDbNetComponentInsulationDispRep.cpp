/*
 * Draws the insulation of a net component, either from its insulation block or, when no such block
 * opens, as a shell computed around the section of end 0. draw() chooses between the two: the
 * block is placed with a pushed model transform, while the shell is computed directly from the
 * position and axes of end 0 and needs none. Traits are set just before the primitive they apply
 * to, first those of the insulation record for the shell, then those of the silhouette lines. The
 * shell's arrays are kept between calls, so a second draw must not start before the stream has
 * taken them.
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
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenMediumRecord.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiContext.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiGeometry.h>

#include <cstdint>
#include <vector>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbNetComponentInsulationDispRep, QenDbDispRep, L"QEN_BOGENINSULATION_DISPREP",
                          kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbNetComponentInsulationDispRep, QenDbDispRep, hCorvexInstance);

namespace {

// The scratch arrays of the generated shell, reused by every call (one draw at a time).
struct ShellScratch {
    // Grows but is not shrunk, so it can hold stale points behind the current shell; the vertex
    // count passed to the stream marks the valid part, not size().
    std::vector<AcGePoint3d> vertices;
    std::vector<std::int32_t> faces;
    std::vector<std::uint8_t> visibility;
    // Refers to the bytes in visibility instead of copying them, so it has to be set again after
    // each refill of that vector.
    AcGiEdgeData edges;
};

ShellScratch& scratch()
{
    static ShellScratch buffers;
    return buffers;
}

AcDbDatabase* workingDatabase()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

// Linetype, colour, line weight and material of the insulation record; black, no linetype and
// no material when it does not open.
void setInsulationTraits(QenStreamAcad& stream, const qenDbNetComponent& component)
{
    AcGiSubEntityTraits& traits = stream.commonDraw()->subEntityTraits();
    AcDbObjectPointer<qenIsoDictRec> record(component.getIsoRecordId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk) {
        AcCmEntityColor black;
        black.setRGB(0, 0, 0);
        traits.setLineType(AcDbObjectId::kNull);
        traits.setTrueColor(black);
        traits.setLineWeight(AcDb::kLnWtByLayer);
        // Hide or shade regeneration leaves the material as it stands, here and in the branch
        // where the record opens.
        if (stream.m_regenType != kAcGiHideOrShadeCommand)
            traits.setMaterial(AcDbObjectId::kNull);
        return;
    }
    traits.setLineType(record->linetypeId());
    traits.setTrueColor(record->color().entityColor());
    traits.setLineWeight(record->lineWeight());
    if (stream.m_regenType == kAcGiHideOrShadeCommand)
        return;
    // The record's material applies only in the material surface mode. Any other mode, or a
    // missing configuration, gives the drawing's global material, and without a database the
    // material stays unchanged.
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    if (cfg != nullptr && cfg->oberflaecheDisplayMode() == eOberflaecheMaterial)
        traits.setMaterial(record->materialId());
    else if (stream.m_pDb != nullptr)
        traits.setMaterial(stream.m_pDb->globalMaterial());
}

// The colour of the medium the component's layer designates; the layer's colour without one.
AcCmEntityColor mediumColorOf(const qenDbNetComponent& component)
{
    AcDbObjectPointer<AcDbLayerTableRecord> layer(component.layerId(), AcDb::kForRead);
    if (layer.openStatus() != Acad::eOk)
        return component.entityColor();
    std::wstring name;
    layer->getName(name);
    const AcCmEntityColor own = layer->color().entityColor();
    // Name and colour have been copied out by now, so nothing below reads the closed layer.
    layer.close();
    AcCmColor medium;
    if (qenFrameworkManager::getMediumColor(CString(name.c_str()), medium, workingDatabase()))
        return medium.entityColor();
    return own;
}

// Material, colour and line weight of the silhouette lines, when edges are shown.
void setSilhouetteTraits(QenStreamAcad& stream, const qenDbNetComponent& component)
{
    const qenVpDispCfg* vpCfg = stream.vpDispCfg();
    // With edges switched off the traits set for the shell stay in force; the caller draws the
    // lines all the same.
    if (vpCfg == nullptr || vpCfg->showEdgesMode() == 0)
        return;
    AcGiSubEntityTraits& traits = stream.commonDraw()->subEntityTraits();
    if (stream.m_pDb != nullptr)
        traits.setMaterial(stream.m_pDb->globalMaterial());
    const qenDbDispCfg* cfg = stream.dbDispCfg();
    const AcCmColor body = cfg != nullptr ? cfg->bodyColor : AcCmColor();
    // Only an explicit body colour overrides the component's. By block and by layer do not, nor do
    // their index forms 0 and 256: index 1 is used as it stands, index 256 leads to the
    // component's colour.
    const bool ownColor = cfg == nullptr || body.isByBlock() || body.isByLayer() ||
                          (body.isByACI() && (body.colorIndex() == 0 || body.colorIndex() == 256));
    if (!ownColor) {
        traits.setTrueColor(body.entityColor());
    } else {
        const AcCmColor color = component.color();
        const bool byLayer = color.isByLayer() || (color.isByACI() && color.colorIndex() == 256);
        traits.setTrueColor(byLayer ? mediumColorOf(component) : color.entityColor());
    }
    if (cfg != nullptr)
        traits.setLineWeight(static_cast<AcDb::LineWeight>(cfg->bodyLineWeight));
}

}  // namespace

qenDbNetComponentInsulationDispRep::qenDbNetComponentInsulationDispRep() = default;
qenDbNetComponentInsulationDispRep::~qenDbNetComponentInsulationDispRep() = default;

bool qenDbNetComponentInsulationDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbNetComponent* component = componentOf(stream);
    if (component == nullptr)
        return false;
    // Nothing to draw still answers true, since false is kept for foreign objects. Only a
    // thickness of exactly 0 ends here; a negative one passes and is stopped by the check before
    // the shell.
    if ((component->getIsolierungBtrId().isNull() && component->isoDicke() == 0.0) ||
        isSingleLine(stream, *component))
        return true;

    // A null id or a block that does not open is no error: control falls through to the generated
    // shell.
    AcDbBlockTableRecordPointer block(component->getIsolierungBtrId(), AcDb::kForRead);
    if (block.openStatus() == Acad::eOk) {
        AcGeMatrix3d matrix;
        component->getCurGraphicsTransformation(matrix);
        if (component->getAnschlussCount(false) >= 2) {
            // The translation stands on the left and so acts after the graphics transformation.
            // With the ends at (0,0,0) and (10,0,0) the placed block moves by (5,0,0).
            const AcGeVector3d half =
                (component->getAnschlussAt(1)->getPosition() - component->getAnschlussAt(0)->getPosition()) / 2.0;
            matrix = AcGeMatrix3d::translation(half) * matrix;
        }
        AcGiGeometry* geometry = stream.commonDraw()->rawGeometry();
        geometry->pushModelTransform(matrix);
        const AcGiContext* context = stream.commonDraw()->context();
        // When plotting in hide or shade mode the block's entities are drawn one by one with the
        // component's colour, linetype, layer and line weight. The traits are set again for each
        // entity, so that nothing left by the previous draw carries over.
        if (stream.m_regenType == kAcGiHideOrShadeCommand && context != nullptr && context->isPlotGeneration()) {
            AcGiSubEntityTraits& traits = stream.commonDraw()->subEntityTraits();
            for (const AcDbObjectId& id : block->entityIds()) {
                AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
                if (entity.openStatus() != Acad::eOk)
                    continue;
                traits.setTrueColor(component->entityColor());
                traits.setLineType(component->linetypeId());
                traits.setLayer(component->layerId());
                traits.setLineWeight(component->lineWeight());
                geometry->draw(entity.object());
            }
        } else {
            geometry->draw(block.object());
        }
        // Pairs with the push above. A return added between the two would leave the transform on
        // everything drawn afterwards.
        geometry->popModelTransform();
        return true;
    }

    if (component->getIsoRecordId().isNull() || component->isoDicke() <= 0.0 ||
        component->getAnschlussCount(false) < 2)
        return true;
    const QenAnschluss* first = component->getAnschlussAt(0);
    const QenAnschluss* second = component->getAnschlussAt(1);
    // The shell is a straight prism along the normal of end 0 and cannot follow a bend, hence the
    // test that both ends are in line.
    if (first != nullptr && second != nullptr && first->isFluchtendTo(*second, true))
        drawGeneratedInsulation(stream, data);
    return true;
}

void qenDbNetComponentInsulationDispRep::drawGeneratedInsulation(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbNetComponent* component = componentOf(stream);
    // Checked again because this method is public and virtual and can be reached without the
    // checks in draw().
    if (component == nullptr || component->getAnschlussCount(false) < 2)
        return;
    const QenAnschluss* end0 = component->getAnschlussAt(0);
    const QenAnschluss* end1 = component->getAnschlussAt(1);
    // Scales section sizes, thickness and length; the end positions are used unscaled.
    const double z = component->objZeinh();
    const double t = component->isoDicke();
    const AcGePoint3d p = end0->getPosition();
    const AcGeVector3d n = end0->getNormal().normal();
    const AcGeVector3d x = end0->getXVec().normal();
    const AcGeVector3d y = end0->getYVec().normal();
    const bool round = end0->istRund();
    if (!round && !end0->istRechteckig())
        return;
    // The thickness is added to the half diameter before scaling, so both share one unit: diameter
    // 200, thickness 30 and z 0.001 give a radius of 0.13.
    const double radius = round ? (end0->getDurchmesser() / 2.0 + t) * z : 0.0;

    const qenVpDispCfg* cfg = stream.vpDispCfg();
    int segments = 4;
    double step = 0.0;
    if (round) {
        // Only round sections need the configuration, which supplies their segment count; a
        // rectangular shell is drawn without it.
        if (cfg == nullptr)
            return;
        const double deviation = stream.deviation(kAcGiMaxDevForFacet, component->startpoint());
        // Also fills step, the angle between neighbouring ring points. Fewer than 3 segments
        // enclose no area, so nothing is drawn then.
        segments = cfg->calcSegmentsInCircle(component->objectId(), deviation, radius, step);
        if (segments < 3)
            return;
    }

    ShellScratch& buffers = scratch();
    const auto ring = static_cast<std::size_t>(segments);
    if (buffers.vertices.size() < (ring + 4) * 2)
        buffers.vertices.resize((ring + 4) * 2);
    // Taken after the resize, which may move the storage.
    AcGePoint3d* vertices = buffers.vertices.data();
    if (round) {
        // Starts at the ring point opposite to y and turns it about the normal through the centre,
        // each point being the previous one turned by step.
        AcGePoint3d point = p - y * radius;
        const AcGeMatrix3d turn = AcGeMatrix3d::rotation(step, n, p);
        for (std::size_t i = 0; i < ring; ++i) {
            vertices[i] = point;
            point.transformBy(turn);
        }
    } else {
        // The thickness counts on both sides: width 300 with thickness 20 and z 1 gives w = 170,
        // an outer width of 340. The corners must run around the section in order, because the
        // faces join neighbouring indices.
        const double w = (end0->getBreite() / 2.0 + t) * z;
        const double h = (end0->getHoehe() / 2.0 + t) * z;
        vertices[0] = p + x * w - y * h;
        vertices[1] = p - x * w - y * h;
        vertices[2] = p - x * w + y * h;
        vertices[3] = p + x * w + y * h;
    }
    // The second ring lies against the normal of end 0, at the component's length. Vertex ring + i
    // is the partner of vertex i, which the face indices below rely on.
    const AcGeVector3d along = -n * (component->length() * z);
    for (std::size_t i = 0; i < ring; ++i)
        vertices[ring + i] = vertices[i] + along;

    const std::int32_t a = static_cast<std::int32_t>(ring);
    buffers.faces.clear();
    buffers.visibility.clear();
    // The long edges of a rectangular shell are real corners and stay visible. Those of a round
    // shell are only facet borders, so they show as silhouette at most.
    const std::uint8_t longitudinal = !round ? kAcGiVisible
                                      : stream.m_regenType == kAcGiHideOrShadeCommand ? kAcGiSilhouette
                                                                                      : kAcGiInvisible;
    // A face takes five entries, the vertex count 4 and its indices, and four visibility bytes in
    // edge order: first ring, long edge, second ring, long edge.
    auto addFace = [&](std::int32_t i0, std::int32_t i1, std::int32_t i2, std::int32_t i3) {
        buffers.faces.insert(buffers.faces.end(), {4, i0, i1, i2, i3});
        buffers.visibility.insert(buffers.visibility.end(), {kAcGiVisible, longitudinal, kAcGiVisible, longitudinal});
    };
    for (std::int32_t i = 1; i < a; ++i)
        addFace(i, i - 1, a + i - 1, a + i);
    // Closes the ring from the last point back to the first. With 4 segments the loop gives faces
    // such as 1, 0, 4, 5 and this one is 0, 3, 7, 4.
    addFace(0, a - 1, 2 * a - 1, a);
    buffers.edges.setVisibility(buffers.visibility.data());

    setInsulationTraits(stream, *component);
    // The third argument counts the list entries, not the faces: 4 segments make 20.
    stream.shell(static_cast<std::uint32_t>(2 * ring), vertices, static_cast<std::uint32_t>(buffers.faces.size()),
                 buffers.faces.data(), &buffers.edges, nullptr, nullptr);

    if (!round)
        return;
    AcGeVector3d viewDir;
    stream.viewDirection(viewDir);
    const AcGeVector3d e = end1->getPosition() - p;
    // Looking along the axis there is no side direction: the cross product would be zero and could
    // not be normalised.
    if (viewDir.isParallelTo(e))
        return;
    // Perpendicular to both axis and view, so the lines lie on the visible outline. An axis along
    // X seen along Z gives the direction -Y, and the lines run at -radius and +radius in Y.
    const AcGeVector3d side = e.crossProduct(viewDir).normal() * radius;
    setSilhouetteTraits(stream, *component);
    stream.cachedLine(p + side, p + e + side);
    stream.cachedLine(p - side, p + e - side);
}

Acad::ErrorStatus qenDbNetComponentInsulationDispRep::getGripPoints(const AcDbEntity*, AcDbGripDataPtrArray&, double,
                                                                    int, const AcGeVector3d&, int) const
{
    return Acad::eNotImplementedYet;
}

Acad::ErrorStatus qenDbNetComponentInsulationDispRep::moveGripPointsAt(AcDbEntity*, const AcDbVoidPtrArray&,
                                                                       const AcGeVector3d&, int)
{
    return Acad::eNotImplementedYet;
}
