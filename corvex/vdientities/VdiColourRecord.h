#pragma once
// The 970.04 colour records of the VDI 970 export: the body of an entity's colour with its render
// material (ambient, diffuse, specular and emission colours, optional texture file name), and the
// red, green and blue of a colour.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class AcCmEntityColor;
class AcDbEntity;
class AcDbMaterial;

// 17 numbers and an optional texture name, each followed by ";": ambient, diffuse and specular
// red, green, blue, alpha (the specular one with the shininess x 128, or "0;0;0;1;0;" when the
// material does not override it), emission "0;0;0;1;", then the diffuse map's image file name
// after its last "\" when the file exists. A channel's colour is the material's when it overrides,
// else the entity's; alpha is the entity's transparency.
CORVEX_API CString vdiColourBody(const AcDbEntity& entity, const AcDbMaterial& material);

// Red, green and blue of a colour, each 0 to 255: a true colour's components, a colour index by
// the VDI table (10 to 249 by hue, value and saturation), magenta for any other method.
CORVEX_API void vdiColourRgb(const AcCmEntityColor& color, int rgb[3]);
