/*
 * Checks that a path exists and, for a non-zero mode, that it is a regular file with the requested
 * access.
 */
#include <halcore/CCabinetHandling.h>

#include "detail/Text.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

bool CCabinetHandling::accessFile(const CString& path, int mode)
{
    if (path.IsEmpty())
        return false;
    const std::string native = halcore::detail::nativePath(halcore::detail::view(path));
    std::error_code ec;
    const auto status = std::filesystem::status(native, ec);
    if (ec || !std::filesystem::exists(status))
        return false;
    if (mode == 0)
        return true;
    if (!std::filesystem::is_regular_file(status))
        return false;
    int how = 0;
    if (mode & 2)
        how |= W_OK;
    if (mode & 4)
        how |= R_OK;
    // Mode 6 needs both rights at once; mode 1 sets neither bit, so being a regular file is
    // enough.
    return how == 0 || ::access(native.c_str(), how) == 0;
}
