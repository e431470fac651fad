#pragma once
// Files packed in cabinet files (".cab", libmspack).
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API CCabinetHandling {
public:
    // Gives in outPath the file to read for path:
    // - path is a cabinet (whatever its extension): its member of the same file name (ignoring
    //   case), else of the same name without extension, else its only member, is unpacked into
    //   a folder of its own below the temporary folder, and outPath is the unpacked file; true.
    // - path is a plain file: outPath is path; true. A plain file named ".cab" is no cabinet:
    //   outPath is empty; false.
    // - path is missing: outPath is path; false.
    // A damaged cabinet, or one without a fitting member, gives the empty outPath and false.
    // Every failure is written to the logger as an "ERROR" with its reason.
    static bool getUncabedPathName(const CString& path, CString& outPath);
    // Whether the file can be reached: mode 0 any entry of that name, 1 a file (not a folder),
    // 2 a file that may be written, 4 a file that may be read, 6 both.
    static bool accessFile(const CString& path, int mode = 0);
    // Removes every file unpacked so far.
    static void destroy();
};
