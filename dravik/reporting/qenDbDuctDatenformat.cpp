// Data rows of the ordering format 1: one ";" line per duct part (21 fields, the short text as a
// 22nd on request), one per end cap, and one per inline-equipment item (23 fields).
#include "dravik/reporting/qenDuctReporting.h"

#include "dravik/duct/DravikModule.h"
#include "dravik/equipment/qenDbVariant.h"

#include <array>

using qenDuctReporting::cut;
using qenDuctReporting::quoted;

namespace {

// Limit handed to cut for the position number, both in row() and in the equipment row, so all
// three kinds of line use the same width.
constexpr int kPosNrLength = 14;

// The article code of the part type; 0 for a type without one.
int artikelCode(int typ, bool passlaenge)
{
    // Types 1 and 3 change to the shared code 2400112 once the caller reports a fitting length;
    // without one they keep 2400110 and 2400111. The result 0 makes getDatenformatZeile drop the
    // line unless texts were requested.
    switch (typ) {
    case 1: return passlaenge ? 2400112 : 2400110;
    case 2: return 2400113;
    case 3: return passlaenge ? 2400112 : 2400111;
    case 4: return 2400114;
    case 5: return 2400120;
    case 6: return 2400121;
    case 7: return 2400130;
    case 8: return 2400131;
    case 9: return 2400140;
    case 10: return 2400141;
    case 11: return 2400250;
    case 12: return 2400251;
    case 13: return 2400252;
    case 14: return 2400253;
    case 15: return 2400160;
    case 16: return 2400161;
    case 17: return 3400170;
    case 18: return 3400171;
    case 19: return 3400180;
    default: return 0;
    }
}

CString num2(double v)
{
    CString t;
    t.Format(L"%.2f", v);
    return t;
}

// The connector code of end i in quotes; empty quotes without the end or a code.
CString verbinderCode(const qenDbDuctAnschluss* end)
{
    // A missing end and a code of 0 both end as an empty quoted field, so the number of fields in
    // a row never depends on how many ends the part has.
    const int code = end != nullptr ? qenDbDuctAnschluss::getVerbinderDatenformatCode(*end, 1) : 0;
    CString t;
    if (code != 0)
        t.Format(L"%d", code);
    return quoted(t);
}

// The 21 fields of a duct or cap row; fields 4 to 17 in order.
CString row(const CString& posNr, const CString& code, int count, const std::array<double, 14>& values,
            const std::array<CString, 4>& connectors)
{
    // Three leading fields, 14 values and 4 connectors make up the 21 fields. Texts are quoted;
    // the count and the values are not.
    CString line = quoted(cut(posNr, kPosNrLength)) + L";" + quoted(code) + L";";
    CString n;
    n.Format(L"%d", count);
    line += n;
    for (double v : values)
        line += L";" + num2(v);
    for (const CString& c : connectors)
        line += L";" + c;
    return line;
}

}  // namespace

CString qenDbDuct::getDatenformatZeile(int format, int count, CString scope, bool withText) const
{
    // Any other format yields an empty string.
    if (format != 1)
        return CString();
    const double pl0 = getKanalAnschluss(0) != nullptr ? getKanalAnschluss(0)->getPasslaenge() : 0.0;
    const double pl1 = getKanalAnschluss(1) != nullptr ? getKanalAnschluss(1)->getPasslaenge() : 0.0;
    // The sum of the two fitting lengths decides three things below: the article code, the length
    // of a straight duct and the fallback text. A missing end counts as 0.
    const double sum = pl0 + pl1;
    const int code = artikelCode(m_bauteilTyp, sum > 0.0);
    // With texts the abbreviation fills the code field, so a type without an article code can
    // still be written; without texts there would be nothing to put there.
    if (code == 0 && !withText)
        return CString();

    // The record is fetched with an empty scope; the position number for the caller's scope is
    // looked up separately when the row is built.
    const kanalAufmassEntry e = getAufmassDaten(false, false, 0.0, CString());
    const stuecklisteEntry& s = e.stueckliste;
    double L = s.dimL, E = e.dimE, F = e.dimF, r1 = 0.0, r2 = 0.0, r3 = 0.0;
    switch (m_bauteilTyp) {
    case 1: case 3:
        // For type 1 with a length of 1000 and fitting lengths 50 and 0, the row carries 1050 and
        // the code 2400112.
        if (sum > 0.0)
            L = s.dimL + sum;
        break;
    // The fitting lengths cross over: that of end 0 lengthens F, that of end 1 lengthens E. The
    // DIN branch of summaryInfo pairs them the same way.
    case 5: case 6: case 7: case 8:
        if (pl0 > 0.0)
            F = e.dimF + pl0;
        if (pl1 > 0.0)
            E = e.dimE + pl1;
        r1 = e.dimR1;
        break;
    // E and F are computed here as half the size differences and replace the record's values: B
    // 300 and D 400 give E 50. The result is negative when the second size is smaller.
    case 9:
        E = (s.dimD - s.dimB) / 2.0;
        F = (s.dimC - s.dimA) / 2.0;
        break;
    // As for type 9, but D is compared with both sides: D 400, B 300 and A 200 give E 50 and F
    // 100.
    case 11:
        E = (s.dimD - s.dimB) / 2.0;
        F = (s.dimD - s.dimA) / 2.0;
        break;
    // The record's two radii go into the second and third radius fields; the first stays 0.
    case 17: case 18:
        r2 = e.dimR1;
        r3 = e.dimR2;
        break;
    default: break;
    }
    CString codeText;
    if (withText)
        codeText = bauteilTypKuerzel(m_bauteilTyp);
    else
        codeText.Format(L"%d", code);
    std::array<CString, 4> connectors;
    for (int i = 0; i < 4; ++i)
        connectors[static_cast<std::size_t>(i)] = verbinderCode(getKanalAnschluss(i));
    // The order of the values is the order of the fields, so a value moved here shifts a column of
    // the output.
    CString line = row(getPositionsNummerFor(scope), codeText, count,
                       {L, s.dimA, s.dimB, s.dimC, s.dimD, E, F, e.dimW, e.dimH, e.dimM, e.dimN, r1, r2, r3},
                       connectors);
    if (withText) {
        CString text = getKurztext();
        if (text.IsEmpty())
            text = bauteilTypString(m_bauteilTyp, sum > 0.0);
        line += L";" + quoted(text);
    }
    return line;
}

CString qenDbDuct::getDatenformatZeileBoden(int format, CString scope, bool withText) const
{
    if (format != 1)
        return CString();
    CString lines;
    const CString posNr = getPositionsNummerFor(scope);
    // The count is capped at kMaxAnschluesse, and ends that are missing or have no cap are passed
    // over.
    for (int i = 0; i < std::min(m_anschlussCount, kMaxAnschluesse); ++i) {
        const qenDbDuctAnschluss* end = getKanalAnschluss(i);
        if (end == nullptr || !end->hasDeckel())
            continue;
        // All values start at 0 and only the cap's own sizes are set; index 1 is the A field, 2 is
        // B and 4 is D, as in the duct row.
        std::array<double, 14> values{};
        CString code;
        if (end->istRund()) {
            code = dravikTranslate(L"@BauteilKürzel@RBO");
            values[4] = end->getDn();
        } else if (end->istOval()) {
            code = dravikTranslate(L"@BauteilKürzel@OBO");
            values[4] = end->getDn();
        } else {
            code = withText ? dravikTranslate(L"@BauteilKürzel@BO") : CString(L"1400101");
            // The smaller side always goes first, so 600 x 400 and 400 x 600 both give 400 and
            // 600.
            values[1] = std::min(end->getHoehe(), end->getBreite());
            values[2] = std::max(end->getHoehe(), end->getBreite());
        }
        CString capNr;
        // The end index keeps several caps of one part apart: position 12 with a cap on end 1
        // becomes 12BO1.
        capNr.Format(L"%sBO%i", posNr.GetString(), i);
        CString line = row(capNr, code, 1, values, {quoted(CString()), quoted(CString()), quoted(CString()),
                                                    quoted(CString())});
        if (withText) {
            CString text = getKurztext();
            if (text.IsEmpty())
                text = dravikTranslate(L"@Luftkanal@Boden");
            line += L";" + quoted(text);
        }
        // The line break goes between rows only, so the result has none at its end and is empty
        // for a part without caps.
        if (!lines.IsEmpty())
            lines += L"\n";
        lines += line;
    }
    return lines;
}

CString qenDbVariant::getDatenformatZeile(int format, int count, CString scope) const
{
    if (format != 1)
        return CString();
    const stuecklisteEntry s = getStuecklisteDaten(CString());
    CString line = quoted(cut(getPositionsNummerFor(scope), kPosNrLength)) + L";" +
                   quoted(bauteilTypKuerzel(m_bauteilTyp));
    CString t;
    // Sizes are written without decimals here, unlike the two decimals of the duct rows.
    t.Format(L";%d;%.0f;%.0f;%.0f;%0.f;%.0f", count, s.dimL, s.dimA, s.dimB, s.dimC, s.dimD);
    line += t;
    // Ten empty fields follow the eight written so far; with four connectors and the text that
    // makes 23.
    for (int i = 0; i < 10; ++i)
        line += L";";
    for (int i = 0; i < 4; ++i)
        line += L";" + verbinderCode(getKanalAnschluss(i));
    line += L";" + quoted(s.stlText);
    return line;
}
