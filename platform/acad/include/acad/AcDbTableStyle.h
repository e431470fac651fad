#pragma once
// A table style of the table-style dictionary ("ACAD_TABLESTYLE"): the cell margins, whether
// a table has a title and a header row, and per row type (title, header, data) the text style,
// text height, cell alignment, content colour and the colour and line weight of the grid. A
// table takes every property its cells do not set from its style. A new drawing holds the
// style "Standard".
#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObject.h>

#include <string>

namespace AcDb {
// Row types; the setters of the style take a mask of them.
enum RowType { kUnknownRow = 0, kDataRow = 1, kTitleRow = 2, kHeaderRow = 4 };
constexpr int kAllRowTypes = kDataRow | kTitleRow | kHeaderRow;
enum CellAlignment {
  kTopLeft = 1, kTopCenter = 2, kTopRight = 3,
  kMiddleLeft = 4, kMiddleCenter = 5, kMiddleRight = 6,
  kBottomLeft = 7, kBottomCenter = 8, kBottomRight = 9
};
// The edges of a cell; setters take a mask of them.
enum CellEdgeMask { kTopMask = 1, kRightMask = 2, kBottomMask = 4, kLeftMask = 8 };
constexpr int kAllEdgesMask = kTopMask | kRightMask | kBottomMask | kLeftMask;
enum CellMargin { kCellMarginTop = 1, kCellMarginLeft = 2, kCellMarginBottom = 4, kCellMarginRight = 8 };
}  // namespace AcDb

class ACAD_API AcDbTableStyle : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbTableStyle);
  // Margins 1.5; title text 6.0 high, header and data text 4.5; title and header centred in
  // the middle, data top centre; colours and grid by block; no text style.
  AcDbTableStyle();
  ~AcDbTableStyle() override;

  const ACHAR* name() const;
  Acad::ErrorStatus setName(const ACHAR* name);
  const ACHAR* description() const;
  Acad::ErrorStatus setDescription(const ACHAR* description);

  // Left and right (horizontal), top and bottom (vertical) margins; eInvalidInput below 0.
  double horzCellMargin() const;
  Acad::ErrorStatus setHorzCellMargin(double margin);
  double vertCellMargin() const;
  Acad::ErrorStatus setVertCellMargin(double margin);

  // A table's first row is its title row and the next its header row unless suppressed.
  bool isTitleSuppressed() const;
  Acad::ErrorStatus suppressTitleRow(bool suppress);
  bool isHeaderSuppressed() const;
  Acad::ErrorStatus suppressHeaderRow(bool suppress);

  // Per row type (a getter given kUnknownRow answers the data row's); the setters apply to
  // every row type of the mask. eInvalidInput for a height of 0 or less, an alignment out of
  // range or an empty mask.
  AcDbObjectId textStyle(AcDb::RowType rowType = AcDb::kDataRow) const;
  Acad::ErrorStatus setTextStyle(const AcDbObjectId& textStyleId, int rowTypes = AcDb::kAllRowTypes);
  double textHeight(AcDb::RowType rowType = AcDb::kDataRow) const;
  Acad::ErrorStatus setTextHeight(double height, int rowTypes = AcDb::kAllRowTypes);
  AcDb::CellAlignment alignment(AcDb::RowType rowType = AcDb::kDataRow) const;
  Acad::ErrorStatus setAlignment(AcDb::CellAlignment alignment, int rowTypes = AcDb::kAllRowTypes);
  AcCmColor color(AcDb::RowType rowType = AcDb::kDataRow) const;
  Acad::ErrorStatus setColor(const AcCmColor& color, int rowTypes = AcDb::kAllRowTypes);
  AcCmColor gridColor(AcDb::RowType rowType = AcDb::kDataRow) const;
  Acad::ErrorStatus setGridColor(const AcCmColor& color, int rowTypes = AcDb::kAllRowTypes);
  AcDb::LineWeight gridLineWeight(AcDb::RowType rowType = AcDb::kDataRow) const;
  Acad::ErrorStatus setGridLineWeight(AcDb::LineWeight lineWeight, int rowTypes = AcDb::kAllRowTypes);

  // Name, description, margins, flags, then title, header and data row in that order.
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

  static bool isValidAlignment(int alignment) { return alignment >= AcDb::kTopLeft && alignment <= AcDb::kBottomRight; }

private:
  struct RowFormat {
    AcDbObjectId textStyle;
    double textHeight = 4.5;
    AcDb::CellAlignment alignment = AcDb::kTopCenter;
    AcCmColor color;
    AcCmColor gridColor;
    AcDb::LineWeight gridLineWeight = AcDb::kLnWtByBlock;
  };
  // Title, header, data.
  static int slotOf(AcDb::RowType rowType);
  template <class Apply>
  Acad::ErrorStatus forRows(int rowTypes, Apply&& apply);

  std::wstring mName;
  std::wstring mDescription;
  double mHorzMargin = 1.5;
  double mVertMargin = 1.5;
  bool mTitleSuppressed = false;
  bool mHeaderSuppressed = false;
  RowFormat mRows[3];
};
