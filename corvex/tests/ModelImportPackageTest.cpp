// Opening building model packages: the last drawing and tree file, missing parts, and packages
// that are no archive or are refused; the unpacking folder is private and the only one removed.
#include "ModelImportFixture.h"

#include <halcore/CLogger.h>

namespace {

namespace fs = std::filesystem;
using ModelImportPackageTest = ModelImportTest;

// False also when the block table cannot be opened, so a false result alone does not prove the
// block missing.
bool hasBlock(AcDbDatabase* of, const wchar_t* name)
{
    AcDbBlockTable* table = nullptr;
    if (of->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return false;
    const bool has = table->has(name);
    table->close();
    return has;
}

using qentest::contents;

// Unpacking folders left in the temporary folder.
std::vector<fs::path> unpackFolders(const fs::path& tmp)
{
    std::vector<fs::path> found;
    for (const fs::path& p : contents(tmp))
        if (p.filename().string().rfind("HalcoreZip-", 0) == 0)
            found.push_back(p);
    return found;
}

// The order in the archive decides, not the names: a.dwg gives way to sub/b.DWG and earlier.pro to
// model.pro. The second drawing also shows that a subfolder and an extension in capitals are
// accepted.
TEST_F(ModelImportPackageTest, OfTwoDrawingsTheSecondIsKeptAndTheTreeIsRead)
{
    SideDrawing first, second;
    first.block(L"First");
    second.block(L"Second");
    // Different leaf names tell the two trees apart: only the later one has "G", only the earlier
    // one "B".
    ProFile pro, earlier;
    pro.storey("EG", 0);
    earlier.leaf("B", {"1"});
    const fs::path proFile = qentest::writeFile("model.pro", pro.text());
    const fs::path earlierFile = qentest::writeFile("earlier.pro", earlier.text());
    const fs::path archive = package("pkg.zip", {{"earlier.pro", earlierFile},
                                                 {"a.dwg", first.save("a.dwg")},
                                                 {"model.pro", proFile},
                                                 {"sub/b.DWG", second.save("b.dwg")}});
    // A folder of the package's name beside it is someone else's.
    const fs::path beside = qentest::testDir() / "pkg";
    // An import that unpacked beside the archive would use this very folder, pkg next to pkg.zip;
    // the file in it must survive the clean-up.
    fs::create_directories(beside);
    qentest::writeFile("pkg/keep.txt", "mine");

    const ImportBaseData data = RevitModelImport::getFileContents(CFilePath(wide(archive)));
    // The drawing and the tree stay usable although the unpacking folder is already gone by now.
    ASSERT_TRUE(data.database);
    EXPECT_TRUE(hasBlock(data.database.get(), L"Second"));
    EXPECT_FALSE(hasBlock(data.database.get(), L"First"));
    ASSERT_TRUE(data.tree);
    EXPECT_NE(data.tree->FindLeaf(L"G"), nullptr);
    EXPECT_EQ(data.tree->FindLeaf(L"B"), nullptr) << "the later tree file replaces the earlier";

    EXPECT_EQ(qentest::readFile(beside / "keep.txt"), "mine");
    EXPECT_EQ(contents(beside).size(), 1u);
    EXPECT_TRUE(unpackFolders(tmp).empty()) << "the private folder is removed";
}

// Each half of the data stands by itself: what is missing or unreadable stays null, and the other
// half is delivered.
TEST_F(ModelImportPackageTest, AMissingOrDamagedDrawingOrTreeIsLeftEmpty)
{
    SideDrawing side;
    const ImportBaseData noTree =
        RevitModelImport::getFileContents(CFilePath(wide(package("a.zip", {{"m.dwg", side.save("m.dwg")}}))));
    EXPECT_TRUE(noTree.database);
    EXPECT_FALSE(noTree.tree);

    // Without leaves this is still a valid tree file, so the tree is there.
    const fs::path proFile = qentest::writeFile("m.pro", ProFile().text());
    const ImportBaseData noDrawing = RevitModelImport::getFileContents(CFilePath(wide(package("b.zip", {{"m.pro", proFile}}))));
    EXPECT_FALSE(noDrawing.database);
    EXPECT_TRUE(noDrawing.tree);

    // A damaged drawing or tree file is left out.
    const fs::path junk = qentest::writeFile("junk.dwg", "no drawing");
    const ImportBaseData damaged =
        RevitModelImport::getFileContents(CFilePath(wide(package("c.zip", {{"m.dwg", junk}, {"m.pro", junk}}))));
    EXPECT_FALSE(damaged.database);
    EXPECT_FALSE(damaged.tree);
    // A damaged later drawing leaves the earlier one.
    side.block(L"Good");
    // "Good" was added after m.dwg had been saved, so its presence shows that good.dwg was read.
    const ImportBaseData kept = RevitModelImport::getFileContents(
        CFilePath(wide(package("d.zip", {{"a.dwg", side.save("good.dwg")}, {"b.dwg", junk}}))));
    ASSERT_TRUE(kept.database);
    EXPECT_TRUE(hasBlock(kept.database.get(), L"Good"));

    const fs::path empty = qentest::testPath("empty.zip");
    ASSERT_TRUE(qentest::makeZip(empty, {}));
    // An archive without entries, a file that is no archive and a path without a file all come
    // back as empty data, not as an exception.
    for (const fs::path& p : {empty, qentest::writeFile("plain.zip", "no archive"), qentest::testPath("missing.zip")}) {
        const ImportBaseData none = RevitModelImport::getFileContents(CFilePath(wide(p)));
        EXPECT_FALSE(none.database) << p;
        EXPECT_FALSE(none.tree) << p;
    }
    EXPECT_TRUE(unpackFolders(tmp).empty());
}

TEST_F(ModelImportPackageTest, AnUnsafePackageGivesEmptyDataAndWritesNothingOutside)
{
    SideDrawing side;
    const fs::path proFile = qentest::writeFile("m.pro", ProFile().text());
    // The label is also the archive's file name. An item is kind:entry=value, where file takes a
    // path, text the content itself, link a target and size the length the archive declares for an
    // entry.
    struct Case {
        const char* label;
        std::vector<std::string> items;
    };
    // 256 MiB is 268435456, so 268435457 is one byte too many for an entry. Four entries of
    // 268435456 make exactly 1 GiB, which the fifth exceeds by its one byte. The bomb declares 20
    // bytes for more than 50000.
    const std::vector<Case> cases = {
        {"dotdot", {"file:m.dwg=" + side.save("m.dwg").string(), "text:../../escape.pro=" + ProFile().text()}},
        {"absolute", {"text:/escape.pro=" + ProFile().text()}},
        {"link", {"link:ln=" + qentest::testDir().string(), "file:m.pro=" + proFile.string()}},
        {"bomb", {"text:m.pro=" + ProFile().text() + std::string(50000, '#'), "size:m.pro=20"}},
        {"dots and blank", {"file:m.pro=" + proFile.string(), "text:.. /escape.pro=" + ProFile().text()}},
        // Sizes a general archive may declare but a package may not.
        {"gib entry", {"file:m.pro=" + proFile.string(), "size:m.pro=1073741824"}},
        {"entry above 256 MiB", {"file:m.pro=" + proFile.string(), "size:m.pro=268435457"}},
        {"above 1 GiB in all",
         {"file:a.pro=" + proFile.string(), "file:b.pro=" + proFile.string(), "file:c.pro=" + proFile.string(),
          "file:d.pro=" + proFile.string(), "file:e.pro=" + proFile.string(), "size:a.pro=268435456",
          "size:b.pro=268435456", "size:c.pro=268435456", "size:d.pro=268435456", "size:e.pro=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The log is emptied for each case, so the error found below comes from this package.
        CLogger::GetInstance()->ClearEntries();
        const fs::path archive = qentest::testPath(std::string("in/") + c.label + ".zip");
        ASSERT_TRUE(qentest::makeZip(archive, c.items));
        const ImportBaseData data = RevitModelImport::getFileContents(CFilePath(wide(archive)));
        EXPECT_FALSE(data.database);
        EXPECT_FALSE(data.tree);
        bool logged = false;
        for (const CLogger::Entry& e : CLogger::GetInstance()->GetEntries())
            logged = logged || e.level == L"ERROR";
        EXPECT_TRUE(logged);
        EXPECT_TRUE(unpackFolders(tmp).empty()) << "refused before anything is unpacked";
    }
    // Ties the sizes written out above to the limits of the import; a changed limit stops the
    // build here.
    static_assert(RevitModelImport::kMaxPackageEntrySize == 256u << 20 && RevitModelImport::kMaxPackageSize == 1u << 30);
    // From an unpacking folder in tmp, "../../escape.pro" would lead to the test folder.
    EXPECT_FALSE(fs::exists(qentest::testDir() / "escape.pro"));
    EXPECT_FALSE(fs::exists(tmp.parent_path() / "escape.pro"));
    EXPECT_TRUE(unpackFolders(tmp).empty());
}

}  // namespace
