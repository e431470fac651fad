#pragma once
// A full colour: the entity colour value plus an optional colour name and colour book.
#include <acad/AcCmEntityColor.h>

#include <string>

class AcDbDwgFiler;
class AcDbDxfFiler;

class ACAD_API AcCmColor {
public:
  using ColorMethod = AcCmEntityColor::ColorMethod;

  // By colour, black, without names.
  AcCmColor() = default;
  AcCmColor(const AcCmEntityColor& color) : mColor(color) {}

  ColorMethod colorMethod() const { return mColor.colorMethod(); }
  // Changing the method drops the names.
  Acad::ErrorStatus setColorMethod(ColorMethod method);

  bool isByColor() const { return mColor.isByColor(); }
  bool isByLayer() const { return mColor.isByLayer(); }
  bool isByBlock() const { return mColor.isByBlock(); }
  bool isByACI() const { return mColor.isByACI(); }
  bool isByPen() const { return mColor.isByPen(); }
  bool isForeground() const { return mColor.isForeground(); }
  bool isNone() const { return mColor.isNone(); }

  // The 32-bit value, method byte first. Setting a value drops the names.
  std::uint32_t color() const { return mColor.color(); }
  Acad::ErrorStatus setColor(std::uint32_t rgbm);
  std::uint32_t getRGBM() const { return mColor.getRGBM(); }
  Acad::ErrorStatus setRGBM(std::uint32_t rgbm) { return setColor(rgbm); }

  Acad::ErrorStatus setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  Acad::ErrorStatus setRed(std::uint8_t red);
  Acad::ErrorStatus setGreen(std::uint8_t green);
  Acad::ErrorStatus setBlue(std::uint8_t blue);
  std::uint8_t red() const { return mColor.red(); }
  std::uint8_t green() const { return mColor.green(); }
  std::uint8_t blue() const { return mColor.blue(); }

  std::int16_t colorIndex() const { return mColor.colorIndex(); }
  Acad::ErrorStatus setColorIndex(std::int16_t index);
  std::int16_t penIndex() const { return mColor.penIndex(); }
  Acad::ErrorStatus setPenIndex(std::int16_t index);

  // Shorthands for the methods without a value.
  void setByLayer() { setColorMethod(AcCmEntityColor::kByLayer); }
  void setByBlock() { setColorMethod(AcCmEntityColor::kByBlock); }
  void setNone() { setColorMethod(AcCmEntityColor::kNone); }
  void setForeground() { setColorMethod(AcCmEntityColor::kForeground); }

  // A name needs a true colour (eNotApplicable otherwise). An empty or null name clears it.
  Acad::ErrorStatus setNames(const wchar_t* colorName, const wchar_t* bookName = nullptr);
  // Null when the colour has no name (book).
  const wchar_t* colorName() const { return mColorName.empty() ? nullptr : mColorName.c_str(); }
  const wchar_t* bookName() const { return mBookName.empty() ? nullptr : mBookName.c_str(); }
  bool hasColorName() const { return !mColorName.empty(); }
  bool hasBookName() const { return !mBookName.empty(); }
  // "BYLAYER", "BYBLOCK", "None", "Foreground", the index ("1") or "r,g,b"; a named colour
  // answers its name (in its book: "book$name").
  std::wstring colorNameForDisplay() const;

  AcCmEntityColor entityColor() const { return mColor; }

  // The DWG block: UInt32 value, then the colour name and book name as strings.
  Acad::ErrorStatus dwgOut(AcDbDwgFiler* filer) const;
  Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer);
  // DXF: group 62 (index; 256 by layer, 0 by block, 257 none), for a true colour also 420
  // (0x00RRGGBB) and, when named, 430 ("book$name"). Each group code shifted by the offset.
  Acad::ErrorStatus dxfOut(AcDbDxfFiler* filer, int groupCodeOffset = 0) const;
  // Reads the groups 62, 420 and 430 (shifted) that follow; stops at any other group and
  // pushes it back.
  Acad::ErrorStatus dxfIn(AcDbDxfFiler* filer, int groupCodeOffset = 0);

  bool operator==(const AcCmColor& other) const {
    return mColor == other.mColor && mColorName == other.mColorName && mBookName == other.mBookName;
  }
  bool operator!=(const AcCmColor& other) const { return !(*this == other); }

private:
  AcCmEntityColor mColor;
  std::wstring mColorName;
  std::wstring mBookName;
};
