/*
 * Stores the faceted geometry of a list of elements as flat vertex, face and edge-flag lists and
 * replays parts of it as shells. Elements append through appendVertex, appendLoop and appendQuad
 * and keep the index ranges they filled; drawShell later uses those ranges to cut a run out of the
 * lists. The ranges are meaningful only for the buffer they were recorded in. Before a shell is
 * sent, its traits are set either from the element's colour and material or from an insulation
 * record, and the regen type seen on the way is kept in regenType.
 */
#include "dravik/drawelements/CBasicDrawBuffer.h"

#include "dravik/duct/qenDuctDrawTraits.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiSubEntityTraits.h>

#include <cstdlib>
#include <vector>

CBasicDrawBuffer::CBasicDrawBuffer() : vertices(0, 8), faceList(0, 8), edgeList(0, 8) {}

CBasicDrawBuffer::~CBasicDrawBuffer()
{
    blockElementCount = 0;
}

int CBasicDrawBuffer::getOsnapPoints(const CBasicDrawElementList& elements, AcDb::OsnapMode mode,
                                     AcGePoint3dArray& points)
{
    // The elements look up their vertices by their own ranges, so the list must be the one that
    // filled this buffer.
    for (int i = 0; i < elements.length(); ++i)
        if (const CBasicDrawElement* element = elements[i])
            element->getOsnapPoints(*this, mode, points);
    return 0;
}

void CBasicDrawBuffer::clear()
{
    // The ranges held by the elements are not reset here; they stay stale until the elements
    // append again and beginCopy records new starts.
    vertices.setLogicalLength(0);
    faceList.setLogicalLength(0);
    edgeList.setLogicalLength(0);
    needsRebuild = false;
}

int CBasicDrawBuffer::transformBy(const AcGeMatrix3d& matrix)
{
    for (int i = 0; i < vertices.length(); ++i)
        vertices[i].transformBy(matrix);
    if (blockElementCount > 0)
        needsRebuild = true;
    return 0;
}

void CBasicDrawBuffer::appendLoop(int first, int count, bool hole, int flag)
{
    // The count entry goes into faceList only, so edgeList grows by count and faceList by count +
    // 1. A hole of four vertices from 8 appends -4, 8, 9, 10, 11 and four flags.
    faceList.append(hole ? -count : count);
    for (int i = 0; i < count; ++i) {
        faceList.append(first + i);
        edgeList.append(flag);
    }
}

void CBasicDrawBuffer::appendQuad(int p, int q, int r, int s, int fp, int fq, int fr, int fs)
{
    faceList.append(4);
    for (const int index : {p, q, r, s})
        faceList.append(index);
    // Flags follow the index order: fp belongs to the edge from p to q, and fs to the closing edge
    // from s to p.
    for (const int flag : {fp, fq, fr, fs})
        edgeList.append(flag);
}

void CBasicDrawBuffer::drawShell(QenStreamAcad& stream, QenDispRepTData&, int dispRepType,
                                 const CBasicDrawElement* first, const CBasicDrawElement* last)
{
    qenDbVariant* variant = qenDbVariant::cast(stream.m_pObject);
    if (variant == nullptr)
        return;
    const bool firstShell = first != nullptr && first->isShellElement();
    const bool lastShell = last != nullptr && last->isShellElement();
    // Colour and material come from one element for the whole run, so the caller must pass runs in
    // which both are equal.
    const CBasicDrawElement* source = firstShell ? first : lastShell ? last : nullptr;
    if (source == nullptr)
        return;
    const CBasicDrawElement* end = firstShell && lastShell ? last : source;
    const int v0 = source->firstVertex, v1 = end->endVertex;
    int f0 = source->firstFace;
    const int f1 = end->endFace;
    int e0 = source->firstEdge;
    const int e1 = end->endEdge;
    // The ranges were recorded when the buffer was filled, so they are checked against its present
    // lengths before anything is read through them.
    if (v0 < 0 || v1 > vertices.length() || v0 >= v1 || f0 < 0 || f1 > faceList.length() || e0 < 0 ||
        e1 > edgeList.length())
        return;

    // A hole loop cannot open a shell: its face belongs to another run.
    while (f0 < f1 && faceList[f0] < 0) {
        // Skipping a loop must move both cursors: a leading -4 passes five face entries but only
        // four edge flags. Otherwise the flags would slip against the faces that remain.
        const int count = -faceList[f0];
        f0 += count + 1;
        e0 += count;
    }
    if (f0 >= f1 || e0 >= e1)
        return;

    const int vertexCount = v1 - v0;
    std::vector<std::int32_t> faces;
    faces.reserve(static_cast<std::size_t>(f1 - f0));
    int entries = 0;
    // The shell gets its own vertex array starting at v0, so each index is rebased: with v0 = 40,
    // index 43 becomes 3. A zero count, a loop running past the range or an index outside the
    // run's vertices drops the whole shell.
    for (int i = f0; i < f1;) {
        const int count = faceList[i];
        const int size = std::abs(count);
        if (count == 0 || i + 1 + size > f1)
            return;
        faces.push_back(count);
        for (int k = 1; k <= size; ++k) {
            const int index = faceList[i + k] - v0;
            if (index < 0 || index >= vertexCount)
                return;
            faces.push_back(index);
        }
        entries += size;
        i += size + 1;
    }
    // The edge data carry no length of their own; the shell reads one flag for each face index, so
    // the totals must agree.
    if (entries != e1 - e0)
        return;

    std::vector<AcGePoint3d> points(vertices.asArrayPtr() + v0, vertices.asArrayPtr() + v1);
    std::vector<std::uint8_t> visibility;
    visibility.reserve(static_cast<std::size_t>(entries));
    for (int i = e0; i < e1; ++i)
        visibility.push_back(static_cast<std::uint8_t>(edgeList[i] & 0xFF));
    AcGiEdgeData edges;
    edges.setVisibility(visibility.data());

    // Traits apply to the primitives that follow, so they are set before the shell is sent.
    if (dispRepType == 3)
        setIsoShellTraits(stream, variant->getIsoRecordId());
    else
        setShellTraits(stream, source->color, source->materialId);
    stream.shell(static_cast<std::uint32_t>(points.size()), points.data(), static_cast<std::uint32_t>(faces.size()),
                 faces.data(), &edges);
}

void CBasicDrawBuffer::setShellTraits(QenStreamAcad& stream, const AcCmColor& color, const AcDbObjectId& materialId)
{
    qenDbVariant* variant = qenDbVariant::cast(stream.m_pObject);
    AcGiCommonDraw* draw = stream.commonDraw();
    if (variant == nullptr || draw == nullptr)
        return;
    const qenVpDispCfg* vp = stream.vpDispCfg();
    AcGiSubEntityTraits& traits = draw->subEntityTraits();
    regenType = draw->regenType();
    const bool hide = regenType == kAcGiHideOrShadeCommand;
    traits.setLineType(variant->linetypeId());
    traits.setLineWeight(variant->lineWeight());
    // Without a viewport configuration the surface mode counts as 0.
    const int mode = vp != nullptr ? vp->oberflaecheDisplayMode() : 0;
    // Mode 0 shows the element's own colour, with ByBlock resolved to the equipment's colour, and
    // removes any material except during a hide or shade command.
    if (mode == 0) {
        if (color.isByACI())
            traits.setColor(static_cast<std::uint16_t>(color.colorIndex()));
        else if (color.isByBlock())
            traits.setColor(variant->colorIndex());
        else
            traits.setTrueColor(color.entityColor());
        if (!hide)
            traits.setMaterial(AcDbObjectId::kNull);
    } else if (mode == 1) {
        // In mode 1 an element without a colour leaves the trait colour as it is, and a null
        // material leaves the material as it is. Modes other than 0 and 1 set neither.
        if (!color.isNone()) {
            if (color.isByACI())
                traits.setColor(static_cast<std::uint16_t>(color.colorIndex()));
            else
                traits.setTrueColor(color.entityColor());
        }
        if (!materialId.isNull() && !hide)
            traits.setMaterial(materialId);
    }
}

void CBasicDrawBuffer::setIsoShellTraits(QenStreamAcad& stream, const AcDbObjectId& isoRecordId)
{
    // A negative result means there was no drawing context; the regen type from an earlier draw is
    // then kept.
    if (const int regen = applyIsoTraits(stream, isoRecordId); regen >= 0)
        regenType = regen;
}

int CBasicDrawBuffer::applyIsoTraits(QenStreamAcad& stream, const AcDbObjectId& isoRecordId)
{
    AcDbObjectId linetype, material;
    AcCmEntityColor color;  // by colour, black
    AcDb::LineWeight lineWeight = AcDb::kLnWt025;
    {
        // The inner block closes the record as soon as its values are copied, before any traits
        // are set.
        AcDbObjectPointer<qenIsoDictRec> record(isoRecordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            linetype = record->linetypeId();
            color = record->color().entityColor();
            lineWeight = record->lineWeight();
            material = record->materialId();
        }
    }
    AcGiCommonDraw* draw = stream.commonDraw();
    if (draw == nullptr)
        return -1;
    AcGiSubEntityTraits& traits = draw->subEntityTraits();
    traits.setLineType(linetype);
    traits.setTrueColor(color);
    traits.setLineWeight(lineWeight);
    if (stream.m_bHlrActive)
        traits.setSelectionMarker(static_cast<AcGsMarker>(color.getRGBM()));
    const int regen = draw->regenType();
    // The material is left untouched while hiding or shading, but the regen type is still reported
    // to the caller.
    if (regen == kAcGiHideOrShadeCommand)
        return regen;
    const qenVpDispCfg* vp = stream.vpDispCfg();
    const bool materialMode = vp != nullptr && vp->oberflaecheDisplayMode() == eOberflaecheMaterial;
    traits.setMaterial(materialMode ? material : qenDuctGlobalMaterial(stream));
    return regen;
}
