// Descriptors of files and folders, kept per path in the file named by QEN_SECURITY_FILE.
#include <win/Path.h>
#include <win/Security.h>

#include "ErrnoMap.h"
#include "PathDetail.h"
#include "SecurityDetail.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

using qenwin::detail::fail;
using qenwin::detail::StoredDescriptor;

namespace {

// In-memory copy of the security file, shared by all threads. Callers hold the mutex across sync
// and whatever they do with the map afterwards, since sync may clear and refill it.
struct Store {
  std::mutex mutex;
  std::string file;
  std::map<std::string, std::vector<BYTE>> descriptors;  // native path -> self-relative form
  // Counts accepted lines, including those a later line for the same path has replaced, so it can
  // exceed descriptors.size(); append uses the gap to decide when to compact.
  size_t records = 0;
  off_t readTo = -1;  // bytes of the file read so far
  ino_t inode = 0;
};

Store& store() {
  static auto* s = new Store;  // lives until the very end of the process
  return *s;
}

std::string securityFile() {
  const char* file = std::getenv("QEN_SECURITY_FILE");
  if (file && *file) return file;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.qen_security.dat";
}

// High nibble first, so 0x3f becomes "3f", which is the order readRecords expects when it parses
// two digits at a time.
std::string hex(const std::vector<BYTE>& data) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (BYTE b : data) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// One record per line: the path, TAB, the descriptor in hex. A line without its end (a write
// cut short) is ignored.
void readRecords(Store& s) {
  struct stat st;
  if (::stat(s.file.c_str(), &st) != 0) {
    // With no file there are no records, so whatever was cached from it is dropped too.
    s.descriptors.clear();
    s.records = 0;
    s.readTo = 0;
    return;
  }
  // rewrite renames a new file into place, so another process sees a different inode. A file
  // shorter than what was already read cannot be the same one grown by appends either.
  if (st.st_ino != s.inode || st.st_size < s.readTo) {  // replaced: read from the start
    s.descriptors.clear();
    s.records = 0;
    s.readTo = 0;
    s.inode = st.st_ino;
  }
  if (st.st_size == s.readTo) return;
  std::ifstream in(s.file, std::ios::binary);
  in.seekg(s.readTo);
  std::string line;
  while (std::getline(in, line)) {
    // readTo stays before the unfinished line, so the next call reads it again from its start, by
    // then perhaps complete.
    if (in.eof()) break;  // no line end
    // The extra byte is the line end, which getline removes. Skipped lines are counted here too,
    // or the offset would drift.
    s.readTo += static_cast<off_t>(line.size() + 1);
    const size_t tab = line.rfind('\t');
    // An odd number of hex digits cannot be whole bytes, so the line is passed over.
    if (tab == std::string::npos || (line.size() - tab - 1) % 2) continue;
    std::vector<BYTE> data;
    for (size_t i = tab + 1; i + 1 < line.size(); i += 2)
      data.push_back(static_cast<BYTE>(std::stoi(line.substr(i, 2), nullptr, 16)));
    // The last line for a path wins, which lets append record a change without touching earlier
    // lines.
    s.descriptors[line.substr(0, tab)] = std::move(data);
    ++s.records;
  }
}

// Brings the copy up to date; the caller holds the mutex. The file name is worked out on each
// call, so a changed environment variable switches to the other file and drops the old contents.
void sync(Store& s) {
  const std::string file = securityFile();
  if (file != s.file) {
    s.file = file;
    s.readTo = -1;
    s.inode = 0;
    s.descriptors.clear();
    s.records = 0;
  }
  if (s.readTo < 0) s.readTo = 0;
  readRecords(s);
}

// Compacts the file to one line per path. The new contents go to a temporary file in the same
// folder and are renamed over the old one, so a reader finds either the old file or the new one,
// never half of it.
bool rewrite(Store& s) {
  const std::string temporary = s.file + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const auto& [path, data] : s.descriptors) out << path << '\t' << hex(data) << '\n';
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), s.file.c_str()) != 0) return false;
  s.records = s.descriptors.size();
  // Forgetting offset and inode makes readRecords load the new file from its start.
  s.readTo = -1;
  s.inode = 0;
  s.descriptors.clear();
  readRecords(s);
  return true;
}

// The map is not changed directly: the line goes to the file and comes back through readRecords,
// which also picks up lines other processes added and keeps readTo in step with the file.
bool append(Store& s, const std::string& path, const std::vector<BYTE>& data) {
  const std::string line = path + '\t' + hex(data) + '\n';
  std::ofstream out(s.file, std::ios::binary | std::ios::app);
  out << line;
  out.flush();
  if (!out) return false;
  out.close();
  readRecords(s);
  // With 10 paths the limit is 2 * 10 + 64 = 84, so the 85th record triggers compaction. Its
  // result does not matter here, because the new record is already in the file.
  if (s.records > 2 * s.descriptors.size() + 64) rewrite(s);
  return true;
}

// The store's key of a path: absolute and normalised; empty when the path is missing.
std::string keyOf(LPCWSTR path) {
  if (!path || !*path) return {};
  const std::string native = qenwin::toNativePath(path);
  if (!qenwin::detail::entryExists(native)) return {};
  // Works on the text alone, so "/a/./b/" becomes "/a/b", while symbolic links are not resolved: a
  // file reached through a link has a separate key.
  std::string key = std::filesystem::absolute(native).lexically_normal().string();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  // Tab and newline separate fields and records in the file, so a path holding either gets no key
  // and its callers report ERROR_FILE_NOT_FOUND.
  if (key.find_first_of("\t\n") != std::string::npos) return {};
  return key;
}

StoredDescriptor defaultDescriptor() {
  StoredDescriptor d;
  d.control = SE_DACL_PRESENT;
  d.owner = qenwin::detail::accountSid(L"Administrators");
  d.group = qenwin::detail::accountSid(L"SYSTEM");
  // Scratch space larger than the three entries need. It is cut to the bytes in use below, and
  // AclSize must then be corrected, because InitializeAcl recorded 256.
  std::vector<BYTE> acl(256);
  auto* a = reinterpret_cast<PACL>(acl.data());
  InitializeAcl(a, static_cast<DWORD>(acl.size()), ACL_REVISION);
  const DWORD inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
  std::vector<BYTE> system = d.group, admins = d.owner, users = qenwin::detail::accountSid(L"Users");
  AddAccessAllowedAceEx(a, ACL_REVISION, inherit, FILE_ALL_ACCESS, system.data());
  AddAccessAllowedAceEx(a, ACL_REVISION, inherit, FILE_ALL_ACCESS, admins.data());
  AddAccessAllowedAceEx(a, ACL_REVISION, inherit, FILE_GENERIC_READ_EXECUTE, users.data());
  ACL_SIZE_INFORMATION info{};
  GetAclInformation(a, &info, sizeof(info), AclSizeInformation);
  acl.resize(info.AclBytesInUse);
  reinterpret_cast<PACL>(acl.data())->AclSize = static_cast<WORD>(info.AclBytesInUse);
  d.dacl = acl;
  return d;
}

// A path without a record gets the default descriptor, which is built afresh and not written to
// the store.
StoredDescriptor current(Store& s, const std::string& key) {
  const auto it = s.descriptors.find(key);
  if (it == s.descriptors.end()) return defaultDescriptor();
  StoredDescriptor d;
  std::vector<BYTE> copy = it->second;
  qenwin::detail::readDescriptor(copy.data(), d);
  return d;
}

}  // namespace

// The needed length is set before the buffer is checked, so a caller can pass a null descriptor,
// read the size from lengthNeeded and call again with enough room.
BOOL GetFileSecurityW(LPCWSTR path, SECURITY_INFORMATION requested, PSECURITY_DESCRIPTOR descriptor, DWORD length,
                      LPDWORD lengthNeeded) {
  if (!lengthNeeded) return fail(ERROR_INVALID_PARAMETER);
  const std::string key = keyOf(path);
  if (key.empty()) return fail(ERROR_FILE_NOT_FOUND);
  Store& s = store();
  std::lock_guard lock(s.mutex);
  sync(s);
  const std::vector<BYTE> form = qenwin::detail::selfRelativeForm(current(s, key), requested);
  *lengthNeeded = static_cast<DWORD>(form.size());
  if (!descriptor || length < form.size()) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(descriptor, form.data(), form.size());
  return TRUE;
}

// Merges the parts selected by information into the path's current descriptor and stores the
// result. Only the store changes; the mode bits of the file stay as they are.
BOOL SetFileSecurityW(LPCWSTR path, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor) {
  if (!IsValidSecurityDescriptor(descriptor)) return fail(ERROR_INVALID_SECURITY_DESCR);
  const std::string key = keyOf(path);
  if (key.empty()) return fail(ERROR_FILE_NOT_FOUND);
  StoredDescriptor given;
  qenwin::detail::readDescriptor(descriptor, given);
  // An empty dacl means the descriptor brought no ACL, so there is nothing to check.
  if (!given.dacl.empty() && !IsValidAcl(reinterpret_cast<PACL>(given.dacl.data()))) return fail(ERROR_INVALID_ACL);
  Store& s = store();
  std::lock_guard lock(s.mutex);
  // Must come before current, so that the merge starts from the latest record, even one written by
  // another process.
  sync(s);
  StoredDescriptor d = current(s, key);
  if (information & OWNER_SECURITY_INFORMATION) d.owner = given.owner;
  if (information & GROUP_SECURITY_INFORMATION) d.group = given.group;
  if (information & DACL_SECURITY_INFORMATION) {
    // The control bits that describe the DACL travel with it; all other control bits keep their
    // current value.
    constexpr WORD daclBits =
        SE_DACL_PRESENT | SE_DACL_DEFAULTED | SE_DACL_AUTO_INHERIT_REQ | SE_DACL_AUTO_INHERITED | SE_DACL_PROTECTED;
    d.control = static_cast<WORD>((d.control & ~daclBits) | (given.control & daclBits));
    d.dacl = given.dacl;
  }
  // A record replaces the path's earlier one whole, so all three parts are written even when the
  // caller changed just one.
  const std::vector<BYTE> form = qenwin::detail::selfRelativeForm(
      d, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION);
  if (!append(s, key, form)) return fail(ERROR_WRITE_FAULT);
  return TRUE;
}
