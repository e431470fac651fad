/*
 * Draws a valve as a block with two connection ends, places a net component that uses the block,
 * labels it, and adds a connection entity standing on its own. The block has to exist first,
 * because the component takes its body from the block's id. The label in turn needs the
 * component's id, which exists only once the component is in the space. An error at any step ends
 * the work, and what was appended before stays in the drawing.
 */
#include "DemoNetComponent.h"
#include "DemoLayout.h"

#include "DemoLabel.h"

#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/AcDbAnschluss.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGeMatrix3d.h>

namespace demo {

namespace {

constexpr const wchar_t* kValveBlock = L"DEMO_VALVE";

Acad::ErrorStatus appendLine(AcDbBlockTableRecord* block, const AcGePoint3d& from, const AcGePoint3d& to)
{
    AcDbObjectPointer<AcDbLine> line;
    line.create();
    line->setStartPoint(from);
    line->setEndPoint(to);
    // Colour 0 is ByBlock, so the lines take the colour of the component that shows the block.
    line->setColorIndex(0);
    return block->appendAcDbEntity(line);
}

// A connection end of the valve at x (mm) facing along +-X.
Acad::ErrorStatus appendEnd(AcDbBlockTableRecord* block, double x, int swp)
{
    AcDbObjectPointer<AcDbAnschluss> end;
    end.create();
    // X x Y is the normal: -X at the left end, +X at the right one.
    end->setCoords(AcGePoint3d(x, 0.0, 0.0), AcGeVector3d::kYAxis * (x < 0.0 ? -1.0 : 1.0), AcGeVector3d::kZAxis);
    end->setVerbindungsTyp(Flanschverbindung);
    end->setDn(50.0);
    end->setSwpNr(swp);
    end->setBerechnungsTyp(swp == 1 ? L"VL" : L"RL");
    return block->appendAcDbEntity(end);
}

// A bow-tie valve DN 50, 300 mm long, with a stem and wheel, and its two ends; drawn in millimetres
// (the component scales its block by the drawing unit).
Acad::ErrorStatus addValveBlock(AcDbDatabase* db, AcDbObjectId& blockId)
{
    AcDbBlockTablePointer table(db, AcDb::kForWrite);
    if (table.openStatus() != Acad::eOk)
        return table.openStatus();
    AcDbBlockTableRecordPointer block;
    block.create();
    block->setName(kValveBlock);
    if (const Acad::ErrorStatus es = table->add(blockId, block); es != Acad::eOk)
        return es;
    const AcGePoint3d corners[] = {{-150, -100, 0}, {-150, 100, 0}, {150, -100, 0}, {150, 100, 0}};
    // The first four lines trace the bow tie: up the left edge, down the diagonal to the lower
    // right, up the right edge, and down the other diagonal to the start. The fifth is the stem,
    // from the middle up to y 175.
    for (const auto& [from, to] : {std::pair{corners[0], corners[1]}, {corners[1], corners[2]},
                                   {corners[2], corners[3]}, {corners[3], corners[0]},
                                   {AcGePoint3d(0, 0, 0), AcGePoint3d(0, 175, 0)}})
        if (const Acad::ErrorStatus es = appendLine(block, from, to); es != Acad::eOk)
            return es;
    AcDbObjectPointer<AcDbCircle> wheel;
    wheel.create();
    wheel->setCenter(AcGePoint3d(0, 200, 0));
    // The wheel spans y 162.5 to 237.5 about its centre at 200, so the stem's end at 175 lies
    // inside it.
    wheel->setRadius(37.5);
    wheel->setColorIndex(0);
    if (const Acad::ErrorStatus es = block->appendAcDbEntity(wheel); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = appendEnd(block, -150.0, 1); es != Acad::eOk)
        return es;
    return appendEnd(block, 150.0, 2);
}

}  // namespace

Acad::ErrorStatus addNetComponentEntities(AcDbDatabase* db, AcDbBlockTableRecord* space)
{
    AcDbObjectId valve;
    if (const Acad::ErrorStatus es = addValveBlock(db, valve); es != Acad::eOk)
        return es;

    AcDbObjectPointer<qenDbNetComponent> component;
    component.create();
    // At 0.02 units per millimetre the 300 mm valve comes out 6 units long, from x 87 to 93 about
    // its place at 90.
    component->setObjZeinh(kUnit);
    component->setColorIndex(6);
    component->transformBy(AcGeMatrix3d::translation(AcGeVector3d(90.0, 12.0, 0.0) + areaOffset(Area::kAnnotation)));
    // The expected count of 2 matches the two ends put into the valve block. A block with another
    // number of ends is refused here until this number is changed as well.
    if (component->setMainData(valve, {}, {}, {}, {}) != 1 || component->getAnschlussCount(false) != 2)
        return Acad::eInvalidInput;
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(component); es != Acad::eOk)
        return es;
    const AcDbObjectId componentId = component->objectId();
    // The component is still open for write after the append. It is closed here so that the label
    // code, which gets only the id, can open it.
    component.close();
    if (const Acad::ErrorStatus es = addComponentLabel(db, space, componentId); es != Acad::eOk)
        return es;

    AcDbObjectPointer<AcDbAnschluss> marker;
    marker.create();
    marker->setCoords(AcGePoint3d(110.0, 12.0, 0.0) + areaOffset(Area::kAnnotation), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    marker->setVerbindungsTyp(Flanschverbindung);
    marker->setDn(10.0);
    marker->setColorIndex(2);
    return space->appendAcDbEntity(marker);
}

}  // namespace demo
