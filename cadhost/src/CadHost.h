#pragma once
// The command-line stand-in for the CAD application: loads modules, lists what they registered,
// with --demo works a drawing through (DemoDrawing) and unloads them again. The demo lists one
// line per module; --classes adds the full class list.
#include <filesystem>
#include <string>
#include <vector>

class CadHost {
public:
    // Exit codes of run().
    enum Exit { kOk = 0, kLoadFailed = 1, kUsage = 2, kUnloadFailed = 3, kDemoFailed = 4 };

    CadHost(int argc, char** argv);
    int run();

private:
    void printUsage() const;
    // Every module of this release beside the host library, ordered by file name.
    std::vector<std::wstring> modulesOfThisRelease() const;
    void printClasses() const;
    // One line per loaded module: its file name and how many classes it registered.
    void printModules(const std::vector<std::wstring>& loaded) const;

    std::vector<std::wstring> m_modules;
    bool m_demo = false;
    bool m_classes = false;
    std::filesystem::path m_outDir;
    bool m_help = false;
    std::wstring m_usageError;
    std::string m_program;
};
