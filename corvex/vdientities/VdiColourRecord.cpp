/*
 * Writes the colour part of a VDI colour record from an entity and its render material.
 * vdiColourBody reads the material's channels and has channel format them; channel chooses between
 * material and entity colour and gets its components from vdiColourRgb, which resolves colour
 * indices through indexRgb. The fields are positional, so a channel without its own data is still
 * written with constants.
 */
#include "corvex/vdientities/VdiColourRecord.h"

#include <acad/AcCmEntityColor.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcGiMaterial.h>
#include <win/FileApi.h>

#include <cmath>

namespace {

void setRgb(int rgb[3], int r, int g, int b)
{
    rgb[0] = r;
    rgb[1] = g;
    rgb[2] = b;
}

void indexRgb(int index, int rgb[3])
{
    switch (index) {
    case 1: return setRgb(rgb, 255, 0, 0);
    case 2: return setRgb(rgb, 255, 255, 0);
    case 3: return setRgb(rgb, 0, 255, 0);
    case 4: return setRgb(rgb, 0, 255, 255);
    case 5: return setRgb(rgb, 0, 0, 255);
    case 6: return setRgb(rgb, 255, 0, 255);
    case 7:
    case 255: return setRgb(rgb, 255, 255, 255);
    case 0:
    case 256: return setRgb(rgb, 0, 0, 0);
    case 8:
    case 252: return setRgb(rgb, 128, 128, 128);
    case 9:
    case 253: return setRgb(rgb, 192, 192, 192);
    case 250: return setRgb(rgb, 32, 32, 32);
    case 251: return setRgb(rgb, 64, 64, 64);
    case 254: return setRgb(rgb, 224, 224, 224);
    default: break;
    }
    if (index < 10 || index > 249)
        return setRgb(rgb, 255, 0, 255);
    // For 10 to 249 the tens give one of 24 hues, the last digit the value (0-1 is 255, 2-3 is 192
    // and so on), and an odd index halves the saturation. Index 30 has q = 2, h = 0.5, k = 0 and t
    // = 0.5, so up is 127.5 and the result 255, 127, 0, as the cast cuts decimals.
    static const double kValues[] = {255, 192, 128, 64, 32};
    const int q = (index - 10) / 10;
    const double v = kValues[(index % 10) / 2];
    const double s = (index % 2 == 0) ? 1.0 : 0.5;
    const double h = q / 4.0;
    const int k = static_cast<int>(std::floor(h));
    const double t = h - k;
    // p is the lowest component; down falls and up rises with t, which blends neighbouring sectors
    // of the hue circle.
    const double p = v * (1 - s), down = v * (1 - s * t), up = v * (1 - s * (1 - t));
    double c[3];
    switch (k) {
    case 0: c[0] = v, c[1] = up, c[2] = p; break;
    case 1: c[0] = down, c[1] = v, c[2] = p; break;
    case 2: c[0] = p, c[1] = v, c[2] = up; break;
    case 3: c[0] = p, c[1] = down, c[2] = v; break;
    case 4: c[0] = up, c[1] = p, c[2] = v; break;
    default: c[0] = v, c[1] = p, c[2] = down; break;
    }
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<int>(c[i]);
}

// "r;g;b;alpha;" of the channel's colour.
CString channel(const AcGiMaterialColor& materialColor, const AcCmEntityColor& entityColor, double alpha)
{
    int rgb[3];
    // Components are scaled to 0..1 for the record: 128 becomes 0.5019607843.
    vdiColourRgb(materialColor.method() == AcGiMaterialColor::kOverride ? materialColor.color() : entityColor, rgb);
    CString text;
    text.Format(L"%.10g;%.10g;%.10g;%.10g;", rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, alpha);
    return text;
}

}  // namespace

void vdiColourRgb(const AcCmEntityColor& color, int rgb[3])
{
    if (color.isByColor())
        return setRgb(rgb, color.red(), color.green(), color.blue());
    if (color.isByACI())
        return indexRgb(color.colorIndex(), rgb);
    // Methods such as ByLayer are not resolved to a layer's colour; they end here.
    setRgb(rgb, 255, 0, 255);
}

CString vdiColourBody(const AcDbEntity& entity, const AcDbMaterial& material)
{
    const AcCmEntityColor entityColor = entity.entityColor();
    const double alpha = entity.transparency().alphaPercent();
    AcGiMaterialColor ambient, diffuse, specular;
    AcGiMaterialMap diffuseMap, specularMap;
    double gloss = 0.0;
    material.ambient(ambient);
    material.diffuse(diffuse, diffuseMap);
    material.specular(specular, specularMap, gloss);

    CString body = channel(ambient, entityColor, alpha) + channel(diffuse, entityColor, alpha);
    if (specular.method() == AcGiMaterialColor::kOverride) {
        CString shininess;
        // A gloss of 0.5 is written as "64;".
        shininess.Format(L"%.0f;", gloss * 128.0);
        body += channel(specular, entityColor, alpha) + shininess;
    } else {
        // Five fields, as many as the branch above writes, so the emission keeps its position.
        body += L"0;0;0;1;0;";
    }
    body += L"0;0;0;1;";
    if (const AcGiImageFileTexture* texture = AcGiImageFileTexture::cast(diffuseMap.texture())) {
        const CString file = texture->sourceFileName();
        // Without a backslash ReverseFind gives -1, so Mid starts at 0 and keeps the whole name.
        if (!file.IsEmpty() && PathFileExistsW(file.GetString()))
            body += file.Mid(file.ReverseFind(L'\\') + 1) + L";";
    }
    return body;
}
