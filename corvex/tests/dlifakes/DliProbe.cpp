// A module that binds functions of other libraries through its delayed imports, for the tests of
// the DLL locator and the delay-load hooks it carries like every module.
#include <win/DelayImport.h>
#include <win/Export.h>

#include <map>
#include <memory>
#include <string>

namespace {

using Function = qenwin::DelayedFunction<int()>;

struct Library {
    explicit Library(std::string name) : fileName(std::move(name)), library(fileName.c_str()) {}

    std::string fileName;
    qenwin::DelayedLibrary library;
    std::map<std::string, std::unique_ptr<Function>> functions;  // keyed by the name they bind
};

std::map<std::string, std::unique_ptr<Library>>& libraries()
{
    static std::map<std::string, std::unique_ptr<Library>> all;
    return all;
}

}  // namespace

// Calls the function `int name()` of the library, bound on its first call.
extern "C" QEN_EXPORT int dliProbeCall(const char* libraryFile, const char* functionName)
{
    auto& library = libraries()[libraryFile];
    if (!library)
        library = std::make_unique<Library>(libraryFile);
    auto [it, added] = library->functions.try_emplace(functionName);
    if (added)
        it->second = std::make_unique<Function>(library->library, it->first.c_str());
    return (*it->second)();
}

// Forgets every binding and releases the libraries' references.
extern "C" QEN_EXPORT void dliProbeReset()
{
    libraries().clear();
}
