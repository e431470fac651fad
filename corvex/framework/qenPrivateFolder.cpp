/*
 * Makes a uniquely named folder, hands out its path and deletes it on remove() or destruction,
 * whichever comes first.
 */
#include "corvex/framework/qenPrivateFolder.h"

#include <halcore/CRegUtil.h>
#include <win/Path.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

qenPrivateFolder::qenPrivateFolder(const char* prefix)
{
    fs::path temp = fs::path(qenwin::toNativePath(CRegUtil::getWindowsTempPath().GetString()));
    if (temp.empty())
        temp = fs::temp_directory_path();
    fs::create_directories(temp);
    std::string pattern = (temp / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's, so pattern becomes the path.
    if (!mkdtemp(pattern.data()))
        throw fs::filesystem_error("create_directory", temp, std::error_code(errno, std::generic_category()));
    m_path = pattern;
}

qenPrivateFolder::~qenPrivateFolder()
{
    std::error_code ignored;
    if (!m_path.empty())
        fs::remove_all(m_path, ignored);
}

void qenPrivateFolder::remove()
{
    fs::remove_all(m_path);
    // The empty path tells the destructor that nothing is left to delete.
    m_path.clear();
}
