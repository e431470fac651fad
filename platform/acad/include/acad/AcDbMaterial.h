#pragma once
// A render material of the material dictionary ("ACAD_MATERIAL").
#include <string>

#include <acad/AcDbObject.h>

class ACAD_API AcDbMaterial : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbMaterial);
  AcDbMaterial();
  ~AcDbMaterial() override;

  const ACHAR* name() const;
  Acad::ErrorStatus setName(const ACHAR* name);
  const ACHAR* description() const;
  Acad::ErrorStatus setDescription(const ACHAR* description);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
  std::wstring m_name;
  std::wstring m_description;
};
