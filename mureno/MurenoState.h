#pragma once
// Process-wide state of the catalogue library and the small services its classes share
// (not exported).
#include <mfc/CCriticalSection.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>
#include <mfc/CStringList.h>

#include <cstdint>
#include <thread>
#include <vector>

class CTranslationModule;

namespace mureno::detail {

struct ExtRegistration {
    CString key;  // item class name, '_', extension class name
    const CRuntimeClass* extClass;
    const CRuntimeClass* itemClass;
};

struct MmdCacheEntry {
    CString path;  // as asked for (before online mapping)
    CString code;
};

struct LibraryState {
    CTranslationModule* translations = nullptr;
    bool onlineUsage = false;
    CStringList regions{5};
    CCriticalSection lock;
    std::thread::id loaderThread;
    int tempIndexCounter = 0;
    bool addCatalogFileReentry = false;
    std::vector<MmdCacheEntry> mmdCache;
    std::vector<ExtRegistration> extRegistry;
    // Counts every change of any catalogue tree's shape or article numbers.
    std::uint64_t treeEdits = 0;
};

LibraryState& state();

inline void noteTreeEdit() noexcept { ++state().treeEdits; }

// A catalogue text through the library's translations.
CString translate(const CString& text);
// A data text of a catalogue or information file through the library's translations.
CString dataText(const CString& text);
// Whether a drawing or bitmap file can be reached (online usage: through the library files).
bool fileReachable(const CString& path);
// The path to open for a catalogue or material-database file; empty when unavailable.
CString fileToOpen(const CString& path);

}  // namespace mureno::detail
