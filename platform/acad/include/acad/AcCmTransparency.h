/*
 * Holds a method and an alpha byte, and keeps the alpha at 255 whenever the method is not by
 * alpha. That rule lets operator== compare both fields without telling apart two by-layer values.
 */
#pragma once
// The transparency of an entity: by layer, by block or an alpha value (0 clear, 255 solid).
#include <cmath>
#include <cstdint>

#include <win/Export.h>

#ifndef ACAD_API
#define ACAD_API QEN_EXPORT
#endif

class AcCmTransparency {
public:
  enum transparencyMethod : std::uint8_t { kByLayer = 0, kByBlock = 1, kByAlpha = 2, kErrorValue = 3 };

  // By layer.
  constexpr AcCmTransparency() = default;
  // A plain int argument is ambiguous between this constructor and the double one, so callers must
  // pass a std::uint8_t or a double.
  constexpr explicit AcCmTransparency(std::uint8_t alpha) : mMethod(kByAlpha), mAlpha(alpha) {}
  explicit AcCmTransparency(double alphaPercent) { setAlphaPercent(alphaPercent); }

  constexpr transparencyMethod method() const { return mMethod; }
  constexpr void setMethod(transparencyMethod method) {
    mMethod = method;
    // Switching to by alpha keeps the stored alpha, which is 255 (solid) when coming from another
    // method.
    if (method != kByAlpha) mAlpha = 255;
  }

  constexpr std::uint8_t alpha() const { return mAlpha; }
  constexpr void setAlpha(std::uint8_t alpha) {
    mMethod = kByAlpha;
    mAlpha = alpha;
  }
  // Alpha as a fraction: 0.0 clear, 1.0 solid.
  constexpr double alphaPercent() const { return mAlpha / 255.0; }
  void setAlphaPercent(double alphaPercent) {
    const double clamped = alphaPercent < 0.0 ? 0.0 : alphaPercent > 1.0 ? 1.0 : alphaPercent;
    // Rounds to the nearest step: 0.5 gives 127.5, stored as 128, so alphaPercent() then answers
    // about 0.502.
    setAlpha(static_cast<std::uint8_t>(std::lround(clamped * 255.0)));
  }

  constexpr bool isByAlpha() const { return mMethod == kByAlpha; }
  constexpr bool isByBlock() const { return mMethod == kByBlock; }
  constexpr bool isByLayer() const { return mMethod == kByLayer; }
  constexpr bool isInvalid() const { return mMethod == kErrorValue; }
  constexpr bool isClear() const { return mMethod == kByAlpha && mAlpha == 0; }
  // By layer also stores 255, so the method has to be tested too.
  constexpr bool isSolid() const { return mMethod == kByAlpha && mAlpha == 255; }

  // The 32-bit form: method in the high byte, alpha in the low byte.
  constexpr std::uint32_t serializeOut() const { return (std::uint32_t(mMethod) << 24) | mAlpha; }
  constexpr void serializeIn(std::uint32_t value) {
    const auto method = static_cast<std::uint8_t>(value >> 24);
    // A method byte above 2 becomes kErrorValue. 0x02000080 reads as by alpha with alpha 128; the
    // two middle bytes are ignored.
    mMethod = method <= kByAlpha ? static_cast<transparencyMethod>(method) : kErrorValue;
    mAlpha = mMethod == kByAlpha ? static_cast<std::uint8_t>(value & 0xFF) : 255;
  }

  constexpr bool operator==(const AcCmTransparency& other) const {
    return mMethod == other.mMethod && mAlpha == other.mAlpha;
  }
  constexpr bool operator!=(const AcCmTransparency& other) const { return !(*this == other); }

private:
  transparencyMethod mMethod = kByLayer;
  std::uint8_t mAlpha = 255;
};
