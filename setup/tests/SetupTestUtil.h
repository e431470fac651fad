#pragma once
// Helpers of the installer's tests: running a program with its output caught, and Windows-form
// paths of test folders.
#include <filesystem>
#include <string>
#include <vector>

namespace setuptest {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs program with the arguments (no shell), standard output and error into files of the test
// folder; the child inherits the test's environment.
RunResult run(const std::filesystem::path& program, const std::vector<std::string>& arguments);
// The same with the text as standard input.
RunResult run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
              const std::string& input);

// Copies the program and the class-library and Windows libraries it links into
// <root>/Bin and <root>/lib: a program installation without Halcore.
std::filesystem::path installProgramWithoutHalcore(const std::filesystem::path& root);

// Points TMPDIR at a folder of the current test: selection lists and the task list's output
// stay there.
void useTestTemp();

// The program with every library it loads in <root>/Bin and <root>/lib.
std::filesystem::path installProgram(const std::filesystem::path& root);

// A copy of the fake product setup at <test>/drive/<relative> with its plan (see
// fake/FakeProductSetup.cpp); answers its Windows-form path ("C:\...").
std::wstring installFakeSetup(const std::string& relative, const std::string& plan);

// Tests that start a program the installation worker refuses to run beside ("acad.exe", found by
// name among all processes) must not overlap with tests whose worker looks for it: those hold
// this lock shared for their whole run (their process), the others alone from the call on.
void shareRunningPrograms();
void ownRunningPrograms();

// How often needle occurs in text.
size_t count(const std::string& text, const std::string& needle);

}  // namespace setuptest
