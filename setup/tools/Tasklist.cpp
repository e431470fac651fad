// The project's task list: the processes of /proc in the table of the system's task list.
// Filters: /FI "IMAGENAME eq <file name>" (ignoring case) and /FI "WINDOWTITLE eq <title>", the
// title being a process's QEN_WINDOW_TITLE environment entry.
#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One condition of the command line; the field keeps the spelling it was given in, so it is
// compared ignoring case.
struct Filter {
    std::string field;  // IMAGENAME or WINDOWTITLE
    std::string value;
};

// The file's bytes; empty when it cannot be read (a process may end while it is listed).
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char buffer[4096];
    // The last block is usually short: read then fails, but gcount still tells what arrived. A
    // file of 5000 bytes comes as 4096 and then 904. Reading to the end is needed because files of
    // /proc report no useful size.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (in.eof())
            break;
    }
    return in.bad() ? std::string() : bytes;
}

// The arguments in cmdline are separated by null characters, so the first piece is the program as
// it was started: "/usr/bin/cat" gives "cat". Kernel threads have an empty cmdline and give an
// empty name, which main skips.
std::string imageName(const std::string& pid)
{
    const std::string cmdline = readFile("/proc/" + pid + "/cmdline");
    std::string first = cmdline.substr(0, cmdline.find('\0'));
    const size_t slash = first.find_last_of('/');
    return slash == std::string::npos ? first : first.substr(slash + 1);
}

// Steps from one null-terminated entry to the next and compares only at an entry's start, so a
// longer variable name ending in the key does not match. An unreadable environment gives the same
// empty title as a missing entry.
std::string windowTitle(const std::string& pid)
{
    const std::string environment = readFile("/proc/" + pid + "/environ");
    const std::string key = "QEN_WINDOW_TITLE=";
    size_t start = 0;
    while (start < environment.size()) {
        size_t end = environment.find('\0', start);
        if (end == std::string::npos)
            end = environment.size();
        if (environment.compare(start, key.size(), key) == 0)
            return environment.substr(start + key.size(), end - start - key.size());
        start = end + 1;
    }
    return {};
}

// Splits at the first " eq ", so the value may contain that text again. For "IMAGENAME eq a.exe"
// eq is 9 and the value starts at 13, after the four characters of the separator.
bool parseFilter(const std::string& text, Filter& filter)
{
    const size_t eq = text.find(" eq ");
    if (eq == std::string::npos)
        return false;
    filter.field = text.substr(0, eq);
    filter.value = text.substr(eq + 4);
    return strcasecmp(filter.field.c_str(), "IMAGENAME") == 0 || strcasecmp(filter.field.c_str(), "WINDOWTITLE") == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<Filter> filters;
    for (int i = 1; i < argc; ++i) {
        // Other arguments are ignored, not refused.
        if (strcasecmp(argv[i], "/FI") != 0)
            continue;
        Filter filter;
        // The bounds test must come first, because parsing already moves on to the next argument.
        if (i + 1 >= argc || !parseFilter(argv[++i], filter)) {
            std::fprintf(stderr, "ERROR: The search filter cannot be recognized.\n");
            return 1;
        }
        filters.push_back(filter);
    }
    std::vector<std::pair<std::string, std::string>> rows;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            const std::string pid = entry->d_name;
            // Only names made of digits are processes; the rest of /proc is passed over.
            if (pid.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const std::string image = imageName(pid);
            if (image.empty())
                continue;
            bool match = true;
            // A process must meet all filters; without filters every named one is listed. Titles
            // are compared ignoring case too.
            for (const Filter& f : filters) {
                const std::string value =
                    strcasecmp(f.field.c_str(), "IMAGENAME") == 0 ? image : windowTitle(pid);
                match = match && strcasecmp(value.c_str(), f.value.c_str()) == 0;
            }
            if (match)
                rows.emplace_back(image, pid);
        }
        closedir(proc);
    }
    // No match is still exit code 0, so a caller has to tell it from the text.
    if (rows.empty()) {
        std::printf("INFO: No tasks are running which match the specified criteria.\n");
        return 0;
    }
    std::printf("\nImage Name                     PID Session Name        Session#    Mem Usage\n");
    std::printf("========================= ======== ================ =========== ============\n");
    // Names are cut to 25 characters to keep the columns aligned; session and memory are fixed
    // texts.
    for (const auto& [image, pid] : rows)
        std::printf("%-25.25s %8s %-16s %11s %12s\n", image.c_str(), pid.c_str(), "Console", "1", "0 K");
    return 0;
}
