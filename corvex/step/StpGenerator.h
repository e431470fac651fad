#pragma once
// The STEP file under construction: the header template "base.stp" with its placeholders
// filled as the first line, then one line per written instance, closed by "ENDSEC;" and
// "END-ISO-10303-21;" when written. Numbering starts at 25: the template holds the instances
// below it, #17 the representation context and #19 the product definition shape that every
// shape refers to. The drawing variable STPGUIDS ("" created when missing) is read with the
// template and written back, as it was read unless a pair was added, only after the file was
// written.
#include "corvex/framework/CorvexExport.h"
#include "corvex/ifcexport/ifcLineList.h"

#include <mfc/CString.h>

#include <map>

class CORVEX_API StpGenerator {
public:
    static constexpr int kFirstNumber = 25;

    StpGenerator();

    // Reads the template (code page 1252) and fills its header; false (errorText set) when it
    // cannot be read or when the drawing unit ZEICHNUNGSEINHEIT has no length prefix.
    bool readTemplate(const CString& path);
    void fillHeader();
    // The file name into 'VAR_FILENAME', the closing lines, every line written (UTF-8); on
    // success STPGUIDS is written back. false (errorText set) when the file cannot be written;
    // the lines are then as before.
    bool write(const CString& path);

    // The new GUID stored under a key not yet known; the stored one for a known key; nothing
    // stored for an empty key.
    CString guidForKey(const CString& key, const CString& newGuid);
    void parseGuids();
    CString guidsText() const;

    int takeNumber() noexcept { return nextNumber++; }
    void addLine(const CString& line) { lines.AddTail(line); }
    // A line of plain ASCII (or UTF-8) bytes.
    void addLine(std::string_view line) { lines.AddTail(line); }

    // The length prefix of the drawing unit; false when none fits.
    static bool lengthUnitPrefix(double unitsPerMillimetre, CString& prefix);

    CString templateText;
    ifcLineList lines;
    int nextNumber = kFirstNumber;
    CString storedGuidsText;
    std::map<CString, CString> guids;
    std::size_t loadedGuidCount = 0;
    CString errorText;
    CString prefix;
};
