/*
 * Runs programs for the installer's tests and lays out the folders they run in. A run first points
 * TMPDIR into the test's folder, then starts the child with its three standard streams tied to
 * files or /dev/null, waits for its end and reads the files back. Other helpers copy the program
 * with or without the libraries it loads at run time, or place a fake product setup with its plan
 * on the test's drive C:. A lock file shared between test processes keeps tests apart that would
 * see each other's running programs.
 */
#include "SetupTestUtil.h"

#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>

#include <cstdlib>

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace setuptest {

void useTestTemp()
{
    const std::filesystem::path temp = qentest::testPath("tmp");
    std::filesystem::create_directories(temp);
    // Changes the test process itself; a child sees it because run() passes on the current
    // environment.
    setenv("TMPDIR", temp.c_str(), 1);
}

RunResult run(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    return run(program, arguments, std::string());
}

RunResult run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
              const std::string& input)
{
    useTestTemp();
    const std::filesystem::path inPath = qentest::writeFile("run.in", input);
    const std::filesystem::path outPath = qentest::testPath("run.out");
    const std::filesystem::path errPath = qentest::testPath("run.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Empty input becomes /dev/null, so a child that reads commands meets the end of input at once
    // instead of waiting at the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : inPath.c_str(), O_RDONLY, 0);
    // Files instead of pipes: the child can write any amount without blocking while the parent
    // just waits. Truncating keeps the output of an earlier run in the same test out of this one.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // By reference, since argv keeps pointers into the strings of all; that vector must not change
    // until the child has been started.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    RunResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal gives 128 plus its number, as in a shell: signal 9 gives 137.
        // If the start itself fails, exitCode keeps its -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = qentest::readFile(outPath);
    result.err = qentest::readFile(errPath);
    return result;
}

std::filesystem::path installProgramWithoutHalcore(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    fs::create_directories(root / "Bin");
    fs::create_directories(root / "lib");
    const fs::path program = root / "Bin" / "qenSetup";
    fs::copy_file(QEN_SETUP_PROGRAM, program);
    for (const char* name : {"libqenwin.so", "libqenmfc.so"})
        fs::copy_file(fs::path(QEN_LIB_DIR) / name, root / "lib" / name);
    return program;
}

std::filesystem::path installProgram(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    const fs::path program = installProgramWithoutHalcore(root);
    for (const char* name : {"Halcore_140x64.so", "libqenxlsx.so", "qenSetupCore_140x64.so", "Ostrel_140x64.so"})
        fs::copy_file(fs::path(QEN_LIB_DIR) / name, root / "lib" / name);
    return program;
}

namespace {

void lockRunningPrograms(int operation)
{
    // Opened once per process and never closed here, because the lock hangs on the open file:
    // closing it would end the hold that a test needs until its process ends.
    static const int fd = ::open((std::string(QEN_SETUP_FAKES) + "/running-programs.lock").c_str(), O_RDWR | O_CREAT, 0644);
    if (fd >= 0)
        ::flock(fd, operation);
}

}  // namespace

void shareRunningPrograms()
{
    lockRunningPrograms(LOCK_SH);
}

void ownRunningPrograms()
{
    lockRunningPrograms(LOCK_EX);
}

size_t count(const std::string& text, const std::string& needle)
{
    size_t n = 0;
    // Goes on behind each match, so overlapping ones are not counted: "aa" occurs once in "aaa".
    // The needle must not be empty, or the search would never move on.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

std::wstring installFakeSetup(const std::string& relative, const std::string& plan)
{
    const std::filesystem::path target = qentest::testPath("drive/" + relative);
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(QEN_FAKE_PRODUCT_SETUP, target, std::filesystem::copy_options::overwrite_existing);
    qentest::writeFile("drive/" + relative + ".plan", plan);
    // Widens byte by byte, so relative has to be ASCII. Setups/A/Setup.exe becomes
    // C:\Setups\A\Setup.exe.
    std::wstring path = L"C:\\" + std::wstring(relative.begin(), relative.end());
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

}  // namespace setuptest
