/*
 * Builds the body of a product entity from its CVdiObject and the solids of a tree of child
 * entities, and shows it in each viewport as drawing variables direct. Children are in no
 * database: the parent owns them, saves them within its own record and draws them as part of its
 * body. A child's frame is in world coordinates, like its parent's, so moving a parent means
 * moving its children as well. The body is cached in local coordinates with the matrix beside it,
 * and both are derived again when their stale flags are set.
 */
#include "corvex/vdientities/qenDbVdiEntity.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/qenDrawingVars.h"
#include "corvex/vdientities/CVdiObjectGraphics.h"
#include "corvex/vdientities/VdiCachedGraphics.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbOldIdLookup.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGiViewport.h>
#include <acad/AcGiViewportDraw.h>

#include <cwchar>
#include <deque>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbVdiEntity, AcDbEntity, L"QENDBVDIENTITY", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbVdiEntity, AcDbEntity, hCorvexInstance);

namespace {

// A repetition's source: copies of its body in world coordinates.
void sourceGraphics(qenDbVdiEntity& source, AcArray<AcDbEntity*>& copies)
{
    // This call may rebuild the source's body first. The cached entities stay with the source; the
    // copies go to the owner of the array.
    const AcArray<AcDbEntity*>& body = source.graphics();
    for (int i = 0; i < body.length(); ++i)
        if (AcDbEntity* copy = vdiCache::worldCopy(body[i], source.coordSystem()))
            copies.append(copy);
}

// The initialiser runs while the module's static objects are set up: the comma expression
// registers sourceGraphics and then yields true. The constructor mentions the constant so that it
// counts as used.
const bool kSourceGraphicsInstalled = (setVdiSourceGraphics(&sourceGraphics), true);

AcDb3dSolid* cloneSolid(const AcDb3dSolid* solid)
{
    AcRxObject* clone = solid->clone();
    // The cast gives null for a null clone as well as for one of another class; delete accepts
    // both. The caller owns the copy.
    auto* copy = AcDb3dSolid::cast(clone);
    if (copy == nullptr)
        delete clone;
    return copy;
}

}  // namespace

qenDbVdiEntity::qenDbVdiEntity() : m_object(std::make_unique<CVdiObject>())
{
    (void)kSourceGraphicsInstalled;
}

qenDbVdiEntity::~qenDbVdiEntity()
{
    deleteChildren();
    vdiCache::clear(m_graphics);
}

bool qenDbVdiEntity::createVdiObject(qenVdi::enType type, const AcArray<AcDbObjectId>& ids)
{
    assertWriteEnabled();
    // A type for which nothing can be created falls back to the invalid type and then to a plain
    // CVdiObject. m_object is therefore not null afterwards, which the other methods rely on
    // without testing. The result is true for a fallback too.
    m_object.reset(CVdiObject::createFromType(type, ids));
    if (m_object == nullptr)
        m_object.reset(CVdiObject::createFromType(qenVdi::eInvalid, ids));
    if (m_object == nullptr)
        m_object = std::make_unique<CVdiObject>();
    return true;
}

bool qenDbVdiEntity::addChild(const AcDbObjectId& id, qenVdi::enChildType childType)
{
    // An entity outside a drawing is turned away before anything changes. Children are outside one
    // themselves, so this call works on top-level entities.
    if (database() == nullptr || objectId().isNull())
        return false;
    assertWriteEnabled();
    m_graphicsStale = true;
    AcDbObjectPointer<qenDbVdiEntity> source(id, AcDb::kForWrite);
    if (source.openStatus() != Acad::eOk)
        return false;
    // The copy first: the drawing loses the source only once its copy exists.
    AcRxObject* clone = source->clone();
    qenDbVdiEntity* child = qenDbVdiEntity::cast(clone);
    if (child == nullptr) {
        delete clone;
        return false;
    }
    // If the source cannot be erased, the copy is dropped, so the part does not exist twice.
    if (source->erase() != Acad::eOk) {
        delete child;
        return false;
    }
    // The child type later tells combineChildren whether to subtract the solids or unite them. The
    // usage becomes definition whatever the source had.
    child->m_object->setChildType(childType);
    child->m_object->setUsageType(qenVdi::eUsageDefinition);
    child->m_parent = this;
    m_children.append(child);
    return true;
}

qenDbVdiEntity* qenDbVdiEntity::removeChild(ChildId childId)
{
    assertWriteEnabled();
    // Set before the search and again on each level the recursion enters, so the bodies between
    // this entity and the removed child are rebuilt. Branches searched without success are rebuilt
    // as well.
    m_graphicsStale = true;
    for (int i = 0; i < m_children.length(); ++i) {
        qenDbVdiEntity* child = m_children[i];
        if (child->childId() == childId) {
            m_children.removeAt(i);
            // Ownership passes to the caller, together with the child's own children. Without a
            // parent the child is drawn as an entity in its own right again.
            child->m_parent = nullptr;
            return child;
        }
    }
    for (int i = 0; i < m_children.length(); ++i)
        if (qenDbVdiEntity* removed = m_children[i]->removeChild(childId))
            return removed;
    return nullptr;
}

qenDbVdiEntity* qenDbVdiEntity::getChild(ChildId childId)
{
    assertWriteEnabled();
    return findChild(childId);
}

const qenDbVdiEntity* qenDbVdiEntity::getConstChild(ChildId childId) const
{
    assertReadEnabled();
    return findChild(childId);
}

qenDbVdiEntity* qenDbVdiEntity::findChild(ChildId childId) const
{
    // Id 0 means the entity itself. The const_cast lets one search serve both getChild and
    // getConstChild; the latter restores const through its return type.
    if (childId == 0)
        return const_cast<qenDbVdiEntity*>(this);
    // The queue makes the search go level by level: direct children first, then their children.
    std::deque<qenDbVdiEntity*> level(m_children.begin(), m_children.end());
    while (!level.empty()) {
        qenDbVdiEntity* entity = level.front();
        level.pop_front();
        if (entity->childId() == childId)
            return entity;
        for (qenDbVdiEntity* child : entity->m_children)
            level.push_back(child);
    }
    return nullptr;
}

const qenDbVdiEntity* qenDbVdiEntity::findDescendantDepthFirst(ChildId childId) const
{
    // Unlike findChild, this does not answer id 0 with the entity itself, and below the direct
    // children it searches one child's whole subtree before turning to the next.
    for (const qenDbVdiEntity* child : m_children)
        if (child->childId() == childId)
            return child;
    for (const qenDbVdiEntity* child : m_children)
        if (const qenDbVdiEntity* found = child->findDescendantDepthFirst(childId))
            return found;
    return nullptr;
}

void qenDbVdiEntity::getChildIds(AcArray<ChildId>& ids) const
{
    assertReadEnabled();
    // Earlier contents of the array are dropped. Grandchildren are not listed.
    ids.setLogicalLength(0);
    for (const qenDbVdiEntity* child : m_children)
        ids.append(child->childId());
}

qenVdi::enType qenDbVdiEntity::getType() const
{
    assertReadEnabled();
    return m_object->getType();
}

qenVdi::enUsageType qenDbVdiEntity::getUsageType() const
{
    assertReadEnabled();
    return m_object->getUsageType();
}

void qenDbVdiEntity::setUsageType(qenVdi::enUsageType usageType)
{
    assertWriteEnabled();
    m_object->setUsageType(usageType);
}

const CString& qenDbVdiEntity::getDisplayName() const
{
    assertReadEnabled();
    // The caller gets a reference, so it should not be held across createVdiObject or dwgInFields,
    // which replace m_object.
    return m_object->getDisplayName();
}

void qenDbVdiEntity::setDisplayName(const CString& name)
{
    assertWriteEnabled();
    m_object->setDisplayName(name);
}

void qenDbVdiEntity::getLocalCoordSystem(CString& ox, CString& oy, CString& oz, CString& xx, CString& xy,
                                         CString& xz, CString& yx, CString& yy, CString& yz) const
{
    assertReadEnabled();
    m_object->getCoordSystem(ox, oy, oz, xx, xy, xz, yx, yy, yz);
}

void qenDbVdiEntity::setLocalCoordSystem(const CString& ox, const CString& oy, const CString& oz, const CString& xx,
                                         const CString& xy, const CString& xz, const CString& yx,
                                         const CString& yy, const CString& yz)
{
    // This has to be a copy: coordSystem() returns the cached matrix itself, which the second call
    // below overwrites.
    const AcGeMatrix3d before = coordSystem();
    assertWriteEnabled();
    m_object->setCoordSystem(ox, oy, oz, xx, xy, xz, yx, yy, yz);
    m_coordSystemStale = true;
    // This matrix takes the old frame to the new one, so the old one must be invertible. If the
    // origin goes from (10,0,0) to (15,0,0) with the same axes, it is a shift by 5 along X, and a
    // child at (12,0,0) moves to (17,0,0), still 2 away from its parent.
    const AcGeMatrix3d move = coordSystem() * before.inverse();
    for (qenDbVdiEntity* child : m_children)
        child->transformBy(move);
    // The parent's cached body holds this one at its former place.
    markParentGraphicsStale();
}

void qenDbVdiEntity::getObjValues(CArray<qenVdiValueParam>& values) const
{
    assertReadEnabled();
    m_object->getValues(values, true);
}

void qenDbVdiEntity::setObjValues(const CArray<qenVdiValueParam>& values)
{
    assertWriteEnabled();
    m_graphicsStale = true;
    // The parent first: values assigned before a bad entry throws count as well.
    markParentGraphicsStale();
    m_object->setValues(values);
}

void qenDbVdiEntity::replaceValues(const CString& find, const CString& replacement, bool inValues, bool inPosition)
{
    for (qenDbVdiEntity* child : m_children)
        child->replaceValues(find, replacement, inValues, inPosition);
    m_object->replace(find, replacement, inValues, inPosition);
}

void qenDbVdiEntity::setEnvironmentVariablesChanged()
{
    assertWriteEnabled();
    // Frame texts and values can both depend on variables, so both caches are given up, here and
    // throughout the tree below.
    m_coordSystemStale = true;
    m_graphicsStale = true;
    for (qenDbVdiEntity* child : m_children)
        child->setEnvironmentVariablesChanged();
}

void qenDbVdiEntity::markParentGraphicsStale() const
{
    if (m_parent != nullptr)
        m_parent->markGraphicsStale();
}

const AcGeMatrix3d& qenDbVdiEntity::coordSystem() const
{
    if (m_coordSystemStale) {
        m_object->getMatrix(m_coordSystem);
        m_coordSystemStale = false;
    }
    return m_coordSystem;
}

const AcArray<AcDbEntity*>& qenDbVdiEntity::graphics() const
{
    if (!m_graphicsStale)
        return m_graphics;
    vdiCache::clear(m_graphics);
    // A failed build may leave some entities behind, so they are cleared again. After a failure or
    // an empty result the stale flag stays set and the next call tries once more. A rebuild
    // releases the old entities, so callers must not keep pointers from the array.
    if (!buildGraphics(*m_object, m_graphics)) {
        vdiCache::clear(m_graphics);
        return m_graphics;
    }
    combineChildren();
    if (!m_graphics.isEmpty())
        m_graphicsStale = false;
    return m_graphics;
}

void qenDbVdiEntity::combineChildren() const
{
    // The first entity of the body is the one combined with the children, and it has to be a
    // solid; otherwise the children are left out. The static_cast below rests on this test.
    if (m_graphics.isEmpty() || m_children.isEmpty() || AcDb3dSolid::cast(m_graphics[0]) == nullptr)
        return;
    // With the parent at (10,0,0), a child at (12,0,0) and the same axes, this matrix shifts by
    // -10 along X and childToLocal by 2.
    const AcGeMatrix3d toLocal = coordSystem().inverse();
    for (const qenDbVdiEntity* child : m_children) {
        // The child's body already contains that of its own children, so the tree is combined from
        // the leaves upwards.
        const AcArray<AcDbEntity*>& childBody = child->graphics();
        // The child's solids in this entity's frame: the same combination as in world coordinates.
        const AcGeMatrix3d childToLocal = toLocal * child->coordSystem();
        const AcDb::BoolOperType operation =
            child->m_object->getChildType() == qenVdi::eChildNegative ? AcDb::kBoolSubtract : AcDb::kBoolUnite;
        for (int i = 0; i < childBody.length(); ++i) {
            const auto* childSolid = AcDb3dSolid::cast(childBody[i]);
            if (childSolid == nullptr)
                continue;
            // booleanOper uses up its operand, so it gets a copy; the child's cached body is still
            // needed for highlighting and later rebuilds.
            std::unique_ptr<AcDb3dSolid> operand(cloneSolid(childSolid));
            if (operand == nullptr)
                continue;
            operand->transformBy(childToLocal);
            auto* body = static_cast<AcDb3dSolid*>(m_graphics[0]);
            if (body->booleanOper(operation, operand.get()) == Acad::eOk) {
                // Colour 0 is ByBlock, so the body takes its colour from the entity that draws it.
                body->setColorIndex(0);
            } else {
                // The child where it is, in magenta: the combination that failed.
                AcDb3dSolid* marker = cloneSolid(childSolid);
                // The marker is copied from the child's solid again, as the failed attempt may
                // have altered the operand. It is appended behind the body, so the first entity
                // remains the one later children are combined with.
                if (marker != nullptr) {
                    marker->transformBy(childToLocal);
                    marker->setColorIndex(6);
                    m_graphics.append(marker);
                }
            }
        }
    }
}

void qenDbVdiEntity::deleteChildren()
{
    // The children are in no database, so they are deleted directly; each destructor frees the
    // next level in turn.
    for (qenDbVdiEntity* child : m_children)
        delete child;
    m_children.setLogicalLength(0);
}

Acad::ErrorStatus qenDbVdiEntity::audit(AcDbAuditInfo* auditInfo)
{
    return AcDbEntity::audit(auditInfo);
}

Acad::ErrorStatus qenDbVdiEntity::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kRecordVersion);
    if ((es = m_object->dwgOutFields(filer)) != Acad::eOk)
        return es;
    // Each child writes a complete record of its own, with base class data and version, so records
    // nest as deep as the tree. The count has to come first, because dwgInFields learns from it
    // how many to read.
    filer->writeInt32(m_children.length());
    for (const qenDbVdiEntity* child : m_children)
        if ((es = child->dwgOutFields(filer)) != Acad::eOk)
            return es;
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbVdiEntity::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    m_recordVersion = version;
    if (version != kRecordVersion)
        return Acad::eMakeMeProxy;
    auto object = std::make_unique<CVdiObject>();
    es = object->dwgInFields(filer);
    // The new object replaces the old one even after an error, so m_object is not null in any
    // case. The count then stays 0 and the entity ends up without children.
    m_object = std::move(object);
    std::int32_t count = 0;
    if (es == Acad::eOk)
        filer->readInt32(&count);
    // The new children are made while the old ones still live, so that no new child takes the
    // address, and with it the id, of one read before.
    AcArray<qenDbVdiEntity*> children(0, 8);
    for (std::int32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        auto* child = new qenDbVdiEntity();
        child->m_parent = this;
        // Appended before it is read, so a child whose reading fails still has an owner that frees
        // it.
        children.append(child);
        if (child->dwgInFields(filer) != Acad::eOk)
            break;
    }
    deleteChildren();
    for (qenDbVdiEntity* child : children)
        m_children.append(child);
    vdiCache::clear(m_graphics);
    m_graphicsStale = true;
    m_coordSystemStale = true;
    return es != Acad::eOk ? es : filer->filerStatus();
}

Acad::ErrorStatus qenDbVdiEntity::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return AcDbEntity::dxfOutFields(f); }, L"qenDbVdiEntity", kRecordVersion);
}

Acad::ErrorStatus qenDbVdiEntity::dxfInFields(AcDbDxfFiler* filer)
{
    if (filer->filerType() != AcDb::kFileFiler)
        assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return AcDbEntity::dxfInFields(f); }, L"qenDbVdiEntity", kRecordVersion,
        version);
    if (es == Acad::eOk)
        m_recordVersion = version;
    return es;
}

Acad::ErrorStatus qenDbVdiEntity::getPlane(AcGePlane&, AcDb::Planarity& planarity) const
{
    planarity = AcDb::kNonPlanar;
    return Acad::eNotApplicable;
}

void qenDbVdiEntity::getEcs(AcGeMatrix3d& retVal) const
{
    assertReadEnabled();
    retVal = coordSystem();
}

std::uint32_t qenDbVdiEntity::subSetAttributes(AcGiDrawableTraits* traits)
{
    return AcDbEntity::subSetAttributes(traits) | AcGiDrawable::kDrawableIsCompoundObject;
}

bool qenDbVdiEntity::subWorldDraw(AcGiWorldDraw*)
{
    return false;
}

void qenDbVdiEntity::viewportMode(AcGiViewportDraw* mode, int& drawMode, int& fallback, bool& translucent,
                                  ChildId& highlight) const
{
    AcDbDatabase* db = database();
    // Without a database or variables, the caller's starting values stand.
    if (db == nullptr)
        return;
    const int window = mode->viewport().acadWindowId();
    qenDrawingVars vars(db);
    if (vars.get() == nullptr)
        return;
    CString name, text;
    name.Format(L"VDI_VPORTCFG_%i", window);
    vars.get()->get(name, text, eVarSaveDwgOrCfg);
    // Missing or empty text counts as 0, and values from -10 to 10 are modes; a value beyond that
    // is looked up as an object id. The text 10 sets both drawMode and fallback to 10, while an id
    // leaves fallback at the caller's -1, so subViewportDraw can tell the two cases apart.
    const long long value = _wtoi64(text.GetString());
    if (text.IsEmpty() || (value >= -10 && value <= 10)) {
        drawMode = static_cast<int>(value);
        fallback = static_cast<int>(value);
    } else {
        // The id of the product entity being edited in the viewport, when it is one of this drawing.
        AcDbObjectId edited;
        if (acdbGetObjectIdFromOldId(db, value, edited) == Acad::eOk) {
            // The entity's own case is settled without opening it a second time. It is also the
            // case that switches the translucent look off; when another entity is edited, this one
            // stays translucent.
            if (edited == objectId()) {
                drawMode = getUsageType() == qenVdi::eUsageDefinition ? 10 : 0;
                translucent = false;
            } else {
                AcDbObjectPointer<qenDbVdiEntity> other(edited, AcDb::kForRead);
                if (other.openStatus() == Acad::eOk)
                    drawMode = other->getUsageType() == qenVdi::eUsageDefinition ? 10 : 0;
            }
        }
    }
    name.Format(L"VDI_VPORTCFG2_%i", window);
    // Emptied so that the first variable's text cannot pass for a child id when the second
    // variable is missing.
    text.Empty();
    if (vars.get()->get(name, text, eVarSaveDwgOrCfg) && !text.IsEmpty())
        highlight = static_cast<ChildId>(_wtoi64(text.GetString()));
}

void qenDbVdiEntity::subViewportDraw(AcGiViewportDraw* mode)
{
    assertReadEnabled();
    // A child's solids are already part of the parent's body, which the parent draws.
    if (m_parent != nullptr)
        return;
    int drawMode = 0, fallback = -1;
    bool translucent = true;
    ChildId highlight = 0;
    viewportMode(mode, drawMode, fallback, translucent, highlight);
    const int usage = m_object->getUsageType();
    // A definition is drawn in mode 10, geometry in mode 0, and any other usage in every mode. For
    // a definition with drawMode 0 the first bracket is false, so nothing is drawn.
    if (!((usage != qenVdi::eUsageDefinition || drawMode == 10) && (usage != qenVdi::eUsageGeometry || drawMode == 0)))
        return;
    AcGiSubEntityTraits& traits = mode->subEntityTraits();
    // Geometry in a viewport set to mode 0 and the entity being edited keep their normal look; the
    // rest is drawn with the 0.2 setting.
    if (!(usage == qenVdi::eUsageGeometry && fallback == 0) && translucent)
        traits.setTransparency(AcCmTransparency(0.2));
    vdiCache::draw(mode, graphics(), coordSystem());
    if (highlight == 0)
        return;
    // The highlighted child is drawn once more over the whole body, in colour 1, which is red, and
    // without the 0.2 setting. Its own matrix already leads to world coordinates, so the parent's
    // is not applied.
    traits.setTransparency(AcCmTransparency(1.0));
    traits.setColor(1);
    if (const qenDbVdiEntity* child = findDescendantDepthFirst(highlight))
        vdiCache::draw(mode, child->graphics(), child->coordSystem());
}

Acad::ErrorStatus qenDbVdiEntity::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                    const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                    const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                    AcDbIntArray& geomIds, const AcGeMatrix3d& insertionMat) const
{
    assertReadEnabled();
    vdiCache::addOsnapPoints(graphics(), coordSystem(), osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform,
                             snapPoints, geomIds, insertionMat);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbVdiEntity::subTransformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    // Joins the frame texts for a comparison before and after the move. The separator keeps
    // different texts apart: 1 and 23 would otherwise join to the same text as 12 and 3.
    auto frameTexts = [this] {
        CString t[9];
        m_object->getCoordSystem(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
        CString all;
        for (const CString& text : t)
            all += text + L";";
        return all;
    };
    const CString before = frameTexts();
    const Acad::ErrorStatus es = m_object->transform(xform);
    // The body itself needs no rebuild for a move, as it is held in local coordinates and the
    // children follow by the same matrix.
    m_coordSystemStale = true;
    // The children keep their place on the body: they move only when the frame did (a mirror, or
    // an origin by formula or variable, leaves it).
    if (frameTexts() != before)
        for (qenDbVdiEntity* child : m_children)
            child->transformBy(xform);
    return es;
}

Acad::ErrorStatus qenDbVdiEntity::subExplode(AcDbVoidPtrArray& entitySet) const
{
    assertReadEnabled();
    const AcArray<AcDbEntity*>& body = graphics();
    for (int i = 0; i < body.length(); ++i) {
        AcDbEntity* copy = vdiCache::worldCopy(body[i], coordSystem());
        if (copy == nullptr)
            continue;
        // The copies stand on their own in the drawing, so they are given this entity's material
        // and colour. The colour replaces the ByBlock of a combined body and also the magenta of a
        // failed combination.
        if (!materialId().isNull())
            copy->setMaterial(materialId());
        copy->setColor(color());
        entitySet.append(copy);
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbVdiEntity::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    // Even this const call can rebuild the body first, since graphics() works on the cache.
    vdiCache::addExtents(extents, graphics(), coordSystem());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbVdiEntity::subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const
{
    assertReadEnabled();
    xMat = coordSystem();
    return Acad::eOk;
}
