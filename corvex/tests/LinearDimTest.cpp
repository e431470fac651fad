// The dimension builder: style, view and scale of a model or layout viewport, the text style,
// the arrow blocks of each arrow kind, and the dimensions it makes, stacked by level.
#include "DimensionTestFixture.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSolid.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Adds lookups in the drawing's block and viewport tables to the dimension fixture, so that tests
// can inspect the arrow blocks initParameter leaves in the drawing.
class LinearDimTest : public DimensionTest {
protected:
    bool hasBlock(const wchar_t* name)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        const bool has = table->has(name);
        table->close();
        return has;
    }
    // The entities of a block, open for reading (the caller closes them).
    std::vector<AcDbEntity*> entitiesOf(const AcDbObjectId& blockId)
    {
        // Entities that do not open are left out, so the size counts the ones that did. The block
        // record is closed on return, while the entities stay open until closeAll.
        std::vector<AcDbEntity*> entities;
        AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
        for (const AcDbObjectId& id : block->entityIds()) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, id, AcDb::kForRead) == Acad::eOk)
                entities.push_back(entity);
        }
        return entities;
    }
    static void closeAll(const std::vector<AcDbEntity*>& entities)
    {
        for (AcDbEntity* entity : entities)
            entity->close();
    }
    AcDbObjectId activeViewportRecord()
    {
        AcDbViewportTable* table = nullptr;
        EXPECT_EQ(db->getViewportTable(table, AcDb::kForRead), Acad::eOk);
        AcDbObjectId active;
        // The model-space viewport configuration in use is stored under the reserved name *Active.
        EXPECT_EQ(table->getAt(L"*Active", active), Acad::eOk);
        table->close();
        return active;
    }
};

}  // namespace

// The variables and the viewport record are prepared first, because initParameter takes the scale,
// the view and the arrow line weight from them.
TEST_F(LinearDimTest, ModelViewGivesTheDrawingScaleAndTickBlocks)
{
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"MASSSTAB", 50.0, eVarSaveDwg), 0);
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"ZEICHNUNGSEINHEIT", 1.0, eVarSaveDwg), 0);
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"LST_BEMASSUNG", 30, eVarSaveDwg), 0);
    const AcDbObjectId active = activeViewportRecord();
    {
        AcDbObjectPointer<AcDbViewportTableRecord> record(active, AcDb::kForWrite);
        record->setViewTwist(kPi / 2);
        record->setTarget(AcGePoint3d(0, 0, 7));
        record->setBackClipEnabled(true);
        record->setBackClipDistance(-40.0);
    }
    LinearDim builder;
    ASSERT_EQ(builder.initParameter(active), 1);
    // The built-in building-services style: text 2.5, ticks.
    EXPECT_DOUBLE_EQ(builder.scaleFactor(), 50.0);
    // The text height is the paper height times the scale, 2.5 * 50 = 125, and the line spacing is
    // three text heights, 3 * 125 = 375.
    EXPECT_DOUBLE_EQ(builder.textHeight(), 125.0);
    EXPECT_DOUBLE_EQ(builder.lineSpacing(), 375.0);
    EXPECT_TRUE(builder.paperViewportId().isNull());
    // A view twisted by +90 degrees turns the axis the other way in world coordinates: (0, 1)
    // turned by -90 degrees is (1, 0).
    EXPECT_TRUE(builder.horizontalAxis().isEqualTo(AcGeVector3d::kXAxis)) << "Y turned by the twist";
    EXPECT_TRUE(builder.viewPlane().pointOnPlane().isEqualTo(AcGePoint3d(0, 0, 7)));
    EXPECT_TRUE(builder.backClipOn());
    EXPECT_FALSE(builder.frontClipOn());
    EXPECT_DOUBLE_EQ(builder.backClipDistance(), -40.0);
    EXPECT_DOUBLE_EQ(builder.widthFactor(), 0.8);
    EXPECT_EQ(builder.textStyleId(), m_textStyle);

    EXPECT_FALSE(builder.isDirectional());
    EXPECT_TRUE(hasBlock(L"QENBEM_STRICH8"));
    EXPECT_TRUE(hasBlock(L"QENBEM_STRICH8_L"));
    EXPECT_FALSE(hasBlock(L"QENBEM_STRICH8_R"));
    // Without a direction one block serves left, right and middle, which is why no right-hand
    // block was made.
    EXPECT_EQ(builder.rightArrowId(), builder.leftArrowId());
    EXPECT_EQ(builder.middleArrowId(), builder.leftArrowId());
    const std::vector<AcDbEntity*> left = entitiesOf(builder.leftArrowId());
    ASSERT_EQ(left.size(), 1u);
    const auto* mirrored = AcDbBlockReference::cast(left[0]);
    ASSERT_NE(mirrored, nullptr);
    // The left block draws nothing itself: it holds a single insertion, flipped by the x scale of
    // -1.
    EXPECT_DOUBLE_EQ(mirrored->scaleFactors().sx, -1.0);
    EXPECT_STREQ(mirrored->layer(), L"0");
    // Colour 0 is ByBlock; together with layer 0 it lets the arrow take its colour and layer from
    // the place where it is inserted.
    EXPECT_EQ(mirrored->colorIndex(), 0);
    // LST_BEMASSUNG was set to 30, which is 0.30 mm in the hundredths used by the line weight
    // values.
    EXPECT_EQ(mirrored->lineWeight(), AcDb::kLnWt030);
    closeAll(left);
}

TEST_F(LinearDimTest, ArrowKindTwoMakesDirectionalBlocksOnce)
{
    currentStyle(L"Pfeile", 1, 5.0, 0, CQenBemDictRecord::kArrow);
    LinearDim builder;
    ASSERT_EQ(builder.initParameter(AcDbObjectId::kNull), 1);
    EXPECT_TRUE(builder.isDirectional());
    for (const wchar_t* name : {L"QENBEM_PFEIL8", L"QENBEM_PFEIL8_L", L"QENBEM_PFEIL8_R", L"QENBEM_PFEIL8_M"})
        EXPECT_TRUE(hasBlock(name));
    EXPECT_NE(builder.rightArrowId(), builder.leftArrowId());
    EXPECT_EQ(entitiesOf(builder.middleArrowId()).size(), 2u);
    closeAll(entitiesOf(builder.middleArrowId()));

    AcDbObjectId base;
    {
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        table->getAt(L"QENBEM_PFEIL8", base);
        table->close();
    }
    const std::vector<AcDbEntity*> shape = entitiesOf(base);
    ASSERT_EQ(shape.size(), 1u);
    const auto* solid = AcDbSolid::cast(shape[0]);
    ASSERT_NE(solid, nullptr);
    AcGePoint3d corner;
    solid->getPointAt(1, corner);
    // Points 1 and 3 share x = -1 and lie at y = -0.16665 and +0.16665, so the arrow is 0.3333
    // wide at that end.
    EXPECT_TRUE(corner.isEqualTo(AcGePoint3d(-1, -0.16665, 0)));
    solid->getPointAt(3, corner);
    EXPECT_TRUE(corner.isEqualTo(AcGePoint3d(-1, 0.16665, 0)));
    closeAll(shape);

    // A second builder must find the blocks already in the drawing; newly made ones would have
    // other ids.
    LinearDim again;
    ASSERT_EQ(again.initParameter(AcDbObjectId::kNull), 1);
    EXPECT_EQ(again.leftArrowId(), builder.leftArrowId());
    EXPECT_EQ(again.middleArrowId(), builder.middleArrowId());
}

TEST_F(LinearDimTest, LayoutViewportGivesItsScaleViewAndClipping)
{
    const AcDbObjectId viewport = layoutViewport(0.02);
    {
        AcDbObjectPointer<AcDbViewport> v(viewport, AcDb::kForWrite);
        v->setFrontClipOn();
        v->setFrontClipDistance(12.0);
    }
    LinearDim builder;
    ASSERT_EQ(builder.initParameter(viewport), 1);
    // The viewport scale is inverted, 1 / 0.02 = 50. Since 0.02 has no exact binary form, the
    // comparison allows a tolerance.
    EXPECT_NEAR(builder.scaleFactor(), 50.0, 1e-9);
    EXPECT_EQ(builder.paperViewportId(), viewport);
    EXPECT_TRUE(builder.frontClipOn());
    EXPECT_DOUBLE_EQ(builder.frontClipDistance(), 12.0);
    EXPECT_TRUE(builder.horizontalAxis().isEqualTo(AcGeVector3d::kYAxis));
}

TEST_F(LinearDimTest, WithoutCurrentStyleOrTextStyleNothingIsMade)
{
    // No text style name: the style cannot be made.
    ASSERT_TRUE(GetQeNtarVarsPtr()->set(L"BEMSTILNAME", CString(), eVarSaveDwg));
    // One builder is used throughout, so a refused initParameter must not keep a later call from
    // succeeding.
    LinearDim builder;
    EXPECT_EQ(builder.initParameter(AcDbObjectId::kNull), 0);
    CQenAlignedDim aligned{AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), AcGeVector3d(0, 1, 0)};
    EXPECT_TRUE(LinearDim::FromAlignedDim(&aligned, AcDbObjectId::kNull, AcDbObjectId::kNull, 0, 0, 1).isNull());

    ASSERT_TRUE(GetQeNtarVarsPtr()->set(L"BEMSTILNAME", CString(L"Neu"), eVarSaveDwg));
    ASSERT_EQ(builder.initParameter(AcDbObjectId::kNull), 1);
    AcDbObjectPointer<AcDbTextStyleTableRecord> made(builder.textStyleId(), AcDb::kForRead);
    ASSERT_EQ(made.openStatus(), Acad::eOk);
    EXPECT_STREQ(made->fileName(), L"qenRomans.shx");
    // Closed early so that the text style is not still held open during the calls that follow.
    made.close();

    CQenBemDict styles;
    {
        // Clearing the flag on the current record leaves the drawing without a current style. The
        // record must be closed again before the builder looks for one.
        CQenBemDictRecord* current = styles.getAktuell(AcDb::kForWrite);
        ASSERT_NE(current, nullptr);
        current->setAktuell(false);
        current->close();
    }
    // The text style exists by now, so this 0 comes from the missing current style alone.
    EXPECT_EQ(builder.initParameter(AcDbObjectId::kNull), 0);
    EXPECT_TRUE(LinearDim::FromAlignedDim(&aligned, AcDbObjectId::kNull, AcDbObjectId::kNull, 0, 0, 1).isNull());
}

TEST_F(LinearDimTest, StackedLevelsLieThreeTextHeightsApart)
{
    currentStyle(L"Arch", 1, 5.0, 0, CQenBemDictRecord::kTick);
    CQenAlignedDim aligned{AcGePoint3d(0, 0, 0), AcGePoint3d(2345, 0, 0), AcGeVector3d(0, 1, 0)};
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        const AcDbObjectId id = LinearDim::FromAlignedDim(&aligned, AcDbObjectId::kNull, AcDbObjectId::kNull, level, 0, 1);
        AcDbObjectPointer<qenDbBemassung> d(id, AcDb::kForRead);
        ASSERT_EQ(d.openStatus(), Acad::eOk);
        EXPECT_EQ(d->ownerId(), db->currentSpaceId());
        // Stacking adds three text heights of 2.5 per level along the vector (0, 1, 0), so y is 0,
        // 7.5 and 15 for levels 0, 1 and 2.
        EXPECT_TRUE(d->startPoint().isEqualTo(AcGePoint3d(0, 3 * 2.5 * level, 0)));
        EXPECT_TRUE(d->endPoint().isEqualTo(AcGePoint3d(2345, 3 * 2.5 * level, 0)));
        // The measured point stays where it was given, whatever the level; the dimension line is
        // what moves.
        EXPECT_TRUE(d->firstPoint().isEqualTo(aligned.firstPoint));
        EXPECT_TRUE(d->normal().isEqualTo(AcGeVector3d::kZAxis));
        EXPECT_FALSE(d->isViewportDependent());
        CString main, second;
        d->getTexts(main, second);
        // The length 2345 appears as 2.34 with its last digit, 5, set between the codes %%188 and
        // %%189.
        EXPECT_STREQ(main, L"2.34%%1885%%189") << "an empty description keeps the measured length";
    }
    // A description that is not empty takes the place of the measured length.
    aligned.text = L"Achse A";
    AcDbObjectPointer<qenDbBemassung> named(
        LinearDim::FromAlignedDim(&aligned, AcDbObjectId::kNull, AcDbObjectId::kNull, 0, 0, 1), AcDb::kForRead);
    CString main, second;
    named->getTexts(main, second);
    EXPECT_STREQ(main, L"Achse A");
}
