/*
 * Turns a graphics line into a block name, scale and modes, and lets setters change them
 * afterwards. The fields are read in sequence after the base class has taken its own, so the order
 * of the reads is the line format. The matrix kept by transformBy takes effect when drawBlock
 * builds its frame.
 */
#include "dravik/drawelements/CBlockRefDrawElement.h"

#include "dravik/drawelements/CBasicDrawBuffer.h"

#include <algorithm>
#include <cmath>

CBlockRefDrawElement::CBlockRefDrawElement() : CBasicDrawElement(1) {}

bool CBlockRefDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    blockName = nextField();
    nextIntOrKeep(scaleMode);
    const double s1 = nextScaleValue(), s2 = nextScaleValue(), s3 = nextScaleValue();
    nextIntOrKeep(visibilityMode);
    mirrorWithAirDirection = nextInt() != 0;
    if (!applyCommonScaleMode(scaleMode, s1, s2, s3, scale) && (scaleMode == 3 || scaleMode == 4)) {
        // The size from the magnitudes, the mirrorings from the signs.
        const double g = 0.8 * std::min(std::fabs(s1), std::fabs(s2));
        // s1 signs sy and s2 signs sx because drawBlock lays block Y along the element's X axis.
        // With s1 = -1, s2 = 2 and s3 = 1, g is 0.8 and the scale (0.8, -0.8, 0.8).
        scale.set(s2 < 0.0 ? -g : g, s1 < 0.0 ? -g : g, s3 < 0.0 ? -g : g);
    }
    return true;
}

bool CBlockRefDrawElement::isValid() const
{
    return !blockName.IsEmpty() && scale.sx != 0.0 && scale.sy != 0.0 && scale.sz != 0.0;
}

void CBlockRefDrawElement::copyFrom(const CBasicDrawElement& other)
{
    CBasicDrawElement::copyFrom(other);
    // Block data is also taken from a symbol pipe; the mirror flag exists in this kind alone.
    if (const auto* same = dynamic_cast<const qenBlockElementData*>(&other))
        copyBlockData(*same);
    if (const auto* same = dynamic_cast<const CBlockRefDrawElement*>(&other))
        mirrorWithAirDirection = same->mirrorWithAirDirection;
}

void CBlockRefDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int)
{
    ++buffer.blockElementCount;
}

void CBlockRefDrawElement::transformBy(const AcGeMatrix3d& matrix)
{
    // A second call replaces the matrix instead of multiplying onto it.
    blockTransform = matrix;
}

bool CBlockRefDrawElement::isShellElement() const
{
    return false;
}

bool CBlockRefDrawElement::isBlockElement() const
{
    return true;
}

void CBlockRefDrawElement::setBlockName(const CString& block)
{
    blockName = block;
}

void CBlockRefDrawElement::setScale(const AcGeScale3d& blockScale)
{
    scale = blockScale;
}

AcGeScale3d CBlockRefDrawElement::getScale() const
{
    return scale;
}

void CBlockRefDrawElement::replaceBlockName(const CString& newName)
{
    replaceBlockNameOf(*this, newName);
}

void CBlockRefDrawElement::replaceBlockNameOf(CBasicDrawElement& element, const CString& newName)
{
    // The line is searched while blockName still holds the old name. An empty name gives nothing
    // to search for, so then just the field changes.
    if (!element.blockName.IsEmpty())
        element.lineText.Replace(element.blockName.GetString(), newName.GetString());
    element.blockName = newName;
}
