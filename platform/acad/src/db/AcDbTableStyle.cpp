#include <acad/AcDbTableStyle.h>

#include <acad/AcDbDwgFiler.h>

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDbTableStyle, AcDbObject, 0, 0, 0, TABLESTYLE, ObjectDBX Classes)

namespace {

constexpr int kSlots = 3;
constexpr AcDb::RowType kSlotRowTypes[kSlots] = {AcDb::kTitleRow, AcDb::kHeaderRow, AcDb::kDataRow};
constexpr int kFlagTitleSuppressed = 1;
constexpr int kFlagHeaderSuppressed = 2;

AcCmColor byBlock() {
  AcCmColor color;
  color.setByBlock();
  return color;
}

bool isMargin(double margin) { return std::isfinite(margin) && margin >= 0.0; }
bool isHeight(double height) { return std::isfinite(height) && height > 0.0; }

}  // namespace

AcDbTableStyle::AcDbTableStyle() {
  for (RowFormat& row : mRows) {
    row.color = byBlock();
    row.gridColor = byBlock();
  }
  mRows[0].textHeight = 6.0;
  mRows[0].alignment = AcDb::kMiddleCenter;
  mRows[1].alignment = AcDb::kMiddleCenter;
}
AcDbTableStyle::~AcDbTableStyle() = default;

int AcDbTableStyle::slotOf(AcDb::RowType rowType) {
  switch (rowType) {
    case AcDb::kTitleRow: return 0;
    case AcDb::kHeaderRow: return 1;
    default: return 2;
  }
}

template <class Apply>
Acad::ErrorStatus AcDbTableStyle::forRows(int rowTypes, Apply&& apply) {
  if ((rowTypes & AcDb::kAllRowTypes) == 0) return Acad::eInvalidInput;
  assertWriteEnabled();
  for (int slot = 0; slot < kSlots; ++slot)
    if ((rowTypes & kSlotRowTypes[slot]) != 0) apply(mRows[slot]);
  return Acad::eOk;
}

const ACHAR* AcDbTableStyle::name() const {
  assertReadEnabled();
  return mName.c_str();
}
Acad::ErrorStatus AcDbTableStyle::setName(const ACHAR* name) {
  if (name == nullptr || *name == L'\0') return Acad::eInvalidInput;
  assertWriteEnabled();
  mName = name;
  return Acad::eOk;
}
const ACHAR* AcDbTableStyle::description() const {
  assertReadEnabled();
  return mDescription.c_str();
}
Acad::ErrorStatus AcDbTableStyle::setDescription(const ACHAR* description) {
  assertWriteEnabled();
  mDescription = description != nullptr ? description : L"";
  return Acad::eOk;
}

double AcDbTableStyle::horzCellMargin() const {
  assertReadEnabled();
  return mHorzMargin;
}
Acad::ErrorStatus AcDbTableStyle::setHorzCellMargin(double margin) {
  if (!isMargin(margin)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mHorzMargin = margin;
  return Acad::eOk;
}
double AcDbTableStyle::vertCellMargin() const {
  assertReadEnabled();
  return mVertMargin;
}
Acad::ErrorStatus AcDbTableStyle::setVertCellMargin(double margin) {
  if (!isMargin(margin)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mVertMargin = margin;
  return Acad::eOk;
}

bool AcDbTableStyle::isTitleSuppressed() const {
  assertReadEnabled();
  return mTitleSuppressed;
}
Acad::ErrorStatus AcDbTableStyle::suppressTitleRow(bool suppress) {
  assertWriteEnabled();
  mTitleSuppressed = suppress;
  return Acad::eOk;
}
bool AcDbTableStyle::isHeaderSuppressed() const {
  assertReadEnabled();
  return mHeaderSuppressed;
}
Acad::ErrorStatus AcDbTableStyle::suppressHeaderRow(bool suppress) {
  assertWriteEnabled();
  mHeaderSuppressed = suppress;
  return Acad::eOk;
}

AcDbObjectId AcDbTableStyle::textStyle(AcDb::RowType rowType) const {
  assertReadEnabled();
  return mRows[slotOf(rowType)].textStyle;
}
Acad::ErrorStatus AcDbTableStyle::setTextStyle(const AcDbObjectId& textStyleId, int rowTypes) {
  return forRows(rowTypes, [&](RowFormat& row) { row.textStyle = textStyleId; });
}
double AcDbTableStyle::textHeight(AcDb::RowType rowType) const {
  assertReadEnabled();
  return mRows[slotOf(rowType)].textHeight;
}
Acad::ErrorStatus AcDbTableStyle::setTextHeight(double height, int rowTypes) {
  if (!isHeight(height)) return Acad::eInvalidInput;
  return forRows(rowTypes, [&](RowFormat& row) { row.textHeight = height; });
}
AcDb::CellAlignment AcDbTableStyle::alignment(AcDb::RowType rowType) const {
  assertReadEnabled();
  return mRows[slotOf(rowType)].alignment;
}
Acad::ErrorStatus AcDbTableStyle::setAlignment(AcDb::CellAlignment alignment, int rowTypes) {
  if (!isValidAlignment(alignment)) return Acad::eInvalidInput;
  return forRows(rowTypes, [&](RowFormat& row) { row.alignment = alignment; });
}
AcCmColor AcDbTableStyle::color(AcDb::RowType rowType) const {
  assertReadEnabled();
  return mRows[slotOf(rowType)].color;
}
Acad::ErrorStatus AcDbTableStyle::setColor(const AcCmColor& color, int rowTypes) {
  return forRows(rowTypes, [&](RowFormat& row) { row.color = color; });
}
AcCmColor AcDbTableStyle::gridColor(AcDb::RowType rowType) const {
  assertReadEnabled();
  return mRows[slotOf(rowType)].gridColor;
}
Acad::ErrorStatus AcDbTableStyle::setGridColor(const AcCmColor& color, int rowTypes) {
  return forRows(rowTypes, [&](RowFormat& row) { row.gridColor = color; });
}
AcDb::LineWeight AcDbTableStyle::gridLineWeight(AcDb::RowType rowType) const {
  assertReadEnabled();
  return mRows[slotOf(rowType)].gridLineWeight;
}
Acad::ErrorStatus AcDbTableStyle::setGridLineWeight(AcDb::LineWeight lineWeight, int rowTypes) {
  if (!qenacad::isValidLineWeight(lineWeight)) return Acad::eInvalidInput;
  return forRows(rowTypes, [&](RowFormat& row) { row.gridLineWeight = lineWeight; });
}

Acad::ErrorStatus AcDbTableStyle::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(mName);
  filer->writeString(mDescription);
  filer->writeDouble(mHorzMargin);
  filer->writeDouble(mVertMargin);
  filer->writeInt16(static_cast<std::int16_t>((mTitleSuppressed ? kFlagTitleSuppressed : 0) |
                                              (mHeaderSuppressed ? kFlagHeaderSuppressed : 0)));
  for (const RowFormat& row : mRows) {
    filer->writeHardPointerId(row.textStyle);
    filer->writeDouble(row.textHeight);
    filer->writeInt16(static_cast<std::int16_t>(row.alignment));
    row.color.dwgOut(filer);
    row.gridColor.dwgOut(filer);
    filer->writeInt16(static_cast<std::int16_t>(row.gridLineWeight));
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbTableStyle::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  std::wstring name;
  std::wstring description;
  double horz = 0.0;
  double vert = 0.0;
  std::int16_t flags = 0;
  filer->readString(name);
  filer->readString(description);
  filer->readDouble(&horz);
  filer->readDouble(&vert);
  filer->readInt16(&flags);
  RowFormat rows[kSlots];
  for (RowFormat& row : rows) {
    AcDbHardPointerId textStyle;
    std::int16_t alignment = 0;
    std::int16_t lineWeight = 0;
    filer->readHardPointerId(&textStyle);
    filer->readDouble(&row.textHeight);
    filer->readInt16(&alignment);
    if (filer->filerStatus() != Acad::eOk || row.color.dwgIn(filer) != Acad::eOk ||
        row.gridColor.dwgIn(filer) != Acad::eOk)
      return filer->filerStatus();
    filer->readInt16(&lineWeight);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (!isHeight(row.textHeight) || !isValidAlignment(alignment) || !qenacad::isValidLineWeight(lineWeight)) {
      filer->setFilerStatus(Acad::eFilerError);
      return Acad::eFilerError;
    }
    row.textStyle = textStyle;
    row.alignment = static_cast<AcDb::CellAlignment>(alignment);
    row.gridLineWeight = static_cast<AcDb::LineWeight>(lineWeight);
  }
  if (!isMargin(horz) || !isMargin(vert)) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  mName = std::move(name);
  mDescription = std::move(description);
  mHorzMargin = horz;
  mVertMargin = vert;
  mTitleSuppressed = (flags & kFlagTitleSuppressed) != 0;
  mHeaderSuppressed = (flags & kFlagHeaderSuppressed) != 0;
  for (int slot = 0; slot < kSlots; ++slot) mRows[slot] = rows[slot];
  return Acad::eOk;
}
