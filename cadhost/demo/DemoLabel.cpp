/*
 * Builds a label block and then a label that uses it, tied to a component by object id. The block
 * goes in first because the label is created from the block's id. The first error ends the work
 * and is handed back, while a block already added to the table stays there.
 */
#include "DemoLabel.h"
#include "DemoLayout.h"

#include "corvex/annotation/qenDbLabel.h"
#include "corvex/annotation/qenLabelManager.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbText.h>

namespace demo {

namespace {

Acad::ErrorStatus addLabelBlock(AcDbDatabase* db, AcDbObjectId& blockId)
{
    AcDbBlockTablePointer table(db, AcDb::kForWrite);
    if (table.openStatus() != Acad::eOk)
        return table.openStatus();
    AcDbBlockTableRecordPointer block;
    block.create();
    block->setName(L"DEMO_LABEL");
    if (const Acad::ErrorStatus es = table->add(blockId, block); es != Acad::eOk)
        return es;
    AcDbObjectPointer<AcDbLine> frame;
    frame.create();
    frame->setStartPoint(AcGePoint3d(0.0, -0.5, 0.0));
    frame->setEndPoint(AcGePoint3d(14.0, -0.5, 0.0));
    // Colour 0 is ByBlock: the frame, like the texts below, takes the colour of the entity that
    // shows the block.
    frame->setColorIndex(0);
    if (const Acad::ErrorStatus es = block->appendAcDbEntity(frame); es != Acad::eOk)
        return es;
    int row = 0;
    for (const wchar_t* text : {L"<<TYPE>>", L"<<DN |DN|>>"}) {
        AcDbObjectPointer<AcDbText> line;
        line.create();
        line->setTextString(text);
        line->setHeight(2.0);
        // The rows climb from the base: row 0 stands at y 0 and row 1 at 2.5, which leaves 0.5
        // between texts of height 2.
        line->setPosition(AcGePoint3d(0.0, 2.5 * row++, 0.0));
        line->setColorIndex(0);
        if (const Acad::ErrorStatus es = block->appendAcDbEntity(line); es != Acad::eOk)
            return es;
    }
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus addComponentLabel(AcDbDatabase* db, AcDbBlockTableRecord* space, const AcDbObjectId& component)
{
    AcDbObjectId block;
    if (const Acad::ErrorStatus es = addLabelBlock(db, block); es != Acad::eOk)
        return es;
    qenEntPropsContainer properties;
    properties.color.setColorIndex(1);
    // The keys TYPE and DN are the names used in the block's two text templates, so both places
    // must change together. The annotation offset (0, -272) moves the two points to (90, -256) and
    // (84, -246).
    const AcDbObjectId label = qenLabelManager::createLabelForRealDwg(
        space, L"CRVX_DEMO", qenDbLabel::kShowPointer | qenDbLabel::kFollowComponent, block, component,
        AcGePoint3d(90.0, 16.0, 0.0) + areaOffset(Area::kAnnotation), AcGePoint3d(84.0, 26.0, 0.0) + areaOffset(Area::kAnnotation), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
        {{L"TYPE", L"Ventil"}, {L"DN", L"50"}}, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, 1.0, properties, 0);
    return label.isNull() ? Acad::eCreateFailed : Acad::eOk;
}

}  // namespace demo
