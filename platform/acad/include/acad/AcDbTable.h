#pragma once
// A table: rows and columns of text cells in the plane of its normal, hanging down from its
// position (the top left corner) with the rows running along its direction. Row 0 is the title
// row and the next the header row unless the table style suppresses them (rowType); a table
// with a title row keeps that row merged across all columns when it is sized.
//
// A cell keeps its text and the properties set on it; every property it does not set comes from
// the table style of its row type (alignment, content colour, text style and height, margins,
// grid colour and line weight; a grid linetype that is not set is the table's). Edges between
// two cells are shared: setting the bottom edge of a cell sets the top edge of the one below,
// the right edge the left edge of the one to the right.
//
// Each cell has a content scale (1 in a new table): its text height and margins are the set or
// style values times that scale. A uniform scaling by transformBy multiplies column widths, row
// heights and every content scale. Getters of a cell out of range answer neutral values, its
// setters eInvalidIndex. The layout (row heights) follows the cells only through
// generateLayout.
#include <acad/AcDbEntity.h>
#include <acad/AcDbTableStyle.h>

#include <cstdint>
#include <string>
#include <vector>

class ACAD_API AcDbTable : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbTable);
  // One row and one column, at the origin along the X axis, without style.
  AcDbTable();
  ~AcDbTable() override;

  // The style's id (an AcDbTableStyle of the table's database); eNullObjectId for null.
  AcDbObjectId tableStyle() const;
  Acad::ErrorStatus setTableStyle(const AcDbObjectId& styleId);

  AcGePoint3d position() const;
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);
  // Unit vectors; eInvalidInput for one without direction or a direction along the normal.
  AcGeVector3d direction() const;
  Acad::ErrorStatus setDirection(const AcGeVector3d& direction);
  AcGeVector3d normal() const;
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

  // Size: at least one row and one column (eInvalidInput otherwise). Cells that stay keep their
  // contents; new rows and columns take the height and width of the last ones; merged ranges
  // that no longer fit are dropped.
  std::uint32_t numRows() const;
  std::uint32_t numColumns() const;
  Acad::ErrorStatus setSize(int rows, int columns);
  Acad::ErrorStatus setNumRows(int rows);
  Acad::ErrorStatus setNumColumns(int columns);
  AcDb::RowType rowType(int row) const;

  // Widths and heights above 0 (eInvalidInput otherwise); the table's width and height are
  // their sums.
  double columnWidth(int column) const;
  Acad::ErrorStatus setColumnWidth(int column, double width);
  double rowHeight(int row) const;
  Acad::ErrorStatus setRowHeight(int row, double height);
  double width() const;
  double height() const;

  // Cell text; setTextString copies it (null counts as empty). textString answers a std::malloc
  // copy the caller releases with std::free.
  const ACHAR* textStringConst(int row, int column) const;
  ACHAR* textString(int row, int column) const;
  Acad::ErrorStatus setTextString(int row, int column, const ACHAR* text);

  AcDb::CellAlignment alignment(int row, int column) const;
  Acad::ErrorStatus setAlignment(int row, int column, AcDb::CellAlignment alignment);
  AcCmColor contentColor(int row, int column) const;
  Acad::ErrorStatus setContentColor(int row, int column, const AcCmColor& color);
  AcDbObjectId textStyle(int row, int column) const;
  Acad::ErrorStatus setTextStyle(int row, int column, const AcDbObjectId& textStyleId);
  double textHeight(int row, int column) const;
  Acad::ErrorStatus setTextHeight(int row, int column, double height);
  // eInvalidInput for a negative margin or a value that is no single margin.
  double margin(int row, int column, AcDb::CellMargin margin) const;
  Acad::ErrorStatus setMargin(int row, int column, AcDb::CellMargin margin, double value);
  // The content scale of the cell (one content per cell: nContent 0); above 0.
  double scale(int row, int column, int nContent = 0) const;
  Acad::ErrorStatus setScale(int row, int column, int nContent, double scale);

  // Grid: the getters take one edge, the setters a mask of edges (eInvalidInput when empty).
  AcCmColor gridColor(int row, int column, AcDb::CellEdgeMask edge) const;
  Acad::ErrorStatus setGridColor(int row, int column, int edges, const AcCmColor& color);
  AcDbObjectId gridLinetype(int row, int column, AcDb::CellEdgeMask edge) const;
  Acad::ErrorStatus setGridLinetype(int row, int column, int edges, const AcDbObjectId& linetypeId);
  AcDb::LineWeight gridLineWeight(int row, int column, AcDb::CellEdgeMask edge) const;
  Acad::ErrorStatus setGridLineWeight(int row, int column, int edges, AcDb::LineWeight lineWeight);

  // Merged ranges: the top left cell's text and format fill the range. eInvalidIndex for a range
  // out of the table or not in order, eInvalidInput for one that overlaps another; unmerging
  // removes every range that lies within the given one.
  Acad::ErrorStatus mergeCells(int minRow, int maxRow, int minColumn, int maxColumn);
  Acad::ErrorStatus unmergeCells(int minRow, int maxRow, int minColumn, int maxColumn);
  // Whether the cell lies in a merged range, and that range.
  bool isMergedCell(int row, int column, int* minRow = nullptr, int* maxRow = nullptr, int* minColumn = nullptr,
                    int* maxColumn = nullptr) const;

  // Makes every row as high as its tallest cell needs: text height plus top and bottom margin
  // (a merged range counts in its top row).
  Acad::ErrorStatus generateLayout();

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  // Moves, rotates, mirrors (the table stays readable) and scales uniformly;
  // eCannotScaleNonUniformly otherwise.
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  // The box of the table's outline.
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // The grid, one line per cell edge (none inside a merged range), then each cell's text as a
  // text primitive placed by its alignment and margins (characters as wide as high). Colours,
  // linetypes and line weights by block take the table's own.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  struct Edge;
  struct Cell;
  struct Merge {
    int minRow;
    int maxRow;
    int minColumn;
    int maxColumn;
  };
  // The style's values for one row type.
  struct StyleFormat;

  bool inRange(int row, int column) const;
  Cell& cellAt(int row, int column);
  const Cell& cellAt(int row, int column) const;
  StyleFormat styleFormat(AcDb::RowType rowType) const;
  bool titleAndHeader(bool& title, bool& header) const;
  const Merge* mergeAt(int row, int column) const;
  void mergeTitleRow();
  // The effective values of a cell with the style's format of its row.
  AcDb::CellAlignment alignmentOf(const Cell& cell, const StyleFormat& style) const;
  double textHeightOf(const Cell& cell, const StyleFormat& style) const;
  double marginOf(const Cell& cell, const StyleFormat& style, int side) const;
  template <class Apply>
  Acad::ErrorStatus forEdges(int row, int column, int edges, Apply&& apply);

  AcDbObjectId mStyle;
  AcGePoint3d mPosition;
  AcGeVector3d mDirection = AcGeVector3d::kXAxis;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
  int mRows = 1;
  int mColumns = 1;
  std::vector<double> mColumnWidths;
  std::vector<double> mRowHeights;
  std::vector<Cell> mCells;
  std::vector<Merge> mMerges;
};
