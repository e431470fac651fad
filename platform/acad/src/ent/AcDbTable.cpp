/*
 * Implements a table entity: a row-major array of cells, column widths, row heights and a list of
 * merged ranges, placed in a plane by a position, a direction and a normal. Bits in a cell tell
 * which properties it overrides; the others come from the table style by the type of the cell's
 * row. The code relies on the arrays matching the row and column counts, on merged ranges not
 * overlapping and on cell scales being positive, and dwgInFields() checks this before it replaces
 * the table's own fields. A change of text height or margin leaves the row heights alone until
 * generateLayout() is called.
 */
#include <acad/AcDbTable.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"
#include "EntText.h"

#include <algorithm>
#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDbTable, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, ACAD_TABLE,
                        ObjectDBX Classes)

using namespace qenacad::ent;

namespace {

// A new table's column width and row height (before its layout is made).
constexpr double kDefaultColumnWidth = 63.5;
constexpr double kDefaultRowHeight = 9.0;
// Limits of a table read from a file.
constexpr std::int32_t kMaxRows = 1000000;
// setSize() applies the same limits, so a size it accepts is also accepted when the table is read
// back.
constexpr std::int32_t kMaxColumns = 10000;
// The product needs its own limit: 1000000 rows by 10000 columns pass the two limits above but
// would make 10000000000 cells.
constexpr std::int64_t kMaxCells = 10000000;

// Which properties a cell sets; the margins and edges take one bit per side, shifted by it.
constexpr std::uint32_t kSetAlignment = 1u << 0;
// The bits are filed as they stand, so changing a value would alter the meaning of saved cells.
// Margins use bits 4 to 7, edge colours 8 to 11, edge linetypes 12 to 15 and edge line weights 16
// to 19; the left margin, for example, is 1u << (4 + 3), bit 7.
constexpr std::uint32_t kSetColor = 1u << 1;
constexpr std::uint32_t kSetTextStyle = 1u << 2;
constexpr std::uint32_t kSetTextHeight = 1u << 3;
constexpr std::uint32_t kSetMargin = 1u << 4;
constexpr std::uint32_t kSetEdgeColor = 1u << 8;
constexpr std::uint32_t kSetEdgeLinetype = 1u << 12;
constexpr std::uint32_t kSetEdgeLineWeight = 1u << 16;

// Sides of a cell in the order of the edge masks: top, right, bottom, left.
constexpr int kTop = 0;
// These numbers index Cell::margins and Cell::edges and are also the shift counts for the bits
// above. Both arrays are filed in this order.
constexpr int kRight = 1;
constexpr int kBottom = 2;
constexpr int kLeft = 3;

// The side of a single edge or margin value; -1 for anything else.
int edgeSide(int edge) {
  // A combination of several masks matches no case and gives -1, so the getters, which describe
  // one edge, answer with a default for it.
  switch (edge) {
    case AcDb::kTopMask: return kTop;
    case AcDb::kRightMask: return kRight;
    case AcDb::kBottomMask: return kBottom;
    case AcDb::kLeftMask: return kLeft;
    default: return -1;
  }
}
int marginSide(int margin) {
  switch (margin) {
    case AcDb::kCellMarginTop: return kTop;
    case AcDb::kCellMarginRight: return kRight;
    case AcDb::kCellMarginBottom: return kBottom;
    case AcDb::kCellMarginLeft: return kLeft;
    default: return -1;
  }
}

// NaN and infinity fail as well as zero and negatives. Refusing zero matters for a cell's scale,
// because setters divide by it.
bool isLength(double value) { return std::isfinite(value) && value > 0.0; }
// Unlike a length, a margin may be zero.
bool isMargin(double value) { return std::isfinite(value) && value >= 0.0; }

AcCmColor byBlock() {
  AcCmColor color;
  color.setByBlock();
  return color;
}

}  // namespace

// ByBlock colour and line weight, and a null linetype, are drawn with the entity's own traits.
struct AcDbTable::Edge {
  AcCmColor color = byBlock();
  AcDbObjectId linetype;
  AcDb::LineWeight lineWeight = AcDb::kLnWtByBlock;
};

// Alignment, colours, text style, text height, margins and line weights count only while their bit
// in set is on. The text height and margins are kept unscaled: the effective size is the stored
// value times scale.
struct AcDbTable::Cell {
  std::wstring text;
  std::uint32_t set = 0;
  AcDb::CellAlignment alignment = AcDb::kTopLeft;
  AcCmColor contentColor = byBlock();
  AcDbObjectId textStyle;
  double textHeight = 1.0;
  double margins[4] = {0.0, 0.0, 0.0, 0.0};
  double scale = 1.0;
  Edge edges[4];
};

// A copy of the style's values for one row type, so the style can be closed as soon as they are
// read. It has no grid linetype, which is why an edge's linetype is taken from the cell alone.
struct AcDbTable::StyleFormat {
  bool title = true;
  bool header = true;
  AcDb::CellAlignment alignment = AcDb::kTopCenter;
  AcCmColor color;
  AcDbObjectId textStyle;
  double textHeight = 1.0;
  double horzMargin = 0.0;
  double vertMargin = 0.0;
  AcCmColor gridColor;
  AcDb::LineWeight gridLineWeight = AcDb::kLnWtByBlock;
};

// One width, one height and one cell exist from the start. setSize() depends on this, as it
// repeats the last width and height when it grows the table.
AcDbTable::AcDbTable()
    : mColumnWidths(1, kDefaultColumnWidth), mRowHeights(1, kDefaultRowHeight), mCells(1) {}
// Defined here, after Cell and Edge, because destroying the vector of cells needs their complete
// types.
AcDbTable::~AcDbTable() = default;

bool AcDbTable::inRange(int row, int column) const {
  return row >= 0 && row < mRows && column >= 0 && column < mColumns;
}
// There is no bounds check: callers test inRange() first or loop within the counts. In a table of
// four columns, cell (2, 1) is at 2 * 4 + 1 = 9.
AcDbTable::Cell& AcDbTable::cellAt(int row, int column) {
  return mCells[static_cast<std::size_t>(row) * static_cast<std::size_t>(mColumns) + static_cast<std::size_t>(column)];
}
const AcDbTable::Cell& AcDbTable::cellAt(int row, int column) const {
  return mCells[static_cast<std::size_t>(row) * static_cast<std::size_t>(mColumns) + static_cast<std::size_t>(column)];
}

// The style's values; those of a new style when the style does not open.
AcDbTable::StyleFormat AcDbTable::styleFormat(AcDb::RowType rowType) const {
  StyleFormat format;
  // Shared by both branches below, so an opened style and the fallback fill the same fields.
  const auto take = [&](const AcDbTableStyle& style) {
    format.title = !style.isTitleSuppressed();
    format.header = !style.isHeaderSuppressed();
    format.alignment = style.alignment(rowType);
    format.color = style.color(rowType);
    format.textStyle = style.textStyle(rowType);
    format.textHeight = style.textHeight(rowType);
    format.horzMargin = style.horzCellMargin();
    format.vertMargin = style.vertCellMargin();
    format.gridColor = style.gridColor(rowType);
    format.gridLineWeight = style.gridLineWeight(rowType);
  };
  AcDbTableStyle* style = nullptr;
  // A null id or a style that fails to open leads to a default-constructed style, so callers get
  // usable values and need no error path.
  if (!mStyle.isNull() && acdbOpenObject(style, mStyle, AcDb::kForRead) == Acad::eOk) {
    take(*style);
    style->close();
  } else {
    take(AcDbTableStyle());
  }
  return format;
}

namespace {

// The type of a row of a table whose style has or suppresses the title and header rows.
AcDb::RowType typeOfRow(int row, bool title, bool header) {
  // With both rows shown, row 0 is the title and row 1 the header. With the title suppressed the
  // header moves up to row 0; with the header suppressed, row 1 is already data.
  const int headerRow = title ? 1 : 0;
  if (title && row == 0) return AcDb::kTitleRow;
  if (header && row == headerRow) return AcDb::kHeaderRow;
  return AcDb::kDataRow;
}

// Title, header and data formats are kept in this order.
int slotOf(AcDb::RowType type) { return type == AcDb::kTitleRow ? 0 : type == AcDb::kHeaderRow ? 1 : 2; }

}  // namespace

AcDb::RowType AcDbTable::rowType(int row) const {
  assertReadEnabled();
  if (row < 0 || row >= mRows) return AcDb::kUnknownRow;
  // Only the title and header flags are used here, and they do not depend on the row type asked
  // for.
  const StyleFormat format = styleFormat(AcDb::kDataRow);
  return typeOfRow(row, format.title, format.header);
}

AcDbObjectId AcDbTable::tableStyle() const {
  assertReadEnabled();
  return mStyle;
}
Acad::ErrorStatus AcDbTable::setTableStyle(const AcDbObjectId& styleId) {
  if (styleId.isNull()) return Acad::eNullObjectId;
  assertWriteEnabled();
  mStyle = styleId;
  return Acad::eOk;
}

AcGePoint3d AcDbTable::position() const {
  assertReadEnabled();
  return mPosition;
}
Acad::ErrorStatus AcDbTable::setPosition(const AcGePoint3d& position) {
  assertWriteEnabled();
  mPosition = position;
  return Acad::eOk;
}
AcGeVector3d AcDbTable::direction() const {
  assertReadEnabled();
  return mDirection;
}
Acad::ErrorStatus AcDbTable::setDirection(const AcGeVector3d& direction) {
  AcGeVector3d unit;
  // For two unit vectors the length of the cross product is the sine of their angle. Near zero
  // they are parallel, and nothing would be left of the direction in the plane. With normal
  // (0,0,1), direction (3,0,4) becomes (0.6,0,0.8), loses its 0.8 and is stored as (1,0,0).
  if (!unitDirection(direction, unit) || unit.crossProduct(mNormal).length() < 1e-9) return Acad::eInvalidInput;
  assertWriteEnabled();
  // Kept in the plane: the part along the normal is dropped.
  unitDirection(unit - mNormal * unit.dotProduct(mNormal), mDirection);
  return Acad::eOk;
}
AcGeVector3d AcDbTable::normal() const {
  assertReadEnabled();
  return mNormal;
}
Acad::ErrorStatus AcDbTable::setNormal(const AcGeVector3d& normal) {
  AcGeVector3d unit;
  if (!unitDirection(normal, unit) || unit.crossProduct(mDirection).length() < 1e-9) return Acad::eInvalidInput;
  assertWriteEnabled();
  // The new normal has to be in place first, because the old direction is then projected into the
  // new plane to keep the two perpendicular.
  mNormal = unit;
  unitDirection(mDirection - mNormal * mDirection.dotProduct(mNormal), mDirection);
  return Acad::eOk;
}

std::uint32_t AcDbTable::numRows() const {
  assertReadEnabled();
  return static_cast<std::uint32_t>(mRows);
}
std::uint32_t AcDbTable::numColumns() const {
  assertReadEnabled();
  return static_cast<std::uint32_t>(mColumns);
}

// Cells inside both the old and the new size keep their content, and added cells start with
// default values. At least one row and one column must remain.
Acad::ErrorStatus AcDbTable::setSize(int rows, int columns) {
  if (rows < 1 || columns < 1 || rows > kMaxRows || columns > kMaxColumns ||
      static_cast<std::int64_t>(rows) * columns > kMaxCells)
    return Acad::eInvalidInput;
  assertWriteEnabled();
  // The cells go into a new array because a change of column count moves them: cell (1, 0) is at
  // index 3 with three columns and at 5 with five. cellAt() still uses the old count here, so
  // mColumns may only change after the loop.
  std::vector<Cell> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  for (int r = 0; r < std::min(rows, mRows); ++r)
    for (int c = 0; c < std::min(columns, mColumns); ++c)
      cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)] =
          std::move(cellAt(r, c));
  mCells = std::move(cells);
  // Added columns and rows repeat the last size: widths 10, 20 grown to four columns become 10,
  // 20, 20, 20. When shrinking, the fill value is unused.
  mColumnWidths.resize(static_cast<std::size_t>(columns), mColumnWidths.back());
  mRowHeights.resize(static_cast<std::size_t>(rows), mRowHeights.back());
  mRows = rows;
  mColumns = columns;
  // A merged range that reaches past the new size is dropped whole, not cut down.
  mMerges.erase(std::remove_if(mMerges.begin(), mMerges.end(),
                               [&](const Merge& m) { return m.maxRow >= rows || m.maxColumn >= columns; }),
                mMerges.end());
  // Runs after the counts are set, since the title range is built from the new number of columns.
  mergeTitleRow();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbTable::setNumRows(int rows) { return setSize(rows, mColumns); }
Acad::ErrorStatus AcDbTable::setNumColumns(int columns) { return setSize(mRows, columns); }

// Makes the title row one range across all columns. Ranges starting in row 0 are removed first,
// which keeps ranges from overlapping: growing from 3 to 5 columns replaces columns 0 to 2 by 0 to
// 4. A single column or a suppressed title leaves the list untouched.
void AcDbTable::mergeTitleRow() {
  if (mColumns < 2 || !styleFormat(AcDb::kTitleRow).title) return;
  mMerges.erase(std::remove_if(mMerges.begin(), mMerges.end(), [](const Merge& m) { return m.minRow == 0; }),
                mMerges.end());
  mMerges.push_back({0, 0, 0, mColumns - 1});
}

double AcDbTable::columnWidth(int column) const {
  assertReadEnabled();
  return column >= 0 && column < mColumns ? mColumnWidths[static_cast<std::size_t>(column)] : 0.0;
}
Acad::ErrorStatus AcDbTable::setColumnWidth(int column, double width) {
  if (column < 0 || column >= mColumns) return Acad::eInvalidIndex;
  if (!isLength(width)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mColumnWidths[static_cast<std::size_t>(column)] = width;
  return Acad::eOk;
}
double AcDbTable::rowHeight(int row) const {
  assertReadEnabled();
  return row >= 0 && row < mRows ? mRowHeights[static_cast<std::size_t>(row)] : 0.0;
}
Acad::ErrorStatus AcDbTable::setRowHeight(int row, double height) {
  if (row < 0 || row >= mRows) return Acad::eInvalidIndex;
  if (!isLength(height)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mRowHeights[static_cast<std::size_t>(row)] = height;
  return Acad::eOk;
}
double AcDbTable::width() const {
  assertReadEnabled();
  double sum = 0.0;
  for (double w : mColumnWidths) sum += w;
  return sum;
}
double AcDbTable::height() const {
  assertReadEnabled();
  double sum = 0.0;
  for (double h : mRowHeights) sum += h;
  return sum;
}

const ACHAR* AcDbTable::textStringConst(int row, int column) const {
  assertReadEnabled();
  // The pointer refers to the cell's own string, so it is good only until that text is changed or
  // the cells are replaced, as setSize() does.
  return inRange(row, column) ? cellAt(row, column).text.c_str() : L"";
}
ACHAR* AcDbTable::textString(int row, int column) const { return mallocCopy(textStringConst(row, column)); }
Acad::ErrorStatus AcDbTable::setTextString(int row, int column, const ACHAR* text) {
  if (!inRange(row, column)) return Acad::eInvalidIndex;
  assertWriteEnabled();
  // Null clears the text, since a std::wstring cannot be assigned from a null pointer.
  cellAt(row, column).text = text != nullptr ? text : L"";
  return Acad::eOk;
}

AcDb::CellAlignment AcDbTable::alignmentOf(const Cell& cell, const StyleFormat& style) const {
  return (cell.set & kSetAlignment) != 0 ? cell.alignment : style.alignment;
}
double AcDbTable::textHeightOf(const Cell& cell, const StyleFormat& style) const {
  // The scale applies to the style's height as well as to the cell's own: 2.5 at scale 2 gives 5.
  return ((cell.set & kSetTextHeight) != 0 ? cell.textHeight : style.textHeight) * cell.scale;
}
double AcDbTable::marginOf(const Cell& cell, const StyleFormat& style, int side) const {
  if ((cell.set & (kSetMargin << side)) != 0) return cell.margins[side] * cell.scale;
  // The style has just two margins, the vertical one for top and bottom and the horizontal one for
  // left and right.
  return (side == kTop || side == kBottom ? style.vertMargin : style.horzMargin) * cell.scale;
}

AcDb::CellAlignment AcDbTable::alignment(int row, int column) const {
  assertReadEnabled();
  if (!inRange(row, column)) return AcDb::kTopLeft;
  // The row's type selects the style's values; the other getters that fall back on the style do
  // the same.
  return alignmentOf(cellAt(row, column), styleFormat(rowType(row)));
}
Acad::ErrorStatus AcDbTable::setAlignment(int row, int column, AcDb::CellAlignment alignment) {
  if (!inRange(row, column)) return Acad::eInvalidIndex;
  if (!AcDbTableStyle::isValidAlignment(alignment)) return Acad::eInvalidInput;
  assertWriteEnabled();
  Cell& cell = cellAt(row, column);
  cell.alignment = alignment;
  cell.set |= kSetAlignment;
  return Acad::eOk;
}
AcCmColor AcDbTable::contentColor(int row, int column) const {
  assertReadEnabled();
  if (!inRange(row, column)) return byBlock();
  const Cell& cell = cellAt(row, column);
  return (cell.set & kSetColor) != 0 ? cell.contentColor : styleFormat(rowType(row)).color;
}
Acad::ErrorStatus AcDbTable::setContentColor(int row, int column, const AcCmColor& color) {
  if (!inRange(row, column)) return Acad::eInvalidIndex;
  assertWriteEnabled();
  Cell& cell = cellAt(row, column);
  cell.contentColor = color;
  cell.set |= kSetColor;
  return Acad::eOk;
}
AcDbObjectId AcDbTable::textStyle(int row, int column) const {
  assertReadEnabled();
  if (!inRange(row, column)) return AcDbObjectId::kNull;
  const Cell& cell = cellAt(row, column);
  return (cell.set & kSetTextStyle) != 0 ? cell.textStyle : styleFormat(rowType(row)).textStyle;
}
Acad::ErrorStatus AcDbTable::setTextStyle(int row, int column, const AcDbObjectId& textStyleId) {
  if (!inRange(row, column)) return Acad::eInvalidIndex;
  assertWriteEnabled();
  Cell& cell = cellAt(row, column);
  cell.textStyle = textStyleId;
  cell.set |= kSetTextStyle;
  return Acad::eOk;
}
double AcDbTable::textHeight(int row, int column) const {
  assertReadEnabled();
  if (!inRange(row, column)) return 0.0;
  return textHeightOf(cellAt(row, column), styleFormat(rowType(row)));
}
Acad::ErrorStatus AcDbTable::setTextHeight(int row, int column, double height) {
  if (!inRange(row, column)) return Acad::eInvalidIndex;
  if (!isLength(height)) return Acad::eInvalidInput;
  assertWriteEnabled();
  Cell& cell = cellAt(row, column);
  // Dividing here cancels the multiplication in textHeightOf(), so the getter returns what was
  // set: 5 at scale 2 is stored as 2.5 and read back as 5. setMargin() does the same.
  cell.textHeight = height / cell.scale;
  cell.set |= kSetTextHeight;
  return Acad::eOk;
}
double AcDbTable::margin(int row, int column, AcDb::CellMargin margin) const {
  assertReadEnabled();
  const int side = marginSide(margin);
  if (!inRange(row, column) || side < 0) return 0.0;
  return marginOf(cellAt(row, column), styleFormat(rowType(row)), side);
}
Acad::ErrorStatus AcDbTable::setMargin(int row, int column, AcDb::CellMargin margin, double value) {
  if (!inRange(row, column)) return Acad::eInvalidIndex;
  const int side = marginSide(margin);
  if (side < 0 || !isMargin(value)) return Acad::eInvalidInput;
  assertWriteEnabled();
  Cell& cell = cellAt(row, column);
  cell.margins[side] = value / cell.scale;
  cell.set |= kSetMargin << side;
  return Acad::eOk;
}
double AcDbTable::scale(int row, int column, int nContent) const {
  assertReadEnabled();
  // A cell has one content, number 0; other numbers give 0.0 here and are refused by setScale().
  return inRange(row, column) && nContent == 0 ? cellAt(row, column).scale : 0.0;
}
Acad::ErrorStatus AcDbTable::setScale(int row, int column, int nContent, double scale) {
  if (!inRange(row, column) || nContent != 0) return Acad::eInvalidIndex;
  if (!isLength(scale)) return Acad::eInvalidInput;
  assertWriteEnabled();
  // The stored text height and margins are not adjusted, so their effective sizes change with the
  // scale. A height set to 5 at scale 1 reads as 10 after setting scale 2.
  cellAt(row, column).scale = scale;
  return Acad::eOk;
}

// Applies to the edges of the mask and to the same edge of the neighbour that shares it.
template <class Apply>
Acad::ErrorStatus AcDbTable::forEdges(int row, int column, int edges, Apply&& apply) {
  if (!inRange(row, column)) return Acad::eInvalidIndex;
  // Bits outside the edge mask are ignored, but at least one real edge must be named.
  if ((edges & AcDb::kAllEdgesMask) == 0) return Acad::eInvalidInput;
  assertWriteEnabled();
  struct Shared {
    int mask, side, dRow, dColumn, otherSide;
  };
  // Each row gives an edge, the step to the neighbour across it and that neighbour's side. Setting
  // the right edge of (1, 2) also sets the left edge of (1, 3). Drawing takes an inner line from
  // just one of its two cells, so an edit made to the other one alone would not show.
  constexpr Shared kShared[] = {{AcDb::kTopMask, kTop, -1, 0, kBottom},
                                {AcDb::kRightMask, kRight, 0, 1, kLeft},
                                {AcDb::kBottomMask, kBottom, 1, 0, kTop},
                                {AcDb::kLeftMask, kLeft, 0, -1, kRight}};
  for (const Shared& s : kShared) {
    if ((edges & s.mask) == 0) continue;
    Cell& cell = cellAt(row, column);
    apply(cell, s.side);
    // On the outer border there is no neighbour, and the cell's own edge is all that is set.
    if (inRange(row + s.dRow, column + s.dColumn)) apply(cellAt(row + s.dRow, column + s.dColumn), s.otherSide);
  }
  return Acad::eOk;
}

AcCmColor AcDbTable::gridColor(int row, int column, AcDb::CellEdgeMask edge) const {
  assertReadEnabled();
  const int side = edgeSide(edge);
  if (!inRange(row, column) || side < 0) return byBlock();
  const Cell& cell = cellAt(row, column);
  return (cell.set & (kSetEdgeColor << side)) != 0 ? cell.edges[side].color : styleFormat(rowType(row)).gridColor;
}
Acad::ErrorStatus AcDbTable::setGridColor(int row, int column, int edges, const AcCmColor& color) {
  return forEdges(row, column, edges, [&](Cell& cell, int side) {
    cell.edges[side].color = color;
    cell.set |= kSetEdgeColor << side;
  });
}
AcDbObjectId AcDbTable::gridLinetype(int row, int column, AcDb::CellEdgeMask edge) const {
  assertReadEnabled();
  const int side = edgeSide(edge);
  if (!inRange(row, column) || side < 0) return AcDbObjectId::kNull;
  // No bit is tested: an edge that was not set holds a null id, which means the entity's own
  // linetype when drawn.
  return cellAt(row, column).edges[side].linetype;
}
Acad::ErrorStatus AcDbTable::setGridLinetype(int row, int column, int edges, const AcDbObjectId& linetypeId) {
  return forEdges(row, column, edges, [&](Cell& cell, int side) {
    cell.edges[side].linetype = linetypeId;
    cell.set |= kSetEdgeLinetype << side;
  });
}
AcDb::LineWeight AcDbTable::gridLineWeight(int row, int column, AcDb::CellEdgeMask edge) const {
  assertReadEnabled();
  const int side = edgeSide(edge);
  if (!inRange(row, column) || side < 0) return AcDb::kLnWtByBlock;
  const Cell& cell = cellAt(row, column);
  return (cell.set & (kSetEdgeLineWeight << side)) != 0 ? cell.edges[side].lineWeight
                                                          : styleFormat(rowType(row)).gridLineWeight;
}
Acad::ErrorStatus AcDbTable::setGridLineWeight(int row, int column, int edges, AcDb::LineWeight lineWeight) {
  // Checked before forEdges(), which looks only at the position and the mask.
  if (!qenacad::isValidLineWeight(lineWeight)) return Acad::eInvalidInput;
  return forEdges(row, column, edges, [&](Cell& cell, int side) {
    cell.edges[side].lineWeight = lineWeight;
    cell.set |= kSetEdgeLineWeight << side;
  });
}

const AcDbTable::Merge* AcDbTable::mergeAt(int row, int column) const {
  // Ranges do not overlap, so the first hit is the only one. The pointer is into mMerges and must
  // not be kept across a change to that list.
  for (const Merge& m : mMerges)
    if (row >= m.minRow && row <= m.maxRow && column >= m.minColumn && column <= m.maxColumn) return &m;
  return nullptr;
}

Acad::ErrorStatus AcDbTable::mergeCells(int minRow, int maxRow, int minColumn, int maxColumn) {
  if (!inRange(minRow, minColumn) || !inRange(maxRow, maxColumn) || minRow > maxRow || minColumn > maxColumn)
    return Acad::eInvalidIndex;
  // Two ranges overlap when they share a row and a column. Both ends are inclusive, so rows 1 to 2
  // and rows 2 to 3 share row 2. A range already merged has to be unmerged before it can be
  // enlarged.
  for (const Merge& m : mMerges)
    if (m.minRow <= maxRow && minRow <= m.maxRow && m.minColumn <= maxColumn && minColumn <= m.maxColumn)
      return Acad::eInvalidInput;
  assertWriteEnabled();
  mMerges.push_back({minRow, maxRow, minColumn, maxColumn});
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTable::unmergeCells(int minRow, int maxRow, int minColumn, int maxColumn) {
  if (!inRange(minRow, minColumn) || !inRange(maxRow, maxColumn) || minRow > maxRow || minColumn > maxColumn)
    return Acad::eInvalidIndex;
  assertWriteEnabled();
  mMerges.erase(std::remove_if(mMerges.begin(), mMerges.end(),
                               [&](const Merge& m) {
                                 // Only ranges lying wholly inside the given one are removed; one
                                 // that merely reaches into it stays. Finding none is not an
                                 // error.
                                 return m.minRow >= minRow && m.maxRow <= maxRow && m.minColumn >= minColumn &&
                                        m.maxColumn <= maxColumn;
                               }),
                mMerges.end());
  return Acad::eOk;
}

bool AcDbTable::isMergedCell(int row, int column, int* minRow, int* maxRow, int* minColumn, int* maxColumn) const {
  assertReadEnabled();
  const Merge* m = mergeAt(row, column);
  if (m == nullptr) return false;
  // Callers may pass null for bounds they do not need. The outputs are left unwritten when the
  // cell is not merged.
  if (minRow != nullptr) *minRow = m->minRow;
  if (maxRow != nullptr) *maxRow = m->maxRow;
  if (minColumn != nullptr) *minColumn = m->minColumn;
  if (maxColumn != nullptr) *maxColumn = m->maxColumn;
  return true;
}

// Sets each row to the height its tallest cell needs, which may also shrink it. Cells without text
// count too, and the text is taken as one line, without regard to the column width.
Acad::ErrorStatus AcDbTable::generateLayout() {
  assertWriteEnabled();
  // The three formats are read once, so the style is not opened again for each cell.
  const StyleFormat formats[3] = {styleFormat(AcDb::kTitleRow), styleFormat(AcDb::kHeaderRow),
                                  styleFormat(AcDb::kDataRow)};
  for (int r = 0; r < mRows; ++r) {
    const StyleFormat& style = formats[slotOf(typeOfRow(r, formats[0].title, formats[0].header))];
    double needed = 0.0;
    for (int c = 0; c < mColumns; ++c) {
      const Merge* m = mergeAt(r, c);
      // Only the first cell of a merged range shows text, so the covered cells make no demand on
      // their rows.
      if (m != nullptr && (m->minRow != r || m->minColumn != c)) continue;
      const Cell& cell = cellAt(r, c);
      // A text height of 4.5 with margins of 1.5 above and below needs 7.5.
      needed = std::max(needed, textHeightOf(cell, style) + marginOf(cell, style, kTop) + marginOf(cell, style, kBottom));
    }
    // Nothing is needed when every cell of the row is covered by ranges that begin higher up. The
    // row then keeps its height, as zero is not a valid one.
    if (needed > 0.0) mRowHeights[static_cast<std::size_t>(r)] = needed;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTable::subTransformBy(const AcGeMatrix3d& xform) {
  double factor = 1.0;
  // A cell has a single scale for both its text height and its margins, so unequal scaling cannot
  // be represented. This check precedes all changes.
  if (!uniformScaleOf(xform, factor)) return Acad::eCannotScaleNonUniformly;
  AcGeVector3d direction;
  AcGeVector3d normal;
  // The new normal is rebuilt from the images of the direction and of this in-plane axis, and so
  // comes out perpendicular to the new direction.
  const AcGeVector3d up = mNormal.crossProduct(mDirection);
  if (!unitDirection(xform * mDirection, direction) ||
      !unitDirection((xform * mDirection).crossProduct(xform * up), normal))
    return Acad::eCannotScaleNonUniformly;
  if (linearDet(xform) < 0) {
    // Readable after a mirror: turned half round in the mirrored plane.
    normal = -normal;
    direction = -direction;
  }
  mPosition = xform * mPosition;
  mDirection = direction;
  mNormal = normal;
  for (double& w : mColumnWidths) w *= factor;
  for (double& h : mRowHeights) h *= factor;
  // Stored text heights and margins stay as they are and grow through the scale, including those
  // that come from the style, which the transform must not touch.
  for (Cell& cell : mCells) cell.scale *= factor;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTable::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  // Rows run downwards from the position: direction (1,0,0) and normal (0,0,1) give (0,-1,0).
  // subWorldDraw() builds the same axis, so the extents match the drawn grid.
  const AcGeVector3d down = mDirection.crossProduct(mNormal);
  double w = 0.0;
  double h = 0.0;
  for (double v : mColumnWidths) w += v;
  for (double v : mRowHeights) h += v;
  for (double u : {0.0, w})
    for (double v : {0.0, h}) extents.addPoint(mPosition + mDirection * u + down * v);
  return Acad::eOk;
}

bool AcDbTable::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  AcGiSubEntityTraits& traits = mode->subEntityTraits();
  AcGiWorldGeometry& geometry = mode->geometry();
  // The incoming traits serve twice: as the meaning of ByBlock and of a null linetype, and as the
  // values to restore.
  const AcCmEntityColor ownColor = traits.trueColor();
  const AcDbObjectId ownLinetype = traits.lineTypeId();
  const AcDb::LineWeight ownLineWeight = traits.lineWeight();
  const StyleFormat formats[3] = {styleFormat(AcDb::kTitleRow), styleFormat(AcDb::kHeaderRow),
                                  styleFormat(AcDb::kDataRow)};
  std::vector<const StyleFormat*> rowFormats(static_cast<std::size_t>(mRows));
  // Resolved once for each row, so the loops below only follow a pointer into formats.
  for (int r = 0; r < mRows; ++r)
    rowFormats[static_cast<std::size_t>(r)] = &formats[slotOf(typeOfRow(r, formats[0].title, formats[0].header))];
  // Grid corners: x along the direction, y down from the position.
  std::vector<double> xs(static_cast<std::size_t>(mColumns) + 1, 0.0);
  std::vector<double> ys(static_cast<std::size_t>(mRows) + 1, 0.0);
  // Running sums with one more entry than there are columns: widths 10 and 20 give 0, 10, 30. Cell
  // c lies between xs[c] and xs[c + 1].
  for (int c = 0; c < mColumns; ++c) xs[c + 1] = xs[c] + mColumnWidths[static_cast<std::size_t>(c)];
  for (int r = 0; r < mRows; ++r) ys[r + 1] = ys[r] + mRowHeights[static_cast<std::size_t>(r)];
  const AcGeVector3d down = mDirection.crossProduct(mNormal);
  const auto at = [&](double x, double y) { return mPosition + mDirection * x + down * y; };

  const auto useColor = [&](const AcCmColor& color) {
    traits.setTrueColor(color.isByBlock() ? ownColor : color.entityColor());
  };
  // An edge of a cell with the style's format of the cell's row.
  const auto drawEdge = [&](int row, int column, int side, const AcGePoint3d& from, const AcGePoint3d& to) {
    const Cell& cell = cellAt(row, column);
    const StyleFormat& style = *rowFormats[static_cast<std::size_t>(row)];
    const Edge& edge = cell.edges[side];
    useColor((cell.set & (kSetEdgeColor << side)) != 0 ? edge.color : style.gridColor);
    traits.setLineType(edge.linetype.isNull() ? ownLinetype : edge.linetype);
    // Resolved in two steps: the cell's override or else the style's weight, and then the entity's
    // own weight if that result is ByBlock.
    const AcDb::LineWeight weight =
        (cell.set & (kSetEdgeLineWeight << side)) != 0 ? edge.lineWeight : style.gridLineWeight;
    traits.setLineWeight(weight == AcDb::kLnWtByBlock ? ownLineWeight : weight);
    const AcGePoint3d points[2] = {from, to};
    // A true result asks for the drawing to stop; it ends the loops through stop.
    return geometry.polyline(2, points);
  };
  // Whether the line between two neighbouring cells lies inside one merged range.
  const auto inside = [&](int r0, int c0, int r1, int c1) {
    const Merge* m = mergeAt(r0, c0);
    // Comparing addresses is enough because a cell belongs to at most one range. The null test
    // keeps two unmerged cells from counting as the same range.
    return m != nullptr && m == mergeAt(r1, c1);
  };

  bool stop = false;
  // A table of n rows has n + 1 horizontal lines, drawn in one piece per column so that each
  // cell's edge can have its own format.
  for (int r = 0; r <= mRows && !stop; ++r)
    for (int c = 0; c < mColumns && !stop; ++c) {
      if (r > 0 && r < mRows && inside(r - 1, c, r, c)) continue;
      const AcGePoint3d from = at(xs[c], ys[r]);
      const AcGePoint3d to = at(xs[c + 1], ys[r]);
      // Each line is drawn once, as the top edge of the row below it. The last line has no row
      // below and uses the bottom edge of the last row.
      stop = r < mRows ? drawEdge(r, c, kTop, from, to) : drawEdge(mRows - 1, c, kBottom, from, to);
    }
  for (int c = 0; c <= mColumns && !stop; ++c)
    for (int r = 0; r < mRows && !stop; ++r) {
      if (c > 0 && c < mColumns && inside(r, c - 1, r, c)) continue;
      const AcGePoint3d from = at(xs[c], ys[r]);
      const AcGePoint3d to = at(xs[c], ys[r + 1]);
      // Likewise a vertical line is the left edge of the column to its right, and the final one
      // the right edge of the last column.
      stop = c < mColumns ? drawEdge(r, c, kLeft, from, to) : drawEdge(r, mColumns - 1, kRight, from, to);
    }

  // The edges left their own linetype and line weight behind, which the text must not inherit.
  traits.setLineType(ownLinetype);
  traits.setLineWeight(ownLineWeight);
  for (int r = 0; r < mRows && !stop; ++r)
    for (int c = 0; c < mColumns && !stop; ++c) {
      const Merge* m = mergeAt(r, c);
      // The text of a merged range belongs to its first cell; text stored in the covered cells is
      // kept but not drawn.
      if (m != nullptr && (m->minRow != r || m->minColumn != c)) continue;
      const Cell& cell = cellAt(r, c);
      if (cell.text.empty()) continue;
      const StyleFormat& style = *rowFormats[static_cast<std::size_t>(r)];
      const int lastRow = m != nullptr ? m->maxRow : r;
      const int lastColumn = m != nullptr ? m->maxColumn : c;
      const double h = textHeightOf(cell, style);
      const double w = textWidth(cell.text, h, 1.0);
      // Alignments count from 1 in rows of three, so after subtracting 1 the remainder by 3 is the
      // horizontal place and the quotient the vertical one. Value 5 gives 4: remainder 1 is
      // centred, quotient 1 is middle.
      const int a = alignmentOf(cell, style) - 1;
      const double left = xs[c] + marginOf(cell, style, kLeft);
      // The box for the text ends at the last column and row of the merged range, not at those of
      // the first cell.
      const double right = xs[lastColumn + 1] - marginOf(cell, style, kRight);
      const double top = ys[r] + marginOf(cell, style, kTop);
      const double bottom = ys[lastRow + 1] - marginOf(cell, style, kBottom);
      // The start point is the left end of the baseline. Between 1 and 11, a text 4 wide is
      // centred from x = 4. Between top 10 and bottom 20, a text 4 high has its middle baseline at
      // (10 + 20 + 4) / 2 = 17 and fills 13 to 17.
      const double x = a % 3 == 0 ? left : a % 3 == 1 ? (left + right - w) / 2.0 : right - w;
      // The baseline, y counted downwards.
      const double y = a / 3 == 0 ? top + h : a / 3 == 1 ? (top + bottom + h) / 2.0 : bottom;
      useColor((cell.set & kSetColor) != 0 ? cell.contentColor : style.color);
      stop = geometry.text(at(x, y), mNormal, mDirection, h, 1.0, 0.0, cell.text.c_str());
    }
  traits.setTrueColor(ownColor);
  return true;
}

// The order of the writes is the file format, and dwgInFields() has to read in the same order. The
// counts come before the arrays because the reader needs them to know how many values follow.
Acad::ErrorStatus AcDbTable::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeHardPointerId(mStyle);
  filer->writePoint3d(mPosition);
  filer->writeVector3d(mDirection);
  filer->writeVector3d(mNormal);
  filer->writeInt32(mRows);
  filer->writeInt32(mColumns);
  for (double w : mColumnWidths) filer->writeDouble(w);
  for (double h : mRowHeights) filer->writeDouble(h);
  filer->writeInt32(static_cast<std::int32_t>(mMerges.size()));
  for (const Merge& m : mMerges) {
    filer->writeInt32(m.minRow);
    filer->writeInt32(m.maxRow);
    filer->writeInt32(m.minColumn);
    filer->writeInt32(m.maxColumn);
  }
  // Every cell is written in full, row by row, including values whose bit is off, so each record
  // has the same sequence of fields.
  for (const Cell& cell : mCells) {
    filer->writeString(cell.text);
    filer->writeUInt32(cell.set);
    filer->writeInt16(static_cast<std::int16_t>(cell.alignment));
    cell.contentColor.dwgOut(filer);
    filer->writeHardPointerId(cell.textStyle);
    filer->writeDouble(cell.textHeight);
    for (double margin : cell.margins) filer->writeDouble(margin);
    filer->writeDouble(cell.scale);
    for (const Edge& edge : cell.edges) {
      edge.color.dwgOut(filer);
      filer->writeHardPointerId(edge.linetype);
      filer->writeInt16(static_cast<std::int16_t>(edge.lineWeight));
    }
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbTable::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
  // Marks the filer as failed as well as returning the error, so code that looks only at the
  // filer's status also sees the refusal.
  const auto refuse = [filer] {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  };
  AcDbHardPointerId style;
  AcGePoint3d position;
  AcGeVector3d direction;
  AcGeVector3d normal;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  filer->readHardPointerId(&style);
  filer->readPoint3d(&position);
  readUnitVector(filer, direction);
  readUnitVector(filer, normal);
  filer->readInt32(&rows);
  filer->readInt32(&columns);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  // The limits are tested before the counts drive a loop. The product is taken in 64 bits because
  // two counts that pass their own limits can still exceed 32 bits when multiplied. A direction
  // parallel to the normal would leave the table without a plane.
  if (rows < 1 || columns < 1 || rows > kMaxRows || columns > kMaxColumns ||
      static_cast<std::int64_t>(rows) * columns > kMaxCells || direction.crossProduct(normal).length() < 1e-9)
    return refuse();
  // Everything is read into locals first, growing only with what the stream holds.
  std::vector<double> widths;
  std::vector<double> heights;
  // One loop reads both lists, widths first: with 3 columns and 2 rows, values 0 to 2 are widths
  // and 3 to 4 are heights.
  for (std::int32_t i = 0; i < columns + rows; ++i) {
    double value = 0.0;
    if (filer->readDouble(&value) != Acad::eOk) return filer->filerStatus();
    if (!isLength(value)) return refuse();
    (i < columns ? widths : heights).push_back(value);
  }
  std::int32_t mergeCount = 0;
  if (filer->readInt32(&mergeCount) != Acad::eOk) return filer->filerStatus();
  // Ranges that do not overlap hold at least one cell each, so there cannot be more of them than
  // cells.
  if (mergeCount < 0 || static_cast<std::int64_t>(mergeCount) > static_cast<std::int64_t>(rows) * columns)
    return refuse();
  std::vector<Merge> merges;
  for (std::int32_t i = 0; i < mergeCount; ++i) {
    std::int32_t v[4] = {};
    for (std::int32_t& value : v) filer->readInt32(&value);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    const Merge m{v[0], v[1], v[2], v[3]};
    // Bounds must be ordered and inside the table, because drawing uses maxRow and maxColumn
    // directly as indices into the grid corners.
    if (m.minRow < 0 || m.minRow > m.maxRow || m.maxRow >= rows || m.minColumn < 0 || m.minColumn > m.maxColumn ||
        m.maxColumn >= columns)
      return refuse();
    // The same overlap test as in mergeCells(), since mergeAt() depends on finding at most one
    // range for a cell.
    for (const Merge& o : merges)
      if (o.minRow <= m.maxRow && m.minRow <= o.maxRow && o.minColumn <= m.maxColumn && m.minColumn <= o.maxColumn)
        return refuse();
    merges.push_back(m);
  }
  std::vector<Cell> cells;
  const std::int64_t count = static_cast<std::int64_t>(rows) * columns;
  for (std::int64_t i = 0; i < count; ++i) {
    Cell cell;
    // Read as a plain integer and converted to the enumeration only after it has been validated;
    // the line weights below are treated the same way.
    std::int16_t alignment = 0;
    AcDbHardPointerId textStyle;
    filer->readString(cell.text);
    filer->readUInt32(&cell.set);
    filer->readInt16(&alignment);
    if (filer->filerStatus() != Acad::eOk || cell.contentColor.dwgIn(filer) != Acad::eOk) return filer->filerStatus();
    filer->readHardPointerId(&textStyle);
    filer->readDouble(&cell.textHeight);
    for (double& margin : cell.margins) filer->readDouble(&margin);
    filer->readDouble(&cell.scale);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // The scale must be positive because the setters divide by it. Heights and margins are checked
    // even if their bits are off.
    if (!AcDbTableStyle::isValidAlignment(alignment) || !isLength(cell.textHeight) || !isLength(cell.scale) ||
        !std::all_of(std::begin(cell.margins), std::end(cell.margins), isMargin))
      return refuse();
    cell.alignment = static_cast<AcDb::CellAlignment>(alignment);
    cell.textStyle = textStyle;
    for (Edge& edge : cell.edges) {
      AcDbHardPointerId linetype;
      std::int16_t weight = 0;
      if (edge.color.dwgIn(filer) != Acad::eOk) return filer->filerStatus();
      filer->readHardPointerId(&linetype);
      filer->readInt16(&weight);
      if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
      if (!qenacad::isValidLineWeight(weight)) return refuse();
      edge.linetype = linetype;
      edge.lineWeight = static_cast<AcDb::LineWeight>(weight);
    }
    cells.push_back(std::move(cell));
  }
  // From here on nothing can be refused. Any earlier return leaves the table's previous style,
  // placement, sizes, ranges and cells in place, although the base class has already read its
  // part. The counts and arrays are replaced together so that they keep matching.
  mStyle = style;
  mPosition = position;
  mDirection = direction;
  mNormal = normal;
  mRows = rows;
  mColumns = columns;
  mColumnWidths = std::move(widths);
  mRowHeights = std::move(heights);
  mMerges = std::move(merges);
  mCells = std::move(cells);
  return Acad::eOk;
}
