/*
 * Gives every material map a texture of its own: copy construction and assignment both go through
 * setTexture, which stores a clone.
 */
#include <acad/AcGiMaterial.h>

AcGiMaterialTexture::~AcGiMaterialTexture() = default;

AcGiImageFileTexture::~AcGiImageFileTexture() = default;

AcGiMaterialTexture* AcGiImageFileTexture::clone() const { return new AcGiImageFileTexture(*this); }

const AcGiImageFileTexture* AcGiImageFileTexture::cast(const AcGiMaterialTexture* texture) {
  return dynamic_cast<const AcGiImageFileTexture*>(texture);
}

AcGiMaterialMap::AcGiMaterialMap(const AcGiMaterialMap& other)
    : m_source(other.m_source), m_blendFactor(other.m_blendFactor) {
  setTexture(other.texture());
}

AcGiMaterialMap& AcGiMaterialMap::operator=(const AcGiMaterialMap& other) {
  if (this != &other) {
    m_source = other.m_source;
    m_blendFactor = other.m_blendFactor;
    setTexture(other.texture());
  }
  return *this;
}

AcGiMaterialMap::~AcGiMaterialMap() = default;

void AcGiMaterialMap::setTexture(const AcGiMaterialTexture* texture) {
  // The clone is made before reset() deletes the old texture, so the map's own texture may be
  // passed in; null leaves the map without one.
  m_texture.reset(texture ? texture->clone() : nullptr);
}
