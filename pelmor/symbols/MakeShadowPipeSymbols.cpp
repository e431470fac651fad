// Writes the pipe module's end-on symbol drawings into the folder given: "q3dshadowPipe" (a
// circle of diameter 1 about the origin in the XY plane with both diagonals of its square: a
// free pipe end seen head-on) and "q3dshadowPipeHidden" (the circle with one diagonal: an end
// joined to another part). The module scales them to the pipe's inner diameter.
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

bool append(AcDbBlockTableRecord* space, AcDbEntity* entity)
{
    if (space->appendAcDbEntity(entity) != Acad::eOk) {
        delete entity;
        return false;
    }
    entity->close();
    return true;
}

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
    const double d = 0.5 / std::sqrt(2.0);
    bool ok = append(space, new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 0.5));
    ok = append(space, new AcDbLine(AcGePoint3d(-d, -d, 0.0), AcGePoint3d(d, d, 0.0))) && ok;
    if (bothDiagonals)
        ok = append(space, new AcDbLine(AcGePoint3d(-d, d, 0.0), AcGePoint3d(d, -d, 0.0))) && ok;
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
    if (!writeSymbol(base + L"q3dshadowPipe.dwg", true) || !writeSymbol(base + L"q3dshadowPipeHidden.dwg", false)) {
        std::fprintf(stderr, "cannot write the pipe symbols into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
