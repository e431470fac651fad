/*
 * Answers the capture families' questions about layers, colours, blocks, thickness and materials.
 * Objects the lookups open are opened for read, copied from and closed again before the function
 * returns. Where a lookup answers false it has not written to its output arguments.
 */
#include "corvex/capture/qenCaptureLookups.h"

#include <acad/AcCmEntityColor.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <mfc/CString.h>

bool qenCaptureLayerColour(const AcDbObjectId& layerId, int& index, bool& isZero)
{
    AcDbLayerTableRecord* layer = nullptr;
    if (layerId.isNull() || acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk)
        return false;
    std::wstring name;
    layer->getName(name);
    index = layer->color().colorIndex();
    isZero = name == L"0";
    layer->close();
    return true;
}

int qenCaptureRgbOfIndex(int index)
{
    AcCmEntityColor colour;
    // A refused index gives 0, which a caller cannot tell from black.
    if (colour.setColorIndex(static_cast<std::int16_t>(index)) != Acad::eOk)
        return 0;
    colour.makeTrueColor();
    // The mask keeps the low 24 bits, the RGB part: 0xC2FF8000 would become 0xFF8000.
    return static_cast<int>(colour.trueColor() & 0xFFFFFF);
}

bool qenCaptureIgnoredBlock(const AcDbBlockTableRecord* block)
{
    std::wstring name;
    block->getName(name);
    const CString text(name.c_str());
    return text.CompareNoCase(L"AVE_GLOBAL") == 0 || text.CompareNoCase(L"AVE_RENDER") == 0 ||
           text.CompareNoCase(L"RM_SDB") == 0;
}

double qenCaptureOwnThickness(const AcDbEntity* entity)
{
    // A cast to a class the entity does not belong to gives null, so the tests fall through to the
    // next kind.
    if (const auto* pline = AcDbPolyline::cast(entity))
        return pline->thickness();
    if (const auto* line = AcDbLine::cast(entity))
        return line->thickness();
    if (const auto* arc = AcDbArc::cast(entity))
        return arc->thickness();
    return 0.0;
}

bool qenCaptureMaterial::overrides() const
{
    return ambient.method() == AcGiMaterialColor::kOverride || diffuse.method() == AcGiMaterialColor::kOverride ||
           specular.method() == AcGiMaterialColor::kOverride;
}

bool qenCaptureReadMaterial(const AcDbObjectId& materialId, const AcDbObjectId& layerId, qenCaptureMaterial& out)
{
    AcDbObjectId id = materialId;
    // A material id is judged against its own database, which need not be the working one; a null
    // id names no database.
    AcDbDatabase* db = !id.isNull() ? id.database() : acdbHostApplicationServices()->workingDatabase();
    // The by-layer material only stands for another one, so the id is swapped for the layer's
    // before anything is read.
    if (db != nullptr && id == db->byLayerMaterial()) {
        AcDbLayerTableRecord* layer = nullptr;
        if (layerId.isNull() || acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk)
            return false;
        id = layer->materialId();
        layer->close();
    }
    AcDbMaterial* material = nullptr;
    if (id.isNull() || acdbOpenObject(material, id, AcDb::kForRead) != Acad::eOk)
        return false;
    // Receives the texture maps that the calls below also hand out; they are dropped.
    AcGiMaterialMap map;
    // This is the resolved id: for a by-layer request it is the layer's material, not the id
    // passed in.
    out.id = id;
    material->ambient(out.ambient);
    material->diffuse(out.diffuse, map);
    material->specular(out.specular, map, out.shininess);
    material->opacity(out.opacity, map);
    material->close();
    return true;
}
