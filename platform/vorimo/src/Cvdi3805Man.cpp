/*
 * Loads data sets into the shared MaterialStore and completes product keys from their record
 * tables. A file is first parsed into a ParsedSet of its own, and only a fully accepted one is
 * moved into the store under the mutex. The records become tables, and their functions are kept
 * beside them in the store, keyed by table pointer. Product keys are filled from a number text by
 * ExpandTGA, after which fillMissingTGAtags can add elements for which the data set leaves one
 * choice.
 */
#include <vorimo/Cvdi3805Man.h>

#include <vorimo/CMatManager.h>

#include "MaterialStore.h"

#include <win/CodePage.h>
#include <win/Path.h>

#include <cwchar>
#include <fstream>
#include <sstream>

using vorimo::Database;
using vorimo::MaterialStore;

namespace {

// Empty fields are kept, so the result has one field more than the line has tabs and f[0] exists
// for any line.
std::vector<std::wstring> splitTabs(const std::wstring& line)
{
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find(L'\t', start);
        fields.push_back(line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
        if (tab == std::wstring::npos)
            return fields;
        start = tab + 1;
    }
}

// "300;#3;600" gives three parts. An empty text gives one empty part, not none.
std::vector<CString> splitSemicolons(const std::wstring& text)
{
    std::vector<CString> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t sep = text.find(L';', start);
        parts.emplace_back(text.substr(start, sep == std::wstring::npos ? std::wstring::npos : sep - start).c_str());
        if (sep == std::wstring::npos)
            return parts;
        start = sep + 1;
    }
}

// The whole text must be used up, so "12a" is refused. A sign is accepted, so callers check the
// range themselves.
bool wholeNumber(const std::wstring& text, long& value)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    value = std::wcstol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == L'\0';
}

// "#0" to "#31" name key elements and are accepted for numeric types only; "#32" is refused. Other
// values must be a complete number of their type, while any other text is valid for type 6.
bool validValue(const CString& value, int type)
{
    if (value.GetLength() > 0 && value[0] == L'#') {
        long element = -1;
        return type != 6 && wholeNumber(std::wstring(value.GetString() + 1), element) && element >= 0 &&
               element < Cvdi3805Man::TgaElements;
    }
    if (type == 6)
        return true;
    const std::wstring text(value.GetString());
    wchar_t* end = nullptr;
    if (type == 1)
        std::wcstol(text.c_str(), &end, 10);
    else
        std::wcstod(text.c_str(), &end);
    return !text.empty() && end != text.c_str() && *end == L'\0';
}

// The functions point to record tables owned by table, so the two must be moved into the store
// together.
struct ParsedSet {
    std::unique_ptr<CMatTable> table;
    std::vector<std::pair<CMatTable*, std::unique_ptr<CvdiFunction>>> functions;
};

bool parseSet(const std::string& utf8, ParsedSet& out)
{
    std::string_view bytes(utf8);
    // A UTF-8 byte order mark would otherwise become part of the first line and make the format
    // check fail.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF && static_cast<unsigned char>(bytes[1]) == 0xBB &&
        static_cast<unsigned char>(bytes[2]) == 0xBF)
        bytes.remove_prefix(3);
    const std::wstring text = qenwin::codePageToWide(bytes, CP_UTF8);
    std::vector<CMatTable*> levels;  // the last record of each level
    CvdiFunction* function = nullptr;
    bool first = true;
    std::size_t start = 0;
    // The comparison with <= lets the last line count without a line end; after a final LF it
    // gives one more empty line, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        // The format line is checked before blank lines and comments are skipped, so neither may
        // precede it.
        if (first) {
            if (line != L"QENVDI\t1")
                return false;
            first = false;
            continue;
        }
        if (line.empty() || line[0] == L'#')
            continue;
        const std::vector<std::wstring> f = splitTabs(line);
        if (f[0] == L"SET") {
            if (out.table || f.size() != 3 || f[1].empty() || f[2].empty())
                return false;
            out.table = std::make_unique<CMatTable>(CString((f[1] + L"\\" + f[2]).c_str()));
        } else if (f[0] == L"REC") {
            // A level may be at most one deeper than the last record: after a record of level 0
            // only levels 0 and 1 are accepted.
            long level = -1;
            if (!out.table || (f.size() != 3 && f.size() != 4) || !wholeNumber(f[1], level) || level < 0 ||
                static_cast<std::size_t>(level) > levels.size())
                return false;
            const std::size_t dash = f[2].find(L'-');
            if (dash == std::wstring::npos || dash == 0 || dash + 1 == f[2].size())
                return false;
            CMatTable* parent = level == 0 ? out.table.get() : levels[static_cast<std::size_t>(level - 1)];
            CMatTable* record = parent->AddChild(CString(f[2].c_str()));
            record->SetVdiRecord(true);
            record->AddRow(f.size() == 4 ? CString(f[3].c_str()) : CString());
            // Deeper records of the former branch are dropped. With records at levels 0, 1 and 2,
            // a new one at level 1 leaves level 0 and itself, so a following level 2 goes below
            // the new record.
            levels.resize(static_cast<std::size_t>(level));
            levels.push_back(record);
            // Outputs need a FUNC line of their own record first.
            function = nullptr;
        } else if (f[0] == L"FUNC") {
            if (levels.empty() || f.size() != 2 || f[1].empty())
                return false;
            out.functions.emplace_back(levels.back(), std::make_unique<CvdiFunction>(CString(f[1].c_str())));
            // The function lives on the heap, so this pointer survives the growth of
            // out.functions.
            function = out.functions.back().second.get();
        } else if (f[0] == L"VAR" || f[0] == L"ARR") {
            const bool array = f[0] == L"ARR";
            long type = 0;
            long leading = 0;
            if (function == nullptr || f.size() != (array ? 5u : 4u) || f[1].empty() || !wholeNumber(f[2], type) ||
                (type != 1 && type != 2 && type != 6) || (array && (!wholeNumber(f[3], leading) || leading < 0 || leading > Cvdi3805Man::MaxLeadingCount)))
                return false;
            CvdiFunction::Output& output = function->AddOutput();
            output.name = f[1].c_str();
            output.type = static_cast<int>(type);
            output.isArray = array;
            output.leadingCount = static_cast<int>(leading);
            output.definitions = array ? splitSemicolons(f[4]) : std::vector<CString>{CString(f[3].c_str())};
            for (const CString& value : output.definitions)
                if (!validValue(value, output.type))
                    return false;
        } else {
            return false;
        }
    }
    return out.table != nullptr;
}

// For the type "100" the key "100-3" gives index 3. The type must match the whole text before the
// first '-', so "1001-3" does not match.
bool isIndexOf(const CString& key, const wchar_t* type, long& index)
{
    const int dash = key.Find(L'-');
    return dash > 0 && key.Left(dash) == type && wholeNumber(std::wstring(key.Mid(dash + 1).GetString()), index);
}

// The index of the only child of that record type; 0 when there is none or more than one.
int onlyChild(const CMatTable* table, const wchar_t* type)
{
    long found = 0;
    int count = 0;
    for (int i = 0; table != nullptr && i < table->GetChildCount(); ++i) {
        long index = 0;
        if (isIndexOf(table->GetChild(i)->GetKey(), type, index)) {
            ++count;
            found = index;
        }
    }
    return count == 1 ? static_cast<int>(found) : 0;
}

}  // namespace

CString Cvdi3805Man::loadFile(const CString& path)
{
    std::string bytes;
    {
        std::ifstream in(qenwin::toNativePath(std::wstring_view(path.GetString(), path.GetLength())), std::ios::binary);
        if (!in)
            return CString();
        std::ostringstream buffer;
        buffer << in.rdbuf();
        if (in.bad())
            return CString();
        bytes = buffer.str();
    }
    // Nothing in the store is touched until the file has been accepted, which keeps an earlier set
    // loaded when the new file is refused.
    ParsedSet parsed;
    if (!parseSet(bytes, parsed))
        return CString();
    MaterialStore& store = MaterialStore::instance();
    // The suffix keeps this entry apart from a material database loaded from the same path, so
    // that neither replaces the other.
    const std::wstring pathKey = MaterialStore::upper(std::wstring(path.GetString())) + L"|VDI";
    std::lock_guard lock(store.mutex);
    Database* db = nullptr;
    for (Database& d : store.databases)
        if (d.pathKey == pathKey)
            db = &d;
    if (db == nullptr)
        db = &store.databases.emplace_back();
    db->path = path.GetString();
    db->pathKey = pathKey;
    db->tables = {parsed.table.get()};
    // The key is copied before the table is moved away, as parsed.table is null afterwards.
    const CString key = parsed.table->GetKey();
    store.tables.push_back(std::move(parsed.table));
    // Moving the owner does not move the table itself, so the pointers gathered while parsing are
    // still the right keys.
    for (auto& [table, function] : parsed.functions)
        store.functions[table].push_back(std::move(function));
    return key;
}

// "1.2-30" fills elements 0 to 2 with 1, 2 and 30 and answers 3. Separators in a row count as one,
// so no element can be left out by doubling them. A null text answers 0.
int Cvdi3805Man::ExpandTGA(const wchar_t* tgaNumber, int* key)
{
    if (key == nullptr)
        return -1;
    for (int i = 0; i < TgaElements; ++i)
        key[i] = 0;
    if (tgaNumber == nullptr)
        return 0;
    int count = 0;
    // Numbers are gathered here first, so that a bad character late in the text still leaves key
    // all 0.
    int values[TgaElements] = {};
    const wchar_t* p = tgaNumber;
    while (*p != L'\0') {
        if (*p == L'.' || *p == L'-' || *p == L' ' || *p == L';') {
            ++p;
            continue;
        }
        if (*p < L'0' || *p > L'9')
            return -1;
        long value = 0;
        while (*p >= L'0' && *p <= L'9') {
            // Digits after the ninth significant one are passed over, which keeps the value at
            // 999999999 or less and within an int.
            if (value < 100000000)
                value = value * 10 + (*p - L'0');
            ++p;
        }
        if (count < TgaElements)
            values[count++] = static_cast<int>(value);
    }
    for (int i = 0; i < count; ++i)
        key[i] = values[i];
    return count;
}

// The order matters: the group is needed to find the product, and the product to find its variant.
// A step without a single choice sets its element to 0.
int Cvdi3805Man::fillMissingTGAtags(CMatTable* dataSet, int* key)
{
    if (dataSet == nullptr || key == nullptr)
        return 0;
    int filled = 0;
    if (key[0] <= 0 && (key[0] = onlyChild(dataSet, L"100")) > 0)
        ++filled;
    CMatTable* group = nullptr;
    CString name;
    name.Format(L"100-%i", key[0]);
    CMatManager::FindTable(group, dataSet, name);
    if (key[1] <= 0 && (key[1] = onlyChild(group, L"110")) > 0)
        ++filled;
    CMatTable* product = nullptr;
    name.Format(L"110-%i", key[1]);
    // FindTable with a null parent would search the top-level tables of the store instead, so the
    // lookup is left out without a group.
    if (group != nullptr)
        CMatManager::FindTable(product, group, name);
    if (key[15] <= 0 && (key[15] = onlyChild(product, L"700")) > 0)
        ++filled;
    return filled;
}

// The store keeps ownership of the function. When a table has several of the same name, the first
// in the file is answered.
CvdiFunction* Cvdi3805Man::findFunction(const CMatTable* table, const CString& name)
{
    MaterialStore& store = MaterialStore::instance();
    std::lock_guard lock(store.mutex);
    const auto found = store.functions.find(table);
    if (found == store.functions.end())
        return nullptr;
    for (const auto& function : found->second)
        if (function->GetName() == name)
            return function.get();
    return nullptr;
}
