/*
 * Keeps the two registry hives as trees of keys in memory and mirrors them in one text file. A
 * caller starts with sync(), which chooses the file and loads it when needed, then works on the
 * trees through root(), reports edits with changed() and has them written by flush(). Loading and
 * writing mirror each other: names pass through the escape pair, and nesting is carried by a depth
 * number. A stamp of the file tells a foreign write from the store's own. Loading replaces both
 * trees, so RegKey pointers must not be kept across sync().
 */
#include "RegistryStore.h"

#include "PathDetail.h"
#include "Utf8.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qenwin::detail {

namespace {

constexpr const char* kHeader = "QENREG 1";

// '%' is escaped as well, or a name holding the text %09 would come back with a TAB; the name a,
// TAB, % becomes a%09%25.
std::string escapeName(const std::wstring& name) {
  const std::string utf8 = wideToUtf8(name, InvalidBytes::Escape);
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '%': out += "%25"; break;
      case '\t': out += "%09"; break;
      case '\r': out += "%0D"; break;
      case '\n': out += "%0A"; break;
      default: out += c;
    }
  }
  return out;
}

bool unescapeName(const std::string& text, std::wstring& name) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Refuses a cut-off escape: in "ab%2" the '%' is at 2, and 2 + 2 reaches the size 4.
    if (i + 2 >= text.size()) return false;
    const std::string code = text.substr(i + 1, 2);
    if (code == "25") out += '%';
    else if (code == "09") out += '\t';
    else if (code == "0D") out += '\r';
    else if (code == "0A") out += '\n';
    else return false;
    i += 2;
  }
  name = utf8ToWide(out, InvalidBytes::Escape);
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseNumber(const std::string& text, uint64_t& value) {
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

// Cuts at most count - 1 times, the last field taking the rest; missing tabs give fewer fields,
// which load() notices by the size.
std::vector<std::string> splitTabs(const std::string& line, size_t count) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (fields.size() + 1 < count) {
    const size_t tab = line.find('\t', start);
    if (tab == std::string::npos) break;
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

void writeKey(std::ostream& out, const RegKey& key, int depth) {
  static const char* hex = "0123456789abcdef";
  out << "K\t" << depth << '\t' << key.lastWrite << '\t' << escapeName(key.name) << '\n';
  for (const RegValue& v : key.values) {
    out << "V\t" << v.type << '\t' << escapeName(v.name) << '\t';
    for (BYTE b : v.data) out << hex[b >> 4] << hex[b & 15];
    out << '\n';
  }
  // Children come after the values, because load() gives a V line to the key it read last.
  for (const auto& [folded, child] : key.children) writeKey(out, *child, depth + 1);
}

std::string registryFile() {
  const char* file = std::getenv("QEN_REGISTRY_FILE");
  if (file && *file) return file;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.qen_registry.dat";
}

}  // namespace

RegKey* RegKey::child(const std::wstring& childName) const {
  const auto it = children.find(foldName(childName));
  return it == children.end() ? nullptr : it->second.get();
}

// The result points into the vector, so adding or removing values can invalidate it.
RegValue* RegKey::value(const std::wstring& valueName) {
  const std::wstring folded = foldName(valueName);
  for (RegValue& v : values)
    if (foldName(v.name) == folded) return &v;
  return nullptr;
}

void RegKey::touch() { lastWrite = nowAsFileTime(); }

uint64_t nowAsFileTime() {
  using namespace std::chrono;
  // Nanoseconds / 100 are the ticks; one second into 1970 gives 116444736010000000.
  const auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  return static_cast<uint64_t>(since1970) + 116444736000000000ULL;
}

RegistryStore::Stamp RegistryStore::currentStamp() const {
  struct stat st;
  Stamp s;
  // A missing file yields the default stamp, which equals itself, so sync() does not reload again
  // and again.
  if (::stat(m_file.c_str(), &st) != 0) return s;
  s.exists = true;
  s.mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.size = st.st_size;
  s.inode = static_cast<int64_t>(st.st_ino);
  return s;
}

bool RegistryStore::sync() {
  const std::string file = registryFile();
  if (!m_loaded || file != m_file) {
    // Must run before m_file changes, since save() writes to the path in m_file.
    if (m_loaded && m_dirty) flush();
    m_file = file;
    ++m_generation;
    return load();
  }
  // With unsaved edits a foreign change is not loaded, as that would discard them.
  if (!m_dirty && !(currentStamp() == m_stamp)) return load();
  return !m_corrupt;
}

bool RegistryStore::load() {
  m_loaded = true;
  m_dirty = false;
  ++m_changes;
  m_corrupt = false;
  m_machine = RegKey{};
  m_user = RegKey{};
  m_machine.name = L"HKLM";
  m_user.name = L"HKCU";
  // Taken before reading: a write during the load then differs from the stamp and causes another
  // load at the next sync().
  m_stamp = currentStamp();
  if (!m_stamp.exists) return true;
  std::ifstream in(m_file, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) {
    m_corrupt = true;
    return false;
  }
  std::vector<RegKey*> stack;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    bool ok = false;
    if (line.rfind("K\t", 0) == 0) {
      const auto f = splitTabs(line.substr(2), 3);
      uint64_t depth = 0, time = 0;
      std::wstring name;
      if (f.size() == 3 && parseNumber(f[0], depth) && parseNumber(f[1], time) && unescapeName(f[2], name)) {
        if (depth == 0 && (name == L"HKLM" || name == L"HKCU")) {
          stack.assign(1, name == L"HKLM" ? &m_machine : &m_user);
          stack.back()->lastWrite = time;
          ok = true;
        } else if (depth >= 1 && depth <= stack.size() && !name.empty()) {
          // Cuts the stack back to the parent: with root, A and B on it, a key of depth 1 leaves
          // the root and becomes A's sibling. A depth beyond the stack size would skip a level and
          // is refused above.
          stack.resize(depth);
          auto key = std::make_unique<RegKey>();
          key->name = name;
          key->lastWrite = time;
          RegKey* raw = key.get();
          // Fails for a second sibling whose name differs only in case, which marks the file as
          // damaged.
          ok = stack.back()->children.emplace(foldName(name), std::move(key)).second;
          stack.push_back(raw);
        }
      }
    } else if (line.rfind("V\t", 0) == 0 && !stack.empty()) {
      const auto f = splitTabs(line.substr(2), 3);
      uint64_t type = 0;
      RegValue v;
      if (f.size() == 3 && parseNumber(f[0], type) && type <= 0xFFFFFFFFu && unescapeName(f[1], v.name) &&
          f[2].size() % 2 == 0) {
        v.type = static_cast<DWORD>(type);
        ok = true;
        for (size_t i = 0; i < f[2].size() && ok; i += 2) {
          const int hi = hexDigit(f[2][i]), lo = hexDigit(f[2][i + 1]);
          ok = hi >= 0 && lo >= 0;
          v.data.push_back(static_cast<BYTE>(hi * 16 + lo));
        }
        ok = ok && !stack.back()->value(v.name);
        if (ok) stack.back()->values.push_back(std::move(v));
      }
    }
    if (!ok) {
      m_corrupt = true;
      return false;
    }
  }
  return true;
}

bool RegistryStore::save() {
  std::ostringstream text;
  text << kHeader << '\n';
  writeKey(text, m_machine, 0);
  writeKey(text, m_user, 0);
  // Lies beside the target, so the rename replaces the file in one step; the process id keeps
  // processes from sharing it.
  const std::string temporary = m_file + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), m_file.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  // Records the store's own write, so that the next sync() does not take it for a foreign one.
  m_stamp = currentStamp();
  return true;
}

bool RegistryStore::flush() {
  // A damaged file is not overwritten, even when there are edits.
  if (!m_dirty || m_corrupt) return !m_corrupt;
  if (!save()) return false;
  m_dirty = false;
  return true;
}

}  // namespace qenwin::detail
