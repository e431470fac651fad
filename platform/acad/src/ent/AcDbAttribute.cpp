/*
 * Extends a text entity with a tag and flags kept in mFields, and can take its whole setup from an
 * attribute definition. setAttributeFromBlock copies the definition's text properties and fields,
 * then moves the result by the block's transform. Filing and drawing go through AcDbText first,
 * with the attribute's own data following.
 */
#include <acad/AcDbAttribute.h>

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntAttribute.h"
#include "EntFiling.h"
#include "EntStartup.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbAttribute, AcDbText, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, ATTRIB,
                        ObjectDBX Classes)

using namespace qenacad::ent;

AcDbAttribute::AcDbAttribute() = default;
AcDbAttribute::AcDbAttribute(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag, AcDbObjectId style)
    : AcDbText(position, text, style), mFields(tag) {}
AcDbAttribute::~AcDbAttribute() = default;

QEN_ATTRIBUTE_ACCESSORS(AcDbAttribute)

Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* definition,
                                                       const AcGeMatrix3d& blockTransform) {
  // Checked before either object is accessed, so a null definition leaves this attribute
  // unchanged.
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
  // The definition's text replaces any value already held here, so a caller with its own value
  // must set it after this call.
  setTextString(definition->textStringConst());
  setTextStyle(definition->textStyle());
  setHorizontalMode(definition->horizontalMode());
  setVerticalMode(definition->verticalMode());
  mirrorInX(definition->isMirroredInX());
  mirrorInY(definition->isMirroredInY());
  // Replaces tag and flags together. The prompt is a separate member of the definition and isn't
  // carried over.
  mFields = definition->mFields;
  // The transform comes last because it acts on the position, normal and sizes just copied; any
  // later copy would put back untransformed values. Its status becomes the result, and the copied
  // properties stay even if it fails.
  return subTransformBy(blockTransform);
}

Acad::ErrorStatus AcDbAttribute::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbText::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(mFields.tag);
  mFields.dwgOutFlags(filer);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttribute::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbText::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  // Tag first, then flags, as dwgOutFields writes them. The tag check ends the read and supplies
  // the returned status.
  filer->readString(mFields.tag);
  mFields.dwgInFlags(filer);
  return mFields.checkTagRead(filer);
}

Acad::ErrorStatus AcDbAttribute::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbText::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbAttribute");
  mFields.dxfOut(filer);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttribute::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbText::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  es = readDxfGroups(filer, L"AcDbAttribute", [&](const resbuf& rb) { return mFields.dxfInItem(filer, rb); });
  // The tag is checked only after the groups were read without error, so an earlier failure is the
  // one reported.
  return es == Acad::eOk ? mFields.checkTagRead(filer) : es;
}

bool AcDbAttribute::subWorldDraw(AcGiWorldDraw* mode) {
  // An invisible attribute draws nothing but still reports its drawing as done.
  if (isInvisible()) return true;
  return AcDbText::subWorldDraw(mode);
}
