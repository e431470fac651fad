#include <acad/AcDbAttribute.h>

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include "EntFiling.h"
#include "EntStartup.h"
#include "EntText.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbAttribute, AcDbText, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, ATTRIB,
                        ObjectDBX Classes)

using namespace qenacad::ent;

AcDbAttribute::AcDbAttribute() = default;
AcDbAttribute::AcDbAttribute(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag, AcDbObjectId style)
    : AcDbText(position, text, style), mTag(isValidTag(tag) ? tag : L"") {}
AcDbAttribute::~AcDbAttribute() = default;

const ACHAR* AcDbAttribute::tagConst() const {
  assertReadEnabled();
  return mTag.c_str();
}
ACHAR* AcDbAttribute::tag() const {
  assertReadEnabled();
  return mallocCopy(mTag);
}
Acad::ErrorStatus AcDbAttribute::setTag(const ACHAR* tag) {
  if (!isValidTag(tag)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mTag = tag;
  return Acad::eOk;
}
bool AcDbAttribute::isInvisible() const {
  assertReadEnabled();
  return mInvisible;
}
Acad::ErrorStatus AcDbAttribute::setInvisible(bool value) {
  assertWriteEnabled();
  mInvisible = value;
  return Acad::eOk;
}
bool AcDbAttribute::isConstant() const {
  assertReadEnabled();
  return mConstant;
}
bool AcDbAttribute::isVerifiable() const {
  assertReadEnabled();
  return mVerifiable;
}
bool AcDbAttribute::isPreset() const {
  assertReadEnabled();
  return mPreset;
}
int AcDbAttribute::fieldLength() const {
  assertReadEnabled();
  return mFieldLength;
}
Acad::ErrorStatus AcDbAttribute::setFieldLength(int length) {
  if (length < 0) return Acad::eInvalidInput;
  assertWriteEnabled();
  mFieldLength = length;
  return Acad::eOk;
}
bool AcDbAttribute::lockPositionInBlock() const {
  assertReadEnabled();
  return mLockPosition;
}
Acad::ErrorStatus AcDbAttribute::setLockPositionInBlock(bool value) {
  assertWriteEnabled();
  mLockPosition = value;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* definition,
                                                       const AcGeMatrix3d& blockTransform) {
  if (definition == nullptr) return Acad::eNullObjectPointer;
  definition->assertReadEnabled();
  assertWriteEnabled();
  setPosition(definition->position());
  setAlignmentPoint(definition->alignmentPoint());
  setNormal(definition->normal());
  setThickness(definition->thickness());
  setOblique(definition->oblique());
  setRotation(definition->rotation());
  setHeight(definition->height());
  setWidthFactor(definition->widthFactor());
  setTextString(definition->textStringConst());
  setTextStyle(definition->textStyle());
  setHorizontalMode(definition->horizontalMode());
  setVerticalMode(definition->verticalMode());
  mirrorInX(definition->isMirroredInX());
  mirrorInY(definition->isMirroredInY());
  mTag = definition->tagConst();
  mInvisible = definition->isInvisible();
  mConstant = definition->isConstant();
  mVerifiable = definition->isVerifiable();
  mPreset = definition->isPreset();
  mLockPosition = definition->lockPositionInBlock();
  mFieldLength = definition->fieldLength();
  return subTransformBy(blockTransform);
}

Acad::ErrorStatus AcDbAttribute::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbText::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(mTag);
  filer->writeInt16(static_cast<std::int16_t>((mInvisible ? kAttInvisible : 0) | (mConstant ? kAttConstant : 0) |
                                              (mVerifiable ? kAttVerifiable : 0) | (mPreset ? kAttPreset : 0)));
  filer->writeInt32(mFieldLength);
  filer->writeBool(mLockPosition);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttribute::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbText::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  std::int16_t flags = 0;
  std::int32_t fieldLength = 0;
  filer->readString(mTag);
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

Acad::ErrorStatus AcDbAttribute::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbText::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbAttribute");
  filer->writeString(AcDb::kDxfAttributeTag, mTag.c_str());
  filer->writeInt16(AcDb::kDxfInt16, static_cast<std::int16_t>((mInvisible ? kAttInvisible : 0) |
                                                               (mConstant ? kAttConstant : 0) |
                                                               (mVerifiable ? kAttVerifiable : 0) |
                                                               (mPreset ? kAttPreset : 0)));
  filer->writeInt16(AcDb::DxfCode(73), static_cast<std::int16_t>(mFieldLength));
  filer->writeBool(AcDb::kDxfBool, mLockPosition);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttribute::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbText::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  return readDxfGroups(filer, L"AcDbAttribute", [&](const resbuf& rb) {
    switch (rb.restype) {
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
