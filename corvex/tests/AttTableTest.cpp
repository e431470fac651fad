// Attribute tables in the drawing: layout and formatting, scale and placement, the stored list
// settings and the rebuild of a table from them.
#include "AttListTestFixture.h"

#include "corvex/attributes/qenCadAttTable.h"
#include "corvex/framework/CorvexDbData.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbTable.h>
#include <acad/AcDbTableStyle.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <memory>
#include <utility>

namespace {

// Adds the legend component, whose layer the tables are put on, and helpers for parts with a
// length, for the drawing's scale and for counting what a space holds.
class AttTableTest : public AttListTest {
protected:
    void SetUp() override
    {
        AttListTest::SetUp();
        // A fatal failure in the base leaves only that function, so it has to be asked for here
        // before the managers are used.
        if (HasFatalFailure())
            return;
        legend = row(qenKomponentenManager::instance(), L"@LEGENDE", L"LEGE", L"Legende");
    }

    // A line with the text "QEN_G" and the length "QEN_L" in millimetres.
    AcDbObjectId part(const wchar_t* group, const wchar_t* length)
    {
        const AcDbObjectId id = lineOn(L"LU_ROHR_VL");
        const CString g = CString(L"QEN_G:") + group + L":1000001:::0::::0";
        // The unit 1004 is the millimetre: a length of 2500 shows in a table as "2500 mm".
        const CString l = CString(L"QEN_L:") + length + L":1004:::0::::0";
        storeTree(id, L"FmAttribs", {g.GetString(), l.GetString()});
        return id;
    }

    // A list over the objects, type "AcDbLine" checked, columns "QEN_G" and "QEN_L".
    static void showParts(qenCadAttList& list, const AcArray<AcDbObjectId>& objects)
    {
        list.setFullIdArray(objects, 0);
        list.setCheckedTypeKeys({L"AcDbLine"});
        // The order of the names is the order of the columns: "QEN_G" is column 0 and "QEN_L"
        // column 1.
        list.setCheckedParamNames({L"QEN_G", L"QEN_L"});
    }

    // A table in the model is scaled by the product of both values, so setScale(2.0, 50.0) gives
    // 100. The drawing unit goes through CorvexDbData, the scale into a variable of the drawing.
    static void setScale(double drawingUnit, double scale)
    {
        CorvexDbData::instance()->setZeinh(drawingUnit);
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"MASSSTAB", scale, eVarSaveDwg), 0);
    }

    int entitiesIn(const wchar_t* spaceName)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(table->getAt(spaceName, space, AcDb::kForRead), Acad::eOk);
        table->close();
        int count = 0;
        // Erased entities are left out, so a table that was made and taken back again counts as 0.
        for (const AcDbObjectId& id : space->entityIds())
            count += id.isErased() ? 0 : 1;
        space->close();
        return count;
    }

    AcDbObjectId legend;
};

using Table = AcDbObjectPointer<AcDbTable>;

TEST_F(AttTableTest, ListWithoutRowsGivesTitleAndHeaderOnly)
{
    qenCadAttList list(qenCadAttList::eListMode);
    showParts(list, ids({}));
    // The third argument chooses paper space. The null id at the end stands for the style
    // "Standard", whose values the widths below follow.
    const AcDbObjectId id = qenCadAttTable::create(list, AcGePoint3d(0, 0, 0), true, L"Teile", AcDbObjectId::kNull);
    ASSERT_FALSE(id.isNull());
    Table table(id, AcDb::kForRead);
    ASSERT_EQ(table.openStatus(), Acad::eOk);
    // Row 0 is the title and row 1 the header. Data would begin in row 2.
    EXPECT_EQ(table->numRows(), 2u);
    EXPECT_EQ(table->numColumns(), 2u);
    EXPECT_STREQ(table->textStringConst(0, 0), L"Teile");
    EXPECT_STREQ(table->textStringConst(1, 0), L"QEN_G");
    EXPECT_STREQ(table->textStringConst(1, 1), L"QEN_L");
    // The style's margins, each column as wide as its header (5 characters of 4.5) and them.
    EXPECT_DOUBLE_EQ(table->margin(1, 0, AcDb::kCellMarginLeft), 1.5);
    // "QEN_G" has 5 characters, which gives 22.5, and with a margin of 1.5 on both sides 25.5.
    EXPECT_DOUBLE_EQ(table->columnWidth(0), 5 * 4.5 + 3.0);
    // The header is centred even over the length column, whose values are aligned right.
    EXPECT_EQ(table->alignment(1, 1), AcDb::kTopCenter);
}

// Widths are measured in the header rows' style and take the left margin twice; every cell
// written gets the left and top margins of cell (2, 0).
TEST_F(AttTableTest, ColumnsAreAsWideAsTheirHeaderInTheHeaderStyle)
{
    {
        AcDbDictionary* styles = nullptr;
        ASSERT_EQ(db->getTableStyleDictionary(styles, AcDb::kForRead), Acad::eOk);
        AcDbObjectId standardId;
        ASSERT_EQ(styles->getAt(L"Standard", standardId), Acad::eOk);
        styles->close();
        // Closes at the end of the block, so the style is no longer open for writing when create
        // needs it.
        AcDbObjectPointer<AcDbTableStyle> style(standardId, AcDb::kForWrite);
        ASSERT_EQ(style.openStatus(), Acad::eOk);
        ASSERT_EQ(style->setTextHeight(3.0, AcDb::kHeaderRow), Acad::eOk);
        // Far from the header's 3.0 on purpose: measured with this height a column would come out
        // as 5 * 8 + 4 = 44 and not as 19.
        ASSERT_EQ(style->setTextHeight(8.0, AcDb::kDataRow | AcDb::kTitleRow), Acad::eOk);
        ASSERT_EQ(style->setHorzCellMargin(2.0), Acad::eOk);
        ASSERT_EQ(style->setVertCellMargin(0.5), Acad::eOk);
    }
    const AcDbObjectId a = part(L"Zuluft", L"2500");
    qenCadAttList list(qenCadAttList::eListMode);
    showParts(list, ids({a}));
    const AcDbObjectId id = qenCadAttTable::create(list, AcGePoint3d(0, 0, 0), true, L"Teile", AcDbObjectId::kNull);
    ASSERT_FALSE(id.isNull());
    Table table(id, AcDb::kForRead);
    ASSERT_EQ(table.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(table->columnWidth(0), 5 * 3.0 + 2 * 2.0);
    EXPECT_DOUBLE_EQ(table->columnWidth(1), 5 * 3.0 + 2 * 2.0);
    // The cells stand for title, header and data rows. The margins come from a single cell, so
    // they must agree in all of them.
    for (const auto& [r, c] : {std::pair{0, 0}, {1, 1}, {2, 0}, {2, 1}}) {
        EXPECT_DOUBLE_EQ(table->margin(r, c, AcDb::kCellMarginLeft), 2.0) << r << c;
        EXPECT_DOUBLE_EQ(table->margin(r, c, AcDb::kCellMarginTop), 0.5) << r << c;
    }
}

TEST_F(AttTableTest, NumbersShowTheirUnitTopRightAndTextsTopCentre)
{
    const AcDbObjectId a = part(L"Zuluft", L"2500"), b = part(L"Abluft", L"800");
    // A description holds a short and a long text with '|' between them. The table takes the long
    // one as its header, and "QEN_L" has none.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"LOIN_Settings",
                                           CString(L"LOIN_Settings {\n    ParamDescs {\n"
                                                   L"        QEN_G=Gruppe|Gruppe des Teils\n    }\n}\n"),
                                           eVarSaveDwg),
              0);
    // The manager keeps the settings in memory, so storing the variable is not enough. They must
    // be read before the table asks for its headers.
    ASSERT_TRUE(qenCadLOINMan::instance().deserialiseLOINSettingsFromCurDb());
    qenCadAttList list(qenCadAttList::eListMode);
    showParts(list, ids({a, b}));
    // True sorts upwards, so Abluft comes to row 2 and Zuluft to row 3, against the order of the
    // ids.
    list.setSorters({{L"QEN_G", true}});
    const AcDbObjectId id = qenCadAttTable::create(list, AcGePoint3d(0, 0, 0), true, L"Teile", AcDbObjectId::kNull);
    ASSERT_FALSE(id.isNull());
    Table table(id, AcDb::kForRead);
    ASSERT_EQ(table.openStatus(), Acad::eOk);
    ASSERT_EQ(table->numRows(), 4u);
    // The header is the long description, the key without one.
    EXPECT_STREQ(table->textStringConst(1, 0), L"Gruppe des Teils");
    EXPECT_STREQ(table->textStringConst(1, 1), L"QEN_L");
    // "Gruppe des Teils" has 16 characters: 16 * 4.5 + 3 = 75. The width follows the text shown
    // and not the key.
    EXPECT_DOUBLE_EQ(table->columnWidth(0), 16 * 4.5 + 3.0);
    EXPECT_STREQ(table->textStringConst(2, 0), L"Abluft");
    EXPECT_STREQ(table->textStringConst(3, 1), L"2500 mm");
    EXPECT_STREQ(table->textStringConst(2, 1), L"800 mm");
    EXPECT_EQ(table->alignment(2, 0), AcDb::kTopCenter);
    EXPECT_EQ(table->alignment(2, 1), AcDb::kTopRight);
    EXPECT_DOUBLE_EQ(table->margin(3, 1, AcDb::kCellMarginTop), 1.5);
}

// Without a unit or with the text unit a value is centred; any other unit aligns it right.
TEST_F(AttTableTest, DataCellsAlignByTheirUnit)
{
    const AcDbObjectId a = lineOn(L"LU_ROHR_VL");
    storeTree(a, L"FmAttribs",
              {L"QEN_N:ohne:0:::0::::0", L"QEN_G:Zuluft:1000001:::0::::0", L"QEN_L:2500:1004:::0::::0"});
    qenCadAttList list(qenCadAttList::eListMode);
    list.setFullIdArray(ids({a}), 0);
    list.setCheckedTypeKeys({L"AcDbLine"});
    // One column for each kind of unit: 0 for none, 1000001 for text and 1004 for millimetres.
    list.setCheckedParamNames({L"QEN_N", L"QEN_G", L"QEN_L"});
    const AcDbObjectId id = qenCadAttTable::create(list, AcGePoint3d(0, 0, 0), true, L"Teile", AcDbObjectId::kNull);
    ASSERT_FALSE(id.isNull());
    Table table(id, AcDb::kForRead);
    ASSERT_EQ(table.openStatus(), Acad::eOk);
    ASSERT_EQ(table->numColumns(), 3u);
    EXPECT_STREQ(table->textStringConst(2, 0), L"ohne");
    EXPECT_EQ(table->alignment(2, 0), AcDb::kTopCenter);
    EXPECT_EQ(table->alignment(2, 1), AcDb::kTopCenter);
    EXPECT_EQ(table->alignment(2, 2), AcDb::kTopRight);
}

// The count column of a grouped list shows each group's count, right-aligned as a number.
TEST_F(AttTableTest, GroupedRowsShowTheirCounts)
{
    const AcDbObjectId a = part(L"Zuluft", L"2500"), b = part(L"Zuluft", L"2500"), c = part(L"Abluft", L"800");
    qenCadAttList list(qenCadAttList::eListMode);
    showParts(list, ids({a, b, c}));
    // Grouping by "QEN_G" puts a count column in front, which moves the other columns one to the
    // right.
    list.setGroupers({L"QEN_G"});
    // False sorts downwards, so the two Zuluft parts come first as one row with the count 2, then
    // Abluft with 1.
    list.setSorters({{L"QEN_G", false}});
    const AcDbObjectId id = qenCadAttTable::create(list, AcGePoint3d(0, 0, 0), true, L"Teile", AcDbObjectId::kNull);
    Table table(id, AcDb::kForRead);
    ASSERT_EQ(table.openStatus(), Acad::eOk);
    // Title, header and one row for each of the two groups. Without grouping the three parts would
    // make five.
    ASSERT_EQ(table->numRows(), 4u);
    ASSERT_EQ(table->numColumns(), 3u);
    EXPECT_STREQ(table->textStringConst(1, 0), L"QEN_CNT_GROUPED_ELEMENTS");
    EXPECT_STREQ(table->textStringConst(2, 0), L"2");
    EXPECT_STREQ(table->textStringConst(3, 0), L"1");
    EXPECT_STREQ(table->textStringConst(2, 1), L"Zuluft");
    EXPECT_EQ(table->alignment(2, 0), AcDb::kTopRight);
}

TEST_F(AttTableTest, PaperSpaceIsNotScaledTheModelByDrawingUnitTimesScale)
{
    // The drawing unit 2 and the scale 50 give the factor 100 that the model table is checked
    // against.
    setScale(2.0, 50.0);
    const AcDbObjectId a = part(L"Zuluft", L"2500");
    qenCadAttList list(qenCadAttList::eListMode);
    showParts(list, ids({a}));
    const AcGePoint3d at(100, 200, 0);

    const AcDbObjectId paper = qenCadAttTable::create(list, at, true, L"Teile", AcDbObjectId::kNull);
    const AcDbObjectId model = qenCadAttTable::create(list, at, false, L"Teile", AcDbObjectId::kNull);
    ASSERT_FALSE(paper.isNull());
    ASSERT_FALSE(model.isNull());
    Table p(paper, AcDb::kForRead), m(model, AcDb::kForRead);
    ASSERT_EQ(p.openStatus(), Acad::eOk);
    ASSERT_EQ(m.openStatus(), Acad::eOk);
    EXPECT_EQ(p->ownerId(), CorvexDbData::instance()->paperSpaceId());
    EXPECT_EQ(m->ownerId(), CorvexDbData::instance()->modelSpaceId());
    EXPECT_EQ(p->position(), at);
    // The insertion point is taken as given. Only the table grows by the factor, not its place in
    // the drawing.
    EXPECT_EQ(m->position(), at);
    // Paper space is drawn at its real size, so the factor of the drawing is left out there.
    EXPECT_DOUBLE_EQ(p->scale(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(m->scale(0, 0), 100.0);
    // The text height 4.5 of the style, times 100.
    EXPECT_DOUBLE_EQ(m->textHeight(2, 0), 450.0);
    EXPECT_DOUBLE_EQ(m->columnWidth(0), 100.0 * p->columnWidth(0));
    EXPECT_DOUBLE_EQ(m->height(), 100.0 * p->height());
    // Both on the layer of the legend component.
    const AcDbObjectId layer = qenFrameworkManager::getLayerIdFor(qenCadAttTable::kLegendComponent, db);
    ASSERT_FALSE(layer.isNull());
    EXPECT_EQ(p->layerId(), layer);
    EXPECT_EQ(m->layerId(), layer);
}

TEST_F(AttTableTest, SettingsAreStoredAsATreeOnTheTable)
{
    const AcDbObjectId a = part(L"Zuluft", L"2500");
    qenCadAttList list(qenCadAttList::eListMode);
    showParts(list, ids({a}));
    list.setGroupers({L"QEN_G"});
    // Values outside ASCII survive the stored text.
    list.setFilters({{L"QEN_G", {L"Zuluft", L"Außenluft Ω"}}});
    const AcDbObjectId id = qenCadAttTable::create(list, AcGePoint3d(0, 0, 0), true, L"T", AcDbObjectId::kNull);
    ASSERT_FALSE(id.isNull());
    const CString stored = storedTree(id, qenCadAttTable::kSettingsVar);
    // ReadFromString hands over a tree of its own, which the pointer deletes at the end of the
    // test.
    std::unique_ptr<CNode> root(TreeItems::ReadFromString(stored));
    ASSERT_TRUE(root);
    // A fresh list, so the settings compared below can only have come from the stored tree.
    qenCadAttList read(qenCadAttList::eListMode);
    ASSERT_TRUE(read.readSettingsFromNode(root.get()));
    EXPECT_EQ(read.getCheckedTypeKeys(), list.getCheckedTypeKeys());
    EXPECT_EQ(read.getCheckedParamNames(), list.getCheckedParamNames());
    EXPECT_EQ(read.getGroupers(), list.getGroupers());
    EXPECT_EQ(read.getFilters(), list.getFilters());
}

// A table made in the model at a scale of 100, then formatted by hand: refreshing it for more
// objects keeps all of it under a new id.
TEST_F(AttTableTest, RefreshKeepsTitlePositionSpaceStyleWidthsAndFormat)
{
    setScale(2.0, 50.0);
    const AcDbObjectId a = part(L"Zuluft", L"2500"), b = part(L"Abluft", L"800");
    qenCadAttList list(qenCadAttList::eListMode);
    showParts(list, ids({a}));
    const AcGePoint3d at(5, 7, 0);
    const AcDbObjectId first = qenCadAttTable::create(list, at, false, L"Teile", AcDbObjectId::kNull);
    ASSERT_FALSE(first.isNull());

    AcDbDictionary* styles = nullptr;
    // A second style under a name of its own. It shows that a refresh takes the style from the old
    // table and does not go back to "Standard".
    ASSERT_EQ(db->getTableStyleDictionary(styles, AcDb::kForWrite), Acad::eOk);
    auto* other = new AcDbTableStyle();
    other->setName(L"Eigen");
    AcDbObjectId otherId;
    ASSERT_EQ(styles->setAt(L"Eigen", other, otherId), Acad::eOk);
    other->close();
    styles->close();
    AcCmColor red, blue;
    red.setColorIndex(1);
    blue.setColorIndex(5);
    {
        Table table(first, AcDb::kForWrite);
        ASSERT_EQ(table.openStatus(), Acad::eOk);
        table->setTableStyle(otherId);
        // In the table's own units, with the factor 100 already in them. A refresh must not
        // multiply it again.
        table->setColumnWidth(1, 4000.0);
        // Row 2 is the first data row. The format given to its cells is what all data rows have
        // after a refresh.
        table->setAlignment(2, 0, AcDb::kMiddleLeft);
        table->setContentColor(2, 1, red);
        table->setGridColor(1, 0, AcDb::kBottomMask, blue);
        table->setGridLineWeight(2, 1, AcDb::kRightMask, AcDb::kLnWt050);
        table->setGridLinetype(1, 1, AcDb::kTopMask, db->continuousLinetype());
        table->setAlignment(1, 0, AcDb::kBottomLeft);
        table->setContentColor(1, 1, blue);
        // Set on cell (2, 0) only, the cell whose margins the other cells take over when the table
        // is made again.
        table->setMargin(2, 0, AcDb::kCellMarginLeft, 400.0);
        table->setMargin(2, 0, AcDb::kCellMarginTop, 250.0);
        table->setColorIndex(3);
    }
    // Read back once the changes are closed, so the new table is compared with what the old one
    // really had, including the width that create worked out for column 0.
    double widths[2] = {};
    {
        Table table(first, AcDb::kForRead);
        widths[0] = table->columnWidth(0);
        widths[1] = table->columnWidth(1);
    }
    // The old table's content scale counts, not the drawing's scale of now.
    setScale(1.0, 1.0);

    // The list is not passed in. Columns and checked types come from the settings stored on the
    // table, the rows from the objects given here.
    const AcDbObjectId second = qenCadAttTable::refresh(first, ids({a, b}));
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(second, first);
    EXPECT_TRUE(first.isErased());
    Table table(second, AcDb::kForRead);
    ASSERT_EQ(table.openStatus(), Acad::eOk);
    EXPECT_EQ(table->numRows(), 4u);
    EXPECT_STREQ(table->textStringConst(0, 0), L"Teile");
    EXPECT_EQ(table->position(), at);
    EXPECT_EQ(table->ownerId(), CorvexDbData::instance()->modelSpaceId());
    EXPECT_EQ(table->tableStyle(), otherId);
    EXPECT_EQ(table->colorIndex(), 3);
    // The drawing's factor is now 1 * 1 = 1. The value 100 can only come from the old table.
    EXPECT_DOUBLE_EQ(table->scale(0, 0), 100.0);
    EXPECT_NEAR(table->columnWidth(0), widths[0], 1e-9);
    EXPECT_NEAR(table->columnWidth(1), widths[1], 1e-9);
    // The margins set on one data cell reach the title and the header as well.
    for (const auto& [r, c] : {std::pair{0, 0}, {1, 1}, {3, 0}, {3, 1}}) {
        EXPECT_NEAR(table->margin(r, c, AcDb::kCellMarginLeft), 400.0, 1e-9) << r << c;
        EXPECT_NEAR(table->margin(r, c, AcDb::kCellMarginTop), 250.0, 1e-9) << r << c;
    }
    // The header keeps its format column by column: (1, 0) was aligned by hand, while (1, 1) still
    // has the usual centring.
    EXPECT_EQ(table->alignment(1, 0), AcDb::kBottomLeft);
    EXPECT_EQ(table->alignment(1, 1), AcDb::kTopCenter);
    EXPECT_EQ(table->contentColor(1, 1).colorIndex(), 5);
    // Row 3 did not exist in the old table. It has the same alignment, colour and line weight as
    // row 2.
    for (int r : {2, 3}) {
        EXPECT_EQ(table->alignment(r, 0), AcDb::kMiddleLeft) << r;
        EXPECT_EQ(table->alignment(r, 1), AcDb::kTopRight) << r;
        EXPECT_EQ(table->contentColor(r, 1).colorIndex(), 1) << r;
        EXPECT_EQ(table->gridLineWeight(r, 1, AcDb::kRightMask), AcDb::kLnWt050) << r;
    }
    EXPECT_EQ(table->gridColor(1, 0, AcDb::kBottomMask).colorIndex(), 5);
    EXPECT_EQ(table->gridLinetype(1, 1, AcDb::kTopMask), db->continuousLinetype());
    // No sorter is set, so the rows follow the order of the ids handed in.
    EXPECT_STREQ(table->textStringConst(2, 0), L"Zuluft");
    EXPECT_STREQ(table->textStringConst(3, 0), L"Abluft");
    // Its settings are on the new table: it refreshes again.
    table.close();
    // The table was closed just before, because one that is still open for reading cannot be
    // erased and the refresh would answer null.
    EXPECT_FALSE(qenCadAttTable::refresh(second, ids({b})).isNull());
}

TEST_F(AttTableTest, NothingIsMadeOrChangedWithoutWhatATableNeeds)
{
    const AcDbObjectId a = part(L"Zuluft", L"2500");
    qenCadAttList list(qenCadAttList::eListMode);
    showParts(list, ids({a}));

    // A table that carries no settings, or settings that are no tree, is left as it is.
    auto* bare = new AcDbTable();
    // This table is made by hand and not by create, so it has no settings variable.
    const AcDbObjectId bareId = addToModelSpace(bare);
    EXPECT_TRUE(qenCadAttTable::refresh(bareId, ids({a})).isNull());
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(qenCadAttTable::kSettingsVar, CString(L"{ {"), eVarSaveObject, bareId), 0);
    EXPECT_TRUE(qenCadAttTable::refresh(bareId, ids({a})).isNull());
    // The new table would have to be complete before the old one may go. Without readable settings
    // it does not come to that.
    EXPECT_FALSE(bareId.isErased());
    // No table: replace and refresh answer null.
    EXPECT_TRUE(qenCadAttTable::replace(a, list).isNull());
    EXPECT_TRUE(qenCadAttTable::refresh(a, ids({a})).isNull());
    // The two are the line and the bare table, so the failed calls have left nothing behind.
    EXPECT_EQ(entitiesIn(ACDB_MODEL_SPACE), 2);

    // A list without columns, a locked document, a drawing without "Standard".
    qenCadAttList empty(qenCadAttList::eListMode);
    // A fresh list has no checked columns, and there is no table without at least one.
    EXPECT_TRUE(qenCadAttTable::create(empty, AcGePoint3d::kOrigin, false, L"T", AcDbObjectId::kNull).isNull());
    qenacad::failDocumentLocks();
    EXPECT_TRUE(qenCadAttTable::create(list, AcGePoint3d::kOrigin, false, L"T", AcDbObjectId::kNull).isNull());
    AcDbDictionary* styles = nullptr;
    ASSERT_EQ(db->getTableStyleDictionary(styles, AcDb::kForWrite), Acad::eOk);
    // With the null id for the style, create depends on this entry of the dictionary.
    ASSERT_EQ(styles->remove(L"Standard"), Acad::eOk);
    styles->close();
    EXPECT_TRUE(qenCadAttTable::create(list, AcGePoint3d::kOrigin, false, L"T", AcDbObjectId::kNull).isNull());
    EXPECT_EQ(entitiesIn(ACDB_MODEL_SPACE), 2);
    EXPECT_EQ(entitiesIn(ACDB_PAPER_SPACE), 0);
}

// A replacement whose old table cannot be erased (someone reads it) is taken back.
TEST_F(AttTableTest, ReplaceThatCannotEraseTheOldTableLeavesOnlyTheOld)
{
    const AcDbObjectId a = part(L"Zuluft", L"2500");
    qenCadAttList list(qenCadAttList::eListMode);
    showParts(list, ids({a}));
    const AcDbObjectId old = qenCadAttTable::create(list, AcGePoint3d::kOrigin, true, L"T", AcDbObjectId::kNull);
    ASSERT_FALSE(old.isNull());
    {
        // A table open for reading cannot be opened for writing, and erasing it needs just that.
        Table reader(old, AcDb::kForRead);
        ASSERT_EQ(reader.openStatus(), Acad::eOk);
        EXPECT_TRUE(qenCadAttTable::replace(old, list).isNull());
    }
    EXPECT_FALSE(old.isErased());
    // The one table left is the old one. The replacement was made first and then erased again.
    EXPECT_EQ(entitiesIn(ACDB_PAPER_SPACE), 1);
    // The reader is closed by now, and the same call goes through. The earlier failure has left
    // nothing on the old table that stands in its way.
    EXPECT_FALSE(qenCadAttTable::replace(old, list).isNull());
    EXPECT_TRUE(old.isErased());
    EXPECT_EQ(entitiesIn(ACDB_PAPER_SPACE), 1);
}

// A table whose settings cannot be stored could never be refreshed: it is not left behind.
TEST_F(AttTableTest, TableWhoseSettingsCannotBeStoredIsErased)
{
    const AcDbObjectId a = part(L"Zuluft", L"2500");
    qenCadAttList list(qenCadAttList::eListMode);
    showParts(list, ids({a}));
    // The settings are kept in a dictionary on the table. With setAt failing the table itself can
    // be made, but its settings cannot be stored.
    AcDbFaultInjection::failSetAt(Acad::eHandleInUse, 100);
    EXPECT_TRUE(qenCadAttTable::create(list, AcGePoint3d::kOrigin, true, L"T", AcDbObjectId::kNull).isNull());
    // The fault is global and would also hit the create below, so it is taken back at once.
    AcDbFaultInjection::reset();
    EXPECT_EQ(entitiesIn(ACDB_PAPER_SPACE), 0);
    // The same list works again after the failure, so nothing in it was used up or changed.
    EXPECT_FALSE(qenCadAttTable::create(list, AcGePoint3d::kOrigin, true, L"T", AcDbObjectId::kNull).isNull());
    EXPECT_EQ(entitiesIn(ACDB_PAPER_SPACE), 1);
}

}  // namespace
