/*
 * Checks typed, named configuration variables that one singleton keeps in two separate stores, and
 * their way through a file. The fixture empties both stores and selects the test's own file before
 * a test, then empties them again afterwards. makeSample and expectSample are a pair: whatever the
 * first creates, the second must find after a round trip. One round trip restarts this test binary
 * as a child process, which receives the file's path in an environment variable and reports back
 * through its exit code.
 */
#include <halcore/CQeNtarVarsMgr.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Mgr = CQeNtarVarsMgr;

class ConfigVars : public ::testing::Test {
protected:
    void SetUp() override
    {
        mgr = Mgr::GetInstance();
        mgr->resetVars();
        // An empty name selects the default file, and a missing file counts as a successful load.
        // SaveCfgFile takes no path, so this call comes before any saving.
        ASSERT_TRUE(mgr->LoadCfgFile(L""));  // the test's own (missing) file
    }
    void TearDown() override { mgr->resetVars(); }
    Mgr* mgr = nullptr;
};

void makeSample(Mgr* mgr)
{
    mgr->make(L"Breite", 500, Mgr::eCfgStore);
    // 0.1 has no exact binary form and is later compared for equality, so the file must hold
    // enough digits to restore the same double.
    mgr->make(L"Faktor", 0.1, Mgr::eCfgStore);
    // The colon, line break, umlaut and backslash are characters that a text file could easily
    // split, lose or change.
    mgr->make(L"Titel", CString(L"Haus 1: Ost\nÄnderung \\ 2"), Mgr::eCfgStore);
    // Same name as in the first store, to show up any mixing of the two on reading back.
    mgr->make(L"Breite", 7, Mgr::eCfgStoreAlt);
}

void expectSample(Mgr* mgr)
{
    int i = 0;
    double d = 0;
    CString s;
    EXPECT_TRUE(mgr->get(L"breite", i, Mgr::eCfgStore));
    EXPECT_EQ(i, 500);
    EXPECT_TRUE(mgr->get(L"Faktor", d, Mgr::eCfgStore));
    EXPECT_EQ(d, 0.1);
    EXPECT_TRUE(mgr->get(L"Titel", s, Mgr::eCfgStore));
    EXPECT_EQ(s, L"Haus 1: Ost\nÄnderung \\ 2");
    EXPECT_TRUE(mgr->get(L"Breite", i, Mgr::eCfgStoreAlt));
    EXPECT_EQ(i, 7);
    EXPECT_FALSE(mgr->hasVar(L"Faktor", Mgr::eCfgStoreAlt));
}

}  // namespace

TEST_F(ConfigVars, MakeGetSet)
{
    // make answers 2 for a new variable, 1 for an existing one whose value it keeps, and 0 when it
    // refuses.
    EXPECT_EQ(mgr->make(L"Breite", 500), 2);
    EXPECT_EQ(mgr->make(L"BREITE", 600), 1);  // existed, kept
    int i = 0;
    EXPECT_TRUE(mgr->get(L"Breite", i));
    EXPECT_EQ(i, 500);
    EXPECT_TRUE(mgr->set(L"Breite", 650));
    EXPECT_TRUE(mgr->get(L"Breite", i));
    EXPECT_EQ(i, 650);

    // Another kind under the same name is neither found nor made nor set.
    double d = 0;
    EXPECT_FALSE(mgr->get(L"Breite", d));
    // The name is taken by a whole number, so a double is refused here and the variable keeps its
    // kind.
    EXPECT_EQ(mgr->make(L"Breite", 1.5), 0);
    EXPECT_FALSE(mgr->set(L"Breite", CString(L"x")));

    // set never creates.
    EXPECT_FALSE(mgr->set(L"Neu", 1));
    EXPECT_FALSE(mgr->hasVar(L"Neu"));
    EXPECT_EQ(mgr->make(L"", 1), 0);
    EXPECT_EQ(mgr->make(L"X", 1, static_cast<Mgr::EVarSaveType>(2)), 0);
}

TEST_F(ConfigVars, StoresAreIndependent)
{
    EXPECT_EQ(mgr->make(L"V", 1, Mgr::eCfgStore), 2);
    EXPECT_FALSE(mgr->hasVar(L"V", Mgr::eCfgStoreAlt));
    // The kind belongs to the variable within its store, so the same name can be a number in one
    // and a text in the other.
    EXPECT_EQ(mgr->make(L"V", CString(L"alt"), Mgr::eCfgStoreAlt), 2);
    int i = 0;
    CString s;
    EXPECT_TRUE(mgr->get(L"V", i, Mgr::eCfgStore));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(mgr->get(L"V", s, Mgr::eCfgStoreAlt));
    EXPECT_EQ(s, L"alt");
    EXPECT_TRUE(mgr->set(L"V", 2, Mgr::eCfgStore));
    EXPECT_TRUE(mgr->get(L"V", s, Mgr::eCfgStoreAlt));
    EXPECT_EQ(s, L"alt");
}

TEST_F(ConfigVars, ResetDropsAll)
{
    makeSample(mgr);
    mgr->resetVars();
    EXPECT_FALSE(mgr->hasVar(L"Breite", Mgr::eCfgStore));
    EXPECT_FALSE(mgr->hasVar(L"Breite", Mgr::eCfgStoreAlt));
    EXPECT_FALSE(mgr->hasVar(L"Titel", Mgr::eCfgStore));
}

TEST_F(ConfigVars, SavedFileReadsBackInThisProcess)
{
    makeSample(mgr);
    ASSERT_TRUE(mgr->SaveCfgFile());
    // Emptied first, so that the sample can only come from the file.
    mgr->resetVars();
    ASSERT_TRUE(mgr->LoadCfgFile(L""));
    expectSample(mgr);
}

TEST_F(ConfigVars, SavedFileReadsBackInANewProcess)
{
    makeSample(mgr);
    ASSERT_TRUE(mgr->SaveCfgFile());
    const std::string file = qentest::testDir() / "config.cfg";

    // The child test is disabled in normal runs, hence the extra flag. The filter must name it
    // exactly, or the child does not run it.
    std::vector<std::string> args{"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                  "--gtest_filter=ConfigVarsChild.DISABLED_ReadsSavedFile"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Placed ahead of the copied environment, so it comes first even if the name is already set
    // there.
    std::vector<std::string> env{"HALCORE_TEST_CFG=" + file};
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    // The pointers refer to the strings in env, which therefore must not grow any more.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the new process did not read the same values";
}

// Run by SavedFileReadsBackInANewProcess in a process of its own.
TEST(ConfigVarsChild, DISABLED_ReadsSavedFile)
{
    const char* file = std::getenv("HALCORE_TEST_CFG");
    // Fails at once when the test is started by hand without the variable.
    ASSERT_TRUE(file);
    Mgr* mgr = Mgr::GetInstance();
    ASSERT_TRUE(mgr->LoadCfgFile(CString(file)));
    expectSample(mgr);
}

TEST_F(ConfigVars, DamagedFileLeavesStoresAndFile)
{
    makeSample(mgr);
    // Both braces stay open, so the text breaks off in mid-structure.
    const auto path = qentest::writeFile("bad.cfg", "QenConfig {\n  Store0 {\n");
    EXPECT_FALSE(mgr->LoadCfgFile(CString(path.c_str())));
    // A load must read the whole file before it replaces anything; clearing the stores first would
    // lose the sample here.
    expectSample(mgr);
    EXPECT_EQ(qentest::readFile(path), "QenConfig {\n  Store0 {\n");
}
