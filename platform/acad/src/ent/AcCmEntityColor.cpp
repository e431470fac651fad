/*
 * Packs a colour into the 32-bit mRGBM, with the colour method in the top byte and its value in
 * the low 24 bits. The value is an RGB triple, a palette index or a pen index, depending on the
 * method. A palette built on first use converts indices to RGB, and a nearest-colour search
 * converts back. The channel getters read through trueColor, so they also work for indexed
 * colours.
 */
#include <acad/AcCmEntityColor.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint32_t kValueMask = 0x00FFFFFFu;

constexpr std::uint32_t rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }

// The palette: 1..9 are the named colours and two greys; 10..249 are 24 hues 15 degrees
// apart, each at five brightness levels, full and half saturated; 250..255 are greys.
std::array<std::uint32_t, 256> buildPalette() {
  std::array<std::uint32_t, 256> p{};
  p[0] = rgb(0, 0, 0);
  p[1] = rgb(255, 0, 0);
  p[2] = rgb(255, 255, 0);
  p[3] = rgb(0, 255, 0);
  p[4] = rgb(0, 255, 255);
  p[5] = rgb(0, 0, 255);
  p[6] = rgb(255, 0, 255);
  p[7] = rgb(255, 255, 255);
  p[8] = rgb(128, 128, 128);
  p[9] = rgb(192, 192, 192);
  constexpr int kValues[5] = {255, 204, 153, 127, 76};
  // The tens give the hue, the units give brightness and saturation. Index 31 has hueStep 2, level
  // 0 and saturation 0.5, so h is 0.5 in sector 0 with f 0.5. That makes tVal 191.25 and pVal
  // 127.5, which is stored as (255, 191, 127).
  for (int index = 10; index < 250; ++index) {
    const int hueStep = index / 10 - 1;  // 0..23
    const int level = (index % 10) / 2;
    const double saturation = (index % 2) ? 0.5 : 1.0;
    const double v = kValues[level];
    const double h = hueStep * 15.0 / 60.0;  // sector 0..6
    // The largest h is 23 * 15 / 60 = 5.75, so sectors run from 0 to 5 and the default case below
    // is sector 5.
    const int sector = static_cast<int>(h) % 6;
    const double f = h - std::floor(h);
    const double pVal = v * (1.0 - saturation);
    const double qVal = v * (1.0 - saturation * f);
    const double tVal = v * (1.0 - saturation * (1.0 - f));
    double r = 0, g = 0, b = 0;
    switch (sector) {
      case 0: r = v, g = tVal, b = pVal; break;
      case 1: r = qVal, g = v, b = pVal; break;
      case 2: r = pVal, g = v, b = tVal; break;
      case 3: r = pVal, g = qVal, b = v; break;
      case 4: r = tVal, g = pVal, b = v; break;
      default: r = v, g = pVal, b = qVal; break;
    }
    // The conversion cuts off fractions instead of rounding. Rounding would shift entries by one
    // and change which indices lookUpACI finds as exact matches.
    p[index] = rgb(unsigned(r), unsigned(g), unsigned(b));
  }
  constexpr unsigned kGreys[6] = {51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) p[250 + i] = rgb(kGreys[i], kGreys[i], kGreys[i]);
  return p;
}

const std::array<std::uint32_t, 256>& palette() {
  static const std::array<std::uint32_t, 256> table = buildPalette();
  return table;
}

// The mask keeps an oversized value from spilling into the method byte.
constexpr std::uint32_t withMethod(AcCmEntityColor::ColorMethod method, std::uint32_t value) {
  return (std::uint32_t(method) << 24) | (value & kValueMask);
}

bool isKnownMethod(std::uint32_t method) { return method >= 0xC0 && method <= 0xC8; }

}  // namespace

// Setting the current method again keeps its value. Changing to another one starts from value 0,
// because the old bits would mean something else there. Foreground has one fixed index, which is
// stored each time.
Acad::ErrorStatus AcCmEntityColor::setColorMethod(ColorMethod method) {
  if (!isKnownMethod(method)) return Acad::eInvalidInput;
  mRGBM = withMethod(method, method == colorMethod() ? mRGBM : 0);
  if (method == kForeground) mRGBM = withMethod(method, kACIforeground);
  return Acad::eOk;
}

// Only the method byte is checked. The low 24 bits are stored as given.
Acad::ErrorStatus AcCmEntityColor::setColor(std::uint32_t rgbm) {
  if (!isKnownMethod(rgbm >> 24)) return Acad::eInvalidInput;
  mRGBM = rgbm;
  return Acad::eOk;
}

// For an RGB colour this is the nearest palette entry, so passing the result to setColorIndex can
// change the colour. A pen colour has no index and falls to the foreground default.
std::int16_t AcCmEntityColor::colorIndex() const {
  switch (colorMethod()) {
    case kByLayer: return kACIbyLayer;
    case kByBlock: return kACIbyBlock;
    case kNone: return kACInone;
    case kForeground: return kACIforeground;
    case kByACI: return static_cast<std::int16_t>(mRGBM & 0xFFFF);
    case kByColor: return lookUpACI(red(), green(), blue());
    default: return kACIforeground;
  }
}

// Three special indices select a method of their own and are tested before the range check. An
// index outside the range leaves the colour unchanged.
Acad::ErrorStatus AcCmEntityColor::setColorIndex(std::int16_t index) {
  switch (index) {
    case kACIbyBlock: mRGBM = withMethod(kByBlock, 0); return Acad::eOk;
    case kACIbyLayer: mRGBM = withMethod(kByLayer, 0); return Acad::eOk;
    case kACInone: mRGBM = withMethod(kNone, 0); return Acad::eOk;
    default: break;
  }
  if (index < kACIminValue || index > kACImaxValue) return Acad::eInvalidInput;
  mRGBM = withMethod(kByACI, std::uint16_t(index));
  return Acad::eOk;
}

// The -1 for "not a pen colour" cannot be confused with an index stored by setPenIndex, which
// refuses negative numbers.
std::int16_t AcCmEntityColor::penIndex() const {
  return isByPen() ? static_cast<std::int16_t>(mRGBM & 0xFFFF) : std::int16_t(-1);
}

Acad::ErrorStatus AcCmEntityColor::setPenIndex(std::int16_t index) {
  if (index < 0) return Acad::eInvalidInput;
  mRGBM = withMethod(kByPen, std::uint16_t(index));
  return Acad::eOk;
}

Acad::ErrorStatus AcCmEntityColor::setRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  mRGBM = withMethod(kByColor, rgb(r, g, b));
  return Acad::eOk;
}

// The other two channels come from the colour as it currently resolves. On index 1, which is (255,
// 0, 0), setGreen(128) gives the RGB colour (255, 128, 0). On ByLayer the other channels are 0.
Acad::ErrorStatus AcCmEntityColor::setRed(std::uint8_t r) { return setRGB(r, green(), blue()); }
Acad::ErrorStatus AcCmEntityColor::setGreen(std::uint8_t g) { return setRGB(red(), g, blue()); }
Acad::ErrorStatus AcCmEntityColor::setBlue(std::uint8_t b) { return setRGB(red(), green(), b); }

std::uint32_t AcCmEntityColor::trueColor() const {
  switch (colorMethod()) {
    case kByColor: return mRGBM & kValueMask;
    // The 0xFF mask keeps the lookup inside the 256 palette entries, whatever setColor stored.
    case kByACI: return palette()[mRGBM & 0xFF];
    case kForeground: return palette()[kACIforeground];
    default: return 0;
  }
}

std::uint8_t AcCmEntityColor::red() const { return static_cast<std::uint8_t>(trueColor() >> 16); }
std::uint8_t AcCmEntityColor::green() const { return static_cast<std::uint8_t>(trueColor() >> 8); }
std::uint8_t AcCmEntityColor::blue() const { return static_cast<std::uint8_t>(trueColor()); }

// Converts only colours that the palette can resolve. ByLayer, ByBlock, none and pen colours stay
// as they are, and the call still answers eOk.
Acad::ErrorStatus AcCmEntityColor::makeTrueColor() {
  if (isByACI() || isForeground()) mRGBM = withMethod(kByColor, trueColor());
  return Acad::eOk;
}

std::uint32_t AcCmEntityColor::lookUpRGB(std::uint8_t colorIndex) { return palette()[colorIndex]; }

// Finds the entry with the smallest squared distance over the three channels. Entry 0 is left out
// of the search. The strict comparison keeps the lowest index among equals, so pure red gives 1
// although entry 10 has the same colour, and (250, 0, 0) also gives 1 at distance 25.
std::uint8_t AcCmEntityColor::lookUpACI(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::uint8_t best = 1;
  long bestDistance = std::numeric_limits<long>::max();
  for (int index = 1; index < 256; ++index) {
    const std::uint32_t c = palette()[index];
    const long dr = long((c >> 16) & 0xFF) - r;
    const long dg = long((c >> 8) & 0xFF) - g;
    const long db = long(c & 0xFF) - b;
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint8_t>(index);
      if (distance == 0) break;
    }
  }
  return best;
}
