// The ZIP unpacker: any file opens or is refused; what unpacks lands below the target folder and
// nowhere else, no file longer than its entry declares.
#include "fuzz/FuzzTarget.h"

#include <halcore/CUnzipper.h>
#include <win/Path.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;

std::set<fs::path> everything(const fs::path& folder)
{
    std::set<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        found.insert(it->path());
    return found;
}

}  // namespace

QEN_FUZZ_TARGET(zip_archive)
{
    const fs::path input = qenfuzz::writeInput("zip/input.zip", data, size);
    const fs::path target = qenfuzz::workDir() / "zip" / "out";
    std::error_code ec;
    fs::remove_all(target, ec);
    const std::set<fs::path> before = everything(qenfuzz::workDir());

    CUnzipper unzipper(CString(target.wstring().c_str()));
    if (unzipper.OpenZip(CString(input.wstring().c_str()))) {
        for (int i = 0; i < unzipper.GetEntryCount(); ++i) {
            if (!unzipper.UnzipEntry(i) || unzipper.IsFolderEntry(i))
                continue;
            // The entry's path names the file written, which is no longer than declared.
            const fs::path written = qenwin::toNativePath(unzipper.GetEntryPath(i).GetString());
            if (!fs::is_regular_file(fs::symlink_status(written, ec)) || fs::file_size(written, ec) > unzipper.GetEntrySize(i))
                std::abort();
        }
    }
    unzipper.CloseZip();
    for (const fs::path& p : everything(qenfuzz::workDir()))
        if (!before.count(p) && p != target && p.string().rfind(target.string() + "/", 0) != 0)
            std::abort();
    fs::remove_all(target, ec);
    return 0;
}
