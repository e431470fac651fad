/*
 * Writes materials, colours and the styles that tie a colour to a shape. Curve style and rendering
 * write their own colour line, while surface style, assignment and styled item only receive
 * numbers, so the caller must write from the colour upwards and pass each result on. Names are
 * encoded in the constructors and go into the lines unchanged.
 */
#include "corvex/ifcexport/ifcStyleWriters.h"

#include "corvex/ifcexport/IfcStringConverter.h"

ifcMaterialArgs::ifcMaterialArgs(const CString& materialName) : name(IfcStringConverter::autoencode(materialName)) {}

int ifcMaterialArgs::write(ifcOutputFile& file)
{
    takeNumber(file);
    return finish(file, L"#" + number + L" = IFCMATERIAL(" + name + L");");
}

int ifcColourRgbArgs::write(ifcOutputFile& file, int colour)
{
    takeNumber(file);
    const auto component = [colour](int shift) {
        // The mask drops everything outside the component's byte. For 0x00FF8000, red is 255 / 255
        // = 1, green 128 / 255, about 0.502, and blue 0.
        return ifcRealText(static_cast<float>((colour >> shift) & 0xFF) / 255.0f);
    };
    red = component(16);
    green = component(8);
    blue = component(0);
    return finish(file, L"#" + number + L" = IFCCOLOURRGB(" + name + L"," + red + L"," + green + L"," + blue + L");");
}

ifcCurveStyleArgs::ifcCurveStyleArgs(const CString& styleName) : name(IfcStringConverter::autoencode(styleName)) {}

int ifcCurveStyleArgs::write(ifcOutputFile& file, int colour)
{
    takeNumber(file);
    // The colour gets a later number than the style but is written first, because the style's line
    // needs that number.
    const CString colourNumber = ifcNumberText(ifcColourRgbArgs().write(file, colour));
    CString text;
    text.Format(L"#%s = IFCCURVESTYLE(%s, %s, %s, #%s);", number.GetString(), name.GetString(), curveFont.GetString(),
                curveWidth.GetString(), colourNumber.GetString());
    return finish(file, text);
}

int ifcSurfaceStyleRenderingArgs::write(ifcOutputFile& file, int colour)
{
    takeNumber(file);
    const CString colourNumber = ifcNumberText(ifcColourRgbArgs().write(file, colour));
    // Only the colour varies; the remaining attributes are the same for every rendering.
    return finish(file, L"#" + number + L" = IFCSURFACESTYLERENDERING(#" + colourNumber +
                            L",0.0,$,$,$,$,$,$,.NOTDEFINED.);");
}

ifcSurfaceStyleArgs::ifcSurfaceStyleArgs(const CString& styleName) : name(IfcStringConverter::autoencode(styleName)) {}

int ifcSurfaceStyleArgs::write(ifcOutputFile& file, const std::vector<int>& styleElements)
{
    takeNumber(file);
    return finish(file, L"#" + number + L" = IFCSURFACESTYLE(" + name + L"," + side + L",(" +
                            ifcRefList(styleElements, L",") + L"));");
}

int ifcPresentationStyleAssignmentArgs::write(ifcOutputFile& file, const std::vector<int>& styles)
{
    takeNumber(file);
    // The outer parentheses enclose the attributes, the inner ones the list: styles 12 and 13 give
    // ((#12,#13)).
    return finish(file, L"#" + number + L" = IFCPRESENTATIONSTYLEASSIGNMENT((" + ifcRefList(styles, L",") + L"));");
}

ifcStyledItemArgs::ifcStyledItemArgs(const CString& itemName) : name(IfcStringConverter::autoencode(itemName)) {}

int ifcStyledItemArgs::write(ifcOutputFile& file, int styledItem, const std::vector<int>& styles)
{
    takeNumber(file);
    // The number of an item that already has one; this record neither writes the item nor changes
    // its line.
    item = ifcNumberText(styledItem);
    return finish(file, L"#" + number + L" = IFCSTYLEDITEM(#" + item + L",(" + ifcRefList(styles, L",") + L")," + name +
                            L");");
}
