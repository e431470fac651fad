/*
 * Converts text between wchar_t strings and Windows code pages, and to and from UTF-16LE bytes.
 * The system code pages count as UTF-8 and go to the Utf8.h helpers; the others use a 256-entry
 * table built once through iconv and cached under a mutex. The Windows-style functions check their
 * arguments and the code page first, convert into a temporary string, and then copy it out or
 * report its size. The qenwin functions return strings directly and throw when a code page has no
 * table.
 */
#include <win/CodePage.h>
#include <win/WinError.h>

#include "Utf8.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <win/LibraryLifetime.h>
#include <cstdlib>

namespace qenwin {

namespace {

using detail::InvalidBytes;

// CP_ACP, CP_OEMCP and CP_THREAD_ACP do not follow the locale: they all mean UTF-8 here.
bool isUtf8CodePage(unsigned codePage) {
  return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

// The ISO pages are numbered from 28591, so 28592 becomes "ISO-8859-2". Other numbers get the CP
// prefix, as 1252 becomes "CP1252".
std::string iconvName(unsigned codePage) {
  if (codePage == 20127) return "ASCII";
  if (codePage >= 28591 && codePage <= 28599) return "ISO-8859-" + std::to_string(codePage - 28590);
  if (codePage == 28603) return "ISO-8859-13";
  if (codePage == 28605) return "ISO-8859-15";
  return "CP" + std::to_string(codePage);
}

// A single-byte code page, read once from iconv. A byte without a character stands for the
// character of the same number.
struct SingleByteTable {
  std::array<wchar_t, 256> toWide{};
  std::unordered_map<wchar_t, char> toByte;
};

// Decodes each of the 256 byte values on its own. Returns null when iconv does not know the page
// or when a byte is not a complete character by itself, so multi-byte pages get no table.
std::unique_ptr<SingleByteTable> buildTable(unsigned codePage) {
  iconv_t cd = iconv_open("WCHAR_T", iconvName(codePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  auto table = std::make_unique<SingleByteTable>();
  bool singleByte = true;
  for (int b = 0; b < 256 && singleByte; ++b) {
    char in = static_cast<char>(b);
    wchar_t out[2] = {};
    char* inPtr = &in;
    size_t inLeft = 1;
    auto* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    // Resets the converter, so that nothing left by the previous byte affects this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Accepts exactly one output character: room for two was offered and one must remain.
    if (r != static_cast<size_t>(-1) && outLeft == sizeof out - sizeof(wchar_t)) {
      table->toWide[b] = out[0];
    } else if (r == static_cast<size_t>(-1) && errno == EILSEQ) {
      table->toWide[b] = static_cast<wchar_t>(b);
    } else {
      singleByte = false;  // a lead byte: a multi-byte code page
    }
  }
  iconv_close(cd);
  if (!singleByte) return nullptr;
  // emplace keeps the first entry, so when two bytes stand for the same character, the lower byte
  // is used on the way back.
  for (int b = 0; b < 256; ++b) table->toByte.emplace(table->toWide[b], static_cast<char>(b));
  return table;
}

// Code pages are converted until the very end of the process.
struct TableCache {
  std::mutex mutex;
  // A null entry records a code page that cannot be served, so iconv is not asked again.
  std::map<unsigned, std::unique_ptr<SingleByteTable>> tables;
};
qenwin::LibraryLifetime<TableCache> tableCache;

// Exit handlers run in reverse order of registration. Priority 101 registers this one ahead of the
// library's ordinary static constructors, so the tables outlive objects whose destructors may
// still convert text.
[[gnu::constructor(101)]] void releaseTableCacheLast() {
  std::atexit([] { tableCache.release(); });
}

// The lock covers the build as well, so two threads cannot build the same table. The pointer stays
// usable after unlocking because the map owns the table through a unique_ptr and entries are not
// replaced.
const SingleByteTable* tableFor(unsigned codePage) {
  TableCache& cache = tableCache.get();
  std::lock_guard lock(cache.mutex);
  auto it = cache.tables.find(codePage);
  if (it == cache.tables.end()) it = cache.tables.emplace(codePage, buildTable(codePage)).first;
  return it->second.get();
}

const SingleByteTable& requireTable(unsigned codePage) {
  const SingleByteTable* table = tableFor(codePage);
  if (!table) throw std::invalid_argument("code page " + std::to_string(codePage) + " is not available");
  return *table;
}

// One byte gives one character with a table. Since the table has an entry for each byte value,
// valid is left as the caller set it; the UTF-8 path alone can report bad input.
std::wstring toWide(std::string_view text, unsigned codePage, bool* valid) {
  if (isUtf8CodePage(codePage)) return detail::utf8ToWide(text, InvalidBytes::Replace, valid);
  const SingleByteTable& table = requireTable(codePage);
  std::wstring out(text.size(), L'\0');
  for (size_t i = 0; i < text.size(); ++i) out[i] = table.toWide[static_cast<unsigned char>(text[i])];
  return out;
}

// Sets usedDefault to true on a replacement but does not clear it, so the caller must start it at
// false. The UTF-8 path leaves it and defaultChar unused.
std::string fromWide(std::wstring_view text, unsigned codePage, char defaultChar, bool* usedDefault, bool* valid) {
  if (isUtf8CodePage(codePage)) return detail::wideToUtf8(text, InvalidBytes::Replace, valid);
  const SingleByteTable& table = requireTable(codePage);
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    const auto it = table.toByte.find(text[i]);
    if (it != table.toByte.end()) {
      out[i] = it->second;
    } else {
      out[i] = defaultChar;
      if (usedDefault) *usedDefault = true;
    }
  }
  return out;
}

}  // namespace

std::string wideToCodePage(std::wstring_view text, unsigned codePage) {
  return fromWide(text, codePage, '?', nullptr, nullptr);
}

std::wstring codePageToWide(std::string_view text, unsigned codePage) { return toWide(text, codePage, nullptr); }

// For a page not asked about before, this builds and caches the table. An exception on the way
// counts as not available.
bool isCodePageAvailable(unsigned codePage) noexcept {
  try {
    return isUtf8CodePage(codePage) || tableFor(codePage) != nullptr;
  } catch (...) {
    return false;
  }
}

}  // namespace qenwin

// Returns the number of wchar_t written, or the number needed when wideSize is 0; 0 means failure,
// with the reason in the last error. The code page is checked before converting, because toWide
// would throw for one without a table.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideSize) {
  if (!multiByte || multiByteLength == 0 || multiByteLength < -1 || wideSize < 0 || (wideSize > 0 && !wide) ||
      !qenwin::isCodePageAvailable(codePage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A length of -1 takes the terminator along, so the output is terminated and the count includes
  // it. An explicit length adds no terminator.
  const size_t length = multiByteLength == -1 ? std::strlen(multiByte) + 1 : static_cast<size_t>(multiByteLength);
  bool valid = true;
  const std::wstring out = qenwin::toWide({multiByte, length}, codePage, &valid);
  // Comes before the size query, so strict callers learn of bad input on the first call.
  if (!valid && (flags & MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (wideSize == 0) return static_cast<int>(out.size());
  // A buffer that is too small is left untouched, with no partial text written.
  if (out.size() > static_cast<size_t>(wideSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(wide, out.data(), out.size() * sizeof(wchar_t));
  return static_cast<int>(out.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte, int multiByteSize,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (!wide || wideLength == 0 || wideLength < -1 || multiByteSize < 0 || (multiByteSize > 0 && !multiByte) ||
      !qenwin::isCodePageAvailable(codePage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t length = wideLength == -1 ? std::wcslen(wide) + 1 : static_cast<size_t>(wideLength);
  bool usedDefault = false;
  bool valid = true;
  // Just the first byte of defaultChar is used; null or an empty string means '?'.
  const std::string out = qenwin::fromWide({wide, length}, codePage, defaultChar && *defaultChar ? *defaultChar : '?',
                                           &usedDefault, &valid);
  // Written before the checks below, so the caller gets it even when the call then fails for size.
  if (usedDefaultChar) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  if (!valid && (flags & WC_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (multiByteSize == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<size_t>(multiByteSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(multiByte, out.data(), out.size());
  return static_cast<int>(out.size());
}

namespace qenwin {

// Joins surrogate pairs into one wchar_t: the bytes 3D D8 00 DE are the units 0xD83D and 0xDE00,
// giving 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate becomes U+FFFD. A byte order
// mark is not removed.
std::wstring utf16LeToWide(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size() / 2);
  const auto unit = [&](size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8);
  };
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const unsigned u = unit(i);
    // The low half needs bytes i + 2 and i + 3, hence the bound; a high surrogate at the very end
    // falls through to the replacement.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const unsigned low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
        i += 2;
        continue;
      }
    }
    out.push_back(u >= 0xD800 && u <= 0xDFFF ? L'\xFFFD' : static_cast<wchar_t>(u));
  }
  // An odd byte count leaves half a unit over, which is marked with one U+FFFD.
  if (i < bytes.size()) out.push_back(L'\xFFFD');
  return out;
}

std::string wideToUtf16Le(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  const auto put = [&](unsigned u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>((u >> 8) & 0xFF));
  };
  for (wchar_t c : text) {
    unsigned u = static_cast<unsigned>(c);
    // Above 0xFFFF a character is split in two: 0x1F600 less 0x10000 is 0xF600, whose upper bits
    // give 0xD83D and lower ten bits 0xDE00.
    if (u >= 0x10000 && u <= 0x10FFFF) {
      u -= 0x10000;
      put(0xD800 + (u >> 10));
      put(0xDC00 + (u & 0x3FF));
    } else {
      put(u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
  }
  return out;
}

}  // namespace qenwin
