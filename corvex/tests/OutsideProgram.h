#pragma once
// Runs an outside program of a test (node with web-ifc, the IFC++ tools) by its argument
// vector, never through a shell, its standard output into a file of the test.
#include <qentest/TestEnv.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

struct OutsideRun {
    int exitCode = -1;
    std::string out;
};

inline OutsideRun runOutsideProgram(std::vector<std::string> args, std::vector<std::string> env)
{
    static int count = 0;
    const std::filesystem::path out = qentest::testPath("outside" + std::to_string(++count) + ".txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv, envp;
    for (std::string& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    OutsideRun result;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = qentest::readFile(out);
    return result;
}

// The node program on $PATH (or in /usr/bin, /usr/local/bin); empty when there is none.
inline std::string findNodeProgram()
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(std::string(path ? path : "") + ":/usr/bin:/usr/local/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / "node"))
            return (std::filesystem::path(dir) / "node").string();
    return {};
}
