/*
 * Extends a text entity into a template for attributes, adding a prompt to the tag and flags held
 * in mFields. AcDbAttribute::setAttributeFromBlock reads its properties to set up an attribute.
 * The filing methods handle the AcDbText part first, then the tag, prompt and flags, and both
 * readers finish with a check of the tag.
 */
#include <acad/AcDbAttributeDefinition.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include "EntAttribute.h"
#include "EntFiling.h"
#include "EntStartup.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbAttributeDefinition, AcDbText, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, ATTDEF,
                        ObjectDBX Classes)

using namespace qenacad::ent;

AcDbAttributeDefinition::AcDbAttributeDefinition() = default;
// A null prompt is stored as an empty string, as in setPrompt and dxfInFields, so the prompt
// getters need no null case.
AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag,
                                                 const ACHAR* prompt, AcDbObjectId style)
    : AcDbText(position, text, style), mFields(tag), mPrompt(prompt != nullptr ? prompt : L"") {}
AcDbAttributeDefinition::~AcDbAttributeDefinition() = default;

QEN_ATTRIBUTE_ACCESSORS(AcDbAttributeDefinition)
QEN_ATTRIBUTE_FLAG_SETTER(AcDbAttributeDefinition, setConstant, constant)
QEN_ATTRIBUTE_FLAG_SETTER(AcDbAttributeDefinition, setVerifiable, verifiable)
QEN_ATTRIBUTE_FLAG_SETTER(AcDbAttributeDefinition, setPreset, preset)

const ACHAR* AcDbAttributeDefinition::promptConst() const {
  assertReadEnabled();
  // Points into mPrompt, so it is valid only until the prompt changes or the object is destroyed.
  return mPrompt.c_str();
}
// Returns a separate copy that the caller owns and must free; later changes to the prompt don't
// affect it.
ACHAR* AcDbAttributeDefinition::prompt() const {
  assertReadEnabled();
  return mallocCopy(mPrompt);
}
Acad::ErrorStatus AcDbAttributeDefinition::setPrompt(const ACHAR* prompt) {
  assertWriteEnabled();
  mPrompt = prompt != nullptr ? prompt : L"";
  return Acad::eOk;
}

Acad::ErrorStatus AcDbAttributeDefinition::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbText::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(mFields.tag);
  // The prompt sits between tag and flags, so this layout differs from AcDbAttribute's, and
  // dwgInFields must read in the same order.
  filer->writeString(mPrompt);
  mFields.dwgOutFlags(filer);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttributeDefinition::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbText::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  filer->readString(mFields.tag);
  filer->readString(mPrompt);
  mFields.dwgInFlags(filer);
  return mFields.checkTagRead(filer);
}

Acad::ErrorStatus AcDbAttributeDefinition::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbText::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbAttributeDefinition");
  // The prompt has its own group code and is written before the shared fields. The reader
  // recognizes it by that code, not by its position.
  filer->writeString(AcDb::kDxfAttributePrompt, mPrompt.c_str());
  mFields.dxfOut(filer);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttributeDefinition::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbText::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  es = readDxfGroups(filer, L"AcDbAttributeDefinition", [&](const resbuf& rb) {
    // The prompt is taken here because mFields doesn't hold it; groups with other codes go on to
    // mFields, whose answer tells the reader whether they were used.
    if (rb.restype == AcDb::kDxfAttributePrompt) {
      mPrompt = rb.resval.rstring != nullptr ? rb.resval.rstring : L"";
      return true;
    }
    return mFields.dxfInItem(filer, rb);
  });
  return es == Acad::eOk ? mFields.checkTagRead(filer) : es;
}
