/*
 * Finds version resources in loaded modules and in ELF files on disk, and answers queries on them.
 * Modules register their VersionHeader in a mutex-guarded map, and FindResourceW hands that
 * pointer out as the handle which LoadResource, LockResource and SizeofResource pass along. The
 * file functions instead read a named section through sectionOfFile() and resourceOfFile(). Both
 * routes yield the same layout, a header followed by key and value texts, which VerQueryValueW
 * walks. For a file, the caller asks for the size, fetches the block into its own buffer and then
 * queries it.
 */
#include <win/Module.h>
#include <win/Path.h>
#include <win/Version.h>
#include <win/WinError.h>

#include "Utf8.h"

#include <elf.h>

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <win/LibraryLifetime.h>
#include <cstdlib>

namespace {

constexpr const char* kSection = ".qenversion";

// Accepts data whose signature matches and whose size field covers at least the header and at most
// the available bytes.
bool validResource(const void* data, size_t available) {
  if (!data || available < sizeof(qenwin::VersionHeader)) return false;
  qenwin::VersionHeader header;
  // Copied out because the bytes need not be aligned for the structure.
  std::memcpy(&header, data, sizeof header);
  // Eight bytes compare the seven letters and their closing zero.
  return std::memcmp(header.signature, "QENVER1", 8) == 0 && header.size >= sizeof header && header.size <= available;
}

// Maps each module to its resource. The pointers refer to the modules' own data, so an entry must
// be removed before that memory goes away.
struct Registry {
  std::mutex mutex;
  std::map<HMODULE, const qenwin::VersionHeader*> resources;
};

qenwin::LibraryLifetime<Registry> versionRegistry;

// Exit handlers run in reverse order of registration. Priority 101 runs ahead of ordinary static
// constructors, so handlers registered later run first and can still use the registry.
[[gnu::constructor(101)]] void releaseVersionRegistryLast() {
  std::atexit([] { versionRegistry.release(); });
}

Registry& registry() { return versionRegistry.get(); }

const qenwin::VersionHeader* resourceOf(HMODULE module) {
  // A null module stands for the main program.
  const HMODULE owner = module ? module : GetModuleHandleW(nullptr);
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.resources.find(owner);
  return it == r.resources.end() ? nullptr : it->second;
}

// The bytes of the version section of an ELF file; empty when it has none.
std::vector<char> sectionOfFile(const std::string& nativePath) {
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) return {};
  Elf64_Ehdr eh{};
  if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh)) return {};
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return {};
  // A section name index outside the table would make the lookup below read past the vector.
  if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shstrndx >= eh.e_shnum) return {};
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  in.seekg(static_cast<std::streamoff>(eh.e_shoff));
  if (!in.read(reinterpret_cast<char*>(sections.data()), static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
    return {};
  const Elf64_Shdr& names = sections[eh.e_shstrndx];
  // Sizes come from the file, so a 1 MiB cap keeps a damaged header from causing a huge
  // allocation.
  if (names.sh_size > (1u << 20)) return {};
  // The extra zero ends the last name even if the table does not, which keeps strcmp inside the
  // buffer.
  std::vector<char> nameTable(names.sh_size + 1, '\0');
  in.seekg(static_cast<std::streamoff>(names.sh_offset));
  if (!in.read(nameTable.data(), static_cast<std::streamsize>(names.sh_size))) return {};
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_name >= names.sh_size || std::strcmp(&nameTable[s.sh_name], kSection) != 0) continue;
    // SHT_NOBITS sections occupy no bytes in the file, so there is nothing to read.
    if (s.sh_type == SHT_NOBITS || s.sh_size > (1u << 20)) return {};
    std::vector<char> bytes(s.sh_size);
    in.seekg(static_cast<std::streamoff>(s.sh_offset));
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return {};
    return bytes;
  }
  return {};
}

// The resource of a file: its section, cut to the resource's own size.
std::vector<char> resourceOfFile(LPCWSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return {};
  }
  const std::string native = qenwin::toNativePath(fileName);
  // Opened separately to tell a file that cannot be opened from one without a version section;
  // sectionOfFile() returns empty for both.
  std::ifstream probe(native, std::ios::binary);
  if (!probe) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return {};
  }
  std::vector<char> bytes = sectionOfFile(native);
  if (!validResource(bytes.data(), bytes.size())) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return {};
  }
  qenwin::VersionHeader header;
  std::memcpy(&header, bytes.data(), sizeof header);
  // This can only shrink the buffer, since validResource() has checked the size against it. Bytes
  // after the resource are dropped.
  bytes.resize(header.size);
  return bytes;
}

bool equalsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (std::towlower(a[k]) != std::towlower(b[k])) return false;
  return true;
}

// Length of a zero-ended text that must end before `end`; npos when it does not.
size_t boundedLength(const wchar_t* p, const wchar_t* end) {
  for (const wchar_t* q = p; q < end; ++q)
    if (!*q) return static_cast<size_t>(q - p);
  return std::wstring_view::npos;
}

}  // namespace

namespace qenwin {

void registerVersionResource(const VersionHeader* resource) noexcept {
  // In memory no outside length is known, so the resource's own size is passed and the signature
  // and minimum size decide.
  if (!validResource(resource, resource ? resource->size : 0)) return;
  const HMODULE module = moduleFromAddress(resource);
  if (!module) return;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // A later registration for the same module replaces the earlier one.
  r.resources[module] = resource;
}

void unregisterVersionResource(const VersionHeader* resource) noexcept {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Searched by pointer rather than by module, so a resource that has since been replaced does not
  // remove its successor.
  for (auto it = r.resources.begin(); it != r.resources.end(); ++it)
    if (it->second == resource) {
      r.resources.erase(it);
      return;
    }
}

}  // namespace qenwin

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  // Both are integer ids carried in pointers, so they are compared by value; a name given as text
  // does not match.
  if (type != RT_VERSION || name != MAKEINTRESOURCEW(VS_VERSION_INFO)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  const qenwin::VersionHeader* header = resourceOf(module);
  if (!header) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return reinterpret_cast<HRSRC>(const_cast<qenwin::VersionHeader*>(header));
}

// The handle is already the address of the header, so loading and locking just pass it on and
// there is nothing to release.
HGLOBAL LoadResource(HMODULE, HRSRC resource) { return resource; }

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? reinterpret_cast<const qenwin::VersionHeader*>(resource)->size : 0;
}

// Reads the whole resource to learn its size. 0 means failure, with the last error set by
// resourceOfFile().
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  return static_cast<DWORD>(resourceOfFile(fileName).size());
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD length, LPVOID data) {
  const std::vector<char> bytes = resourceOfFile(fileName);
  if (bytes.empty()) return FALSE;
  // A larger buffer is fine; only the resource's own bytes are written.
  if (!data || length < bytes.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  return TRUE;
}

// Results point into the block rather than to copies, so they stay valid only as long as the
// caller keeps it.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
  if (!block || !subBlock || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* header = static_cast<const qenwin::VersionHeader*>(block);
  // The call carries no block length, so the header's size field bounds the search below.
  if (!validResource(header, header->size)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
  }
  std::wstring query(subBlock);
  // Forward slashes are accepted as separators too.
  for (wchar_t& c : query)
    if (c == L'/') c = L'\\';
  const auto answer = [&](const void* p, UINT n) {
    *buffer = const_cast<void*>(p);
    if (length) *length = n;
    return TRUE;
  };
  if (query == L"\\" || query.empty()) return answer(&header->fixed, sizeof(VS_FIXEDFILEINFO));
  if (equalsNoCase(query, L"\\VarFileInfo\\Translation")) {
    // The language and code page words stand together in the header.
    return answer(&header->language, sizeof(DWORD));
  }
  const std::wstring prefix = L"\\StringFileInfo\\";
  if (query.size() > prefix.size() && equalsNoCase(query.substr(0, prefix.size()), prefix)) {
    const std::wstring rest = query.substr(prefix.size());
    const size_t cut = rest.find(L'\\');
    if (cut != std::wstring::npos) {
      wchar_t block8[16];
      // Language 0x0409 with code page 0x04b0 gives "040904b0", the table name the query must
      // contain.
      std::swprintf(block8, 16, L"%04x%04x", header->language, header->codePage);
      if (equalsNoCase(rest.substr(0, cut), block8)) {
        const std::wstring key = rest.substr(cut + 1);
        const auto* base = reinterpret_cast<const char*>(header);
        const auto* p = reinterpret_cast<const wchar_t*>(base + sizeof(qenwin::VersionHeader));
        const auto* end = reinterpret_cast<const wchar_t*>(base + header->size);
        // Texts alternate key and value, each zero-ended, until an empty key or the end. For
        // "Ab\0xyz\0", kn is 2, v starts 3 characters on, vn is 3 and the next pair starts 4 after
        // v.
        while (p < end && *p) {
          const wchar_t* k = p;
          const size_t kn = boundedLength(k, end);
          // A text running past the end stops the search, and the query fails as not found.
          if (kn == std::wstring_view::npos) break;
          const wchar_t* v = k + kn + 1;
          const size_t vn = boundedLength(v, end);
          if (vn == std::wstring_view::npos) break;
          // Text lengths count characters including the final zero, so "xyz" reports 4; the two
          // fixed answers above report bytes.
          if (equalsNoCase(std::wstring_view(k, kn), key)) return answer(v, static_cast<UINT>(vn + 1));
          p = v + vn + 1;
        }
      }
    }
  }
  SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return FALSE;
}
