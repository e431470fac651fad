/*
 * Gives the connection tests their common ground: a fixture folder found from source or build
 * location, usage tables loaded from it, and an entity whose ends pass through DWG filing. Reading
 * and writing handle the base fields first and then the ends in the same order, so the two must be
 * changed together. The entity's class is registered before the base fixture's set-up runs.
 */
#include "ConnectionTestSupport.h"

#include <acad/AcDbDwgFiler.h>

#include <unistd.h>

#include <array>
#include <string>

ACRX_DXF_DEFINE_MEMBERS(QenTestConnectedEntity, AcDbEntity, 0, 0, AcDb::kNoOperation, QEN_TEST_CONNECTED_ENTITY,
                        CorvexTests)

std::filesystem::path connectionFixtures()
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(__FILE__).parent_path() / "fixtures";
    if (fs::is_directory(source))
        return fs::absolute(source);
    // The compiler may see the source relative to the build folder: bin/../<source path>.
    std::array<char, 4096> exe{};
    // readlink() adds no terminator, so the path is built from the returned length n.
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n > 0) {
        // For build/bin/tests the two parent steps give build.
        const fs::path buildDir = fs::path(std::string(exe.data(), static_cast<std::size_t>(n))).parent_path().parent_path();
        const fs::path beside = buildDir / source;
        if (fs::is_directory(beside))
            return fs::weakly_canonical(beside);
        const fs::path fromRoot = buildDir.parent_path() / "corvex" / "tests" / "fixtures";
        if (fs::is_directory(fromRoot))
            return fromRoot;
    }
    return source;
}

QenTestConnectedEntity::QenTestConnectedEntity()
{
    for (QenAnschluss& end : m_ends)
        end.setParent(this);
}

Acad::ErrorStatus QenTestConnectedEntity::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    // After the first error the remaining ends are skipped and that error is returned.
    for (QenAnschluss& end : m_ends)
        if (es == Acad::eOk)
            es = end.readDwgFields(filer);
    return es;
}

Acad::ErrorStatus QenTestConnectedEntity::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    for (const QenAnschluss& end : m_ends)
        if (es == Acad::eOk)
            es = end.writeDwgFields(filer);
    return es;
}

void ConnectionDocumentTest::SetUp()
{
    QenTestConnectedEntity::rxInit();
    CorvexDocumentTest::SetUp();
}

CString folderText(const std::filesystem::path& folder) { return CString((folder.string() + "/").c_str()); }

void loadConnectionTypes() { QenAnschlussBauteilData::initStaticData(folderText(connectionFixtures() / "usage")); }
