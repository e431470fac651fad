// Tables and table styles: the style dictionary of a new drawing, cells that take their format
// from the style unless they set it, shared edges, merged ranges, layout, transforms, drawing
// and filing.
#include "EntTestSupport.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbTable.h>
#include <acad/AcDbTableStyle.h>
#include <acad/AcGiRecording.h>
#include <acad/AcGiSvgRenderer.h>

#include <limits>
#include <string>
#include <vector>

using enttest::EntityTest;
using enttest::expectNear;
using Kind = AcGiRecordedPrimitive::Kind;

namespace {

// Checks table entities against numbers worked out by hand from the style "Standard", whose text
// heights are 6.0 for the title row and 4.5 otherwise, with cell margins of 1.5. SetUp looks up
// that style, newTable builds a sized table on it, and the tests then override single cells, lay
// out, transform, draw or file the table. A table kept out of the drawing is owned by a
// unique_ptr; one passed to append is reached through its id afterwards. Drawing is checked on
// recorded primitives, and filing on a reread copy and on damaged data.
constexpr double kPi = 3.14159265358979323846;

AcCmColor indexColor(std::int16_t index) {
  AcCmColor color;
  color.setColorIndex(index);
  return color;
}

class TableTest : public EntityTest {
protected:
  void SetUp() override {
    EntityTest::SetUp();
    AcDbDictionary* styles = nullptr;
    ASSERT_EQ(db->getTableStyleDictionary(styles), Acad::eOk);
    ASSERT_EQ(styles->getAt(L"Standard", standard), Acad::eOk);
    styles->close();
  }

  // A table of the style "Standard", sized, its title row merged.
  AcDbTable* newTable(int rows, int columns) {
    auto* table = new AcDbTable();
    // The style goes in before the size: whether row 0 gets merged depends on the style's title
    // setting.
    EXPECT_EQ(table->setTableStyle(standard), Acad::eOk);
    EXPECT_EQ(table->setSize(rows, columns), Acad::eOk);
    return table;
  }

  // The result points into the recording, which the caller therefore owns and must keep alive,
  // without drawing into it again, while the pointers are in use.
  static std::vector<const AcGiRecordedPrimitive*> recorded(AcGiRecording& recording, AcDbObjectId id) {
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
    recording.draw(entity);
    entity->close();
    std::vector<const AcGiRecordedPrimitive*> result;
    for (const AcGiRecordedPrimitive& p : recording.primitives()) result.push_back(&p);
    return result;
  }

  AcDbObjectId standard;
};

TEST_F(TableTest, NewDrawingHoldsTheStandardStyleThatSurvivesAFile) {
  AcDbTableStyle* style = nullptr;
  ASSERT_EQ(acdbOpenObject(style, standard, AcDb::kForWrite), Acad::eOk);
  EXPECT_STREQ(style->name(), L"Standard");
  EXPECT_EQ(style->textStyle(AcDb::kHeaderRow), db->textstyle());
  EXPECT_DOUBLE_EQ(style->textHeight(AcDb::kTitleRow), 6.0);
  EXPECT_DOUBLE_EQ(style->textHeight(AcDb::kHeaderRow), 4.5);
  EXPECT_DOUBLE_EQ(style->horzCellMargin(), 1.5);
  EXPECT_TRUE(style->color().isByBlock());
  EXPECT_EQ(style->setTextHeight(0.0), Acad::eInvalidInput);
  // A row mask of 0 names no row type, so there is nothing to set and the call is refused.
  EXPECT_EQ(style->setAlignment(AcDb::kBottomRight, 0), Acad::eInvalidInput);
  ASSERT_EQ(style->setTextHeight(3.0, AcDb::kDataRow), Acad::eOk);
  // Row types combine as bits; data rows are left out here and must still be by block after
  // reading.
  ASSERT_EQ(style->setGridColor(indexColor(3), AcDb::kHeaderRow | AcDb::kTitleRow), Acad::eOk);
  style->suppressHeaderRow(true);
  style->close();

  const AcDbObjectId read = saveAndRead(standard);
  AcDbTableStyle* copy = nullptr;
  ASSERT_EQ(acdbOpenObject(copy, read, AcDb::kForRead), Acad::eOk);
  EXPECT_STREQ(copy->name(), L"Standard");
  EXPECT_DOUBLE_EQ(copy->textHeight(AcDb::kDataRow), 3.0);
  EXPECT_DOUBLE_EQ(copy->textHeight(AcDb::kHeaderRow), 4.5);
  EXPECT_EQ(copy->gridColor(AcDb::kHeaderRow).colorIndex(), 3);
  EXPECT_TRUE(copy->gridColor(AcDb::kDataRow).isByBlock());
  EXPECT_TRUE(copy->isHeaderSuppressed());
  EXPECT_FALSE(copy->isTitleSuppressed());
  copy->close();
}

TEST_F(TableTest, CellsTakeTheStyleUnlessTheySetTheirOwnFormat) {
  std::unique_ptr<AcDbTable> table(newTable(4, 3));
  EXPECT_EQ(table->rowType(0), AcDb::kTitleRow);
  EXPECT_EQ(table->rowType(1), AcDb::kHeaderRow);
  EXPECT_EQ(table->rowType(3), AcDb::kDataRow);
  EXPECT_EQ(table->rowType(4), AcDb::kUnknownRow);
  // No cell has been given a format yet, so these answers come from the style by row type.
  EXPECT_DOUBLE_EQ(table->textHeight(0, 0), 6.0);
  EXPECT_DOUBLE_EQ(table->textHeight(2, 1), 4.5);
  EXPECT_DOUBLE_EQ(table->margin(2, 0, AcDb::kCellMarginLeft), 1.5);
  EXPECT_EQ(table->alignment(1, 0), AcDb::kMiddleCenter);
  EXPECT_EQ(table->alignment(2, 0), AcDb::kTopCenter);
  EXPECT_EQ(table->textStyle(2, 2), db->textstyle());

  ASSERT_EQ(table->setAlignment(2, 1, AcDb::kTopRight), Acad::eOk);
  ASSERT_EQ(table->setMargin(2, 1, AcDb::kCellMarginTop, 0.5), Acad::eOk);
  ASSERT_EQ(table->setContentColor(2, 1, indexColor(1)), Acad::eOk);
  ASSERT_EQ(table->setTextString(2, 1, L"42 mm"), Acad::eOk);
  // Only what was set on cell (2, 1) changes: its neighbour keeps the style's alignment, and its
  // bottom margin stays at 1.5 while the top one is 0.5.
  EXPECT_EQ(table->alignment(2, 1), AcDb::kTopRight);
  EXPECT_EQ(table->alignment(2, 0), AcDb::kTopCenter);
  EXPECT_DOUBLE_EQ(table->margin(2, 1, AcDb::kCellMarginTop), 0.5);
  EXPECT_DOUBLE_EQ(table->margin(2, 1, AcDb::kCellMarginBottom), 1.5);
  EXPECT_EQ(table->contentColor(2, 1).colorIndex(), 1);
  EXPECT_STREQ(table->textStringConst(2, 1), L"42 mm");

  // An edge belongs to both cells beside it.
  ASSERT_EQ(table->setGridColor(2, 1, AcDb::kBottomMask | AcDb::kRightMask, indexColor(5)), Acad::eOk);
  ASSERT_EQ(table->setGridLineWeight(2, 1, AcDb::kTopMask, AcDb::kLnWt050), Acad::eOk);
  // The bottom edge of (2, 1) is the top edge of (3, 1), and its right edge is the left edge of
  // (2, 2), so either cell gives colour 5.
  EXPECT_EQ(table->gridColor(3, 1, AcDb::kTopMask).colorIndex(), 5);
  EXPECT_EQ(table->gridColor(2, 2, AcDb::kLeftMask).colorIndex(), 5);
  EXPECT_TRUE(table->gridColor(2, 1, AcDb::kLeftMask).isByBlock());
  EXPECT_EQ(table->gridLineWeight(1, 1, AcDb::kBottomMask), AcDb::kLnWt050);
  EXPECT_EQ(table->gridLineWeight(2, 0, AcDb::kTopMask), AcDb::kLnWtByBlock);

  // Bad cells and values change nothing.
  EXPECT_EQ(table->setTextString(4, 0, L"x"), Acad::eInvalidIndex);
  EXPECT_EQ(table->setAlignment(0, 3, AcDb::kTopLeft), Acad::eInvalidIndex);
  // The cast gets a number past the compiler that is no alignment, so the setter has to check it
  // at run time.
  EXPECT_EQ(table->setAlignment(0, 0, static_cast<AcDb::CellAlignment>(10)), Acad::eInvalidInput);
  EXPECT_EQ(table->setMargin(0, 0, AcDb::kCellMarginTop, -1.0), Acad::eInvalidInput);
  EXPECT_EQ(table->setGridColor(0, 0, 0, indexColor(1)), Acad::eInvalidInput);
  EXPECT_EQ(table->setGridLineWeight(0, 0, AcDb::kTopMask, static_cast<AcDb::LineWeight>(7)), Acad::eInvalidInput);
  EXPECT_EQ(table->setColumnWidth(0, 0.0), Acad::eInvalidInput);
  EXPECT_EQ(table->setSize(0, 2), Acad::eInvalidInput);
  // Reading outside the table gives empty text, not null, while writing there is an error.
  EXPECT_STREQ(table->textStringConst(9, 9), L"");
  EXPECT_EQ(table->numRows(), 4u);
}

TEST_F(TableTest, SizingKeepsCellsAndTheTitleRowMerged) {
  std::unique_ptr<AcDbTable> table(newTable(3, 2));
  int minColumn = -1, maxColumn = -1;
  ASSERT_TRUE(table->isMergedCell(0, 1, nullptr, nullptr, &minColumn, &maxColumn));
  EXPECT_EQ(minColumn, 0);
  EXPECT_EQ(maxColumn, 1);
  EXPECT_FALSE(table->isMergedCell(1, 0));
  table->setTextString(2, 1, L"kept");
  table->setColumnWidth(1, 12.0);
  ASSERT_EQ(table->setNumColumns(4), Acad::eOk);
  EXPECT_STREQ(table->textStringConst(2, 1), L"kept");
  // New columns take the width of the last one, here 12.0 from column 1.
  EXPECT_DOUBLE_EQ(table->columnWidth(3), 12.0);
  // The title range grows with the table, from columns 0-1 to 0-3.
  ASSERT_TRUE(table->isMergedCell(0, 3, nullptr, nullptr, nullptr, &maxColumn));
  EXPECT_EQ(maxColumn, 3);

  // The arguments are first row, last row, first column, last column. The first range is rows 1-2
  // of columns 1-2, and the second shares cell (2, 2) with it. The third has its first row after
  // its last.
  EXPECT_EQ(table->mergeCells(1, 2, 1, 2), Acad::eOk);
  EXPECT_EQ(table->mergeCells(2, 2, 2, 3), Acad::eInvalidInput);  // overlaps
  EXPECT_EQ(table->mergeCells(2, 1, 0, 0), Acad::eInvalidIndex);
  // The unmerged range covers all of the earlier one and dissolves it; row 0 lies outside and
  // stays merged.
  EXPECT_EQ(table->unmergeCells(1, 2, 0, 3), Acad::eOk);
  EXPECT_FALSE(table->isMergedCell(1, 1));
  EXPECT_TRUE(table->isMergedCell(0, 0));

  // A style without title row merges nothing.
  AcDbTableStyle* style = nullptr;
  ASSERT_EQ(acdbOpenObject(style, standard, AcDb::kForWrite), Acad::eOk);
  style->suppressTitleRow(true);
  style->close();
  std::unique_ptr<AcDbTable> plain(newTable(3, 2));
  EXPECT_FALSE(plain->isMergedCell(0, 0));
  EXPECT_EQ(plain->rowType(0), AcDb::kHeaderRow);
}

TEST_F(TableTest, LayoutAndUniformScalingGrowEverythingAlike) {
  std::unique_ptr<AcDbTable> table(newTable(3, 2));
  table->setColumnWidth(0, 20.0);
  table->setColumnWidth(1, 30.0);
  table->setMargin(2, 0, AcDb::kCellMarginTop, 0.5);
  ASSERT_EQ(table->generateLayout(), Acad::eOk);
  // A row is as high as its tallest cell: text height plus top and bottom margin. In row 2, cell
  // (2, 0) needs 4.5 + 0.5 + 1.5 = 6.5 but cell (2, 1) needs 7.5, which wins.
  EXPECT_DOUBLE_EQ(table->rowHeight(0), 6.0 + 3.0);
  EXPECT_DOUBLE_EQ(table->rowHeight(1), 4.5 + 3.0);
  EXPECT_DOUBLE_EQ(table->rowHeight(2), 4.5 + 3.0);  // the other cell needs more
  EXPECT_DOUBLE_EQ(table->height(), 24.0);

  // The right-hand factor acts first, so the table is scaled about the origin and then moved; the
  // other order would put it at (20, 10, 0).
  AcGeMatrix3d xform = AcGeMatrix3d::translation(AcGeVector3d(10, 5, 0)) * AcGeMatrix3d::scaling(2.0);
  ASSERT_EQ(table->transformBy(xform), Acad::eOk);
  expectNear(table->position(), AcGePoint3d(10, 5, 0));
  EXPECT_DOUBLE_EQ(table->width(), 100.0);
  EXPECT_DOUBLE_EQ(table->rowHeight(0), 18.0);
  // The factor is answered per cell and applies to heights and margins alike: 4.5 becomes 9.0, the
  // cell's own margin 0.5 becomes 1.0 and the style's 1.5 becomes 3.0.
  EXPECT_DOUBLE_EQ(table->scale(0, 0), 2.0);
  EXPECT_DOUBLE_EQ(table->textHeight(2, 1), 9.0);
  EXPECT_DOUBLE_EQ(table->margin(2, 0, AcDb::kCellMarginTop), 1.0);
  EXPECT_DOUBLE_EQ(table->margin(2, 0, AcDb::kCellMarginLeft), 3.0);
  // A margin set on a scaled cell is what it answers.
  table->setMargin(2, 1, AcDb::kCellMarginLeft, 4.0);
  EXPECT_DOUBLE_EQ(table->margin(2, 1, AcDb::kCellMarginLeft), 4.0);

  AcGeMatrix3d stretch;
  stretch(0, 0) = 2.0;
  EXPECT_EQ(table->transformBy(stretch), Acad::eCannotScaleNonUniformly);
  EXPECT_DOUBLE_EQ(table->width(), 100.0);

  ASSERT_EQ(table->transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)), Acad::eOk);
  expectNear(AcGePoint3d::kOrigin + table->direction(), AcGePoint3d(0, 1, 0));
  AcDbExtents extents;
  ASSERT_EQ(table->getGeomExtents(extents), Acad::eOk);
  // Rotated about the origin: the position went to (-5, 10); the rows hang along +X.
  expectNear(extents.minPoint(), AcGePoint3d(-5, 10, 0));
  // The width of 100 now runs along +Y, from 10 to 110, and the height of 2 x 24 = 48 along +X.
  expectNear(extents.maxPoint(), AcGePoint3d(-5 + 48, 110, 0));
}

TEST_F(TableTest, DrawsOneLinePerEdgeAndAlignedTexts) {
  AcDbTable* table = newTable(3, 2);
  table->setColumnWidth(0, 20.0);
  table->setColumnWidth(1, 30.0);
  table->setTextString(0, 0, L"Title");
  table->setTextString(2, 0, L"ab");
  table->setAlignment(2, 0, AcDb::kTopCenter);
  table->setTextString(2, 1, L"7 mm");
  table->setAlignment(2, 1, AcDb::kTopRight);
  table->setContentColor(2, 1, indexColor(1));
  table->setGridColor(2, 1, AcDb::kBottomMask, indexColor(3));
  table->generateLayout();
  table->setColorIndex(4);
  const AcDbObjectId id = append(table);

  AcGiRecording recording;
  const auto primitives = recorded(recording, id);
  std::vector<const AcGiRecordedPrimitive*> lines, texts;
  // Everything that is not text goes into lines, so the kind check in the loop below would catch
  // any unexpected primitive.
  for (const AcGiRecordedPrimitive* p : primitives) (p->kind == Kind::kText ? texts : lines).push_back(p);
  // Four horizontal lines of two segments; three vertical lines of three segments, less the one
  // inside the merged title row.
  EXPECT_EQ(lines.size(), 8u + 8u);
  ASSERT_EQ(texts.size(), 2u + 1u);
  std::size_t green = 0;
  for (const AcGiRecordedPrimitive* line : lines) {
    ASSERT_EQ(line->kind, Kind::kPolyline);
    if (line->traits.colorIndex() == 3) {
      ++green;
      // Row heights 9, 7.5 and 7.5 put the bottom border at y = -24; the coloured edge runs under
      // column 1, from x = 20 to 50.
      expectNear(line->worldPoint(0), AcGePoint3d(20, -24, 0));
      expectNear(line->worldPoint(1), AcGePoint3d(50, -24, 0));
    } else {
      EXPECT_EQ(line->traits.colorIndex(), 4);  // by block: the table's
    }
  }
  EXPECT_EQ(green, 1u);

  // The title centred across both columns, 6 high, below the top margin.
  EXPECT_EQ(texts[0]->message, L"Title");
  // Each character counts as wide as the text is high: "Title" is 5 x 6 = 30 wide, "ab" 2 x 4.5 =
  // 9 and "7 mm" 4 x 4.5 = 18. The title thus starts at x = 10, with y = -7.5.
  expectNear(texts[0]->position, AcGePoint3d((50 - 30) / 2.0, -(9 - 6) / 2.0 - 6, 0));
  EXPECT_DOUBLE_EQ(texts[0]->height, 6.0);
  // Top centre in column 0, top right in column 1, one margin from the border.
  expectNear(texts[1]->position, AcGePoint3d((20 - 9) / 2.0, -16.5 - 1.5 - 4.5, 0));
  // Right alignment subtracts margin and text width from the border at 50, giving x = 30.5; the y
  // of -22.5 is the row top at -16.5 less margin and text height.
  expectNear(texts[2]->position, AcGePoint3d(50 - 1.5 - 18, -16.5 - 1.5 - 4.5, 0));
  EXPECT_EQ(texts[1]->traits.colorIndex(), 4);
  EXPECT_EQ(texts[2]->traits.colorIndex(), 1);

  const std::string svg = AcGiSvgRenderer().render(recording);
  EXPECT_NE(svg.find(">Title<"), std::string::npos);
  EXPECT_NE(svg.find(">7 mm<"), std::string::npos);
}

TEST_F(TableTest, FilingKeepsEveryCellAndRefusesBrokenRecords) {
  AcDbTable* table = newTable(3, 2);
  table->setTextString(0, 0, L"Liste");
  table->setTextString(2, 1, L"2.5 m²");
  table->setAlignment(2, 1, AcDb::kBottomRight);
  table->setMargin(1, 0, AcDb::kCellMarginLeft, 2.0);
  table->setGridLinetype(2, 0, AcDb::kLeftMask, db->continuousLinetype());
  table->setGridLineWeight(1, 1, AcDb::kAllEdgesMask, AcDb::kLnWt035);
  // This range has to be unmerged again: the next one, rows 1-2 of column 0, shares cell (2, 0)
  // with it and would be refused as overlapping.
  table->mergeCells(2, 2, 0, 1);
  table->unmergeCells(2, 2, 0, 1);
  table->mergeCells(1, 2, 0, 0);
  table->setColumnWidth(1, 17.0);
  // Scaling comes last, so the copy must show the set values tripled: margin 2.0 as 6.0 and column
  // width 17.0 as 51.0.
  table->transformBy(AcGeMatrix3d::scaling(3.0));
  const AcDbObjectId id = append(table);

  const AcDbObjectId read = saveAndRead(id);
  EXPECT_EQ(enttest::filedState(read), enttest::filedState(id));
  AcDbTable* copy = nullptr;
  ASSERT_EQ(acdbOpenObject(copy, read, AcDb::kForRead), Acad::eOk);
  EXPECT_STREQ(copy->textStringConst(2, 1), L"2.5 m²");
  EXPECT_EQ(copy->alignment(2, 1), AcDb::kBottomRight);
  EXPECT_DOUBLE_EQ(copy->margin(1, 0, AcDb::kCellMarginLeft), 6.0);
  EXPECT_DOUBLE_EQ(copy->columnWidth(1), 51.0);
  EXPECT_EQ(copy->gridLineWeight(1, 1, AcDb::kRightMask), AcDb::kLnWt035);
  EXPECT_FALSE(copy->gridLinetype(2, 0, AcDb::kLeftMask).isNull());
  EXPECT_TRUE(copy->isMergedCell(2, 0));
  EXPECT_FALSE(copy->isMergedCell(2, 1));
  EXPECT_FALSE(copy->tableStyle().isNull());
  copy->close();

  // The record cut short anywhere, or with a size no table can have, is refused.
  const std::vector<std::uint8_t> whole = enttest::filedState(id);
  for (std::size_t keep : {whole.size() / 3, whole.size() - 1}) {
    AcDbDwgMemoryFiler cut(AcDb::kCopyFiler, db.get());
    cut.setData(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep)));
    AcDbTable broken;
    EXPECT_NE(broken.dwgInFields(&cut), Acad::eOk) << keep;
    // A failed read leaves the new table at its initial single row, not partly filled.
    EXPECT_EQ(broken.numRows(), 1u);
  }
  // The last row count gives 10,000,000,000 cells, more than 32 bits can hold, so the limit check
  // must not multiply in 32-bit integers.
  for (const std::int32_t rows : {0, 2000000, 1000000}) {
    AcDbTable sized;
    AcDbDwgMemoryFiler out(AcDb::kFileFiler, db.get());
    // The qualified call writes only the common entity fields. The table's own fields follow by
    // hand, in the order dwgInFields expects: style, position, direction, normal, rows, columns.
    sized.AcDbEntity::dwgOutFields(&out);
    out.writeHardPointerId(AcDbObjectId::kNull);
    out.writePoint3d(AcGePoint3d::kOrigin);
    out.writeVector3d(AcGeVector3d::kXAxis);
    out.writeVector3d(AcGeVector3d::kZAxis);
    out.writeInt32(rows);
    out.writeInt32(10000);  // 1000000 x 10000 cells are too many as well
    AcDbDwgMemoryFiler in(AcDb::kFileFiler, db.get());
    in.setData(out.data());
    EXPECT_EQ(sized.dwgInFields(&in), Acad::eFilerError) << rows;
    EXPECT_EQ(sized.numColumns(), 1u);
  }
}

}  // namespace
