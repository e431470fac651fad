#pragma once
// The path rules of installations, on real paths: a path is compared by where it really leads,
// every link component followed (also the last one, and a dangling one), so that a link inside
// an allowed folder never lets a path reach outside it.
//
// A guarded folder is one nothing may be installed into or opened as a whole: a network share,
// a drive root (or a folder above it), the Windows folder and what lies in it, and the system's
// program, data and profile folders with every folder above them.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API CRealPath {
public:
    // Whether path is folder or lies below it; false when either cannot be resolved.
    static bool IsWithin(const CString& path, const CString& folder);

    // Whether the two paths lead to the same place.
    static bool IsSame(const CString& a, const CString& b);

    // Whether the text names a network share ("\\server\share", "//server/share").
    static bool IsShare(const CString& path);

    static bool IsGuardedFolder(const CString& folder);
};
