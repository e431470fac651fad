#pragma once
// The IFC file under construction: the header filled from the template "base.ifc", then one
// STEP line per written instance in the order the lines are finished, closed by "ENDSEC;" and
// "END-ISO-10303-21;" when saved. The records of the export take their instance numbers from
// nextInstance (100 after readTemplate), append their lines with addLine and keep what later
// records refer to in the two tables:
//   guidTable   instance number -> the quoted GlobalId of a written rooted entity, or the MD5
//               digest of a written property line;
//   reuseTable  quoted GlobalId of a written property set -> its number; property-line
//               digest -> the first number that gave it.
// GlobalIds written are unique within the file: claimGuid lets a GlobalId that is no
// 22-character GlobalId, or that another instance holds already, give way to a generated one.
#include "corvex/framework/CorvexExport.h"
#include "corvex/ifcexport/ifcLineList.h"

#include <mfc/CString.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

struct CORVEX_API ifcTextHash {
    std::size_t operator()(const CString& text) const noexcept { return std::hash<std::wstring>()(text.str()); }
};

class CORVEX_API ifcOutputFile {
public:
    static constexpr int kGuidTableBuckets = 200087;

    // buildingName and siteName become STEP literals ("''" when empty); fingerprint is joined
    // to every GlobalId key.
    ifcOutputFile(const CString& buildingName, const CString& siteName, const CString& fingerprint);
    ~ifcOutputFile();
    ifcOutputFile(const ifcOutputFile&) = delete;
    ifcOutputFile& operator=(const ifcOutputFile&) = delete;

    // Reads the template (code page 1252), fills its placeholders and makes it the first
    // line; numbering starts at 100. false when the file cannot be read, or (errorText naming
    // it) when the drawing unit ZEICHNUNGSEINHEIT has no IFC length prefix, and for a second
    // template once one was read.
    bool readTemplate(const CString& path);
    // Puts the file name into 'VAR_FILENAME', closes the sections and writes every line
    // (UTF-8, CR LF; an existing file is replaced only when the new one is whole). false, with
    // errorText, when there is no template or the file cannot be written; the lines are then
    // as before, so that another path can be tried.
    bool writeToFile(const CString& path);
    void addLine(const CString& text);
    // A line of plain ASCII (or UTF-8) bytes.
    void addLine(std::string_view text) { lines.AddTail(text); }
    // Enters the MD5 digest of the line from its '=' on under instance in guidTable, and the
    // instance under the digest in reuseTable unless the digest is there already.
    void recordLineDigest(int instance, const CString& line);

    // The next free instance number, taken.
    int takeNumber() noexcept { return nextInstance++; }
    // The guidTable entry of the instance, null when it has none.
    const CString* findGuid(int instance) const;
    // The quoted GlobalId that instance number writes: candidate (quoted or not) when it is a
    // 22-character GlobalId no other instance wrote; else the one made from key and the
    // fingerprint; else from "%i" of number and the fingerprint (and a running count while
    // even that is taken). The answer is remembered as written.
    CString claimGuid(const CString& candidate, const CString& key, int number);
    // The IFC length prefix of a drawing unit (drawing units per millimetre) compared within
    // 1e-9: "$" for metres, ".DECI.", ".CENTI.", ".MILLI." ...; false when none fits.
    static bool lengthUnitPrefix(double unitsPerMillimetre, CString& prefix);

    CString header;
    ifcLineList lines;
    CString errorText;
    CString buildingName;
    CString siteName;
    CString fingerprint;
    int nextInstance = 100;
    std::unordered_map<int, CString> guidTable;
    std::unordered_map<CString, int, ifcTextHash> reuseTable;

private:
    bool fillHeader();
    bool writeLines(const CString& path);

    std::unordered_set<CString, ifcTextHash> m_writtenGuids;
    // Where the template's 'VAR_FILENAME' stands in the filled header, last first.
    std::vector<int> m_fileNameAt;
    bool m_headerRead = false;
    bool m_closed = false;
};
