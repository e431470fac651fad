#pragma once
// The definition of an attribute in a block: tag, prompt, default value (the text) and flags.
#include <acad/AcDbAttributeFields.h>
#include <acad/AcDbText.h>

class ACAD_API AcDbAttributeDefinition : public AcDbText {
public:
  ACRX_DECLARE_MEMBERS(AcDbAttributeDefinition);
  AcDbAttributeDefinition();
  AcDbAttributeDefinition(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag, const ACHAR* prompt,
                          AcDbObjectId style = AcDbObjectId::kNull);
  ~AcDbAttributeDefinition() override;

  const ACHAR* tagConst() const;
  ACHAR* tag() const;  // a copy from std::malloc
  // Tags hold no spaces; eInvalidInput for an empty tag or one with a space.
  Acad::ErrorStatus setTag(const ACHAR* tag);
  const ACHAR* promptConst() const;
  ACHAR* prompt() const;  // a copy from std::malloc
  Acad::ErrorStatus setPrompt(const ACHAR* prompt);

  bool isInvisible() const;
  Acad::ErrorStatus setInvisible(bool value);
  bool isConstant() const;
  Acad::ErrorStatus setConstant(bool value);
  bool isVerifiable() const;
  Acad::ErrorStatus setVerifiable(bool value);
  bool isPreset() const;
  Acad::ErrorStatus setPreset(bool value);
  int fieldLength() const;
  Acad::ErrorStatus setFieldLength(int length);
  bool lockPositionInBlock() const;
  Acad::ErrorStatus setLockPositionInBlock(bool value);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
  friend class AcDbAttribute;  // setAttributeFromBlock takes the shared fields whole
  qenacad::AttributeFields mFields;
  std::wstring mPrompt;
};
