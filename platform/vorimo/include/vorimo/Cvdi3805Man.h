#pragma once
// VDI 3805 data sets of the manufacturers, loaded beside the material databases: each data set
// is one top-level table "<code>\<name>" whose children are the set's records, each record a
// table with its key ("100-1", "970_01-4": record type, '-', index), its value string (fields 3
// to n, ';'-separated, CMatTable::IsVdiRecord) and its own records below it.
//
// Data-set file (UTF-8 text, lines end in LF or CRLF; blank lines and lines whose first
// character is '#' are skipped; fields are separated by one tab):
//
//   QENVDI<tab>1                               first line: the format and its version
//   SET<tab>AB<tab>Heizkoerper                 the data set: manufacturer code and name (required,
//                                              once, before any record)
//   REC<tab>0<tab>100-1<tab>Typ 10;;           a record; level 0 lies directly below the set's
//                                              table, level n below the last record of level
//                                              n - 1; the value string may be left off (empty)
//   FUNC<tab>GEOMETRIE                         a function of the last record
//   VAR<tab>B<tab>1<tab>#2                      a scalar output of the last function: name, type
//   ARR<tab>H<tab>2<tab>1<tab>300;#3;600        an array output: name, type, leading count, values
//
// Types: 1 integer, 2 single-precision real, 6 text; values as CvdiFortran describes them. A
// leading count lies from 0 to MaxLeadingCount (the empty entries it puts before the values are
// made when the function's variables are defined). A record key holds a '-' with text on both
// sides; a text value may not name an element. A file
// with any other line, a level out of order, a missing or malformed field is refused whole.
#include <vorimo/CMatTable.h>
#include <vorimo/CvdiFortran.h>
#include <vorimo/VorimoExport.h>

#include <mfc/CString.h>

class VORIMO_API Cvdi3805Man {
public:
    static constexpr int TgaElements = 32;
    static constexpr long MaxLeadingCount = 100000;

    // Loads a data-set file (a path loaded before is read again, its set replaced) and answers
    // the key of its table ("AB\Heizkoerper"); the empty text when the file cannot be read or is
    // refused (a set loaded before stays loaded).
    static CString loadFile(const CString& path);

    // Fills key (TgaElements integers, set to 0 first) from a TGA number text: whole numbers
    // separated by '.', '-', ' ' or ';' (at most TgaElements; further ones are passed over). Answers
    // the number of elements read, -1 when the text holds anything else (key all 0 then).
    static int ExpandTGA(const wchar_t* tgaNumber, int* key);
    // Completes a key from the data set (its top-level table): element 0 when the set has one
    // product group table (100-i) only, element 1 when that group has one product table (110-i)
    // only, element 15 when the product has one variant table (700-i) only; an element already
    // above 0 stays. Answers the number of elements completed.
    static int fillMissingTGAtags(CMatTable* dataSet, int* key);
    // The table's function of that name (exact); null when it has none.
    static CvdiFunction* findFunction(const CMatTable* table, const CString& name);
};
