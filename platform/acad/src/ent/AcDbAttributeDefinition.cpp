#include <acad/AcDbAttributeDefinition.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include "EntFiling.h"
#include "EntStartup.h"
#include "EntText.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbAttributeDefinition, AcDbText, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, ATTDEF,
                        ObjectDBX Classes)

using namespace qenacad::ent;

AcDbAttributeDefinition::AcDbAttributeDefinition() = default;
AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag,
                                                 const ACHAR* prompt, AcDbObjectId style)
    : AcDbText(position, text, style), mTag(isValidTag(tag) ? tag : L""), mPrompt(prompt != nullptr ? prompt : L"") {}
AcDbAttributeDefinition::~AcDbAttributeDefinition() = default;

const ACHAR* AcDbAttributeDefinition::tagConst() const {
  assertReadEnabled();
  return mTag.c_str();
}
ACHAR* AcDbAttributeDefinition::tag() const {
  assertReadEnabled();
  return mallocCopy(mTag);
}
Acad::ErrorStatus AcDbAttributeDefinition::setTag(const ACHAR* tag) {
  if (!isValidTag(tag)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mTag = tag;
  return Acad::eOk;
}
const ACHAR* AcDbAttributeDefinition::promptConst() const {
  assertReadEnabled();
  return mPrompt.c_str();
}
ACHAR* AcDbAttributeDefinition::prompt() const {
  assertReadEnabled();
  return mallocCopy(mPrompt);
}
Acad::ErrorStatus AcDbAttributeDefinition::setPrompt(const ACHAR* prompt) {
  assertWriteEnabled();
  mPrompt = prompt != nullptr ? prompt : L"";
  return Acad::eOk;
}

#define QEN_ATTDEF_FLAG(GETTER, SETTER, MEMBER)                      \
  bool AcDbAttributeDefinition::GETTER() const {                     \
    assertReadEnabled();                                             \
    return MEMBER;                                                   \
  }                                                                  \
  Acad::ErrorStatus AcDbAttributeDefinition::SETTER(bool value) {    \
    assertWriteEnabled();                                            \
    MEMBER = value;                                                  \
    return Acad::eOk;                                                \
  }
QEN_ATTDEF_FLAG(isInvisible, setInvisible, mInvisible)
QEN_ATTDEF_FLAG(isConstant, setConstant, mConstant)
QEN_ATTDEF_FLAG(isVerifiable, setVerifiable, mVerifiable)
QEN_ATTDEF_FLAG(isPreset, setPreset, mPreset)
QEN_ATTDEF_FLAG(lockPositionInBlock, setLockPositionInBlock, mLockPosition)
#undef QEN_ATTDEF_FLAG

int AcDbAttributeDefinition::fieldLength() const {
  assertReadEnabled();
  return mFieldLength;
}
Acad::ErrorStatus AcDbAttributeDefinition::setFieldLength(int length) {
  if (length < 0) return Acad::eInvalidInput;
  assertWriteEnabled();
  mFieldLength = length;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbAttributeDefinition::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbText::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(mTag);
  filer->writeString(mPrompt);
  filer->writeInt16(static_cast<std::int16_t>((mInvisible ? kAttInvisible : 0) | (mConstant ? kAttConstant : 0) |
                                              (mVerifiable ? kAttVerifiable : 0) | (mPreset ? kAttPreset : 0)));
  filer->writeInt32(mFieldLength);
  filer->writeBool(mLockPosition);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttributeDefinition::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbText::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  std::int16_t flags = 0;
  std::int32_t fieldLength = 0;
  filer->readString(mTag);
  filer->readString(mPrompt);
  filer->readInt16(&flags);
  filer->readInt32(&fieldLength);
  filer->readBool(&mLockPosition);
  mInvisible = (flags & kAttInvisible) != 0;
  mConstant = (flags & kAttConstant) != 0;
  mVerifiable = (flags & kAttVerifiable) != 0;
  mPreset = (flags & kAttPreset) != 0;
  mFieldLength = fieldLength;
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttributeDefinition::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbText::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbAttributeDefinition");
  filer->writeString(AcDb::kDxfAttributePrompt, mPrompt.c_str());
  filer->writeString(AcDb::kDxfAttributeTag, mTag.c_str());
  filer->writeInt16(AcDb::kDxfInt16, static_cast<std::int16_t>((mInvisible ? kAttInvisible : 0) |
                                                               (mConstant ? kAttConstant : 0) |
                                                               (mVerifiable ? kAttVerifiable : 0) |
                                                               (mPreset ? kAttPreset : 0)));
  filer->writeInt16(AcDb::DxfCode(73), static_cast<std::int16_t>(mFieldLength));
  filer->writeBool(AcDb::kDxfBool, mLockPosition);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttributeDefinition::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbText::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  return readDxfGroups(filer, L"AcDbAttributeDefinition", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfAttributePrompt: mPrompt = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      case AcDb::kDxfAttributeTag:
        if (!isValidTag(rb.resval.rstring)) {
          filer->setError(Acad::eInvalidInput, L"invalid attribute tag");
          return true;
        }
        mTag = rb.resval.rstring;
        return true;
      case AcDb::kDxfInt16:
        mInvisible = (rb.resval.rint & kAttInvisible) != 0;
        mConstant = (rb.resval.rint & kAttConstant) != 0;
        mVerifiable = (rb.resval.rint & kAttVerifiable) != 0;
        mPreset = (rb.resval.rint & kAttPreset) != 0;
        return true;
      case 73: mFieldLength = rb.resval.rint; return true;
      case AcDb::kDxfBool: mLockPosition = rb.resval.rint != 0; return true;
      default: return false;
    }
  });
}
