#pragma once
// A folder of this run only in the user's temporary folder (mkdtemp: a unique name, mode 0700),
// removed with everything in it when the owner ends.
#include "corvex/framework/CorvexExport.h"

#include <filesystem>

class CORVEX_API qenPrivateFolder {
public:
    // "<temporary folder>/<prefix>-XXXXXX"; a filesystem_error when it cannot be made.
    explicit qenPrivateFolder(const char* prefix);
    ~qenPrivateFolder();
    qenPrivateFolder(const qenPrivateFolder&) = delete;
    qenPrivateFolder& operator=(const qenPrivateFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Removes the folder now; file-system errors are raised.
    void remove();

private:
    std::filesystem::path m_path;
};
