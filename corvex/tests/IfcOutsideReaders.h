#pragma once
// Running the outside IFC readers of the tests: a program by its argument vector (no shell), the
// node program, and the report both readers print ("entities", "entity", "guids", "name",
// "geometry" lines).
#include "OutsideProgram.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ifcreaders {

namespace fs = std::filesystem;

using RunResult = OutsideRun;

// Runs the program with its argument vector (no shell), its output into a file of the test.
inline RunResult run(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    return runOutsideProgram(args, env);
}

inline std::string findNode() { return findNodeProgram(); }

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
