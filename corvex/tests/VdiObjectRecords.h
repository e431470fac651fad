#pragma once
// VDI objects read from records written here: a type with its contour (value, x and y texts per
// point), its coordinate system texts and named values, for the contours no polyline makes.
#include "corvex/vdientities/CVdiObject.h"

#include <acad/AcDbDwgMemoryFiler.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vditest {

using ContourTexts = std::vector<std::array<const wchar_t*, 3>>;  // value, x, y
using NamedTexts = std::vector<std::pair<const wchar_t*, const wchar_t*>>;

inline std::unique_ptr<CVdiObject> objectFromRecord(qenVdi::enType type, const ContourTexts& contour,
                                                    const NamedTexts& values,
                                                    const std::array<const wchar_t*, 9>& coordSystem = {
                                                        L"0", L"0", L"0", L"1", L"0", L"0", L"0", L"1", L"0"})
{
    AcDbDwgMemoryFiler filer;
    filer.writeInt32(type);
    filer.writeInt32(1);
    filer.writeInt32(1);
    filer.writeString(std::wstring());
    filer.writeInt32(0);
    for (const wchar_t* t : coordSystem)
        filer.writeString(std::wstring(t));
    filer.writePoint3d(AcGePoint3d::kOrigin);
    filer.writeVector3d(AcGeVector3d::kXAxis);
    filer.writeVector3d(AcGeVector3d::kYAxis);
    filer.writePoint3d(AcGePoint3d::kOrigin);
    filer.writeVector3d(AcGeVector3d(0, 0, 0));
    filer.writeInt32(static_cast<std::int32_t>(contour.size()));
    for (const auto& p : contour)
        for (const wchar_t* t : p)
            filer.writeString(std::wstring(t));
    filer.writeInt32(static_cast<std::int32_t>(values.size()));
    for (const auto& v : values) {
        filer.writeString(std::wstring(v.first));
        filer.writeString(std::wstring(v.second));
    }
    filer.rewind();
    auto object = std::make_unique<CVdiObject>();
    if (object->dwgInFields(&filer) != Acad::eOk)
        return nullptr;
    return object;
}

}  // namespace vditest
