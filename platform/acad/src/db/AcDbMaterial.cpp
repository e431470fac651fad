#include <acad/AcDbMaterial.h>

#include <acad/AcDbDwgFiler.h>

ACRX_DXF_DEFINE_MEMBERS(AcDbMaterial, AcDbObject, 0, 0, 0, MATERIAL, ObjectDBX)

AcDbMaterial::AcDbMaterial() = default;
AcDbMaterial::~AcDbMaterial() = default;

const ACHAR* AcDbMaterial::name() const { return m_name.c_str(); }
Acad::ErrorStatus AcDbMaterial::setName(const ACHAR* name) {
  if (!name || !*name) return Acad::eInvalidInput;
  assertWriteEnabled();
  m_name = name;
  return Acad::eOk;
}
const ACHAR* AcDbMaterial::description() const { return m_description.c_str(); }
Acad::ErrorStatus AcDbMaterial::setDescription(const ACHAR* description) {
  assertWriteEnabled();
  m_description = description ? description : L"";
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMaterial::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(m_name);
  filer->writeString(m_description);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbMaterial::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  filer->readString(m_name);
  filer->readString(m_description);
  return filer->filerStatus();
}
