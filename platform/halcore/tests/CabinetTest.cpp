/*
 * Runs the cabinet unpacking against real archives, which an external gcab program packs first.
 * The fixture points TMPDIR into the test's own folder before a test and calls destroy after it,
 * so unpacked copies stay apart from other runs. The tests convert paths between std::filesystem
 * and CString, then look at both the returned flag and the path handed back, since a failure can
 * leave either the input path or an empty one.
 */
#include <halcore/CCabinetHandling.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <win/Path.h>

#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Packs the files into a cabinet with gcab (MSZIP, names without folders).
bool makeCabinet(const fs::path& cab, const std::vector<fs::path>& files)
{
    std::vector<std::string> args{QEN_GCAB, "-c", "-n", "-z", cab.string()};
    for (const auto& f : files)
        args.push_back(f.string());
    // argv points into the strings of args, so args must be complete before this loop and stay
    // unchanged until the process has been started.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, QEN_GCAB, nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // A packer killed by a signal counts as a failure too; the exit code has a meaning only after
    // a normal exit.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

fs::path native(const CString& p)
{
    return qenwin::toNativePath(p.GetString());
}

CString wide(const fs::path& p)
{
    return CString(p.c_str());
}

class Cabinet : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(qentest::testDir() / "tmp");
        setenv("TMPDIR", (qentest::testDir() / "tmp").c_str(), 1);
    }
    void TearDown() override
    {
        CCabinetHandling::destroy();
        unsetenv("TMPDIR");
    }
};

}  // namespace

TEST_F(Cabinet, MemberIsUnpacked)
{
    const auto a = qentest::writeFile("src/Block.dwg", "drawing bytes");
    const auto b = qentest::writeFile("src/readme.txt", "text");
    const auto cab = qentest::testDir() / "Block.dwg";  // a cabinet under the drawing's name
    ASSERT_TRUE(makeCabinet(qentest::testDir() / "pack.cab", {a, b}));
    fs::rename(qentest::testDir() / "pack.cab", cab);

    CString out;
    ASSERT_TRUE(CCabinetHandling::getUncabedPathName(wide(cab), out));
    EXPECT_NE(out, wide(cab));
    EXPECT_EQ(qentest::readFile(native(out)), "drawing bytes");
    EXPECT_EQ(native(out).filename(), "Block.dwg");

    // The only member of a cabinet is taken whatever its name.
    ASSERT_TRUE(makeCabinet(qentest::testDir() / "one.cab", {b}));
    ASSERT_TRUE(CCabinetHandling::getUncabedPathName(wide(qentest::testDir() / "one.cab"), out));
    EXPECT_EQ(qentest::readFile(native(out)), "text");

    // destroy deletes the unpacked copies, so a path obtained earlier no longer names a file.
    CCabinetHandling::destroy();
    EXPECT_FALSE(fs::exists(native(out)));
}

TEST_F(Cabinet, PlainMissingAndFalseFiles)
{
    CString out;
    const auto plain = qentest::writeFile("plain.dwg", "not packed");
    // A file that is not packed succeeds and is answered with its own path, so callers need not
    // know which kind they have.
    EXPECT_TRUE(CCabinetHandling::getUncabedPathName(wide(plain), out));
    EXPECT_EQ(out, wide(plain));

    const auto missing = qentest::testDir() / "missing.dwg";
    EXPECT_FALSE(CCabinetHandling::getUncabedPathName(wide(missing), out));
    // For a missing file the path still comes back despite the failure; the unreadable cabinets
    // below give an empty one.
    EXPECT_EQ(out, wide(missing));

    const auto fake = qentest::writeFile("fake.cab", "this is no cabinet");
    EXPECT_FALSE(CCabinetHandling::getUncabedPathName(wide(fake), out));
    EXPECT_EQ(out, L"");

    // A cabinet cut short.
    const auto a = qentest::writeFile("src/a.dwg", std::string(5000, 'x'));
    const auto cab = qentest::testDir() / "cut.cab";
    ASSERT_TRUE(makeCabinet(cab, {a}));
    // Keeps the start, so the file still looks like a cabinet but lacks its end.
    fs::resize_file(cab, 60);
    EXPECT_FALSE(CCabinetHandling::getUncabedPathName(wide(cab), out));
    EXPECT_EQ(out, L"");

    // Two members, none fitting.
    const auto b = qentest::writeFile("src/b.dwg", "b");
    ASSERT_TRUE(makeCabinet(qentest::testDir() / "two.cab", {a, b}));
    // With two members the name has to decide, and neither a.dwg nor b.dwg matches two.cab.
    EXPECT_FALSE(CCabinetHandling::getUncabedPathName(wide(qentest::testDir() / "two.cab"), out));
}
