/*
 * Creates block references from a drawing file or an existing block, puts them into a space and
 * gives them attributes made from the definitions in their block. The file variants first obtain a
 * block id through blockOfFile, which loads the file only when the working database lacks the
 * block. A reference is built in memory, then added to the drawing, and only after that filled by
 * AttributeEinfuegen. The inserting functions answer the null id when no reference was added; the
 * number of attributes made does not influence their result. AttributeEntfernen erases the
 * attributes of a reference again.
 */
#include "halvik/qenBlockInsert.h"

#include "halvik/qenDwgLoad.h"
#include "halvik/qenEntityUtil.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcDbAttribute.h>
#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGeMatrix3d.h>

#include <memory>

namespace {

AcDbDatabase* working() { return acdbHostApplicationServices()->workingDatabase(); }

// The block of the file's short name in the working database, loaded when it is missing or
// erased; null on any other lookup failure or when loading fails. readable is false when the
// block table cannot be read.
AcDbObjectId blockOfFile(const CString& file)
{
    AcDbDatabase* db = working();
    AcDbBlockTable* table = nullptr;
    if (db == nullptr || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    const CString name = qenDwgLoad::shortBlockName(file);
    AcDbObjectId id;
    // A block already present is used as it is, without reading the file again. Two paths with the
    // same short name therefore share one block.
    const Acad::ErrorStatus es = table->getAt(name.GetString(), id);
    // Closed ahead of the possible load, so that DwgLoad does not run while this function holds
    // the block table open.
    table->close();
    if (es == Acad::eOk)
        return id;
    if (es != Acad::eKeyNotFound && es != Acad::eWasErased)
        return AcDbObjectId::kNull;
    return DwgLoad(file, CString(), true);
}

void setXData(AcDbEntity* entity, const resbuf* xdata)
{
    // Null means that the caller has no extended data to attach, and the entity is left alone.
    if (xdata != nullptr)
        entity->setXData(xdata);
}

AcDbBlockReference* newReference(const AcDbObjectId& block, const AcDbObjectId& layer, const AcGePoint3d& position,
                                 double rotation, const AcGeScale3d& scale, const AcGeVector3d& normal,
                                 const resbuf* xdata)
{
    // The new reference belongs to the caller until it has been added to a database.
    auto* ref = new AcDbBlockReference();
    ref->setBlockTableRecord(block);
    ref->setNormal(normal);
    ref->setLayer(layer);
    ref->setScaleFactors(scale);
    ref->setPosition(position);
    ref->setRotation(rotation);
    ref->setColorIndex(256);
    setXData(ref, xdata);
    return ref;
}

AcDbObjectId layerByName(const CString& name)
{
    AcDbDatabase* db = working();
    AcDbLayerTable* table = nullptr;
    if (db == nullptr || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    // A name that is not found gives the null id; no layer is created here.
    if (table->getAt(name.GetString(), id) != Acad::eOk)
        id.setNull();
    table->close();
    return id;
}

}  // namespace

// Builds the reference at the world origin and then moves it into the plane. The result is not yet
// in a database, so the caller must add it to one or delete it. Null when the file yields no
// block.
AcDbBlockReference* BlockRefErstellen(const CString& file, const CString& layerName, const AcGePlane& plane,
                                      const AcGeScale3d& scale, const resbuf* xdata)
{
    const AcDbObjectId block = blockOfFile(file);
    if (block.isNull())
        return nullptr;
    auto* ref = new AcDbBlockReference();
    ref->setBlockTableRecord(block);
    ref->setLayer(qenLayerUtil::getLayerId(layerName.GetString(), 7));
    ref->setScaleFactors(scale);
    ref->setColorIndex(256);
    setXData(ref, xdata);
    AcGePoint3d origin;
    AcGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    // Maps the world axes onto the plane's u, v and their cross product, and the world origin onto
    // the plane's origin. With u along Y and v along Z, the block's X axis ends up along world Y
    // and its normal along world X.
    ref->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                 AcGeVector3d::kZAxis, origin, u, v, u.crossProduct(v)));
    return ref;
}

AcDbObjectId BlockRefEinfuegen(const CString& file, const CString& layerName, const AcGePlane& plane,
                               const AcGeScale3d& scale, const resbuf* xdata)
{
    AcDbBlockReference* ref = BlockRefErstellen(file, layerName, plane, scale, xdata);
    if (ref == nullptr)
        return AcDbObjectId::kNull;
    const AcDbObjectId id = InsertEntity(ref, 0);
    // Attributes follow the insertion because the id overload opens the reference from the
    // drawing.
    if (!id.isNull())
        AttributeEinfuegen(id);
    return id;
}

AcDbObjectId BlockRefEinfuegen(const CString& file, const CString& layerName, const AcGePoint3d& position,
                               double rotation, const AcGeScale3d& scale, const AcGeVector3d& normal,
                               const resbuf* xdata)
{
    const AcDbObjectId block = blockOfFile(file);
    if (block.isNull())
        return AcDbObjectId::kNull;
    const AcDbObjectId layer = qenLayerUtil::getLayerId(layerName.GetString(), 7);
    // Position, rotation and normal are set directly here, so no plane transformation is needed.
    const AcDbObjectId id = InsertEntity(newReference(block, layer, position, rotation, scale, normal, xdata), 0);
    if (!id.isNull())
        AttributeEinfuegen(id);
    return id;
}

AcDbObjectId qeNtarInsert(const AcDbObjectId& block, const AcDbObjectId& layer, const AcGePoint3d& position,
                          double rotation, const AcGeScale3d& scale, const AcGeVector3d& normal,
                          AcDbBlockTableRecord* space, const resbuf* xdata)
{
    // The space must already be open for write; it stays open, and closing it remains the caller's
    // task.
    if (block.isNull() || space == nullptr)
        return AcDbObjectId::kNull;
    AcDbBlockReference* ref = newReference(block, layer, position, rotation, scale, normal, xdata);
    AcDbObjectId id;
    if (space->appendAcDbEntity(id, ref) != Acad::eOk) {
        // A reference that was not appended has no owner but this function, so it is deleted
        // rather than closed.
        delete ref;
        return AcDbObjectId::kNull;
    }
    // The reference is still open from the append, so the pointer overload is used instead of
    // opening it a second time by id.
    AttributeEinfuegen(ref);
    // The database owns the reference from the append on; it is closed and must not be deleted.
    ref->close();
    return id;
}

AcDbObjectId qeNtarInsert(const AcDbObjectId& block, const AcDbObjectId& layer, const AcGePoint3d& position,
                          double rotation, const AcGeScale3d& scale, const AcGeVector3d& normal,
                          const wchar_t* spaceName, const resbuf* xdata)
{
    AcDbBlockTableRecord* space = GetSpaceRecord(working(), spaceName, AcDb::kForWrite);
    if (space == nullptr)
        return AcDbObjectId::kNull;
    const AcDbObjectId id = qeNtarInsert(block, layer, position, rotation, scale, normal, space, xdata);
    // Balances the opening above and runs whether or not the insertion worked.
    space->close();
    return id;
}

AcDbObjectId qeNtarInsert(const CString& file, const CString& layerName, const AcGePoint3d& position,
                          double rotation, const AcGeScale3d& scale, const AcGeVector3d& normal, int paperSpace,
                          const resbuf* xdata)
{
    return qeNtarInsert(file, layerByName(layerName), position, rotation, scale, normal,
                        paperSpace != 0 ? ACDB_PAPER_SPACE : ACDB_MODEL_SPACE, xdata);
}

AcDbObjectId qeNtarInsert(const CString& file, const AcDbObjectId& layer, const AcGePoint3d& position,
                          double rotation, const AcGeScale3d& scale, const AcGeVector3d& normal,
                          const wchar_t* spaceName, const resbuf* xdata)
{
    // Resolved before the space is opened, so a possible load takes place without the space record
    // held for write.
    const AcDbObjectId block = blockOfFile(file);
    if (block.isNull())
        return AcDbObjectId::kNull;
    return qeNtarInsert(block, layer, position, rotation, scale, normal, spaceName, xdata);
}

// Adds one attribute for each non-constant attribute definition in the reference's block and
// returns how many were appended. The reference stays open for the caller to close. Existing
// attributes are not looked at, so a second call adds another set.
int AttributeEinfuegen(AcDbBlockReference* ref)
{
    if (ref == nullptr)
        return 0;
    // Appending needs write access, but a caller may pass a reference opened for read, as the id
    // overload does.
    if (!ref->isWriteEnabled()) {
        const Acad::ErrorStatus es = ref->upgradeOpen();
        if (es != Acad::eOk && es != Acad::eHadMultipleReaders)
            return 0;
    }
    // Leads from the block's coordinates, in which the definitions are stored, to the place of
    // this reference.
    const AcGeMatrix3d xform = ref->blockTransform();
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, ref->blockTableRecord(), AcDb::kForRead) != Acad::eOk)
        return 0;
    int count = 0;
    AcDbBlockTableRecordIterator* raw = nullptr;
    if (block->newIterator(raw, true, true) == Acad::eOk && raw != nullptr) {
        // The iterator belongs to the caller of newIterator and is deleted at the end of this
        // block.
        std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
        for (; !it->done(); it->step(true, true)) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk)
                continue;
            const auto* def = AcDbAttributeDefinition::cast(entity);
            // A constant definition is displayed through the block itself and needs no attribute.
            // Other entities are skipped as well, and each one opened is closed before going on.
            if (def == nullptr || def->isConstant()) {
                entity->close();
                continue;
            }
            auto* att = new AcDbAttribute();
            att->setPropertiesFrom(def);
            // The definition's justification is kept for a Z normal or for centred text. Otherwise
            // it is reduced to right or left on the baseline: top right becomes base right, and a
            // middle mode becomes base left.
            if (def->normal().isEqualTo(AcGeVector3d::kZAxis) || def->horizontalMode() == AcDb::kTextCenter) {
                att->setHorizontalMode(def->horizontalMode());
                att->setVerticalMode(def->verticalMode());
            } else {
                att->setHorizontalMode(def->horizontalMode() == AcDb::kTextRight ? AcDb::kTextRight : AcDb::kTextLeft);
                att->setVerticalMode(AcDb::kTextBase);
            }
            att->setTextStyle(def->textStyle());
            att->setHeight(def->height());
            att->setRotation(def->rotation());
            att->setWidthFactor(def->widthFactor());
            att->setNormal(def->normal());
            att->setPosition(def->position());
            att->setAlignmentPoint(def->alignmentPoint());
            // The geometry above is still in block coordinates, so it has to be set before this
            // call. When the matrix scales unevenly and is refused, normal and points are carried
            // over one by one.
            if (att->transformBy(xform) == Acad::eCannotScaleNonUniformly) {
                // transformBy changes the object it is called on, so it works on copies and the
                // definition, open for read only, keeps its values.
                att->setNormal(AcGeVector3d(def->normal()).transformBy(xform).normal());
                att->setPosition(AcGePoint3d(def->position()).transformBy(xform));
                att->setAlignmentPoint(AcGePoint3d(def->alignmentPoint()).transformBy(xform));
                // The X factor stands for all directions: a height of 2.5 with factors 2, 1, 1
                // becomes 5.
                att->setHeight(def->height() * ref->scaleFactors().sx);
            }
            att->setTag(def->tagConst());
            // The attribute starts with the definition's own text as its value.
            att->setTextString(def->textStringConst());
            att->setInvisible(def->isInvisible());
            // Last use of def is above; the definition must not be read after this.
            entity->close();
            // Once appended, the attribute belongs to the reference and is only closed; if
            // refused, it is still ours and is deleted.
            if (ref->appendAttribute(att) == Acad::eOk) {
                att->close();
                ++count;
            } else {
                delete att;
            }
        }
    }
    block->close();
    return count;
}

int AttributeEinfuegen(const AcDbObjectId& id)
{
    AcDbBlockReference* ref = nullptr;
    // Read access is enough here, as the pointer overload upgrades it when needed.
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk)
        return 0;
    const int n = AttributeEinfuegen(ref);
    ref->close();
    return n;
}

int AttributeEntfernen(const AcDbObjectId& id)
{
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, id, AcDb::kForWrite) != Acad::eOk)
        return 0;
    std::unique_ptr<AcDbObjectIterator> it(ref->attributeIterator());
    // Remembered for the result: 1 means that the attributes could be walked, even if there were
    // none or some could not be opened.
    const bool hadIterator = it != nullptr;
    for (; it && !it->done(); it->step()) {
        // The smart pointer closes the attribute at the end of each pass. One that cannot be
        // opened for write is left in place and the walk goes on.
        AcDbObjectPointer<AcDbAttribute> att(it->objectId(), AcDb::kForWrite);
        if (att.openStatus() == Acad::eOk)
            att->erase();
    }
    ref->close();
    return hadIterator ? 1 : 0;
}
