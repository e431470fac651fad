#pragma once
// An attribute of a block reference: a tagged text owned by the reference.
#include <acad/AcDbAttributeFields.h>
#include <acad/AcDbText.h>

class AcDbAttributeDefinition;

class ACAD_API AcDbAttribute : public AcDbText {
public:
  ACRX_DECLARE_MEMBERS(AcDbAttribute);
  AcDbAttribute();
  AcDbAttribute(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag,
                AcDbObjectId style = AcDbObjectId::kNull);
  ~AcDbAttribute() override;

  const ACHAR* tagConst() const;
  ACHAR* tag() const;  // a copy from std::malloc
  // eInvalidInput for an empty tag or one with a space.
  Acad::ErrorStatus setTag(const ACHAR* tag);
  bool isInvisible() const;
  Acad::ErrorStatus setInvisible(bool value);
  bool isConstant() const;
  bool isVerifiable() const;
  bool isPreset() const;
  int fieldLength() const;
  Acad::ErrorStatus setFieldLength(int length);
  bool lockPositionInBlock() const;
  Acad::ErrorStatus setLockPositionInBlock(bool value);

  // Takes the definition's text, frame, tag and flags, with the geometry carried by the
  // block transform (general properties come through setPropertiesFrom).
  Acad::ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* definition, const AcGeMatrix3d& blockTransform);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  // Nothing for an invisible attribute, else the text.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  qenacad::AttributeFields mFields;
};
