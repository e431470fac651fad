/*
 * Holds a material's name, description, colours, maps, gloss and opacity, and files them as one
 * sequential record. The setters call assertWriteEnabled before they assign, because it saves the
 * object's state for undo and cancel and must see the old values. dwgOutFields and dwgInFields
 * have to keep the same items in the same order. The reader also accepts a record that ends where
 * the diffuse, ambient or specular section would start, and leaves the remaining members at their
 * defaults.
 */
#include <acad/AcDbMaterial.h>

#include <acad/AcDbDwgFiler.h>

ACRX_DXF_DEFINE_MEMBERS(AcDbMaterial, AcDbObject, 0, 0, 0, MATERIAL, ObjectDBX)

AcDbMaterial::AcDbMaterial() = default;
AcDbMaterial::~AcDbMaterial() = default;

const ACHAR* AcDbMaterial::name() const { return m_name.c_str(); }
Acad::ErrorStatus AcDbMaterial::setName(const ACHAR* name) {
  // Null and empty names are refused before assertWriteEnabled, so a refused call leaves no undo
  // record or change notice.
  if (!name || !*name) return Acad::eInvalidInput;
  assertWriteEnabled();
  m_name = name;
  return Acad::eOk;
}
const ACHAR* AcDbMaterial::description() const { return m_description.c_str(); }
Acad::ErrorStatus AcDbMaterial::setDescription(const ACHAR* description) {
  assertWriteEnabled();
  // Null clears the description, whereas setName refuses it.
  m_description = description ? description : L"";
  return Acad::eOk;
}

void AcDbMaterial::diffuse(AcGiMaterialColor& color, AcGiMaterialMap& map) const {
  color = m_diffuseColor;
  map = m_diffuseMap;
}

Acad::ErrorStatus AcDbMaterial::setDiffuse(const AcGiMaterialColor& color, const AcGiMaterialMap& map) {
  assertWriteEnabled();
  m_diffuseColor = color;
  m_diffuseMap = map;
  return Acad::eOk;
}

void AcDbMaterial::ambient(AcGiMaterialColor& color) const { color = m_ambientColor; }

Acad::ErrorStatus AcDbMaterial::setAmbient(const AcGiMaterialColor& color) {
  assertWriteEnabled();
  m_ambientColor = color;
  return Acad::eOk;
}

void AcDbMaterial::specular(AcGiMaterialColor& color, AcGiMaterialMap& map, double& gloss) const {
  color = m_specularColor;
  map = m_specularMap;
  gloss = m_gloss;
}

Acad::ErrorStatus AcDbMaterial::setSpecular(const AcGiMaterialColor& color, const AcGiMaterialMap& map, double gloss) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too; 0.0
  // and 1.0 are accepted.
  if (!(gloss >= 0.0 && gloss <= 1.0)) return Acad::eInvalidInput;
  assertWriteEnabled();
  m_specularColor = color;
  m_specularMap = map;
  m_gloss = gloss;
  return Acad::eOk;
}

void AcDbMaterial::opacity(double& percentage, AcGiMaterialMap& map) const {
  percentage = m_opacity;
  map = m_opacityMap;
}

Acad::ErrorStatus AcDbMaterial::setOpacity(double percentage, const AcGiMaterialMap& map) {
  // The value is a fraction in spite of its name: 0.5 is accepted, 50 is refused.
  if (!(percentage >= 0.0 && percentage <= 1.0)) return Acad::eInvalidInput;
  assertWriteEnabled();
  m_opacity = percentage;
  m_opacityMap = map;
  return Acad::eOk;
}

namespace {

// A map's source and blend factor (its texture is the diffuse channel's only).
void writeMap(AcDbDwgFiler* filer, const AcGiMaterialMap& map) {
  filer->writeInt16(static_cast<std::int16_t>(map.source()));
  filer->writeDouble(map.blendFactor());
}

void readMap(AcDbDwgFiler* filer, AcGiMaterialMap& map) {
  std::int16_t source = 0;
  double blend = 1.0;
  filer->readInt16(&source);
  filer->readDouble(&blend);
  // A stored number that is neither the file nor the procedural source becomes the scene source,
  // so an unknown number does not reach the map as an enum value.
  map.setSource(source == AcGiMaterialMap::kFile         ? AcGiMaterialMap::kFile
                : source == AcGiMaterialMap::kProcedural ? AcGiMaterialMap::kProcedural
                                                         : AcGiMaterialMap::kScene);
  map.setBlendFactor(blend);
}

void writeColor(AcDbDwgFiler* filer, const AcGiMaterialColor& color) {
  filer->writeInt16(static_cast<std::int16_t>(color.method()));
  filer->writeDouble(color.factor());
  filer->writeUInt32(color.color().getRGBM());
}

// The rest of a colour whose method was read.
void readColor(AcDbDwgFiler* filer, std::int16_t method, AcGiMaterialColor& color) {
  double factor = 1.0;
  std::uint32_t rgbm = 0;
  filer->readDouble(&factor);
  filer->readUInt32(&rgbm);
  // Anything but the override value is taken as inherit. The caller reads the method itself, since
  // that read is how it learns whether the section exists.
  color.setMethod(method == AcGiMaterialColor::kOverride ? AcGiMaterialColor::kOverride : AcGiMaterialColor::kInherit);
  color.setFactor(factor);
  AcCmEntityColor rgb;
  rgb.setRGBM(rgbm);
  color.setColor(rgb);
}

}  // namespace

Acad::ErrorStatus AcDbMaterial::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(m_name);
  filer->writeString(m_description);
  // The diffuse channel follows; records written before it had none.
  filer->writeBool(true);
  filer->writeInt16(static_cast<std::int16_t>(m_diffuseColor.method()));
  filer->writeDouble(m_diffuseColor.factor());
  filer->writeUInt32(m_diffuseColor.color().getRGBM());
  filer->writeInt16(static_cast<std::int16_t>(m_diffuseMap.source()));
  filer->writeDouble(m_diffuseMap.blendFactor());
  // An image file texture is stored by its file name. Any other texture, or none, writes false and
  // no string, so the reader must test the flag before it reads a name.
  const AcGiImageFileTexture* image = AcGiImageFileTexture::cast(m_diffuseMap.texture());
  filer->writeBool(image != nullptr);
  if (image != nullptr) filer->writeString(std::wstring(image->sourceFileName()));
  // The ambient colour follows; records written before it had none.
  writeColor(filer, m_ambientColor);
  // Specular channel and opacity follow; records written before them had none.
  writeColor(filer, m_specularColor);
  writeMap(filer, m_specularMap);
  filer->writeDouble(m_gloss);
  filer->writeDouble(m_opacity);
  writeMap(filer, m_opacityMap);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbMaterial::dwgInFields(AcDbDwgFiler* filer) {
  // The base reader calls assertWriteEnabled, so the members below can be set without another
  // call.
  if (const Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  filer->readString(m_name);
  filer->readString(m_description);
  // The defaults are set before the optional sections are tried, so an object that held other
  // values does not keep them when the record stops early.
  m_diffuseColor = AcGiMaterialColor();
  m_diffuseMap = AcGiMaterialMap();
  m_ambientColor = AcGiMaterialColor();
  m_specularColor = AcGiMaterialColor();
  m_specularMap = AcGiMaterialMap();
  m_gloss = 0.5;
  m_opacity = 1.0;
  m_opacityMap = AcGiMaterialMap();
  bool hasDiffuse = false;
  // End of object here means a record that stops after the description. That is a success, so the
  // filer's error status has to be reset before returning.
  if (filer->readBool(&hasDiffuse) == Acad::eEndOfObject) {
    filer->resetFilerStatus();
    return Acad::eOk;
  }
  if (!hasDiffuse) return filer->filerStatus();
  std::int16_t method = 0, source = 0;
  double factor = 1.0, blend = 1.0;
  std::uint32_t rgbm = 0;
  bool hasImage = false;
  filer->readInt16(&method);
  filer->readDouble(&factor);
  filer->readUInt32(&rgbm);
  filer->readInt16(&source);
  filer->readDouble(&blend);
  filer->readBool(&hasImage);
  std::wstring fileName;
  if (hasImage) filer->readString(fileName);
  // The diffuse items are read into locals and checked together, so a record cut off inside them
  // fails with the default diffuse channel still in place.
  if (const Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk) return es;
  m_diffuseColor.setMethod(method == AcGiMaterialColor::kOverride ? AcGiMaterialColor::kOverride
                                                                  : AcGiMaterialColor::kInherit);
  m_diffuseColor.setFactor(factor);
  AcCmEntityColor color;
  color.setRGBM(rgbm);
  m_diffuseColor.setColor(color);
  m_diffuseMap.setSource(source == AcGiMaterialMap::kFile ? AcGiMaterialMap::kFile
                         : source == AcGiMaterialMap::kProcedural ? AcGiMaterialMap::kProcedural
                                                                  : AcGiMaterialMap::kScene);
  m_diffuseMap.setBlendFactor(blend);
  if (hasImage) {
    AcGiImageFileTexture texture;
    texture.setSourceFileName(fileName.c_str());
    m_diffuseMap.setTexture(&texture);
  }
  std::int16_t ambientMethod = 0;
  // The method is the section's first item and doubles as the test for its presence: a record that
  // ends here keeps the default ambient and specular colours, gloss and opacity.
  if (filer->readInt16(&ambientMethod) == Acad::eEndOfObject) {
    filer->resetFilerStatus();
    return Acad::eOk;
  }
  readColor(filer, ambientMethod, m_ambientColor);
  std::int16_t specularMethod = 0;
  // The specular map, gloss, opacity and opacity map belong to this section, so one test at its
  // start covers them.
  if (filer->readInt16(&specularMethod) == Acad::eEndOfObject) {
    filer->resetFilerStatus();
    return Acad::eOk;
  }
  readColor(filer, specularMethod, m_specularColor);
  readMap(filer, m_specularMap);
  filer->readDouble(&m_gloss);
  filer->readDouble(&m_opacity);
  readMap(filer, m_opacityMap);
  return filer->filerStatus();
}
