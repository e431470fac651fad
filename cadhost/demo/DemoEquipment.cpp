/*
 * Places two pieces of inline equipment in a drawing, built from semicolon-separated graphics
 * lines, and checks them after the drawing has been read back. The arrow and fan blocks are made
 * first because the lines refer to blocks by name. Both pieces are described from the origin,
 * moved to their place, recalculated and then appended. The comparison collects the equipment of
 * both databases in the order of their spaces and pairs it by index, so it relies on that order
 * being the same.
 */
#include "DemoEquipment.h"
#include "DemoLayout.h"

#include "dravik/equipment/qenDbVariant.h"

#include "corvex/project/qenIsoManager.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>

#include <memory>
#include <vector>

namespace demo {

namespace {

// The ducts run at Y -20 with the same area offset, so the equipment lies 20 drawing units below
// them.
const AcGeVector3d kPlace(0.0, -40.0, 0.0);
// The fan beside the silencer.
const AcGeVector3d kFanOffset(30.0, 0.0, 0.0);

// A block of one arrow line along its Y axis.
Acad::ErrorStatus addArrowBlock(AcDbDatabase* db, const wchar_t* name)
{
    AcDbBlockTable* table = nullptr;
    if (const Acad::ErrorStatus es = db->getBlockTable(table, AcDb::kForWrite); es != Acad::eOk)
        return es;
    auto* block = new AcDbBlockTableRecord();
    block->setName(name);
    AcDbObjectId id;
    const Acad::ErrorStatus es = table->add(id, block);
    table->close();
    // Until add succeeds the block belongs to this function and must be deleted; afterwards the
    // database owns it and it is just closed.
    if (es != Acad::eOk) {
        delete block;
        return es;
    }
    auto* line = new AcDbLine(AcGePoint3d::kOrigin, AcGePoint3d(0.0, 1.0, 0.0));
    block->appendAcDbEntity(line);
    line->close();
    block->close();
    return Acad::eOk;
}

// An empty list is also the result when the space cannot be opened. The space is held by a plain
// pointer, so it has to be closed by hand before returning.
std::vector<AcDbObjectId> equipmentOf(AcDbDatabase* db)
{
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->currentSpaceId(), AcDb::kForRead) != Acad::eOk)
        return ids;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<qenDbVariant> variant(id, AcDb::kForRead);
        if (variant.openStatus() == Acad::eOk)
            ids.push_back(id);
    }
    space->close();
    return ids;
}

// An empty string stands for a block that cannot be opened or has no name.
CString blockName(const AcDbObjectId& id)
{
    AcDbObjectPointer<AcDbBlockTableRecord> block(id, AcDb::kForRead);
    const ACHAR* name = nullptr;
    if (block.openStatus() != Acad::eOk || block->getName(name) != Acad::eOk || name == nullptr)
        return CString();
    return CString(name);
}

// Goes through the display types and stops at the first difference. Blocks are compared by name
// because their object ids belong to one database and cannot match across two.
bool sameGraphics(qenDbVariant& a, qenDbVariant& b)
{
    for (int type = 1; type <= qenDbVariant::kDispRepTypes; ++type) {
        CBasicDrawElementList *la = nullptr, *lb = nullptr;
        CBasicDrawBuffer *ba = nullptr, *bb = nullptr;
        const bool ha = a.getGraphics(type, la, ba), hb = b.getGraphics(type, lb, bb);
        if (ha != hb || (ha && la->length() != lb->length()))
            return false;
        // ha guards the lists, which may still be null when neither side has graphics of this
        // type; the lengths are known to be equal by now.
        for (int k = 0; ha && k < la->length(); ++k)
            if ((*la)[k]->lineText != (*lb)[k]->lineText)
                return false;
        const AcDbObjectIdArray &ia = *a.getBlockIds(type), &ib = *b.getBlockIds(type);
        if (ia.length() != ib.length())
            return false;
        for (int k = 0; k < ia.length(); ++k)
            if (blockName(ia[k]) != blockName(ib[k]))
                return false;
    }
    return true;
}

}  // namespace

Acad::ErrorStatus addEquipmentEntities(AcDbDatabase* db, AcDbBlockTableRecord* space)
{
    for (const wchar_t* name : {L"Pfeil_Abluft", L"pfeil_zuluft", L"Luefter"})
        if (const Acad::ErrorStatus es = addArrowBlock(db, name); es != Acad::eOk)
            return es;
    auto variant = std::make_unique<qenDbVariant>();
    variant->setObjZeinh(kUnit);
    variant->setBauteilTyp(1103);
    // The length is repeated across the lines: ends at 0 and 1000, a body of 1000 and the arrow at
    // 500, half way. A different length has to be changed in all of them.
    variant->inputGraphics({L"99;Rohrschalldaempfer;SD;Demo;DEMO;4711;12.5;Rohrschalldaempfer DN 250",
                            L"2;;0;0;0;180;0;0;1;;;;;;EXT;2;;250", L"2;;1000;0;0;0;0;0;1;;;;;;EXT;2;;250"},
                           eDispRepNone);
    variant->inputGraphics({L"202;Mantel;0;0;0;0;0;0;8;;;;;;EXT;300;1000"}, eDispRepBody);
    variant->inputGraphics({L"1;Pfeil;500;0;0;0;0;0;3;;;;;;EXT;Pfeil_Abluft;2;200;400;1;0;0"}, eDispRepDirection);
    variant->setAirDirection(1);
    // The ducts' insulation kind, so that the insulation view draws the silencer's insulation.
    variant->setIsoRecordId(qenIsoManager::instance()->findIsoDictRec(L"DEMO_MW", db));
    // Insulation kind and thickness are set before generateIsoEntry is called. On any result but 1
    // the function leaves, and the unique_ptr frees the entity, which is not yet in the drawing.
    variant->setIsoDicke(30.0);
    if (variant->generateIsoEntry() != 1)
        return Acad::eInvalidInput;
    variant->transformBy(AcGeMatrix3d::translation(kPlace + areaOffset(Area::kVentilation)));
    variant->recalcGeometry();
    AcDbObjectId id;
    // The unique_ptr keeps ownership during the append, so a failure deletes the entity. After
    // success the database owns it, hence release and close instead of a delete.
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(id, variant.get()); es != Acad::eOk)
        return es;
    variant.release()->close();

    // A pipe fan DN 250 of 600 mm beside it: its body a symbol pipe with the fan's block, the flow
    // symbol turned to supply air.
    auto fan = std::make_unique<qenDbVariant>();
    fan->setObjZeinh(kUnit);
    fan->setBauteilTyp(1051);
    fan->inputGraphics({L"99;Rohrventilator;RVE;Demo;DEMO;4712;8.0;Rohrventilator DN 250",
                        L"2;;0;0;0;180;0;0;1;;;;;;EXT;2;;250", L"2;;600;0;0;0;0;0;1;;;;;;EXT;2;;250"},
                       eDispRepNone);
    // The symbol body and the arrow both sit half way between the ends at 0 and 600, so at 300.
    fan->inputGraphics({L"203;Symbol;300;0;0;0;0;0;8;;;;;;EXT;250;600;Luefter;3;1;1;1"}, eDispRepBody);
    fan->inputGraphics({L"1;Pfeil;300;0;0;0;0;0;3;;;;;;EXT;Pfeil_Abluft;2;200;400;1;0;0"}, eDispRepDirection);
    fan->setAirDirection(1);
    fan->transformBy(AcGeMatrix3d::translation(kPlace + kFanOffset + areaOffset(Area::kVentilation)));
    fan->recalcGeometry();
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(id, fan.get()); es != Acad::eOk)
        return es;
    fan.release()->close();
    return Acad::eOk;
}

int compareEquipment(AcDbDatabase* saved, AcDbDatabase* read)
{
    const std::vector<AcDbObjectId> a = equipmentOf(saved);
    const std::vector<AcDbObjectId> b = equipmentOf(read);
    if (a.size() != b.size())
        return -1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        AcDbObjectPointer<qenDbVariant> x(a[i], AcDb::kForRead);
        AcDbObjectPointer<qenDbVariant> y(b[i], AcDb::kForRead);
        if (x.openStatus() != Acad::eOk || y.openStatus() != Acad::eOk)
            return -1;
        // Handles are compared because they are stored with the drawing, unlike object ids.
        // symbolDirection is tested on the saved side against the fixed value 1, the direction
        // both pieces were given, so a symbol that was not turned also counts as a difference.
        if (x->objectId().handle() != y->objectId().handle() || x->getBauteilTyp() != y->getBauteilTyp() ||
            x->getName() != y->getName() || x->getAnschlussCount(true) != y->getAnschlussCount(true) ||
            x->getAirDirection() != y->getAirDirection() || x->symbolDirection() != 1 ||
            !sameGraphics(*x.object(), *y.object()))
            return -1;
        // The end counts were found equal above, so e is a valid index on both sides. isEqualTo
        // allows the library's point tolerance.
        for (int e = 0; e < x->getAnschlussCount(true); ++e)
            if (!x->getKanalAnschluss(e)->getPosition().isEqualTo(y->getKanalAnschluss(e)->getPosition()))
                return -1;
    }
    // Two drawings without equipment give 0, not -1.
    return static_cast<int>(a.size());
}

}  // namespace demo
