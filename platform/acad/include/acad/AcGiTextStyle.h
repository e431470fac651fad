/*
 * Keeps the look of a text as one value object that owns all its data: setters store numbers and
 * flags as given, without range checks, and getters hand them back unchanged. Names arrive as
 * pointers but are copied into the object's own strings, so the caller's buffers may go away
 * afterwards. Each setter touches its own fields, so they can be called in any order.
 */
#pragma once
// The style of a text primitive: font files or typeface, height, width factor, obliquing,
// tracking and the drawing flags.
#include <acad/AcRx.h>

#include <string>

class ACAD_API AcGiTextStyle {
public:
  AcGiTextStyle() = default;
  // The overlined flag comes before the underlined one; both are bool, so swapped arguments still
  // compile. Typeface, bold and italic are not parameters and stay empty and false until setFont
  // is called.
  AcGiTextStyle(const ACHAR* fontName, const ACHAR* bigFontName, double textSize, double xScale,
                double obliqueAngle, double trackingPercent, bool isBackward, bool isUpsideDown, bool isVertical,
                bool isOverlined, bool isUnderlined, const ACHAR* styleName = nullptr)
      : mFileName(text(fontName)), mBigFontFileName(text(bigFontName)), mStyleName(text(styleName)),
        mTextSize(textSize), mXScale(xScale), mObliquingAngle(obliqueAngle), mTrackingPercent(trackingPercent),
        mBackward(isBackward), mUpsideDown(isUpsideDown), mVertical(isVertical), mOverlined(isOverlined),
        mUnderlined(isUnderlined) {}

  void setTextSize(double size) { mTextSize = size; }
  void setXScale(double xScale) { mXScale = xScale; }
  // Radians.
  void setObliquingAngle(double angle) { mObliquingAngle = angle; }
  // 1.0 is the font's own spacing.
  void setTrackingPercent(double percent) { mTrackingPercent = percent; }
  void setBackward(bool isBackward) { mBackward = isBackward; }
  void setUpsideDown(bool isUpsideDown) { mUpsideDown = isUpsideDown; }
  void setVertical(bool isVertical) { mVertical = isVertical; }
  void setUnderlined(bool isUnderlined) { mUnderlined = isUnderlined; }
  void setOverlined(bool isOverlined) { mOverlined = isOverlined; }
  void setFileName(const ACHAR* fontName) { mFileName = text(fontName); }
  void setBigFontFileName(const ACHAR* bigFontName) { mBigFontFileName = text(bigFontName); }
  void setStyleName(const ACHAR* styleName) { mStyleName = text(styleName); }
  // A TrueType typeface instead of font files.
  void setFont(const ACHAR* typeface, bool bold, bool italic) {
    // The font file names are left as they were, so a style can carry both them and a typeface.
    mTypeface = text(typeface);
    mBold = bold;
    mItalic = italic;
  }

  double textSize() const { return mTextSize; }
  double xScale() const { return mXScale; }
  double obliquingAngle() const { return mObliquingAngle; }
  double trackingPercent() const { return mTrackingPercent; }
  bool isBackward() const { return mBackward; }
  bool isUpsideDown() const { return mUpsideDown; }
  bool isVertical() const { return mVertical; }
  bool isUnderlined() const { return mUnderlined; }
  bool isOverlined() const { return mOverlined; }
  // Points into the style's own string: never null, empty when no name was given, and invalid once
  // the name is set again or the style is destroyed.
  const ACHAR* fileName() const { return mFileName.c_str(); }
  const ACHAR* bigFontFileName() const { return mBigFontFileName.c_str(); }
  const ACHAR* styleName() const { return mStyleName.c_str(); }
  void font(const ACHAR*& typeface, bool& bold, bool& italic) const {
    // Valid until the next setFont or the end of the style, as with the name getters.
    typeface = mTypeface.c_str();
    bold = mBold;
    italic = mItalic;
  }

private:
  // A std::wstring must not be built from a null pointer, so null becomes an empty string here;
  // setFileName(nullptr) therefore clears the name.
  static std::wstring text(const ACHAR* value) { return value != nullptr ? std::wstring(value) : std::wstring(); }

  std::wstring mFileName;
  std::wstring mBigFontFileName;
  std::wstring mStyleName;
  std::wstring mTypeface;
  double mTextSize = 1.0;
  double mXScale = 1.0;
  double mObliquingAngle = 0.0;
  // A factor despite the name: 1.0 stands for 100 percent, so 1.5 rather than 150 means half as
  // much again.
  double mTrackingPercent = 1.0;
  bool mBackward = false;
  bool mUpsideDown = false;
  bool mVertical = false;
  bool mOverlined = false;
  bool mUnderlined = false;
  bool mBold = false;
  bool mItalic = false;
};
