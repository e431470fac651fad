#pragma once
// Files of the manufacturer libraries in online usage. Here the libraries lie on the local file
// system already: there is nothing to fetch, and a file is available when it exists.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API qenLibraryFilesManager {
public:
    // Makes the libraries available locally; true when they are (always, here).
    static bool prepareLocalLibraries();
    // The local path to open for a library file or folder; empty when it is not available.
    static CString getFile(const CString& path);
    // Whether the library file (not a folder) is available.
    static bool accessFile(const CString& path);
};
