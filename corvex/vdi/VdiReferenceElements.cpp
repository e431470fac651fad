/*
 * Builds elements that reuse other geometry, as anonymous blocks with one block reference as the
 * result. A repetition fills its block with clones of elements already built or with elements it
 * has built itself, then multiplies them step by step. A reference fills a block from another
 * table once and finds it again through creation.referencedBlocks. The creation object carries
 * this shared state: built entities by element number, materials by entity and blocks by table
 * number. Entities stay open from being appended until their final transform, and the block is
 * closed after them.
 */
#include "corvex/vdi/VdiReferenceElements.h"

#include "corvex/vdi/CVdi3805Graphics.h"
#include "corvex/vdi/VdiElementRoutine.h"
#include "corvex/vdi/VdiLog.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbSymbolTable.h>

#include <vector>

namespace {

// A new anonymous block of the database, open for write; null when the block table cannot be
// written.
AcDbBlockTableRecord* newAnonymousBlock(AcDbDatabase* database, AcDbObjectId& id)
{
    AcDbBlockTable* table = nullptr;
    if (database == nullptr || database->getSymbolTable(table, AcDb::kForWrite) != Acad::eOk || table == nullptr)
        return nullptr;
    auto* block = new AcDbBlockTableRecord;
    // The name "*U" asks the database for an anonymous block, which gets its own number when it is
    // added.
    block->setName(L"*U");
    // Once added, the block belongs to the database and has to be closed; before that it is still
    // ours and has to be deleted.
    if (table->add(id, block) != Acad::eOk) {
        delete block;
        table->close();
        return nullptr;
    }
    table->close();
    return block;
}

bool blockIsEmpty(AcDbObjectId blockId)
{
    AcDbBlockTableRecord* block = nullptr;
    // A block that cannot be opened counts as empty, so no reference to it is made.
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk || block == nullptr)
        return true;
    AcDbBlockTableRecordIterator* it = nullptr;
    const bool empty = block->newIterator(it) != Acad::eOk || it == nullptr || it->done();
    delete it;
    block->close();
    return empty;
}

// The newest copy of one listed element, still open for write, with the material that its further
// copies inherit.
struct Repeated {
    AcDbEntity* entity;
    int material;
};

}  // namespace

bool createBausteinWIED(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& contextText,
                        const CString& code, int id, AcDbDatabase* database, Vdi3805GraphicsCreationObj& creation,
                        const AcGeMatrix3d& placement, VdiPrototypeCache* cache)
{
    entity = nullptr;
    const int n = record->getIntAt(14);
    if (n <= 0) {
        writeVdiLog(L"WARNING: 0 Wiederholungen in %s!\r\n", contextText.GetString());
        return false;
    }
    // Field numbers of the repeated elements start at 25 and end at the first empty field. The
    // element's own number is not counted, since the building loop skips it too.
    int listed = 0;
    for (int field = 25; !record->getRawData(field).IsEmpty(); ++field)
        listed += record->getRawIntAt(field) != id;
    // The product is formed in 64 bits, so a large count cannot overflow past the test. 10000
    // repetitions of 10 elements just reach the limit of 100000; with 11 elements they are
    // refused.
    if (n > kMaxVdiRepetitions || static_cast<long long>(n) * listed > kMaxVdiRepeatedEntities) {
        writeVdiLog(L"ERROR %s (id = %5i): %i Wiederholungen von %i Elementen in %s übersteigen die Grenze (%i, "
                    L"insgesamt %i)!\r\n",
                    code.GetString(), id, n, listed, contextText.GetString(), kMaxVdiRepetitions,
                    kMaxVdiRepeatedEntities);
        return false;
    }
    // Stays the identity for a single repetition, where no step is applied and the frame fields
    // are not read.
    AcGeMatrix3d step;
    if (n != 1) {
        const AcGePoint3d origin(record->getDoubleAt(15), record->getDoubleAt(16), record->getDoubleAt(17));
        AcGeVector3d x(record->getDoubleAt(18), record->getDoubleAt(19), record->getDoubleAt(20));
        AcGeVector3d y(record->getDoubleAt(21), record->getDoubleAt(22), record->getDoubleAt(23));
        AcGeVector3d z;
        CVdi3805Graphics::correctCoordSystem(x, y, z, contextText, id);
        // Maps the world frame onto the frame of fields 15 to 23, after the axes have been
        // corrected and Z has been filled in.
        step.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                AcGeVector3d::kZAxis, origin, x, y, z);
    }
    AcDbObjectId blockId;
    AcDbBlockTableRecord* block = newAnonymousBlock(database, blockId);
    if (block == nullptr)
        return true;

    std::vector<Repeated> list;
    const auto append = [&](AcDbEntity* e, int material) {
        AcDbObjectId eid;
        if (block->appendAcDbEntity(eid, e) != Acad::eOk) {
            delete e;
            return;
        }
        // Materials are kept by entity id, so they can be entered only after the append has given
        // the entity one.
        creation.entityMaterials.SetAt(eid.stub(), material);
        list.push_back({e, material});
    };
    // The list ends with the record's fields: past them every field reads 0, which would name an
    // element 0 of the table (or this element, numbered 0) for ever.
    for (int field = 25; !record->getRawData(field).IsEmpty(); ++field) {
        const int d = record->getRawIntAt(field);
        if (d == id)
            continue;
        const Vdi3805TablePtr sibling = record->getSiblingViaIndex(d);
        // A number that names no element ends the list; elements collected before it are still
        // repeated.
        if (!sibling)
            break;
        CString subText;
        subText.Format(L"%s -> Index %i (%s)", contextText.GetString(), d, sibling->getRawStringAt(4).GetString());
        AcDbObjectId own;
        // An element already built is cloned and its recorded material taken over. Otherwise it is
        // built here, and its material comes from field 24.
        if (creation.elementEntities.Lookup(d, own)) {
            AcDbEntity* source = nullptr;
            // The last argument also opens erased entities, so an element whose own entity was
            // removed from the drawing can still serve as a pattern.
            if (acdbOpenObject(source, own, AcDb::kForRead, true) != Acad::eOk || source == nullptr) {
                writeVdiLog(L"ERROR %s (id = %5i): acdbOpenObject(%i) failed\r\n", code.GetString(), id, d);
                continue;
            }
            auto* copy = static_cast<AcDbEntity*>(source->clone());
            source->close();
            int material = 0;
            creation.entityMaterials.Lookup(own.stub(), material);
            if (copy != nullptr)
                append(copy, material);
            continue;
        }
        AcDbEntity* built = nullptr;
        int next = 0;
        if (createGestaltBaustein(built, next, database, sibling, creation, subText, cache) && built != nullptr)
            append(built, sibling->getIntAt(24));
        else
            writeVdiLog(L"ERROR %s (id = %5i): createGestaltBaustein(%s) failed\r\n", code.GetString(), id,
                        subText.GetString());
    }
    if (list.empty()) {
        // Nothing was collected, so the new block is erased again and the entity stays null
        // although the result is true.
        block->erase();
        block->close();
        return true;
    }
    for (int k = 1; k < n; ++k)
        for (Repeated& e : list) {
            // The clone is taken before placement touches the entity, so the steps add up in the
            // local frame. With an offset of 100 in X and n = 3 the copies stand at 0, 100 and
            // 200, and placement then moves each one. Placing first would apply the step in the
            // wrong frame.
            auto* copy = static_cast<AcDbEntity*>(e.entity->clone());
            e.entity->transformBy(placement);
            e.entity->close();
            copy->transformBy(step);
            AcDbObjectId cid;
            if (block->appendAcDbEntity(cid, copy) != Acad::eOk) {
                delete copy;
                e.entity = nullptr;
                continue;
            }
            creation.entityMaterials.SetAt(cid.stub(), e.material);
            e.entity = copy;
        }
    // The last generation has not been placed by the loop above. For n = 1 this is the one place
    // where the elements are placed and closed.
    for (Repeated& e : list)
        if (e.entity != nullptr) {
            e.entity->transformBy(placement);
            e.entity->close();
        }
    block->close();
    entity = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
    return true;
}

bool createBausteinRFER(AcDbEntity*& entity, const Vdi3805TablePtr& record, int tableNumber, const CString& code,
                        int id, const CString& contextText, AcDbDatabase* database, const AcGeMatrix3d& placement,
                        Vdi3805GraphicsCreationObj& creation)
{
    entity = nullptr;
    const int c = record->getIntAt(17);
    if (c == tableNumber) {
        writeVdiLog(L"ERROR %s (id = %5i): self reference!\r\n", code.GetString(), id);
        return false;
    }
    const Vdi3805TablePtr parent = record->getParent();
    const Vdi3805TablePtr referenced = parent ? parent->getSiblingViaIndex(c) : nullptr;
    if (!referenced) {
        writeVdiLog(L"FEHLER: 970er Tabelle von %s nicht gefunden!\r\n", contextText.GetString());
        return false;
    }
    AcDbObjectId blockId;
    if (creation.referencedBlocks.Lookup(c, blockId)) {
        // A table that gave nothing gives no reference the second time either.
        if (blockIsEmpty(blockId))
            return true;
    } else {
        AcDbBlockTableRecord* block = newAnonymousBlock(database, blockId);
        if (block == nullptr)
            return true;
        // The other table numbers its elements on its own, so it gets a fresh creation object;
        // with the current one equal numbers would clash. The detail mode is carried over.
        Vdi3805GraphicsCreationObj nested(creation.detailMode);
        CString nestedText;
        nestedText.Format(L"%s -> 970-%i", contextText.GetString(), c);
        const int filled =
            CVdi3805Graphics::fillBtrFrom970(block, database, referenced, nested, nestedText, false, nullptr);
        // The block is recorded even if nothing was drawn in it. The next reference to the table
        // then finds the empty block and does not build it again.
        creation.referencedBlocks.SetAt(c, blockId);
        block->close();
        if (filled <= 0)
            return true;
    }
    auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
    reference->transformBy(placement);
    entity = reference;
    return true;
}
