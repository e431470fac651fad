/*
 * Holds the tag, four flag switches, field length and position lock of an attribute, and moves
 * them in and out of DWG and DXF filers. The switches travel packed into one integer, built by
 * flags() and unpacked by setFlags(). checkTagRead() is meant for after the reading: it turns an
 * unusable tag into a filer error.
 */
#include <acad/AcDbAttributeFields.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include <cwchar>

namespace qenacad {

namespace {
// Flag bits as filed.
enum AttributeFlags : int { kAttInvisible = 1, kAttConstant = 2, kAttVerifiable = 4, kAttPreset = 8 };
}  // namespace

// A null or empty tag, or one with a space in it, is stored as an empty string, which isValidTag()
// refuses too, so checkTagRead() can still report it.
AttributeFields::AttributeFields(const wchar_t* t) : tag(isValidTag(t) ? t : L"") {}

bool AttributeFields::isValidTag(const wchar_t* t) { return t != nullptr && *t != 0 && std::wcschr(t, L' ') == nullptr; }

int AttributeFields::flags() const {
  return (invisible ? kAttInvisible : 0) | (constant ? kAttConstant : 0) | (verifiable ? kAttVerifiable : 0) |
         (preset ? kAttPreset : 0);
}

// Bits other than these four are dropped: 21 (16 + 4 + 1) sets invisible and verifiable, and
// flags() then gives 5.
void AttributeFields::setFlags(int bits) {
  invisible = (bits & kAttInvisible) != 0;
  constant = (bits & kAttConstant) != 0;
  verifiable = (bits & kAttVerifiable) != 0;
  preset = (bits & kAttPreset) != 0;
}

void AttributeFields::dwgOutFlags(AcDbDwgFiler* filer) const {
  filer->writeInt16(static_cast<std::int16_t>(flags()));
  filer->writeInt32(fieldLength);
  filer->writeBool(lockPosition);
}

void AttributeFields::dwgInFlags(AcDbDwgFiler* filer) {
  std::int16_t bits = 0;
  std::int32_t length = 0;
  filer->readInt16(&bits);
  filer->readInt32(&length);
  filer->readBool(&lockPosition);
  setFlags(bits);
  fieldLength = length;
}

Acad::ErrorStatus AttributeFields::checkTagRead(AcDbDwgFiler* filer) const {
  // An error already on the filer is kept, and filers other than file filers may carry an empty
  // tag.
  if (filer->filerStatus() == Acad::eOk && filer->filerType() == AcDb::kFileFiler && !isValidTag(tag.c_str()))
    filer->setFilerStatus(Acad::eFilerError);
  return filer->filerStatus();
}

Acad::ErrorStatus AttributeFields::checkTagRead(AcDbDxfFiler* filer) const {
  if (filer->filerStatus() == Acad::eOk && !isValidTag(tag.c_str()))
    filer->setError(Acad::eInvalidInput, L"missing attribute tag");
  return filer->filerStatus();
}

void AttributeFields::dxfOut(AcDbDxfFiler* filer) const {
  filer->writeString(AcDb::kDxfAttributeTag, tag.c_str());
  filer->writeInt16(AcDb::kDxfInt16, static_cast<std::int16_t>(flags()));
  filer->writeInt16(AcDb::DxfCode(73), static_cast<std::int16_t>(fieldLength));
  filer->writeBool(AcDb::kDxfBool, lockPosition);
}

// True means the group was consumed, even if its tag was refused; false leaves the group to the
// caller.
bool AttributeFields::dxfInItem(AcDbDxfFiler* filer, const resbuf& rb) {
  switch (rb.restype) {
    case AcDb::kDxfAttributeTag:
      if (!isValidTag(rb.resval.rstring)) {
        filer->setError(Acad::eInvalidInput, L"invalid attribute tag");
        return true;
      }
      tag = rb.resval.rstring;
      return true;
    case AcDb::kDxfInt16: setFlags(rb.resval.rint); return true;
    case 73: fieldLength = rb.resval.rint; return true;
    case AcDb::kDxfBool: lockPosition = rb.resval.rint != 0; return true;
    default: return false;
  }
}

}  // namespace qenacad
