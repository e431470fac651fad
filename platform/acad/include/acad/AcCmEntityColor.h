#pragma once
// The compact colour of an entity: a 32-bit value whose high byte is the colour method and
// whose low three bytes hold red, green and blue (by colour) or the colour index (by ACI,
// the low 16 bits).
#include <acad/AcadErrorStatus.h>

#include <cstdint>

#include <win/Export.h>

#ifndef ACAD_API
#define ACAD_API QEN_EXPORT
#endif

class ACAD_API AcCmEntityColor {
public:
  enum ColorMethod : std::uint8_t {
    kByLayer = 0xC0,
    kByBlock = 0xC1,
    kByColor = 0xC2,
    kByACI = 0xC3,
    kByPen = 0xC4,
    kForeground = 0xC5,
    kLayerOff = 0xC6,
    kLayerFrozen = 0xC7,
    kNone = 0xC8
  };

  // Colour indexes with a meaning of their own.
  enum ACIcolorMethod : std::int16_t {
    kACIbyBlock = 0,
    kACIRed = 1,
    kACIYellow = 2,
    kACIGreen = 3,
    kACICyan = 4,
    kACIBlue = 5,
    kACIMagenta = 6,
    kACIforeground = 7,
    kACIstandard = 7,
    kACImaxValue = 255,
    kACIbyLayer = 256,
    kACInone = 257,
    kACIminValue = 1
  };

  // By colour, black.
  constexpr AcCmEntityColor() = default;
  explicit AcCmEntityColor(ColorMethod method) { setColorMethod(method); }
  AcCmEntityColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { setRGB(red, green, blue); }

  ColorMethod colorMethod() const { return static_cast<ColorMethod>(mRGBM >> 24); }
  // Changes the method; leaving or entering by ACI resets the value bytes to 0.
  Acad::ErrorStatus setColorMethod(ColorMethod method);

  bool isByColor() const { return colorMethod() == kByColor; }
  bool isByLayer() const { return colorMethod() == kByLayer; }
  bool isByBlock() const { return colorMethod() == kByBlock; }
  bool isByACI() const { return colorMethod() == kByACI; }
  bool isByPen() const { return colorMethod() == kByPen; }
  bool isForeground() const { return colorMethod() == kForeground; }
  bool isLayerOff() const { return colorMethod() == kLayerOff; }
  bool isLayerFrozen() const { return colorMethod() == kLayerFrozen; }
  bool isNone() const { return colorMethod() == kNone; }

  // The whole 32-bit value, method byte first.
  std::uint32_t color() const { return mRGBM; }
  Acad::ErrorStatus setColor(std::uint32_t rgbm);
  std::uint32_t getRGBM() const { return mRGBM; }
  Acad::ErrorStatus setRGBM(std::uint32_t rgbm) { return setColor(rgbm); }

  // 0 by block, 256 by layer, 257 none, 7 foreground, the index by ACI, the nearest index
  // by colour; 7 for the other methods.
  std::int16_t colorIndex() const;
  // 0 gives by block, 256 by layer, 257 none, 1..255 by ACI; anything else is refused
  // (eInvalidInput) and leaves the colour as it was.
  Acad::ErrorStatus setColorIndex(std::int16_t index);

  // The pen index of the by-pen method (low 16 bits).
  std::int16_t penIndex() const;
  Acad::ErrorStatus setPenIndex(std::int16_t index);

  // The method becomes by colour.
  Acad::ErrorStatus setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // Changes one component; a colour not by colour first becomes the true colour it shows.
  Acad::ErrorStatus setRed(std::uint8_t red);
  Acad::ErrorStatus setGreen(std::uint8_t green);
  Acad::ErrorStatus setBlue(std::uint8_t blue);
  // The components shown: by colour its own, by ACI the palette's, otherwise 0.
  std::uint8_t red() const;
  std::uint8_t green() const;
  std::uint8_t blue() const;

  // The colour as the red, green and blue it shows, method by colour (by ACI looked up in
  // the palette); other methods are left unchanged.
  Acad::ErrorStatus makeTrueColor();
  // The 24-bit RGB value it shows (0x00RRGGBB).
  std::uint32_t trueColor() const;

  bool operator==(const AcCmEntityColor& other) const { return mRGBM == other.mRGBM; }
  bool operator!=(const AcCmEntityColor& other) const { return mRGBM != other.mRGBM; }

  // The palette: index 0..255 to red, green and blue (index 0 answers black), and the index
  // 1..255 of the palette colour nearest to the given one.
  static std::uint32_t lookUpRGB(std::uint8_t colorIndex);
  static std::uint8_t lookUpACI(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

private:
  std::uint32_t mRGBM = std::uint32_t(kByColor) << 24;
};
