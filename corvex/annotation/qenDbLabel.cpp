/*
 * Stores a label entity for a drawing: its points and directions, its variables, its block and the
 * component it describes. setReferences records the component's reference plane, and
 * updatePosition later compares that plane with the current one and carries the label along by the
 * difference. Setters that edit the label go through writeEnable, whose mark makes subClose report
 * the label to the label manager. The label owns the texts in m_content and drops them when the
 * block or a variable changes. dwgOutFields and dwgInFields must keep the same field order, and
 * the reader also accepts older record versions.
 */
#include "corvex/annotation/qenDbLabel.h"
#include "corvex/annotation/qenXrefBlockOf.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/annotation/qenFileReadChecks.h"
#include "corvex/annotation/qenLabelManager.h"
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CGripUtil.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "halvik/GeometryUtils.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDimension.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbMText.h>
#include <acad/AcDbText.h>
#include <acad/AcDbViewport.h>
#include <acad/AcDbXrefGraph.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/acutPrint.h>
#include <halcore/CTranslationManager.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <memory>
#include <vector>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbLabel, AcDbEntity, L"QENDBLABEL", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbLabel, AcDbEntity, hCorvexInstance);

namespace {

// Name under which dwgOutFields files the extra scale among the variables and dwgInFields finds it
// again, so changing it would lose the scale of drawings already saved.
constexpr const wchar_t* kExtraScaleVariable = L"EXTRA_SCALE";
// Direction vectors no longer than this count as zero in updatePosition, which then keeps the old
// direction instead of normalising a vector that has none.
constexpr double kMinimalLength = 1e-10;

AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

CString translated(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(CString(text), pCorvexTranslation);
}

// Tells a component in an external reference from a direct one while reading: the stored id of the
// first is a block table record. audit uses it to check the label block. A null, erased or
// otherwise unopenable id gives false.
bool opensAsBlockRecord(const AcDbObjectId& id)
{
    AcDbBlockTableRecord* block = nullptr;
    if (id.isNull() || acdbOpenObject(block, id, AcDb::kForRead) != Acad::eOk)
        return false;
    block->close();
    return true;
}

// The model-to-paper transform of a viewport; false (identity) when the id is no viewport.
bool viewportTransformOf(const AcDbObjectId& id, AcGeMatrix3d& transform)
{
    // Set first, so that the caller gets a usable matrix on the failure path too; updatePosition
    // ignores the return value and relies on this.
    transform.setToIdentity();
    AcDbViewport* viewport = nullptr;
    if (id.isNull() || acdbOpenObject(viewport, id, AcDb::kForRead) != Acad::eOk)
        return false;
    modelSpaceToPaperSpace(viewport, transform);
    viewport->close();
    return true;
}

// Reads one string and frees the filer's buffer after copying it. A null string and an empty one
// both give an empty text, so isNull is what tells them apart.
Acad::ErrorStatus readText(AcDbDwgFiler* filer, CString& text, bool& isNull)
{
    ACHAR* raw = nullptr;
    const Acad::ErrorStatus es = filer->readString(&raw);
    isNull = raw == nullptr;
    text = raw != nullptr ? CString(raw) : CString();
    std::free(raw);
    return es;
}


}  // namespace

// ---- reference plane --------------------------------------------------------------------------

bool qenDbLabel::ReferencePlane::isEqualTo(const ReferencePlane& other) const
{
    // The comparisons use the default AcGe tolerance, so a component that moved by less than that
    // counts as unmoved and its label is not touched.
    return origin.isEqualTo(other.origin) && uAxis.isEqualTo(other.uAxis) && vAxis.isEqualTo(other.vAxis);
}

// Finds a coordinate frame that moves with the component, trying the sources in a fixed order:
// compound transform, entity coordinate system, stretch points, and last the lower corner of the
// extents. An identity matrix counts as no answer, because it says nothing about where the entity
// lies. updatePosition compares two results of this method, so a change in the order or in the
// choice of points would make labels jump.
qenDbLabel::ReferencePlane qenDbLabel::referencePlaneOf(const AcDbEntity* component)
{
    ReferencePlane plane;
    if (component == nullptr)
        return plane;
    auto transformed = [&](const AcGeMatrix3d& m) {
        plane.origin = m * AcGePoint3d::kOrigin;
        plane.uAxis = m * AcGeVector3d::kXAxis;
        plane.vAxis = m * AcGeVector3d::kYAxis;
        return plane;
    };
    AcGeMatrix3d compound;
    if (component->getCompoundObjectTransform(compound) == Acad::eOk && !compound.isEqualTo(AcGeMatrix3d::kIdentity))
        return transformed(compound);
    AcGeMatrix3d ecs;
    component->getEcs(ecs);
    if (!ecs.isEqualTo(AcGeMatrix3d::kIdentity))
        return transformed(ecs);

    AcGePoint3dArray points;
    component->getStretchPoints(points);
    std::vector<AcGePoint3d> p(points.begin(), points.end());
    // Removes duplicates from the back, so the first of several equal points stays and the order
    // of the rest is kept. Equal points would give zero-length axes below.
    for (int i = static_cast<int>(p.size()) - 1; i > 0; --i) {
        const bool earlier = std::any_of(p.begin(), p.begin() + i, [&](const AcGePoint3d& q) { return q.isEqualTo(p[i]); });
        if (earlier)
            p.erase(p.begin() + i);
    }
    // Drops the third point as long as the first three lie on one line, since they would span no
    // plane. With (0,0), (1,0), (2,0), (0,3) the point (2,0) goes, and the axes become (1,0) and
    // (0,1).
    while (p.size() >= 3 && AcGeLine3d(p[0], p[2]).isOn(p[1]))
        p.erase(p.begin() + 2);
    // Without any stretch point only the place is known: the origin follows the extents and the
    // axes keep their defaults, so a rotation of such a component goes unnoticed.
    if (p.empty()) {
        AcDbExtents extents;
        if (component->getGeomExtents(extents) == Acad::eOk)
            plane.origin = extents.minPoint();
        return plane;
    }
    plane.origin = p[0];
    if (p.size() == 1)
        return plane;
    plane.uAxis = (p[1] - p[0]).normal();
    // With two points the second axis is any perpendicular of the first. With three it is the
    // direction to the third point, which need not be at a right angle to the first axis.
    plane.vAxis = p.size() == 2 ? plane.uAxis.perpVector() : (p[2] - p[0]).normal();
    return plane;
}

// ---- construction, accessors ------------------------------------------------------------------

qenDbLabel::qenDbLabel() = default;

// The texts are plain heap objects owned by the label, not database objects, so nobody else
// deletes them.
qenDbLabel::~qenDbLabel() { clearContent(); }

int qenDbLabel::getCurrentVersion() const { return kCurrentVersion; }
int qenDbLabel::getFileVersion() const { return kCurrentVersion; }
int qenDbLabel::reservedVirtual1() { return 0; }
int qenDbLabel::reservedVirtual2() { return 0; }
int qenDbLabel::reservedVirtual3() { return 0; }
int qenDbLabel::reservedVirtual4() { return 0; }
int qenDbLabel::reservedVirtual5() { return 0; }
int qenDbLabel::reservedVirtual6() { return 0; }
int qenDbLabel::reservedVirtual7() { return 0; }
int qenDbLabel::reservedVirtual8() { return 0; }
int qenDbLabel::reservedVirtual9() { return 0; }
int qenDbLabel::reservedVirtual10() { return 0; }

// The version of the record last read, which can be lower than the version that dwgOutFields
// writes.
int qenDbLabel::recordVersion() const { assertReadEnabled(); return m_version; }

// Call this before changing a member: assertWriteEnabled also files the old state for undo by
// default, so a change made earlier would escape it. The mark is set only for persistent labels,
// and subClose turns it into one notice to the label manager.
void qenDbLabel::writeEnable()
{
    assertWriteEnabled();
    if (isPersistent())
        m_modified = true;
}

// Deletes the owned texts and empties both lists, so pointers handed out earlier by contentText
// and contentMText are invalid afterwards. Extra scale, data index and viewport dependency, which
// also live in m_content, stay as they are.
void qenDbLabel::clearContent() const
{
    for (AcDbText* text : m_content.texts)
        delete text;
    for (AcDbMText* text : m_content.mtexts)
        delete text;
    m_content.texts.clear();
    m_content.mtexts.clear();
}

void qenDbLabel::setPosition(const AcGePoint3d& aimPoint, const AcGePoint3d& position, const AcGeVector3d& xDir,
                             const AcGeVector3d& yDir)
{
    writeEnable();
    m_aimPoint = aimPoint;
    m_position = position;
    m_xDir = xDir;
    m_yDir = yDir;
}

// The return value is the label's flag word, not an error status.
int qenDbLabel::getLabelGeometrics(AcGePoint3d& aimPoint, AcGePoint3d& position, AcGeVector3d& xDir,
                                   AcGeVector3d& yDir) const
{
    assertReadEnabled();
    aimPoint = m_aimPoint;
    position = m_position;
    xDir = m_xDir;
    yDir = m_yDir;
    return m_flags;
}

// Ties the label to a component and, if one is given, to a viewport, and takes the component's
// present plane as the starting point for updatePosition. The label itself does not move. A
// component that cannot be opened leaves the old plane in place.
void qenDbLabel::setReferences(const AcDbObjectId& componentId, const AcDbObjectId& viewportId)
{
    writeEnable();
    m_xref = false;
    m_component = componentId;
    m_componentHandle = AcDbHandle();
    const AcDbObjectId xrefBlock = xrefBlockIdIn(workingDatabase(), componentId.database());
    AcDbEntity* component = nullptr;
    const bool opened = !componentId.isNull() && acdbOpenObject(component, componentId, AcDb::kForRead) == Acad::eOk;
    // For a component in an external reference the label keeps the id of the reference's block in
    // the host drawing plus the component's handle. The component's own id belongs to another
    // database and cannot be filed here; resolvedComponent goes the way back.
    if (!xrefBlock.isNull() && opened) {
        m_xref = true;
        m_component = xrefBlock;
        component->getAcDbHandle(m_componentHandle);
    }
    // Only a viewport replaces the label's own.
    if (viewportTransformOf(viewportId, m_viewportTransform)) {
        m_viewport = viewportId;
        m_content.viewportDependent = true;
    }
    if (opened) {
        m_plane = referencePlaneOf(component);
        component->close();
    }
}

// Unlike setReferences, this stores the id in any case, and an id that is no viewport ends the
// dependency. Passing a null id is therefore the way to detach the label from its viewport.
void qenDbLabel::setViewportDependency(const AcDbObjectId& viewportId)
{
    writeEnable();
    m_viewport = viewportId;
    m_content.viewportDependent = false;
    if (viewportTransformOf(viewportId, m_viewportTransform))
        m_content.viewportDependent = true;
}

AcDbObjectId qenDbLabel::getDependendViewport() const
{
    assertReadEnabled();
    return m_content.viewportDependent ? m_viewport : AcDbObjectId::kNull;
}

// The stored id even when the label does not depend on the viewport; getDependendViewport gives
// null in that case.
AcDbObjectId qenDbLabel::viewportId() const { assertReadEnabled(); return m_viewport; }
bool qenDbLabel::isViewportDependent() const { assertReadEnabled(); return m_content.viewportDependent; }
// The id as stored, which for an external reference is the reference's block and not the
// component. Use componentId for the component itself.
AcDbObjectId qenDbLabel::componentReferenceId() const { assertReadEnabled(); return m_component; }
bool qenDbLabel::isXrefReference() const { assertReadEnabled(); return m_xref; }
AcDbHandle qenDbLabel::componentHandle() const { assertReadEnabled(); return m_componentHandle; }

AcDbObjectId qenDbLabel::componentId() const
{
    assertReadEnabled();
    return resolvedComponent();
}

// For an external reference, looks up the stored block in the host drawing's xref graph and
// searches the handle in the database of that node. The result is null when the reference has no
// database at the moment or holds no such handle, so callers must expect a label without a
// reachable component. The id is looked up afresh on each call and not kept.
AcDbObjectId qenDbLabel::resolvedComponent() const
{
    if (!m_xref)
        return m_component;
    AcDbXrefGraph graph;
    AcDbDatabase* host = m_component.database();
    if (host == nullptr || acdbGetHostDwgXrefGraph(host, graph) != Acad::eOk)
        return AcDbObjectId::kNull;
    const AcDbXrefGraphNode* node = graph.xrefNode(m_component);
    AcDbObjectId id;
    if (node == nullptr || node->database() == nullptr ||
        node->database()->getAcDbObjectId(id, false, m_componentHandle) != Acad::eOk)
        return AcDbObjectId::kNull;
    return id;
}

void qenDbLabel::setLabelBlock(const AcDbObjectId& blockId)
{
    writeEnable();
    AcDbBlockTableRecord* block = nullptr;
    if (!blockId.isNull() && acdbOpenObject(block, blockId, AcDb::kForRead) == Acad::eOk) {
        const CString name(block->name().c_str());
        block->close();
        // Blocks with _XX in their name take the extra scale from the setting LABEL_HOEHE, or 1
        // without the settings object. For other blocks the present scale stays, also one that
        // came from an earlier _XX block.
        if (name.Find(L"_XX") >= 0) {
            QENTARVARS* vars = GetQeNtarVarsPtr();
            m_content.extraScale = vars != nullptr ? vars->getDouble(L"LABEL_HOEHE", eVarSaveDwgOrCfg, 1.0) : 1.0;
        }
    }
    m_block = blockId;
    clearContent();
}

AcDbObjectId qenDbLabel::labelBlockId() const { assertReadEnabled(); return m_block; }

void qenDbLabel::setVar(const CString& name, const CString& value)
{
    writeEnable();
    m_vars[name] = value;
    // The present texts may still show the old value, so they are dropped with each change.
    clearContent();
}

const qenLabelVariables& qenDbLabel::variables() const { assertReadEnabled(); return m_vars; }

// Only drops the texts. It neither needs the label open for write nor marks it as edited, and the
// variables stay.
bool qenDbLabel::resetAttributes()
{
    clearContent();
    return true;
}

void qenDbLabel::setDataIndex(int index)
{
    writeEnable();
    m_content.dataIndex = index;
}

int qenDbLabel::getDataIndex() const { assertReadEnabled(); return m_content.dataIndex; }

void qenDbLabel::setExtraScale(double scale)
{
    writeEnable();
    m_content.extraScale = scale;
}

double qenDbLabel::extraScale() const { assertReadEnabled(); return m_content.extraScale; }

void qenDbLabel::setFlags(int flags)
{
    writeEnable();
    m_flags = flags;
}

int qenDbLabel::flags() const { assertReadEnabled(); return m_flags; }

void qenDbLabel::setGlyph(int kind, double sizeFactor)
{
    writeEnable();
    m_glyph = kind;
    m_glyphSize = sizeFactor;
}

int qenDbLabel::glyphKind() const { assertReadEnabled(); return m_glyph; }
double qenDbLabel::glyphSizeFactor() const { assertReadEnabled(); return m_glyphSize; }
qenDbLabel::ReferencePlane qenDbLabel::referencePlane() const { assertReadEnabled(); return m_plane; }
AcGeMatrix3d qenDbLabel::viewportTransform() const { assertReadEnabled(); return m_viewportTransform; }
int qenDbLabel::contentTextCount() const { assertReadEnabled(); return static_cast<int>(m_content.texts.size()); }
int qenDbLabel::contentMTextCount() const { assertReadEnabled(); return static_cast<int>(m_content.mtexts.size()); }

// The label keeps ownership of the returned text. An index outside the list gives null instead of
// failing.
const AcDbText* qenDbLabel::contentText(int index) const
{
    assertReadEnabled();
    return index >= 0 && index < static_cast<int>(m_content.texts.size()) ? m_content.texts[index] : nullptr;
}

const AcDbMText* qenDbLabel::contentMText(int index) const
{
    assertReadEnabled();
    return index >= 0 && index < static_cast<int>(m_content.mtexts.size()) ? m_content.mtexts[index] : nullptr;
}

// Fills the placeholders of a text from the label's variables, with a callback that reads an
// attribute of the component by name. The component is resolved once for the whole text, and
// without one the callback answers with an empty string.
qenLabelTemplate::Result qenDbLabel::expand(const CString& text, bool directLookup) const
{
    const AcDbObjectId component = resolvedComponent();
    const qenLabelTemplate filler(m_vars, [component](const CString& name) {
        return component.isNull() ? CString() : qenCadAttMan::getStrValue(component, name, false, true);
    });
    return filler.expand(text, directLookup);
}

// Adds the name of the label block as a built-in text attribute. Existing entries of the list
// stay, nothing is added when the block cannot be opened, and the return value is 1 either way.
int qenDbLabel::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    assertReadEnabled();
    AcDbBlockTableRecord* block = nullptr;
    if (!m_block.isNull() && acdbOpenObject(block, m_block, AcDb::kForRead) == Acad::eOk) {
        const CString name(block->name().c_str());
        block->close();
        definitions.emplace_back(CString(L"BLOCK_NAME"), name, qenCadAttDef::kUnitText, true, false, eQenCadAttBuiltIn, 0,
                                 false, CString(), false);
    }
    return 1;
}

// ---- following the component --------------------------------------------------------------

void qenDbLabel::updatePosition(int force)
{
    // Read access is enough as long as nothing changed. Once the plane differs, or force is not 0,
    // writeEnable below needs the label open for write; this method does not upgrade it as
    // refreshReferencePlane does.
    assertReadEnabled();
    AcDbEntity* component = nullptr;
    const AcDbObjectId componentId = resolvedComponent();
    if (componentId.isNull() || acdbOpenObject(component, componentId, AcDb::kForRead) != Acad::eOk)
        return;
    const ReferencePlane plane = referencePlaneOf(component);
    component->close();
    // Only the component's plane is compared, so a viewport that alone was panned or zoomed needs
    // force to take effect.
    if (force == 0 && plane.isEqualTo(m_plane))
        return;
    writeEnable();
    const ReferencePlane old = m_plane;
    m_plane = plane;

    AcGeMatrix3d paper;
    viewportTransformOf(m_viewport, paper);
    // Maps the component's old frame onto its new one in the component's own space; it is the
    // movement the label has to repeat.
    const AcGeMatrix3d q = AcGeMatrix3d::alignCoordSys(old.origin, old.uAxis, old.vAxis,
                                                       old.uAxis.crossProduct(old.vAxis), plane.origin, plane.uAxis,
                                                       plane.vAxis, plane.uAxis.crossProduct(plane.vAxis));
    // For a label in paper space: back to the model with the old viewport transform, along with
    // the component, then to paper with the current one. With a viewport scale of 0.01 and a
    // component moved by 100, a label at 5 goes to 500, to 600 and back to 6.
    AcGeMatrix3d r = paper * q * m_viewportTransform.inverse();
    m_viewportTransform = paper;
    // A viewport-dependent label, or one without a viewport, takes the component's movement
    // directly, without the way through paper space.
    if (m_content.viewportDependent || m_viewport.isNull())
        r = q;

    // The new plane and viewport transform are already stored here, so a label without flags stays
    // put and a flag set later does not make it catch up on old movements.
    if (m_flags == 0)
        return;
    m_aimPoint.transformBy(r);
    // Any flag lets the aim point follow; position and directions follow only with
    // kFollowComponent.
    if ((m_flags & kFollowComponent) == 0)
        return;
    m_position.transformBy(r);
    const AcGeVector3d oldNormal = m_xDir.crossProduct(m_yDir);
    AcGeVector3d x = r * m_xDir;
    // Removes the part of the new X direction that leaves the label's old plane, so a component
    // tilted in space turns the label only within its own plane.
    if ((m_flags & kKeepOwnPlane) != 0 && !oldNormal.isZeroLength()) {
        const AcGeVector3d n = oldNormal.normal();
        x -= n * x.dotProduct(n);
    }
    // Takes over the direction but keeps both lengths, since they hold the label's size and r may
    // contain a viewport scale. X (2,0,0) and Y (0,2,0) turned by 90 degrees about Z give X
    // (0,2,0); the old normal (0,0,4) crossed with it is (-8,0,0), so Y becomes (-2,0,0). When X
    // vanished, both old directions stay.
    if (x.length() > kMinimalLength) {
        const double xLength = m_xDir.length();
        const double yLength = m_yDir.length();
        m_xDir = x.normal() * xLength;
        const AcGeVector3d y = oldNormal.crossProduct(m_xDir);
        if (y.length() > kMinimalLength)
            m_yDir = y.normal() * yLength;
    }
}

// Accepts the component's present plane without moving the label, so the next updatePosition sees
// no difference. It can be called on a label open for read: write access is requested only when
// the plane differs, and if that is refused nothing changes.
void qenDbLabel::refreshReferencePlane()
{
    assertReadEnabled();
    AcDbEntity* component = nullptr;
    const AcDbObjectId componentId = resolvedComponent();
    if (componentId.isNull() || acdbOpenObject(component, componentId, AcDb::kForRead) != Acad::eOk)
        return;
    const ReferencePlane plane = referencePlaneOf(component);
    component->close();
    if (plane.isEqualTo(m_plane))
        return;
    if (!isWriteEnabled() && upgradeOpen() != Acad::eOk)
        return;
    writeEnable();
    m_plane = plane;
}

// ---- filing -----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbLabel::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The extra scale travels as a variable.
    if (m_content.extraScale != 1.0) {
        // Two decimals are kept, so a scale of 0.333 comes back as 0.33. The entry goes into
        // m_vars itself, because the loop below files it like any other variable, and it stays
        // there after saving.
        CString scale;
        scale.Format(L"%.2f", m_content.extraScale);
        const_cast<qenDbLabel*>(this)->m_vars[kExtraScaleVariable] = scale;
    }
    filer->writeInt32(kCurrentVersion);
    filer->writeSoftPointerId(m_component);
    if (m_xref)
        filer->writeAcDbHandle(m_componentHandle);
    filer->writeSoftPointerId(m_viewport);
    filer->writeHardPointerId(m_block);
    // A scale of 1 writes no variable, also when one is left from an earlier scale.
    const bool staleScale = m_content.extraScale == 1.0 && m_vars.count(kExtraScaleVariable) != 0;
    // The count must match the pairs written, or the reader would take the following fields for
    // strings. With three variables, one of them a left-over scale, it is 2.
    filer->writeInt32(static_cast<std::int32_t>(m_vars.size() - (staleScale ? 1 : 0)));
    for (const auto& [name, value] : m_vars) {
        if (staleScale && name == kExtraScaleVariable)
            continue;
        filer->writeString(name.str());
        filer->writeString(value.str());
    }
    filer->writePoint3d(m_aimPoint);
    filer->writePoint3d(m_position);
    filer->writeVector3d(m_xDir);
    filer->writeVector3d(m_yDir);
    filer->writePoint3d(m_plane.origin);
    filer->writeVector3d(m_plane.uAxis);
    filer->writeVector3d(m_plane.vAxis);
    // Row by row, the order in which dwgInFields fills the matrix.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            filer->writeDouble(m_viewportTransform(row, column));
    filer->writeInt32(m_flags);
    filer->writeInt32(m_glyph);
    filer->writeDouble(m_glyphSize);
    filer->writeBool(m_content.viewportDependent);
    filer->writeInt32(m_content.dataIndex);
    filer->writeInt32(static_cast<std::int32_t>(m_content.texts.size()));
    for (const AcDbText* text : m_content.texts)
        if ((es = text->dwgOutFields(filer)) != Acad::eOk)
            return es;
    filer->writeInt32(static_cast<std::int32_t>(m_content.mtexts.size()));
    for (const AcDbMText* text : m_content.mtexts)
        if ((es = text->dwgOutFields(filer)) != Acad::eOk)
            return es;
    // The single writes are not checked; the filer keeps its error state and reports it here.
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbLabel::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // A record from a newer program version is not guessed at: the host keeps the object as a
    // proxy with its data.
    if (version < 1 || version > kCurrentVersion)
        return Acad::eMakeMeProxy;
    m_version = version;

    AcDbSoftPointerId component, viewport;
    AcDbHardPointerId block;
    if ((es = filer->readSoftPointerId(&component)) != Acad::eOk)
        return es;
    m_component = component;
    m_xref = false;
    m_componentHandle = AcDbHandle();
    // The handle is in the record only for a component in an external reference, and only in
    // records of the current version. No flag is filed for it; the type of the object behind the
    // id decides, so this test must agree with the condition in dwgOutFields.
    if (!m_component.isNull() && version == kCurrentVersion && opensAsBlockRecord(m_component)) {
        m_xref = true;
        if ((es = filer->readAcDbHandle(&m_componentHandle)) != Acad::eOk)
            return es;
    }
    if ((es = filer->readSoftPointerId(&viewport)) != Acad::eOk || (es = filer->readHardPointerId(&block)) != Acad::eOk)
        return es;
    m_viewport = viewport;
    m_block = block;

    m_vars.clear();
    std::int32_t count = 0;
    if ((es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    for (std::int32_t i = 0; i < count; ++i) {
        CString name, value;
        bool nameNull = false, valueNull = false;
        if ((es = readText(filer, name, nameNull)) != Acad::eOk || (es = readText(filer, value, valueNull)) != Acad::eOk)
            return es;
        // A pair with a null name or value is read to its end, to keep the filer in step, and then
        // left out.
        if (!nameNull && !valueNull)
            m_vars[name] = value;
    }
    filer->readPoint3d(&m_aimPoint);
    filer->readPoint3d(&m_position);
    filer->readVector3d(&m_xDir);
    filer->readVector3d(&m_yDir);
    filer->readPoint3d(&m_plane.origin);
    filer->readVector3d(&m_plane.uAxis);
    filer->readVector3d(&m_plane.vAxis);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            filer->readDouble(&m_viewportTransform.entry[row][column]);
    filer->readInt32(&m_flags);
    filer->readInt32(&m_glyph);
    filer->readDouble(&m_glyphSize);
    // Covers all the unchecked reads since the variables, before anything is built on their
    // values.
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;

    clearContent();
    // Defaults for the fields that older records do not hold: the viewport dependency came with
    // version 2, the data index with version 3.
    m_content.viewportDependent = false;
    m_content.dataIndex = -1;
    m_content.extraScale = 1.0;
    if (version >= 2 && (es = filer->readBool(&m_content.viewportDependent)) != Acad::eOk)
        return es;
    if (version >= 3 && (es = filer->readInt32(&m_content.dataIndex)) != Acad::eOk)
        return es;
    // Only version 4 refers to separate text entities in the drawing; from version 5 on the texts
    // are filed inside the label's record.
    if (version == 4)
        readOldOwnedObjects(filer);
    if (version >= 5) {
        for (int kind = 0; kind < 2; ++kind) {
            std::int32_t texts = 0;
            if ((es = filer->readInt32(&texts)) != Acad::eOk)
                return es;
            for (std::int32_t i = 0; i < texts; ++i) {
                // The smart pointer deletes the text on a read error or when it is empty. It gives
                // up ownership only after the list holds the pointer. Empty texts must still be
                // read completely, since the next one follows directly in the record.
                std::unique_ptr<AcDbEntity> text(kind == 0 ? static_cast<AcDbEntity*>(new AcDbText())
                                                           : static_cast<AcDbEntity*>(new AcDbMText()));
                if ((es = text->dwgInFields(filer)) != Acad::eOk)
                    return es;
                if (auto* single = AcDbText::cast(text.get()); single != nullptr && *single->textStringConst() != L'\0') {
                    m_content.texts.push_back(single);
                    text.release();
                } else if (auto* multi = AcDbMText::cast(text.get()); multi != nullptr && *multi->contentsConst() != L'\0') {
                    m_content.mtexts.push_back(multi);
                    text.release();
                }
            }
        }
    }
    if (const auto found = m_vars.find(kExtraScaleVariable); found != m_vars.end())
        m_content.extraScale = std::wcstod(found->second.GetString(), nullptr);
    // Whether the viewport is lost is known once the whole drawing is read.
    if (m_content.viewportDependent && filer->filerType() == AcDb::kFileFiler)
        noteForViewportCheck();
    return filer->filerStatus();
}

void qenDbLabel::noteForViewportCheck() const
{
    qenFileReadChecks::note(database(), objectId(), &qenDbLabel::eraseIfViewportLost);
}

// Runs by id after the drawing is read, so the label may be gone or not open for write; it is then
// left alone. Clearing m_modified before closing keeps subClose from reporting this clean-up as a
// user's edit.
void qenDbLabel::eraseIfViewportLost(const AcDbObjectId& id)
{
    qenDbLabel* label = nullptr;
    if (acdbOpenObject(label, id, AcDb::kForWrite) != Acad::eOk)
        return;
    if (label->m_content.viewportDependent && qenFileReadChecks::viewportLost(label->m_viewport)) {
        label->m_content.viewportDependent = false;
        label->erase();
    }
    label->m_modified = false;
    label->close();
}

// Turns the text entities that a version 4 label owned into texts held by the label itself, and
// erases the entities. All ids are read before the first entity is opened, so a failed read
// converts nothing, and dwgInFields then reports it through the filer's status.
void qenDbLabel::readOldOwnedObjects(AcDbDwgFiler* filer)
{
    std::int32_t count = 0;
    if (filer->readInt32(&count) != Acad::eOk)
        return;
    std::vector<AcDbObjectId> owned;
    for (std::int32_t i = 0; i < count; ++i) {
        AcDbHardOwnershipId id;
        if (filer->readHardOwnershipId(&id) != Acad::eOk)
            return;
        owned.push_back(id);
    }
    for (const AcDbObjectId& id : owned) {
        AcDbEntity* entity = nullptr;
        if (id.isNull() || acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        // Must be tested before AcDbText, from which attribute definitions derive. Its tag becomes
        // the text, not its default value.
        if (auto* definition = AcDbAttributeDefinition::cast(entity)) {
            if (*definition->tagConst() != L'\0')
                m_content.texts.push_back(
                    textFromAttributeDefinition(definition, CString(definition->tagConst()), nullptr));
        } else if (auto* text = AcDbText::cast(entity)) {
            if (*text->textStringConst() != L'\0')
                if (auto* copy = AcDbText::cast(text->clone()))
                    m_content.texts.push_back(copy);
        } else if (auto* multi = AcDbMText::cast(entity)) {
            if (*multi->contentsConst() != L'\0')
                if (auto* copy = AcDbMText::cast(multi->clone()))
                    m_content.mtexts.push_back(copy);
        }
        entity->erase();
        entity->close();
    }
}

// Builds a single-line text that looks like the definition but shows the given string. The caller
// owns the result.
AcDbText* qenDbLabel::textFromAttributeDefinition(const AcDbAttributeDefinition* definition, const CString& text,
                                                  AcDbDatabase* db)
{
    auto* single = new AcDbText();
    single->setPropertiesFrom(definition);
    single->setTextStyle(definition->textStyle());
    single->setHeight(definition->height());
    single->setWidthFactor(definition->widthFactor());
    single->setThickness(definition->thickness());
    single->setHorizontalMode(definition->horizontalMode());
    single->setRotation(definition->rotation());
    single->setOblique(definition->oblique());
    single->setVerticalMode(definition->verticalMode());
    single->setPosition(definition->position());
    single->setAlignmentPoint(definition->alignmentPoint());
    single->setNormal(definition->normal());
    single->setTextString(text.GetString());
    // Comes last because the alignment depends on string, height and style. Without a database the
    // copied position is used as it is.
    if (db != nullptr)
        single->adjustAlignment(db);
    return single;
}

// Passes on only the entity's base fields and the version; variables, points and texts of the
// label do not go into DXF.
Acad::ErrorStatus qenDbLabel::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return AcDbEntity::dxfOutFields(f); }, L"qenDbLabel", kCurrentVersion);
}

Acad::ErrorStatus qenDbLabel::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return AcDbEntity::dxfInFields(f); }, L"qenDbLabel", kCurrentVersion, version);
    // The version is taken over only after a successful read, so a failed one leaves the old
    // value.
    if (es == Acad::eOk)
        m_version = version;
    return es;
}

// ---- host protocol ----------------------------------------------------------------------------

Acad::ErrorStatus qenDbLabel::subClose()
{
    // The mark is cleared before the notice, so each edit is reported once. A label that is not in
    // a database has no id and is not reported.
    if (m_modified) {
        m_modified = false;
        if (!objectId().isNull())
            qenLabelManager::noteEditedLabel(objectId());
    }
    return AcDbEntity::subClose();
}

Acad::ErrorStatus qenDbLabel::subErase(bool erasing)
{
    const Acad::ErrorStatus es = AcDbEntity::subErase(erasing);
    // The texts go only when erasing succeeded. Reversing the erase does not bring them back here.
    if (es == Acad::eOk && erasing)
        clearContent();
    return es;
}

std::uint32_t qenDbLabel::subSetAttributes(AcGiDrawableTraits* traits)
{
    return AcDbEntity::subSetAttributes(traits) | AcGiDrawable::kDrawableIsCompoundObject;
}

void qenDbLabel::subList() const
{
    assertReadEnabled();
    AcDbEntity::subList();
    const QenDesc desc;
    CString title;
    title.Format(L"\n        %20s\n", isA()->dxfName());
    acutPrintf(L"%s", title.GetString());
    AcDbEntity* component = nullptr;
    const AcDbObjectId componentId = resolvedComponent();
    if (!componentId.isNull() && acdbOpenObject(component, componentId, AcDb::kForRead) == Acad::eOk) {
        const wchar_t* dxf = component->isA()->dxfName();
        desc.stream(translated(L"Beschriftetes Bauteil").GetString(), dxf != nullptr ? dxf : component->isA()->name());
        component->close();
    }
    desc.stream(translated(L"Beschrifter-Position").GetString(), m_position);
    if ((m_flags & kShowPointer) != 0)
        desc.stream(translated(L"Zeiger-Position").GetString(), m_aimPoint);
    // The length of the X direction is the label's size; the separate extra scale is not listed
    // here but may appear among the variables.
    desc.streamDouble(translated(L"Skalierung").GetString(), m_xDir.length());
    desc.stream(translated(L"Variablen").GetString(), L"");
    std::vector<std::pair<CString, CString>> sorted(m_vars.begin(), m_vars.end());
    // Sorts a copy without regard to case, so the label's own map stays untouched; names that
    // differ only in case keep the map's order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first.CompareNoCase(b.first) < 0; });
    for (const auto& [name, value] : sorted)
        desc.stream(name.GetString(), value.GetString());
}

// Checks two things: directions of zero length and a label block that cannot be opened. Only the
// first can be repaired. With both present, two errors are found and one is fixed, so the result
// is eLeftErrorsUnfixed.
Acad::ErrorStatus qenDbLabel::audit(AcDbAuditInfo* auditInfo)
{
    Acad::ErrorStatus es = AcDbEntity::audit(auditInfo);
    if (es != Acad::eOk || auditInfo == nullptr)
        return es;
    int errors = 0, fixed = 0;
    if (m_xDir.isZeroLength() || m_yDir.isZeroLength()) {
        ++errors;
        if (auditInfo->fixErrors() && (isWriteEnabled() || upgradeOpen() == Acad::eOk)) {
            writeEnable();
            // Both directions are replaced even if only one was zero, which gives a right-angled
            // pair of equal length along X and Y again.
            const double unit = CorvexDbData::instance(workingDatabase())->zeinh();
            m_xDir = AcGeVector3d(unit, 0.0, 0.0);
            m_yDir = AcGeVector3d(0.0, unit, 0.0);
            ++fixed;
        }
    }
    if (!opensAsBlockRecord(m_block))
        ++errors;
    if (errors == 0)
        return Acad::eOk;
    auditInfo->errorsFound(errors);
    auditInfo->errorsFixed(fixed);
    return fixed == errors ? Acad::eFixedAllErrors : Acad::eLeftErrorsUnfixed;
}

Acad::ErrorStatus qenDbLabel::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker /*gsSelectionMark*/,
                                                const AcGePoint3d& /*pickPoint*/, const AcGePoint3d& /*lastPoint*/,
                                                const AcGeMatrix3d& /*viewXform*/, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& /*geomIds*/) const
{
    assertReadEnabled();
    // End and insertion snap offer both points, whether or not the pointer is shown.
    if (osnapMode == AcDb::kOsModeEnd || osnapMode == AcDb::kOsModeIns) {
        snapPoints.append(m_aimPoint);
        snapPoints.append(m_position);
    }
    return Acad::eOk;
}

// The directions are transformed too, so scaling by 2 doubles the label's size. The stored
// component plane stays; refreshReferencePlane can bring it up to date without moving the label.
Acad::ErrorStatus qenDbLabel::subTransformBy(const AcGeMatrix3d& xform)
{
    writeEnable();
    m_aimPoint.transformBy(xform);
    m_position.transformBy(xform);
    m_xDir.transformBy(xform);
    m_yDir.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbLabel::subGetGripPoints(AcDbGripDataPtrArray& grips, double /*curViewUnitSize*/,
                                               int /*gripSize*/, const AcGeVector3d& /*curViewDir*/,
                                               int /*bitflags*/) const
{
    assertReadEnabled();
    // A zero-length direction has no unit vector, so the grip falls back to the world X axis.
    const AcGeVector3d xAxis = m_xDir.isZeroLength() ? AcGeVector3d::kXAxis : m_xDir.normal();
    const AcGeVector3d normal = unitNormal();
    if (AcDbGripData* grip = CGripUtil::createGripData(this, L"labelGrip", CGripUtil::eSquare, m_position, m_position,
                                                       normal, xAxis))
        grips.append(grip);
    // No second grip when the aim point coincides with the position, as the two would cover each
    // other. The grip names are what subMoveGripPointsAt recognises, so they must be changed in
    // both places.
    if ((m_flags & kShowPointer) != 0 && !m_aimPoint.isEqualTo(m_position))
        if (AcDbGripData* grip = CGripUtil::createGripData(this, L"pointerGrip", CGripUtil::eSquare, m_aimPoint,
                                                           m_aimPoint, normal, xAxis))
            grips.append(grip);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbLabel::subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                                  int /*bitflags*/)
{
    for (void* data : gripAppData) {
        auto* grip = static_cast<CGripUtil*>(data);
        if (grip == nullptr)
            continue;
        if (grip->getGripName() == L"labelGrip") {
            writeEnable();
            // The grip receives the point as it was before the offset, so this must come before
            // the move.
            grip->setDragPoint(m_position);
            m_position += offset;
        } else if (grip->getGripName() == L"pointerGrip") {
            writeEnable();
            grip->setDragPoint(m_aimPoint);
            m_aimPoint += offset;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbLabel::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    assertReadEnabled();
    stretchPoints.append(m_position);
    if ((m_flags & kShowPointer) != 0)
        stretchPoints.append(m_aimPoint);
    return Acad::eOk;
}

// The indices refer to the order in subGetStretchPoints: 0 is the position, 1 the aim point. Two
// or more indices mean both points, so the whole label is shifted without looking at the values.
Acad::ErrorStatus qenDbLabel::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    if (indices.isEmpty())
        return Acad::eOk;
    writeEnable();
    if (indices.length() >= 2) {
        m_position += offset;
        m_aimPoint += offset;
    } else if (indices[0] == 0) {
        m_position += offset;
    } else if (indices[0] == 1) {
        m_aimPoint += offset;
    }
    return Acad::eOk;
}
