// Writes the cable-tray module's shadow symbol drawings into the folder given: "q3dshadowRect"
// (a unit square centred on the origin in the XY plane with both diagonals: the open end seen
// head-on) and "q3dshadowRectI" (the square with one diagonal: the end seen from behind or
// occupied). The module scales them to the section at the end.
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

bool writeSymbol(const std::wstring& path, bool bothDiagonals)
{
    AcDbDatabase symbol(true, true);
    AcDbBlockTable* table = nullptr;
    if (symbol.getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return false;
    AcDbBlockTableRecord* space = nullptr;
    const Acad::ErrorStatus opened = table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    if (opened != Acad::eOk)
        return false;
    const AcGePoint3d corners[4] = {{-0.5, -0.5, 0.0}, {0.5, -0.5, 0.0}, {0.5, 0.5, 0.0}, {-0.5, 0.5, 0.0}};
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines;
    for (int i = 0; i < 4; ++i)
        lines.emplace_back(corners[i], corners[(i + 1) % 4]);
    lines.emplace_back(corners[0], corners[2]);
    if (bothDiagonals)
        lines.emplace_back(corners[1], corners[3]);
    bool ok = true;
    for (const auto& [from, to] : lines) {
        auto* line = new AcDbLine(from, to);
        if (space->appendAcDbEntity(line) != Acad::eOk) {
            delete line;
            ok = false;
            continue;
        }
        line->close();
    }
    space->close();
    return ok && symbol.saveAs(path.c_str()) == Acad::eOk;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::wstring base = std::wstring(folder.begin(), folder.end()) + L"/";
    if (!writeSymbol(base + L"q3dshadowRect.dwg", true) || !writeSymbol(base + L"q3dshadowRectI.dwg", false)) {
        std::fprintf(stderr, "cannot write the shadow symbols into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
