/*
 * Adds an optional colour name and book name to an AcCmEntityColor and files the whole to DWG and
 * DXF. Names belong only to a colour given as RGB, and the colour setters here drop them when the
 * colour is set, so the colour must be set before its names. Both readers collect their input in
 * temporaries and assign the members at the end, which leaves the object unchanged when reading
 * fails.
 */
#include <acad/AcCmColor.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/DwgItems.h>

namespace {

constexpr wchar_t kBookSeparator = L'$';

}  // namespace

// The names are cleared only after mColor accepts the method, so a refused call changes nothing.
Acad::ErrorStatus AcCmColor::setColorMethod(ColorMethod method) {
  const Acad::ErrorStatus es = mColor.setColorMethod(method);
  if (es == Acad::eOk) {
    mColorName.clear();
    mBookName.clear();
  }
  return es;
}

Acad::ErrorStatus AcCmColor::setColor(std::uint32_t rgbm) {
  const Acad::ErrorStatus es = mColor.setColor(rgbm);
  if (es == Acad::eOk) {
    mColorName.clear();
    mBookName.clear();
  }
  return es;
}

// The names can be cleared first here because AcCmEntityColor::setRGB accepts all byte values and
// has no failure path.
Acad::ErrorStatus AcCmColor::setRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  mColorName.clear();
  mBookName.clear();
  return mColor.setRGB(r, g, b);
}

// The channel setters go through setRGB, so the result is an RGB colour without names, even if the
// channel value stays the same.
Acad::ErrorStatus AcCmColor::setRed(std::uint8_t r) { return setRGB(r, green(), blue()); }
Acad::ErrorStatus AcCmColor::setGreen(std::uint8_t g) { return setRGB(red(), g, blue()); }
Acad::ErrorStatus AcCmColor::setBlue(std::uint8_t b) { return setRGB(red(), green(), b); }

Acad::ErrorStatus AcCmColor::setColorIndex(std::int16_t index) {
  const Acad::ErrorStatus es = mColor.setColorIndex(index);
  if (es == Acad::eOk) {
    mColorName.clear();
    mBookName.clear();
  }
  return es;
}

Acad::ErrorStatus AcCmColor::setPenIndex(std::int16_t index) {
  const Acad::ErrorStatus es = mColor.setPenIndex(index);
  if (es == Acad::eOk) {
    mColorName.clear();
    mBookName.clear();
  }
  return es;
}

// A null or empty colour name clears both names and works for any colour method. A book name
// without a colour name is dropped, and a real name on a colour that is not RGB is refused with
// the old names kept.
Acad::ErrorStatus AcCmColor::setNames(const wchar_t* colorName, const wchar_t* bookName) {
  const bool hasName = colorName != nullptr && *colorName != 0;
  if (hasName && !isByColor()) return Acad::eNotApplicable;
  mColorName = hasName ? colorName : L"";
  mBookName = hasName && bookName != nullptr ? bookName : L"";
  return Acad::eOk;
}

// A named colour wins over its numbers: book "B" and name "N" give "B$N". Without a name, an RGB
// colour is shown as "255,128,0" and an indexed one as its number.
std::wstring AcCmColor::colorNameForDisplay() const {
  if (hasColorName()) return hasBookName() ? mBookName + kBookSeparator + mColorName : mColorName;
  switch (colorMethod()) {
    case AcCmEntityColor::kByLayer: return L"BYLAYER";
    case AcCmEntityColor::kByBlock: return L"BYBLOCK";
    case AcCmEntityColor::kNone: return L"None";
    case AcCmEntityColor::kForeground: return L"Foreground";
    case AcCmEntityColor::kByACI: return std::to_wstring(colorIndex());
    case AcCmEntityColor::kByPen: return std::to_wstring(penIndex());
    case AcCmEntityColor::kByColor:
      return std::to_wstring(red()) + L',' + std::to_wstring(green()) + L',' + std::to_wstring(blue());
    default: return std::wstring();
  }
}

Acad::ErrorStatus AcCmColor::dwgOut(AcDbDwgFiler* filer) const {
  if (filer == nullptr) return Acad::eNullObjectPointer;
  DwgItems out(filer);
  // The order of colour, colour name and book name must stay the same as in dwgIn.
  out.write(static_cast<std::uint32_t>(mColor.color()));
  out.writeString(mColorName);
  out.writeString(mBookName);
  return out.status();
}

Acad::ErrorStatus AcCmColor::dwgIn(AcDbDwgFiler* filer) {
  if (filer == nullptr) return Acad::eNullObjectPointer;
  std::uint32_t rgbm = 0;
  std::wstring colorName;
  std::wstring bookName;
  DwgItems in(filer);
  in.read(&rgbm);
  in.readString(colorName);
  in.readString(bookName);
  if (in.status() != Acad::eOk) return in.status();
  AcCmEntityColor color;
  if (color.setColor(rgbm) != Acad::eOk) {
    // The read itself succeeded but the method byte is unknown, so the filer is marked as failed
    // too and later users of it see the error.
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  mColor = color;
  // The book name is decided from the colour name just stored, so these two lines must keep their
  // order.
  mColorName = color.isByColor() ? std::move(colorName) : std::wstring();
  mBookName = mColorName.empty() ? std::wstring() : std::move(bookName);
  return Acad::eOk;
}

Acad::ErrorStatus AcCmColor::dxfOut(AcDbDxfFiler* filer, int groupCodeOffset) const {
  if (filer == nullptr) return Acad::eNullObjectPointer;
  const auto code = [groupCodeOffset](AcDb::DxfCode base) { return AcDb::DxfCode(base + groupCodeOffset); };
  // The index is written for every colour method, while the RGB value and the name follow only for
  // an RGB colour. This order matters to dxfIn, where a later group overrides an earlier one.
  filer->writeInt16(code(AcDb::kDxfColor), colorIndex());
  if (isByColor()) {
    filer->writeInt32(code(AcDb::kDxfColorRGB), std::int32_t(mColor.trueColor()));
    if (hasColorName()) filer->writeString(code(AcDb::kDxfColorName), colorNameForDisplay().c_str());
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcCmColor::dxfIn(AcDbDxfFiler* filer, int groupCodeOffset) {
  if (filer == nullptr) return Acad::eNullObjectPointer;
  AcCmColor result;
  // Starting from ByLayer gives a defined colour if only a name group arrives.
  result.setColorIndex(AcCmEntityColor::kACIbyLayer);
  bool any = false;
  resbuf rb{};
  while (filer->readItem(&rb) == Acad::eOk) {
    const int code = rb.restype - groupCodeOffset;
    if (code == AcDb::kDxfColor) {
      if (result.setColorIndex(rb.resval.rint) != Acad::eOk) {
        filer->setError(Acad::eInvalidInput, L"invalid colour index %d", int(rb.resval.rint));
        return Acad::eInvalidInput;
      }
    } else if (code == AcDb::kDxfColorRGB) {
      // The channels are the three low bytes: 0x00FF8040 gives red 0xFF, green 0x80 and blue 0x40.
      // The top byte is ignored.
      const auto value = std::uint32_t(rb.resval.rlong);
      result.setRGB(std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value));
    } else if (code == AcDb::kDxfColorName) {
      const std::wstring text = rb.resval.rstring != nullptr ? rb.resval.rstring : L"";
      // Reverses colorNameForDisplay by splitting at the first separator: "B$N" gives book "B" and
      // name "N". Text without a separator is a colour name alone. The name takes effect only if
      // the RGB group came before it, since setNames refuses other colours.
      const std::size_t split = text.find(kBookSeparator);
      if (split == std::wstring::npos)
        result.setNames(text.c_str());
      else
        result.setNames(text.substr(split + 1).c_str(), text.substr(0, split).c_str());
    } else {
      // The group belongs to whoever reads next, so it is put back before the loop ends.
      filer->pushBackItem();
      break;
    }
    any = true;
  }
  // Without any colour group the object keeps its value, and the call still succeeds.
  if (any) *this = result;
  return Acad::eOk;
}
