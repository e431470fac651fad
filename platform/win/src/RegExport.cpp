// ".reg" export of a key, written through the registry functions themselves.
#include <win/CodePage.h>
#include <win/Path.h>
#include <win/Registry.h>

#include "PathDetail.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

struct Entry {
  std::wstring name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

// Orders names without regard to case. Names that fold alike are compared as written, so the order
// stays the same from run to run.
bool byFoldedName(const std::wstring& a, const std::wstring& b) {
  const std::wstring fa = qenwin::detail::foldName(a), fb = qenwin::detail::foldName(b);
  return fa != fb ? fa < fb : a < b;
}

// The wide characters of string data, when it is a whole number of them.
bool wideChars(const std::vector<BYTE>& data, std::wstring& text) {
  if (data.size() % sizeof(wchar_t)) return false;
  text.resize(data.size() / sizeof(wchar_t));
  if (!data.empty()) std::memcpy(text.data(), data.data(), data.size());
  // Values past 0x10FFFF and surrogates are no characters of their own here. Rejecting them makes
  // valueLine export the stored bytes unchanged instead of converting them.
  for (wchar_t c : text)
    if (static_cast<uint32_t>(c) > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  return true;
}

bool isStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

std::wstring quoted(const std::wstring& text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'\\' || c == L'"') out += L'\\';
    out += c;
  }
  return out + L"\"";
}

// "hex(N):" and the bytes, wrapped like the registry editor does.
std::wstring hexValue(const std::wstring& prefix, const std::string& bytes) {
  static const wchar_t* digits = L"0123456789abcdef";
  std::wstring out = prefix;
  size_t column = prefix.size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Leaves room for two digits and a comma before the closing backslash. For the prefix "a"=hex:
    // the column starts at 8 and reaches 77 after 23 bytes, so the line breaks there; a
    // continuation line starts at 2 and holds 25 bytes.
    if (column + 3 > 79) {
      out += L"\\\r\n  ";
      column = 2;
    }
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
    column += 2;
    if (i + 1 < bytes.size()) {
      out += L',';
      ++column;
    }
  }
  return out;
}

std::wstring valueLine(const Entry& v) {
  const std::wstring name = v.name.empty() ? L"@" : quoted(v.name);
  std::wstring text;
  const bool wide = isStringType(v.type) && wideChars(v.data, text);
  // The quoted form can't show a missing terminator, an inner null or a line break, so it is used
  // only when the first such character is the final null. "ab" plus null passes with 2 == 3 - 1,
  // while text with a newline falls through to the hex form. The explicit length 3 keeps the null
  // in the search set.
  if (v.type == REG_SZ && wide && !text.empty() && text.back() == L'\0' &&
      text.find_first_of(std::wstring(L"\0\r\n", 3)) == text.size() - 1)
    return name + L"=" + quoted(text.substr(0, text.size() - 1));
  // A REG_DWORD of another size goes on to the hex form, which keeps its exact bytes. The value
  // 255 is written as dword:000000ff.
  if (v.type == REG_DWORD && v.data.size() == 4) {
    DWORD value = 0;
    std::memcpy(&value, v.data.data(), 4);
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"dword:%08x", value);
    return name + L"=" + buffer;
  }
  // String data is held as wchar_t, whose width depends on the platform, so it is converted to
  // UTF-16 LE for the file. Other types, and strings that failed the check, go out byte for byte.
  const std::string bytes = wide ? qenwin::wideToUtf16Le(text) : std::string(v.data.begin(), v.data.end());
  if (v.type == REG_BINARY) return hexValue(name + L"=hex:", bytes);
  wchar_t prefix[32];
  std::swprintf(prefix, 32, L"=hex(%x):", v.type);
  return hexValue(name + prefix, bytes);
}

// Appends the key's values and then, by recursion, its sub-keys to out. An error stops the walk
// and leaves the part written so far in out, so the caller must discard it.
LONG writeKey(HKEY key, const std::wstring& path, std::wstring& out) {
  DWORD subKeys = 0, values = 0, longestKey = 0, longestName = 0, longestData = 0;
  if (const LONG r = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &longestKey, nullptr, &values,
                                      &longestName, &longestData, nullptr, nullptr))
    return r;
  std::vector<Entry> entries;
  // The reported length leaves out the terminator, but the enumeration needs room for it.
  std::vector<wchar_t> name(longestName + 1);
  for (DWORD i = 0; i < values; ++i) {
    Entry e;
    DWORD nameLength = longestName + 1, size = longestData;
    e.data.resize(std::max<DWORD>(longestData, 1));
    if (const LONG r = RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &e.type, e.data.data(), &size))
      return r;
    e.name.assign(name.data(), nameLength);
    e.data.resize(size);
    entries.push_back(std::move(e));
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return byFoldedName(a.name, b.name); });
  out += L"[" + path + L"]\r\n";
  for (const Entry& e : entries) out += valueLine(e) + L"\r\n";
  out += L"\r\n";

  std::vector<std::wstring> children;
  std::vector<wchar_t> child(longestKey + 1);
  for (DWORD i = 0; i < subKeys; ++i) {
    DWORD length = longestKey + 1;
    if (const LONG r = RegEnumKeyExW(key, i, child.data(), &length, nullptr, nullptr, nullptr, nullptr)) return r;
    children.emplace_back(child.data(), length);
  }
  std::sort(children.begin(), children.end(), byFoldedName);
  for (const std::wstring& c : children) {
    HKEY sub = nullptr;
    if (const LONG r = RegOpenKeyExW(key, c.c_str(), 0, KEY_READ, &sub)) return r;
    // The result is held until the sub-key is closed, so a failure deeper down doesn't leak the
    // handle.
    const LONG r = writeKey(sub, path + L"\\" + c, out);
    RegCloseKey(sub);
    if (r) return r;
  }
  return ERROR_SUCCESS;
}

// The path of the key with the case its keys were created with.
LONG storedPath(HKEY root, LPCWSTR subKey, std::wstring& path) {
  // Only the predefined roots are accepted, because the path text has to start from a known root
  // name.
  if (root == HKEY_LOCAL_MACHINE) path = L"HKEY_LOCAL_MACHINE";
  else if (root == HKEY_CURRENT_USER) path = L"HKEY_CURRENT_USER";
  else if (root == HKEY_CLASSES_ROOT) path = L"HKEY_CLASSES_ROOT";
  else return ERROR_INVALID_PARAMETER;
  std::wstring rest = subKey ? subKey : L"";
  if (!rest.empty() && rest.back() == L'\\') rest.pop_back();
  HKEY parent = root;
  size_t start = 0;
  LONG result = ERROR_SUCCESS;
  while (!rest.empty() && start <= rest.size() && result == ERROR_SUCCESS) {
    // For "Software\Foo" the parts end at 8 and 12. Start then becomes 13, past the length, and
    // the loop stops.
    const size_t slash = std::min(rest.find(L'\\', start), rest.size());
    const std::wstring part = rest.substr(start, slash - start);
    std::wstring stored = part;
    // Holds the longest permitted part, 255 characters, and its terminator.
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
      DWORD length = 256;
      if (RegEnumKeyExW(parent, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      if (qenwin::detail::foldName(name) == qenwin::detail::foldName(part)) {
        stored = name;
        break;
      }
    }
    HKEY next = nullptr;
    result = RegOpenKeyExW(parent, part.c_str(), 0, KEY_READ, &next);
    // The parent is closed once its child has been opened, but the caller's root is left alone. If
    // the open failed, next is null and the loop ends with nothing left to close.
    if (parent != root) RegCloseKey(parent);
    parent = next;
    path += L"\\" + stored;
    start = slash + 1;
  }
  if (parent && parent != root) RegCloseKey(parent);
  return result;
}

}  // namespace

namespace qenwin {

LONG exportRegistryKey(HKEY key, LPCWSTR subKey, std::string& bytes) {
  std::wstring path;
  if (const LONG r = storedPath(key, subKey, path)) return r;
  HKEY opened = nullptr;
  if (const LONG r = RegOpenKeyExW(key, subKey, 0, KEY_READ, &opened)) return r;
  // The leading U+FEFF becomes the byte order mark FF FE in the output. The escape ends before
  // "Windows" because W is no hex digit.
  std::wstring text = L"\xFEFFWindows Registry Editor Version 5.00\r\n\r\n";
  const LONG r = writeKey(opened, path, text);
  RegCloseKey(opened);
  if (r) return r;
  // Assigned only after the whole tree was written, so on an error the caller's bytes stay as they
  // were.
  bytes = wideToUtf16Le(text);
  return ERROR_SUCCESS;
}

LONG exportRegistryKey(HKEY key, LPCWSTR subKey, LPCWSTR path) {
  if (!path || !*path) return ERROR_INVALID_PARAMETER;
  std::string bytes;
  if (const LONG r = exportRegistryKey(key, subKey, bytes)) return r;
  const std::string native = toNativePath(path);
  // The data goes to a neighbouring file first and is renamed over the target at the end, so a
  // failed write leaves an existing export in place.
  const std::string temporary = native + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered data out before the state test, so a late write error is noticed. A failed
    // open is caught by the same test.
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return ERROR_WRITE_FAULT;
    }
  }
  if (std::rename(temporary.c_str(), native.c_str()) != 0) {
    std::remove(temporary.c_str());
    return ERROR_WRITE_FAULT;
  }
  return ERROR_SUCCESS;
}

}  // namespace qenwin
