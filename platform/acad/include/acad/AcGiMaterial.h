#pragma once
// The colour and map of a material channel (the diffuse channel of AcDbMaterial): a colour
// that overrides or inherits the object's, and a map whose source is a texture (an image file).
#include <acad/AcCmEntityColor.h>
#include <acad/AcRx.h>

#include <memory>
#include <string>

class ACAD_API AcGiMaterialColor {
public:
  enum Method { kInherit = 0, kOverride = 1 };
  AcGiMaterialColor() = default;
  Method method() const { return m_method; }
  void setMethod(Method method) { m_method = method; }
  double factor() const { return m_factor; }
  void setFactor(double factor) { m_factor = factor; }
  const AcCmEntityColor& color() const { return m_color; }
  void setColor(const AcCmEntityColor& color) { m_color = color; }

private:
  Method m_method = kInherit;
  double m_factor = 1.0;
  AcCmEntityColor m_color;
};

// What a map draws its texture from.
class ACAD_API AcGiMaterialTexture {
public:
  virtual ~AcGiMaterialTexture();
  // A copy of the same kind.
  virtual AcGiMaterialTexture* clone() const = 0;

protected:
  AcGiMaterialTexture() = default;
  AcGiMaterialTexture(const AcGiMaterialTexture&) = default;
};

// A texture read from an image file.
class ACAD_API AcGiImageFileTexture : public AcGiMaterialTexture {
public:
  AcGiImageFileTexture() = default;
  ~AcGiImageFileTexture() override;
  AcGiMaterialTexture* clone() const override;
  // The texture as an image-file texture; null for another kind or null.
  static const AcGiImageFileTexture* cast(const AcGiMaterialTexture* texture);

  const ACHAR* sourceFileName() const { return m_fileName.c_str(); }
  void setSourceFileName(const ACHAR* fileName) { m_fileName = fileName ? fileName : L""; }

private:
  std::wstring m_fileName;
};

class ACAD_API AcGiMaterialMap {
public:
  enum Source { kScene = 0, kFile = 1, kProcedural = 2 };
  AcGiMaterialMap() = default;
  AcGiMaterialMap(const AcGiMaterialMap& other);
  AcGiMaterialMap& operator=(const AcGiMaterialMap& other);
  ~AcGiMaterialMap();

  Source source() const { return m_source; }
  void setSource(Source source) { m_source = source; }
  double blendFactor() const { return m_blendFactor; }
  void setBlendFactor(double factor) { m_blendFactor = factor; }
  // The map keeps its own copy of the texture; null clears it.
  const AcGiMaterialTexture* texture() const { return m_texture.get(); }
  void setTexture(const AcGiMaterialTexture* texture);

private:
  Source m_source = kScene;
  double m_blendFactor = 1.0;
  std::unique_ptr<AcGiMaterialTexture> m_texture;
};
