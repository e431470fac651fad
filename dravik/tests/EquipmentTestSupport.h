#pragma once
// Inline equipment for tests: graphics lines of a straight round or rectangular equipment and
// block definitions of the drawing.
#include "DravikTestFixture.h"

#include "dravik/equipment/qenDbVariant.h"

#include <acad/AcDbLine.h>
#include <mfc/Format.h>

#include <vector>

namespace equipmenttest {

// Two ends along X at 0 and length, facing outwards: round of the diameter, or rectangular
// width × height (end X axis along +Y or -Y, Y axis along Z).
inline std::vector<CString> roundEnds(double length, double diameter)
{
    return {CString(qenmfc::format(L"2;;0;0;0;180;0;0;1;;;;;;EXT;2;;%g", diameter)),
            CString(qenmfc::format(L"2;;%g;0;0;0;0;0;1;;;;;;EXT;2;;%g", length, diameter))};
}

inline std::vector<CString> rectEnds(double length, double width, double height)
{
    return {CString(qenmfc::format(L"2;;0;0;0;180;0;0;1;;;;;;EXT;1;;%g;%g", height, width)),
            CString(qenmfc::format(L"2;;%g;0;0;0;0;0;1;;;;;;EXT;1;;%g;%g", length, height, width))};
}

// A block of one line along its Y axis, added to the drawing's block table.
inline AcDbObjectId addBlock(AcDbDatabase* db, const wchar_t* name)
{
    AcDbBlockTable* table = nullptr;
    AcDbObjectId id;
    if (db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk)
        return id;
    auto* block = new AcDbBlockTableRecord();
    block->setName(name);
    if (table->add(id, block) != Acad::eOk) {
        delete block;
        table->close();
        return AcDbObjectId::kNull;
    }
    table->close();
    auto* line = new AcDbLine(AcGePoint3d::kOrigin, AcGePoint3d(0.0, 1.0, 0.0));
    block->appendAcDbEntity(line);
    line->close();
    block->close();
    return id;
}

inline int elementCount(qenDbVariant& variant, int type)
{
    CBasicDrawElementList* elements = nullptr;
    CBasicDrawBuffer* buffer = nullptr;
    return variant.getGraphics(type, elements, buffer) ? elements->length() : 0;
}

inline CBasicDrawElement* element(qenDbVariant& variant, int type, int index)
{
    CBasicDrawElementList* elements = nullptr;
    CBasicDrawBuffer* buffer = nullptr;
    if (!variant.getGraphics(type, elements, buffer) || index >= elements->length())
        return nullptr;
    return (*elements)[index];
}

}  // namespace equipmenttest
