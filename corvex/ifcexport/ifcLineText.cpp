/*
 * Builds the pieces of STEP lines in two forms: wide text for callers that join CStrings, and
 * bytes in one reused buffer. A record takes its number first, puts it into its line, and ends
 * with finish, which hands the line to the output file and answers that number.
 */
#include "corvex/ifcexport/ifcLineText.h"

#include "corvex/framework/qenFixedText.h"

#include <string>

CString ifcNumberText(int number)
{
    std::wstring text;
    qenAppendInt(text, number);
    return CString(std::move(text));
}

CString ifcRealText(double value)
{
    std::wstring text;
    qenAppendFixed(text, value, 6);
    return CString(std::move(text));
}

CString ifcRefList(const std::vector<int>& numbers, const wchar_t* separator)
{
    std::wstring text;
    text.reserve(numbers.size() * 8);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += separator;
        text += L'#';
        qenAppendInt(text, numbers[i]);
    }
    return CString(std::move(text));
}

std::string& ifcLineBytes(int number)
{
    // Clearing keeps the buffer for reuse, so the text behind the returned reference is gone at
    // the next call on the same thread.
    thread_local std::string text;
    text.clear();
    text += '#';
    qenAppendInt(text, number);
    text += " = ";
    return text;
}

void ifcAppendRefList(std::string& bytes, const std::vector<int>& numbers, const char* separator)
{
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            bytes += separator;
        bytes += '#';
        qenAppendInt(bytes, numbers[i]);
    }
}

bool ifcIsEntityName(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (wchar_t c : text.str())
        if (!((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_'))
            return false;
    return true;
}

bool ifcIsEnumeration(const CString& text)
{
    const int n = text.GetLength();
    // The length is tested first, so empty text is not indexed: L".A." passes with n = 3, L".."
    // fails.
    return n >= 3 && text[0] == L'.' && text[n - 1] == L'.' && ifcIsEntityName(text.Mid(1, n - 2));
}

int ifcLineRecord::takeNumber(ifcOutputFile& file)
{
    m_number = file.takeNumber();
    number = ifcNumberText(m_number);
    return m_number;
}

int ifcLineRecord::finish(ifcOutputFile& file, const CString& text)
{
    line = text;
    file.addLine(line);
    return m_number;
}

int ifcLineRecord::finish(ifcOutputFile& file, std::string_view text)
{
    file.addLine(text);
    return m_number;
}
