// Writes a new drawing of the host (its default content) under the path given; the build makes
// template drawings with it.
#include <acad/AcDbDatabase.h>

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <template path>\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const std::wstring wide(path.begin(), path.end());
    auto database = std::make_unique<AcDbDatabase>(true, true);
    if (database->saveAs(wide.c_str()) != Acad::eOk) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
