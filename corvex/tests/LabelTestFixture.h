#pragma once
// A fresh document with the label classes registered and the label reactor installed; helpers
// for label blocks, labels and layout viewports.
#include "ProjectDataFixture.h"

#include "corvex/annotation/qenDbLabel.h"
#include "corvex/annotation/qenLabelCommandReactor.h"
#include "corvex/annotation/qenLabelManager.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbText.h>
#include <acad/AcDbViewport.h>

#include <initializer_list>
#include <memory>

class LabelTest : public ProjectDataTest {
protected:
    void SetUp() override
    {
        qenDbLabel::rxInit();
        qenLabelManager::rxInit();
        acrxBuildClassHierarchy();
        ProjectDataTest::SetUp();
        qenLabelCommandReactor::install();
    }
    void TearDown() override
    {
        qenLabelCommandReactor::remove();
        ProjectDataTest::TearDown();
    }

    // A block of the entities (taken over).
    AcDbObjectId addBlock(const wchar_t* name, std::initializer_list<AcDbEntity*> entities)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord();
        block->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, block), Acad::eOk);
        table->close();
        for (AcDbEntity* entity : entities) {
            EXPECT_EQ(block->appendAcDbEntity(entity), Acad::eOk);
            entity->close();
        }
        block->close();
        return id;
    }

    static AcDbText* text(const wchar_t* content, const AcGePoint3d& at = AcGePoint3d::kOrigin, double height = 1.0)
    {
        return new AcDbText(at, content, AcDbObjectId::kNull, height, 0.0);
    }

    // A label of the block at the position with unit directions and the variables.
    static std::unique_ptr<qenDbLabel> label(const AcDbObjectId& block, const AcGePoint3d& position,
                                             const AcGePoint3d& aim, const qenLabelVariables& variables = {})
    {
        auto l = std::make_unique<qenDbLabel>();
        l->setLabelBlock(block);
        l->setPosition(aim, position, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
        for (const auto& [name, value] : variables)
            l->setVar(name, value);
        return l;
    }

    // A layout viewport of 200 x 100 at the centre, showing the model at the scale.
    AcDbObjectId layoutViewport(double scale, const AcGePoint3d& center = AcGePoint3d(100, 50, 0))
    {
        auto* viewport = new AcDbViewport();
        viewport->setWidth(200.0);
        viewport->setHeight(100.0);
        viewport->setCenterPoint(center);
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* paper = nullptr;
        EXPECT_EQ(table->getAt(ACDB_PAPER_SPACE, paper, AcDb::kForWrite), Acad::eOk);
        table->close();
        AcDbObjectId id;
        EXPECT_EQ(paper->appendAcDbEntity(id, viewport), Acad::eOk);
        EXPECT_EQ(viewport->setCustomScale(scale), Acad::eOk);
        viewport->close();
        paper->close();
        return id;
    }
};
