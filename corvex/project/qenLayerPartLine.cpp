/*
 * Turns the text of a line into fields, lists, numbers, colours and line weights, and values back
 * into text. The two directions depend on each other: joinList refuses the items that splitList
 * would cut differently, and split keeps empty fields so that the reader can compare the field
 * count.
 */
#include "corvex/project/qenLayerPartLine.h"

#include "halvik/qenLineWeightUtil.h"

#include <algorithm>
#include <cwchar>

namespace qenLayerPartLine {

bool isPlainField(const CString& text)
{
    return text.FindOneOf(L":\r\n") < 0;
}

CString withoutLineEnd(const CString& line)
{
    CString text = line;
    while (!text.IsEmpty() && (text[text.GetLength() - 1] == L'\n' || text[text.GetLength() - 1] == L'\r'))
        text = text.Left(text.GetLength() - 1);
    return text;
}

std::vector<CString> split(const CString& line)
{
    const CString text = withoutLineEnd(line);
    std::vector<CString> fields;
    int start = 0;
    for (int pos = text.Find(L':'); pos >= 0; pos = text.Find(L':', start)) {
        fields.push_back(text.Mid(start, pos - start));
        start = pos + 1;
    }
    // The piece after the last ":" is added even when empty: "a::b:" gives "a", "", "b" and "",
    // and an empty line gives one empty field.
    fields.push_back(text.Mid(start));
    return fields;
}

bool joinList(const std::vector<CString>& items, CString& text)
{
    text.Empty();
    for (const CString& item : items) {
        // An empty item would end the list early, because splitList stops at the first empty
        // piece. The items "a" and "b" become "a|b|".
        if (item.IsEmpty() || item.FindOneOf(L"|:\r\n") >= 0)
            return false;
        text += item;
        text += L'|';
    }
    return true;
}

std::vector<CString> splitList(const CString& text)
{
    std::vector<CString> items;
    int start = 0;
    while (start < text.GetLength()) {
        int end = text.Find(L'|', start);
        if (end < 0)
            end = text.GetLength();
        if (end == start)
            break;
        items.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
    return items;
}

int toInt(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

double toDouble(const CString& text)
{
    return std::wcstod(text.GetString(), nullptr);
}

CString rgbText(const AcCmColor& color)
{
    CString text;
    text.Format(L"%d,%d,%d", static_cast<int>(color.red()), static_cast<int>(color.green()),
                static_cast<int>(color.blue()));
    return text;
}

void readColor(const CString& text, AcCmColor& color)
{
    if (text.Find(L',') < 0) {
        color.setColorIndex(static_cast<std::int16_t>(toInt(text)));
        return;
    }
    int start = 0;
    int parts[3] = {};
    for (int& part : parts) {
        int end = text.Find(L',', start);
        if (end < 0)
            end = text.GetLength();
        // Missing pieces count as 0: for "10,20" the third round starts at 6, past the length 5,
        // so blue becomes 0.
        part = start <= text.GetLength() ? toInt(text.Mid(start, end - start)) : 0;
        start = end + 1;
    }
    // Clamped before the narrowing to 8 bits, where 300 would otherwise wrap to 44.
    for (int& part : parts)
        part = std::clamp(part, 0, 255);
    color.setRGB(static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]),
                 static_cast<std::uint8_t>(parts[2]));
}

AcCmColor colorOrIndex0(const CString& text)
{
    AcCmColor color;
    color.setColorIndex(0);
    if (!text.IsEmpty())
        readColor(text, color);
    return color;
}

CString weightName(AcDb::LineWeight weight)
{
    return qenLineWeightUtil::getWeightName(weight);
}

AcDb::LineWeight weightFromName(const CString& text)
{
    return qenLineWeightUtil::getWeight(text);
}

}  // namespace qenLayerPartLine
