#include "FuzzTarget.h"

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace qenfuzz {

std::map<std::string, Target>& targets()
{
    static std::map<std::string, Target> all;
    return all;
}

namespace {

struct OwnFolder {
    std::filesystem::path path;
    ~OwnFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::filesystem::path& workDir()
{
    // The replay runs every target in one test program whose test folder may change from test
    // to test: the folder is taken anew each time unless the process made its own.
    static OwnFolder own;
    static std::filesystem::path current;
    if (!own.path.empty())
        return own.path;
    if (const char* test = std::getenv("QEN_TEST_DIR"); test && *test) {
        current = test;
        return current;
    }
    own.path = std::filesystem::temp_directory_path() / ("qenfuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(own.path / "drive");
    setenv("QEN_TEST_DIR", own.path.c_str(), 1);
    setenv("QEN_DRIVE_ROOT", (own.path / "drive").c_str(), 1);
    setenv("QEN_CONFIG_FILE", (own.path / "config.cfg").c_str(), 1);
    setenv("QEN_REGISTRY_FILE", (own.path / "registry.dat").c_str(), 1);
    return own.path;
}

std::filesystem::path writeInput(const std::string& relative, const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = workDir() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace qenfuzz
