/*
 * Exercises alias resolution in files and folder trees, file copying, and the program and file
 * operations a parsed description can request. Each test builds a small tree in the test's folder,
 * gives aliases their values and calls the library with Windows paths. The results are then read
 * back from disk through native paths. Refused operations must leave their targets as they were;
 * several of them are also looked up in the shared logger, since they show no message box. Aliases
 * and the parsed description are state inside the library, which the base fixture resets around
 * each test.
 */
#include "OstrelTestUtil.h"

#include <halcore/CLogger.h>

#include <filesystem>
#include <string>
#include <qentest/RunPath.h>

using namespace ostreltest;
namespace fs = std::filesystem;

namespace {

class FileFunctions : public OstrelTest {};

// Matches a substring of a logged message, so a test can name just the tail of a path and ignore
// the test folder in front of it.
bool logged(const std::wstring& part)
{
    for (const auto& e : CLogger::GetInstance()->GetEntries())
        if (std::wstring(e.message.GetString()).find(part) != std::wstring::npos)
            return true;
    return false;
}

}  // namespace

TEST_F(FileFunctions, RegistryFilesDoubleBackslashesOfPathValues)
{
    // The "\.\" in the middle tells the two treatments apart: a .reg path value gets it normalized
    // away, a text file keeps it.
    IUSetEnvVar(L"<INSTALLDIR>", L"C:\\Prog\\.\\Qen");
    IUSetEnvVar(L"<NAME>", L"Qen");
    // In the file the line reads "<INSTALLDIR>\\bin", because .reg syntax escapes a backslash by
    // doubling it. The inserted value must follow suit, while <NAME> has no backslash to double.
    const std::wstring reg = writeFile("in/setup.reg", "\"Path\"=\"<INSTALLDIR>\\\\bin\"\n\"Name\"=\"<NAME>\"\n");
    const std::wstring out = winPath("out/setup.reg");
    // The target's folder has to exist beforehand; the last check of this test shows that a
    // missing one makes the call answer 0.
    fs::create_directories(qentest::testPath("out"));
    ASSERT_EQ(IUResolveAliasesInFile(reg.c_str(), out.c_str()), 1);
    EXPECT_EQ(qentest::readFile(qentest::testPath("out/setup.reg")), "\"Path\"=\"C:\\\\Prog\\\\Qen\\\\bin\"\n\"Name\"=\"Qen\"\n");
    // Other files take the value as it is; Windows-1252 stays Windows-1252.
    const std::wstring txt = writeFile("in/readme.txt", "Pfad <INSTALLDIR> f\xFCr <NAME>\n");
    // Source and target are the same file here, so the content must be read completely before it
    // is written back.
    ASSERT_EQ(IUResolveAliasesInFile(txt.c_str(), txt.c_str()), 1);
    EXPECT_EQ(qentest::readFile(qentest::testPath("in/readme.txt")), "Pfad C:\\Prog\\.\\Qen f\xFCr Qen\n");
    // A UTF-16 file stays UTF-16.
    const std::wstring wide = writeFile("in/wide.txt", std::string("\xFF\xFE<\0N\0A\0M\0E\0>\0", 14));
    // The input is 14 bytes: a 2-byte mark and six characters of two bytes. The length is passed
    // explicitly because the literal contains zero bytes, at which a plain string conversion would
    // stop.
    ASSERT_EQ(IUResolveAliasesInFile(wide.c_str(), wide.c_str()), 1);
    // Three characters of two bytes plus the mark give 8 bytes.
    EXPECT_EQ(qentest::readFile(qentest::testPath("in/wide.txt")), std::string("\xFF\xFEQ\0e\0n\0", 8));
    EXPECT_EQ(IUResolveAliasesInFile(winPath("in/missing.txt").c_str(), out.c_str()), 0);
    EXPECT_EQ(IUResolveAliasesInFile(txt.c_str(), (winPath("in") + L"\\missing\\y.txt").c_str()), 0);
}

// A source without placeholders still counts as success, but is copied only when the target does
// not exist yet. A caller therefore cannot conclude from the answer 1 that the target now equals
// the source.
TEST_F(FileFunctions, NothingToReplaceLeavesAnExistingTargetUntouched)
{
    const std::wstring source = writeFile("plain.txt", "no placeholder\n");
    const std::wstring target = writeFile("target.txt", "keep me\n");
    EXPECT_EQ(IUResolveAliasesInFile(source.c_str(), target.c_str()), 1);
    EXPECT_EQ(qentest::readFile(qentest::testPath("target.txt")), "keep me\n");
    const std::wstring fresh = winPath("fresh.txt");
    EXPECT_EQ(IUResolveAliasesInFile(source.c_str(), fresh.c_str()), 1);
    EXPECT_EQ(qentest::readFile(qentest::testPath("fresh.txt")), "no placeholder\n");
}

// The extension is given without a dot and compared without regard to case, so b.INI in the
// subfolder is resolved and c.txt is not.
TEST_F(FileFunctions, FolderWalkResolvesDeletesAndFollowsNoLink)
{
    IUSetEnvVar(L"<X>", L"value");
    writeFile("tree/a.ini", "<X>");
    writeFile("tree/sub/b.INI", "<X>");
    writeFile("tree/c.txt", "<X>");
    writeFile("tree/sub/RevitDesktop.addin", "x");
    writeFile("tree/RevitDesktop2025.ini", "<X>");
    writeFile("outside/o.ini", "<X>");
    // Both kinds of link lead to outside/o.ini, one through a folder and one directly. If the walk
    // followed either, the placeholder there would be replaced.
    fs::create_directory_symlink(qentest::testPath("outside"), qentest::testPath("tree/linked"));
    fs::create_symlink(qentest::testPath("outside/o.ini"), qentest::testPath("tree/l.ini"));
    IUResolveAliasesInDir(winPath("tree").c_str(), L"ini");
    EXPECT_EQ(qentest::readFile(qentest::testPath("tree/a.ini")), "value");
    EXPECT_EQ(qentest::readFile(qentest::testPath("tree/sub/b.INI")), "value");
    EXPECT_EQ(qentest::readFile(qentest::testPath("tree/c.txt")), "<X>");
    // Deletion goes by the file name and not by the requested extension: the .addin file goes
    // although only "ini" was asked for.
    EXPECT_FALSE(fs::exists(qentest::testPath("tree/sub/RevitDesktop.addin")));
    EXPECT_FALSE(fs::exists(qentest::testPath("tree/RevitDesktop2025.ini")));
    EXPECT_EQ(qentest::readFile(qentest::testPath("outside/o.ini")), "<X>");
}

// Runs one feature whose executes mix permitted and refused operations, so a refusal must not keep
// the others from taking effect.
TEST_F(FileFunctions, ExecutesRunConfinedProgramsAndFileOperations)
{
    const fs::path medium = qentest::testPath("medium");
    fs::create_directories(medium / "bin");
    fs::copy_file(QEN_ARGDUMP, medium / "bin/argdump");
    fs::create_directories(qentest::testPath("target"));
    fs::create_directories(qentest::testPath("elsewhere"));
    fs::copy_file(QEN_ARGDUMP, qentest::testPath("elsewhere/argdump"));
    writeFile("target/old.txt", "moved");
    writeFile("outside.txt", "stays");
    // The raw string keeps its backslashes, and the parser turns each pair into one. The four in
    // c\\\\d therefore reach the program as two.
    const std::string description = R"(INSTALLATION {
    FEATURE {
        Name=F1
        Text=Haupt
        Execute="<MEDIUM>\\bin\\argdump":"a b" c\\\\d --exit=0:1
        Execute=FileOps.exe:FO=MOVE From="<TARGET>\\old.txt" To="<TARGET>\\new\\moved.txt":1
        Execute=fileops.EXE:FO=DELETE From="<TARGET>\\..\\outside.txt":1
        Execute=<ELSEWHERE>\\argdump:x:1
        Execute=argdump:x:1
    }
}
)";
    const std::wstring path = writeFile("medium/Product.infx", description);
    ASSERT_EQ(IUParseFile(path.c_str()), 1);
    IUSetEnvVar(L"<MEDIUM>", winPath("medium").c_str());
    IUSetEnvVar(L"<TARGET>", winPath("target").c_str());
    // A relative alias value gives no absolute program path, so the execute using it is not run
    // and its path appears in the log.
    IUSetEnvVar(L"<ELSEWHERE>", L"relative\\elsewhere");
    IUProcessFeatureExecutes(nullptr, L"F1");

    // The dump holds the program's folder and then one argument per line, which shows that the
    // quoted "a b" arrives as a single argument without its quotes.
    EXPECT_EQ(qentest::readFile(medium / "bin/args.txt"), (medium / "bin").string() + "\na b\nc\\\\d\n--exit=0\n");
    EXPECT_FALSE(fs::exists(qentest::testPath("target/old.txt")));
    EXPECT_EQ(qentest::readFile(qentest::testPath("target/new/moved.txt")), "moved");
    EXPECT_TRUE(fs::exists(qentest::testPath("outside.txt")));
    EXPECT_FALSE(fs::exists(qentest::testPath("elsewhere/args.txt")));
    EXPECT_TRUE(takeMessages().empty());  // no dialog
    EXPECT_TRUE(logged(L"outside.txt"));
    EXPECT_TRUE(logged(L"relative\\elsewhere\\argdump"));
    EXPECT_TRUE(logged(L"skipped"));
    // An unknown feature and a null name have nothing to check afterwards; the calls only have to
    // return.
    IUProcessFeatureExecutes(nullptr, L"F9");
    IUProcessFeatureExecutes(nullptr, nullptr);
}

TEST_F(FileFunctions, CopyFileOverwritesAndCreatesFolders)
{
    fs::create_directories(qentest::testPath("u"));
    // The calls below pass full paths. The aliases are set because copying is limited to folders
    // the installation names, as CopyFileStaysInTheInstallationsFolders shows.
    IUSetEnvVar(L"<S>", winPath("s").c_str());
    IUSetEnvVar(L"<T>", winPath("t").c_str());
    IUSetEnvVar(L"<U>", winPath("u").c_str());
    const std::wstring source = writeFile("s/a.txt", "new");
    writeFile("t/a.txt", "old");
    EXPECT_EQ(IUCopyFile(source.c_str(), winPath("t/a.txt").c_str()), 1);
    EXPECT_EQ(qentest::readFile(qentest::testPath("t/a.txt")), "new");
    // With a wildcard source the target is taken as a folder and created when missing, so a.txt
    // lands in u/v instead of becoming a file named v.
    EXPECT_EQ(IUCopyFile(winPath("s/*.txt").c_str(), winPath("u/v").c_str()), 1);
    EXPECT_EQ(qentest::readFile(qentest::testPath("u/v/a.txt")), "new");
    EXPECT_EQ(IUCopyFile(winPath("s/missing.txt").c_str(), winPath("t").c_str()), 0);
    EXPECT_EQ(IUCopyFile(nullptr, winPath("t").c_str()), 0);
    // Equality is decided after normalizing "." and ignoring case.
    EXPECT_TRUE(IUEqualPath(winPath("t/./a.txt").c_str(), winPath("T/A.TXT").c_str()));
}

// Paths that look as if they lie under <MEDIUM> are judged by where their links lead. The executes
// reach outside as source, as target and as program, and only the last one stays inside.
TEST_F(FileFunctions, LinksInsideTheDescriptionsFolderDoNotLeadOutside)
{
    writeFile("outside/victim.txt", "old");
    fs::copy_file(QEN_ARGDUMP, qentest::testPath("outside/argdump"));
    writeFile("medium/new.txt", "new");
    fs::create_directory_symlink(qentest::testPath("outside"), qentest::testPath("medium/link"));
    fs::create_symlink(qentest::testPath("outside/victim.txt"), qentest::testPath("medium/file.txt"));
    // The link's target does not exist, so a copy that followed it would create outside/none.txt.
    fs::create_symlink(qentest::testPath("outside/none.txt"), qentest::testPath("medium/dangling.txt"));
    // This link points to itself and can never be resolved to a real location; such a path has to
    // be refused, not retried.
    fs::create_symlink("loop", qentest::testPath("medium/loop"));
    const std::string description = R"(INSTALLATION {
    FEATURE {
        Name=F1
        Text=Haupt
        Execute=FileOps.exe:FO=DELETE From="<MEDIUM>\\link\\victim.txt":1
        Execute=FileOps.exe:FO=COPY From="<MEDIUM>\\new.txt" To="<MEDIUM>\\link\\victim.txt":1
        Execute=FileOps.exe:FO=MOVE From="<MEDIUM>\\link\\victim.txt" To="<MEDIUM>\\moved.txt":1
        Execute=FileOps.exe:FO=COPY From="<MEDIUM>\\new.txt" To="<MEDIUM>\\link":1
        Execute=FileOps.exe:FO=COPY From="<MEDIUM>\\new.txt" To="<MEDIUM>\\file.txt":1
        Execute=FileOps.exe:FO=COPY From="<MEDIUM>\\new.txt" To="<MEDIUM>\\dangling.txt":1
        Execute=FileOps.exe:FO=COPY From="<MEDIUM>\\new.txt" To="<MEDIUM>\\loop\\x.txt":1
        Execute="<MEDIUM>\\link\\argdump":x:1
        Execute=FileOps.exe:FO=COPY From="<MEDIUM>\\new.txt" To="<MEDIUM>\\copy.txt":1
    }
}
)";
    ASSERT_EQ(IUParseFile(writeFile("medium/Product.infx", description).c_str()), 1);
    IUSetEnvVar(L"<MEDIUM>", winPath("medium").c_str());
    IUProcessFeatureExecutes(nullptr, L"F1");

    EXPECT_EQ(qentest::readFile(qentest::testPath("outside/victim.txt")), "old");
    EXPECT_FALSE(fs::exists(qentest::testPath("medium/moved.txt")));
    // Copying to the folder link itself would have placed the file here under its source name.
    EXPECT_FALSE(fs::exists(qentest::testPath("outside/new.txt")));
    EXPECT_FALSE(fs::exists(qentest::testPath("outside/none.txt")));
    EXPECT_FALSE(fs::exists(qentest::testPath("outside/args.txt")));
    EXPECT_EQ(qentest::readFile(qentest::testPath("medium/copy.txt")), "new");  // inside: done
    for (const wchar_t* refused : {L"link\\victim.txt", L"medium\\link", L"file.txt", L"dangling.txt", L"loop\\x.txt",
                                   L"link\\argdump"})
        EXPECT_TRUE(logged(refused)) << std::wstring(refused);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(FileFunctions, AliasesNamingADriveRootOrSystemFolderOpenNothing)
{
    writeFile("drive/root.txt", "root");
    writeFile("drive/ProgramData/data.txt", "data");
    writeFile("drive/Ziel/own.txt", "own");
    const std::string description = R"(INSTALLATION {
    FEATURE {
        Name=F1
        Text=Haupt
        Execute=FileOps.exe:FO=DELETE From=<ROOT>\\root.txt:1
        Execute=FileOps.exe:FO=DELETE From=<DATA>\\data.txt:1
        Execute=FileOps.exe:FO=DELETE From=<ZIEL>\\own.txt:1
    }
}
)";
    ASSERT_EQ(IUParseFile(writeFile("medium/Product.infx", description).c_str()), 1);
    IUSetEnvVar(L"<ROOT>", L"C:\\");
    IUSetEnvVar(L"<DATA>", L"C:\\ProgramData");
    IUSetEnvVar(L"<ZIEL>", L"C:\\Ziel");
    IUProcessFeatureExecutes(nullptr, L"F1");
    EXPECT_TRUE(fs::exists(qentest::testPath("drive/root.txt")));
    EXPECT_TRUE(fs::exists(qentest::testPath("drive/ProgramData/data.txt")));
    // This deletion must succeed; it proves that the executes ran and that the two surviving files
    // were really refused.
    EXPECT_FALSE(fs::exists(qentest::testPath("drive/Ziel/own.txt")));
}

// Both ends of a copy are checked. The source may lie in the description's folder, which needs no
// alias, and the target below <ZIEL>.
TEST_F(FileFunctions, CopyFileStaysInTheInstallationsFolders)
{
    writeFile("medium/Product.infx", "INSTALLATION {\n}\n");
    ASSERT_EQ(IUParseFile(winPath("medium/Product.infx").c_str()), 1);
    writeFile("medium/a.txt", "new");
    writeFile("outside/a.txt", "old");
    fs::create_directories(qentest::testPath("drive/Ziel"));
    fs::create_directory_symlink(qentest::testPath("outside"), qentest::testPath("drive/Ziel/link"));
    IUSetEnvVar(L"<ZIEL>", L"C:\\Ziel");
    const std::wstring source = winPath("medium/a.txt");
    // The refusals in turn: a target behind a link, a source in a folder nobody named, a target
    // that ".." lifts to C:\a.txt, and a network share.
    EXPECT_EQ(IUCopyFile(source.c_str(), L"C:\\Ziel\\link\\a.txt"), 0);
    EXPECT_EQ(IUCopyFile(winPath("outside/a.txt").c_str(), L"C:\\Ziel\\b.txt"), 0);
    EXPECT_EQ(IUCopyFile(source.c_str(), L"C:\\Ziel\\..\\a.txt"), 0);
    EXPECT_EQ(IUCopyFile(source.c_str(), L"\\\\server\\share\\a.txt"), 0);
    EXPECT_EQ(qentest::readFile(qentest::testPath("outside/a.txt")), "old");
    EXPECT_TRUE(logged(L"Copy skipped"));
    // The same source with a plain target works, so the zeros above come from the other paths.
    EXPECT_EQ(IUCopyFile(source.c_str(), L"C:\\Ziel\\a.txt"), 1);
    EXPECT_EQ(qentest::readFile(qentest::testPath("drive/Ziel/a.txt")), "new");
}
