#pragma once
// The text-file line of a layer-part row (the colour texts serve the trade modules too): the
// fields of a kind, separated by ":" without quoting, the line ended by "\n". Each kind
// describes its line by one table of fields; write and read walk that table. A value that
// cannot stand in the line unchanged (a ":" or a line break in it, a list item holding "|" or
// being empty) makes the whole line refused, so a row is never written in a form that reads
// back differently.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <mfc/CString.h>

#include <array>
#include <cstddef>
#include <vector>

namespace qenLayerPartLine {

// One field of a kind's line: write answers false when the value cannot be written.
template <class R>
struct Field {
    bool (*write)(const R& record, CString& text);
    void (*read)(R& record, const CString& text);
};

// No ":" and no line break.
bool isPlainField(const CString& text);
// The line without its line end ("\n", "\r\n" or "\r").
CString withoutLineEnd(const CString& line);
// The ":"-fields of a line without its line end.
std::vector<CString> split(const CString& line);

// A list field: every item followed by "|"; false for an item that is empty or holds "|", ":"
// or a line break.
bool joinList(const std::vector<CString>& items, CString& text);
// The "|"-pieces from the first on, up to the first empty one.
std::vector<CString> splitList(const CString& text);

// Plain decimal conversion: the leading number, 0 when there is none.
int toInt(const CString& text);
double toDouble(const CString& text);

// "r,g,b" of the colour's shown components.
CORVEX_API CString rgbText(const AcCmColor& color);
// A field with "," sets the true colour of its three decimal pieces, any other the colour index.
CORVEX_API void readColor(const CString& text, AcCmColor& color);
// The same, an empty field giving colour index 0.
AcCmColor colorOrIndex0(const CString& text);

CString weightName(AcDb::LineWeight weight);
AcDb::LineWeight weightFromName(const CString& text);

// A text field over a getter and a setter of the record.
template <class R, auto Get, auto Set>
constexpr Field<R> textField()
{
    return {[](const R& r, CString& t) {
                t = (r.*Get)();
                return isPlainField(t);
            },
            [](R& r, const CString& t) { (r.*Set)(t); }};
}

// An integer field ("%d").
template <class R, auto Get, auto Set>
constexpr Field<R> intField()
{
    return {[](const R& r, CString& t) {
                t.Format(L"%d", static_cast<int>((r.*Get)()));
                return true;
            },
            [](R& r, const CString& t) { (r.*Set)(toInt(t)); }};
}

// A line-weight field by its name.
template <class R, auto Get, auto Set>
constexpr Field<R> weightField()
{
    return {[](const R& r, CString& t) {
                t = weightName((r.*Get)());
                return isPlainField(t);
            },
            [](R& r, const CString& t) { (r.*Set)(weightFromName(t)); }};
}

// The record's line, "\n" included; 0 (line empty) when a field refuses its value.
template <class R, std::size_t N>
int write(const R& record, const std::array<Field<R>, N>& fields, CString& line)
{
    record.assertReadEnabled();
    line.Empty();
    CString text;
    for (std::size_t i = 0; i < N; ++i) {
        text.Empty();
        if (!fields[i].write(record, text)) {
            line.Empty();
            return 0;
        }
        if (i > 0)
            line += L':';
        line += text;
    }
    line += L'\n';
    return 1;
}

// Fills the record from a line of exactly N fields; 0 (the record unchanged) for another count.
template <class R, std::size_t N>
int read(R& record, const std::array<Field<R>, N>& fields, const CString& line)
{
    record.assertWriteEnabled();
    const std::vector<CString> texts = split(line);
    if (texts.size() != N)
        return 0;
    for (std::size_t i = 0; i < N; ++i)
        fields[i].read(record, texts[i]);
    return 1;
}

}  // namespace qenLayerPartLine
