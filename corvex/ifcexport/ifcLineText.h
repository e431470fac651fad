#pragma once
// The pieces of STEP lines shared by the IFC records: instance numbers ("%i"), reals ("%f",
// '.' always), lists of references, and the record base that takes a number and appends a line.
#include "corvex/framework/CorvexExport.h"
#include "corvex/ifcexport/ifcOutputFile.h"

#include <mfc/CString.h>

#include <string>
#include <string_view>
#include <vector>

CORVEX_API CString ifcNumberText(int number);
CORVEX_API CString ifcRealText(double value);
// "#a" for each number, joined by separator (", " or ","); the empty text for none.
CORVEX_API CString ifcRefList(const std::vector<int>& numbers, const wchar_t* separator);
// A buffer for one line built as bytes, holding "#number = " (the same buffer for every line:
// finish the line before the next is begun).
CORVEX_API std::string& ifcLineBytes(int number);
// "#a" for each number, joined by separator, appended to bytes.
CORVEX_API void ifcAppendRefList(std::string& bytes, const std::vector<int>& numbers, const char* separator);
// Whether text is an enumeration value ".NAME." with NAME of A-Z, 0-9 and '_'.
CORVEX_API bool ifcIsEnumeration(const CString& text);
// Whether text is an entity name of A-Z, 0-9 and '_' (not empty).
CORVEX_API bool ifcIsEntityName(const CString& text);

// A record that writes one line: its own number (text) and its finished line.
struct CORVEX_API ifcLineRecord {
    CString number;
    CString line;

protected:
    // Takes the file's next number and keeps it as text.
    int takeNumber(ifcOutputFile& file);
    // Keeps text as the line and appends it; answers the record's number.
    int finish(ifcOutputFile& file, const CString& text);
    // Appends the line of bytes (line stays empty); answers the record's number.
    int finish(ifcOutputFile& file, std::string_view text);
    int m_number = 0;
};
