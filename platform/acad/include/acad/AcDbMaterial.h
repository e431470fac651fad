#pragma once
// A render material of the material dictionary ("ACAD_MATERIAL").
#include <string>

#include <acad/AcDbObject.h>
#include <acad/AcGiMaterial.h>

class ACAD_API AcDbMaterial : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbMaterial);
  AcDbMaterial();
  ~AcDbMaterial() override;

  const ACHAR* name() const;
  Acad::ErrorStatus setName(const ACHAR* name);
  const ACHAR* description() const;
  Acad::ErrorStatus setDescription(const ACHAR* description);
  // The diffuse channel: its colour and map (an image-file texture is kept by its file name).
  void diffuse(AcGiMaterialColor& color, AcGiMaterialMap& map) const;
  Acad::ErrorStatus setDiffuse(const AcGiMaterialColor& color, const AcGiMaterialMap& map);
  // The ambient channel's colour.
  void ambient(AcGiMaterialColor& color) const;
  Acad::ErrorStatus setAmbient(const AcGiMaterialColor& color);
  // The specular channel: its colour, map and gloss (the shininess, 0 to 1, 0.5 at first; outside
  // it eInvalidInput).
  void specular(AcGiMaterialColor& color, AcGiMaterialMap& map, double& gloss) const;
  Acad::ErrorStatus setSpecular(const AcGiMaterialColor& color, const AcGiMaterialMap& map, double gloss);
  // The opacity (0 transparent to 1 opaque, 1 at first) and its map; outside 0 to 1 is eInvalidInput.
  void opacity(double& percentage, AcGiMaterialMap& map) const;
  Acad::ErrorStatus setOpacity(double percentage, const AcGiMaterialMap& map);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
  std::wstring m_name;
  std::wstring m_description;
  AcGiMaterialColor m_diffuseColor;
  AcGiMaterialMap m_diffuseMap;
  AcGiMaterialColor m_ambientColor;
  AcGiMaterialColor m_specularColor;
  AcGiMaterialMap m_specularMap;
  double m_gloss = 0.5;
  double m_opacity = 1.0;
  AcGiMaterialMap m_opacityMap;
};
