/*
 * Keeps a process-wide table of services by name. The table owns the service objects and callers
 * get borrowed pointers, which stay valid until acrxUnregisterService() erases the name.
 */
#include <acad/AcRxService.h>

#include <map>
#include <memory>
#include <string>

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxService, AcRxObject)

AcRxService::~AcRxService() = default;

namespace {

using ServiceMap = std::map<std::wstring, std::unique_ptr<AcRxService>, std::less<>>;

ServiceMap& services()
{
    static auto* map = new ServiceMap();  // lives until the process ends, like the classes
    return *map;
}

}  // namespace

AcRxService* acrxRegisterService(const ACHAR* serviceName)
{
    if (serviceName == nullptr || *serviceName == L'\0')
        return nullptr;
    // operator[] adds an empty entry for a new name, which the next step fills; registering a name
    // twice returns the same object.
    std::unique_ptr<AcRxService>& entry = services()[serviceName];
    if (!entry)
        entry = std::make_unique<AcRxService>();
    return entry.get();
}

AcRxService* acrxFindService(const ACHAR* serviceName)
{
    if (serviceName == nullptr)
        return nullptr;
    // The map's transparent comparator lets a string view be looked up without building a
    // std::wstring.
    auto it = services().find(std::wstring_view(serviceName));
    return it != services().end() ? it->second.get() : nullptr;
}

bool acrxServiceIsRegistered(const ACHAR* serviceName) { return acrxFindService(serviceName) != nullptr; }

Acad::ErrorStatus acrxUnregisterService(const ACHAR* serviceName)
{
    if (serviceName == nullptr)
        return Acad::eKeyNotFound;
    auto it = services().find(std::wstring_view(serviceName));
    if (it == services().end())
        return Acad::eKeyNotFound;
    // A service that is not unloadable keeps its entry and its pointer.
    if (!it->second->unloadable())
        return Acad::eNotApplicable;
    services().erase(it);
    return Acad::eOk;
}
