#pragma once
// What every pipe part's parts-list data shares: the articles of the part's record (the record's
// own article, or the members of its article set when the manufacturer's "ArtikelSetGruppen"
// table explodes it) and the replacement of placeholders in the dictionary's four text formats.
#include "pelmor/app/PelmorExport.h"

#include <mfc/CString.h>

#include <utility>
#include <vector>

class qenBauteildaten;
class qenPartsDataDict;

// One article of a part's parts list: its number, the material library's handle of its texts
// (0: none), its quantity and its own handle (0: none).
struct qenPipeArticle {
    CString number;
    long textHandle = 0;
    double quantity = 1.0;
    long handle = 0;
};

// A placeholder ("<DN>") and its replacement.
using qenPipePlaceholder = std::pair<const wchar_t*, CString>;

class PELMOR_API qenPipePartsListText {
public:
    // The record's article (short name "\" number) with the quantity; when the material library
    // knows it and the manufacturer has an article-set table, the set's members instead, each
    // with its own number, text handle and quantity x the given one.
    static std::vector<qenPipeArticle> articles(const CString& manufacturerShortName, const CString& articleNumber,
                                                double quantity);

    // The material library's handle of the article (short name "\" number); 0 when unknown.
    static long handleOf(const CString& manufacturerShortName, const CString& articleNumber);

    // The format with every placeholder replaced when it holds both '<' and '>', else as it is:
    // "<ARTICLE>" (only when present) by the long text (longText) or the short text of the
    // handle, "<MANU>", "<ARTNR>", then the part's placeholders in their order.
    static CString replace(const CString& format, bool longText, long textHandle, const CString& manufacturer,
                           const CString& articleNumber, const std::vector<qenPipePlaceholder>& placeholders);

    // The four texts (short, long, position-list, dimension) of the dictionary's formats.
    static void setTexts(qenBauteildaten& data, const qenPartsDataDict& dict, const qenPipeArticle& article,
                         const std::vector<qenPipePlaceholder>& placeholders);

    // The sum of the character codes of the text (sort keys).
    static int codeSum(const CString& text);

    // "%.0f" and the like of a number.
    static CString number(const wchar_t* format, double value);
};
