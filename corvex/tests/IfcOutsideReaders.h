#pragma once
// Running the outside IFC readers of the tests: a program by its argument vector (no shell), the
// node program, and the report both readers print ("entities", "entity", "guids", "name",
// "geometry" lines).
#include <qentest/TestEnv.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ifcreaders {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string out;
};

// Runs the program with its argument vector (no shell), its output into a file of the test.
inline RunResult run(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    static int count = 0;
    const fs::path out = qentest::testPath("run" + std::to_string(++count) + ".txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (std::string& s : a)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> e = env;
    std::vector<char*> envp;
    for (std::string& s : e)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    RunResult result;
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

inline std::string findNode()
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(std::string(path ? path : "") + ":/usr/bin:/usr/local/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && fs::exists(fs::path(dir) / "node"))
            return (fs::path(dir) / "node").string();
    return {};
}

struct Report {
    std::map<std::string, int> entities;
    std::map<int, std::string> names;
    std::map<int, int> geometry;
    int total = 0;
    int rooted = 0;
    int unique = 0;
    int bad = -1;
};

inline Report parse(const std::string& text)
{
    Report r;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "entities") {
            words >> r.total;
        } else if (kind == "entity") {
            std::string name;
            int count = 0;
            words >> name >> count;
            r.entities[name] = count;
        } else if (kind == "guids") {
            std::string u, b;
            words >> r.rooted >> u >> r.unique >> b >> r.bad;
        } else if (kind == "name" || kind == "geometry") {
            std::string ref;
            words >> ref;
            const int id = std::stoi(ref.substr(1));
            std::string rest;
            std::getline(words, rest);
            if (kind == "name")
                r.names[id] = rest.empty() ? rest : rest.substr(1);
            else
                r.geometry[id] = std::stoi(rest);
        }
    }
    return r;
}


}  // namespace ifcreaders
