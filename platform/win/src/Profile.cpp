/*
 * Answers one profile query by parsing an INI-style text file. Each call with a file name reads
 * the whole file again: the bytes are decoded to wide text, cut into lines and turned into entries
 * kept in file order. The query then scans those entries without regard to case, either for one
 * value or for a list of names, and a shared copy routine truncates and terminates the result. No
 * state survives a call, so later edits to the file are seen by the next one.
 */
#include <win/CodePage.h>
#include <win/CRuntime.h>
#include <win/Path.h>
#include <win/Profile.h>

#include "Utf8.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A byte order mark decides the encoding. Without one the text counts as UTF-8 if all of it is
// valid, and otherwise as code page 1252.
std::wstring decode(const std::string& bytes)
{
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    return qenwin::utf16LeToWide(std::string_view(bytes).substr(2));
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    return qenwin::detail::utf8ToWide(std::string_view(bytes).substr(3), qenwin::detail::InvalidBytes::Replace);
  bool valid = true;
  std::wstring text = qenwin::detail::utf8ToWide(bytes, qenwin::detail::InvalidBytes::Replace, &valid);
  return valid ? text : qenwin::codePageToWide(bytes, 1252);
}

std::wstring trim(std::wstring_view text)
{
  const size_t first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring_view::npos)
    return {};
  const size_t last = text.find_last_not_of(L" \t\r\n");
  return std::wstring(text.substr(first, last - first + 1));
}

struct Entry {
  std::wstring section;
  std::wstring key;
  std::wstring value;
  bool sectionLine = false;
};

std::vector<Entry> readEntries(LPCWSTR fileName)
{
  std::vector<Entry> entries;
  std::ifstream in(qenwin::toNativePath(fileName), std::ios::binary);
  if (!in)
    return entries;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::wstring text = decode(bytes);
  std::wstring section;
  size_t start = 0;
  // The last line needs no newline: end becomes the text size and start moves one past it, which
  // ends the loop.
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos)
      end = text.size();
    const std::wstring line = trim(std::wstring_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == L';')
      continue;
    if (line[0] == L'[') {
      const size_t close = line.find(L']');
      // A header without ']' takes the rest of the line as its section name.
      section = trim(std::wstring_view(line).substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
      entries.push_back({section, {}, {}, true});
      continue;
    }
    const size_t equals = line.find(L'=');
    // Without '=' the whole line becomes a key with an empty value, since substr(0, npos) takes
    // everything.
    Entry entry{section, trim(std::wstring_view(line).substr(0, equals)), {}, false};
    if (equals != std::wstring::npos) {
      entry.value = trim(std::wstring_view(line).substr(equals + 1));
      // One pair of quotes is removed after trimming, so spaces inside them survive. The size test
      // stops a lone quote from counting as both ends.
      if (entry.value.size() >= 2 && entry.value.front() == L'"' && entry.value.back() == L'"')
        entry.value = entry.value.substr(1, entry.value.size() - 2);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool same(const std::wstring& a, LPCWSTR b)
{
  return _wcsicmp(a.c_str(), b) == 0;
}

DWORD copyOut(const std::wstring& text, LPWSTR buffer, DWORD size, bool list)
{
  if (!buffer || size == 0)
    return 0;
  // A list needs two terminators. With size 5, a plain string keeps 4 characters and a list keeps
  // 3.
  const DWORD room = list ? (size >= 2 ? size - 2 : 0) : size - 1;
  const DWORD length = static_cast<DWORD>(std::min<size_t>(text.size(), room));
  text.copy(buffer, length);
  buffer[length] = L'\0';
  if (list && size >= 2)
    buffer[length + 1] = L'\0';
  return length;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName)
{
  const std::vector<Entry> entries = fileName ? readEntries(fileName) : std::vector<Entry>();
  if (!section || !key) {
    std::wstring list;
    std::vector<std::wstring> seen;
    for (const Entry& e : entries) {
      if (!section ? !e.sectionLine : (e.sectionLine || !same(e.section, section)))
        continue;
      const std::wstring& name = section ? e.key : e.section;
      bool known = false;
      for (const std::wstring& s : seen)
        known = known || _wcsicmp(s.c_str(), name.c_str()) == 0;
      if (known)
        continue;
      seen.push_back(name);
      list += name;
      list += L'\0';
    }
    // Drops the last separator, because copyOut adds both closing terminators itself.
    if (!list.empty())
      list.pop_back();
    return copyOut(list, buffer, size, true);
  }
  // The first match in file order wins, and a key with an empty value returns that empty text, not
  // the default.
  for (const Entry& e : entries) {
    if (!e.sectionLine && same(e.section, section) && same(e.key, key))
      return copyOut(e.value, buffer, size, false);
  }
  return copyOut(defaultValue ? std::wstring(defaultValue) : std::wstring(), buffer, size, false);
}
