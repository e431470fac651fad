#pragma once
// The registry's keys in memory and their file (see <win/Registry.h>).
//
// File format, UTF-8 lines ended by LF, fields separated by TAB, '%', TAB, CR and LF in names
// written as %25, %09, %0D, %0A:
//   QENREG 1
//   K <depth> <last write time as 100 ns since 1601> <name>     depth 0: the hives "HKLM", "HKCU"
//   V <type> <name> <data as hex digits>                        a value of the key above
// Keys follow their parent (depth + 1), values follow their key.
#include <win/WinTypes.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qenwin::detail {

struct RegValue {
  std::wstring name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct RegKey {
  std::wstring name;
  std::map<std::wstring, std::unique_ptr<RegKey>> children;  // by upper-cased name
  std::vector<RegValue> values;                              // in the order of creation
  uint64_t lastWrite = 0;

  RegKey* child(const std::wstring& name) const;
  RegValue* value(const std::wstring& name);
  void touch();
};

enum class Hive { Machine, User };

class RegistryStore {
public:
  // Reads the file named by QEN_REGISTRY_FILE when it is another file than the one loaded, or
  // when the file changed and nothing is waiting to be written. Answers false for a damaged file.
  bool sync();
  // Writes the file when something changed (temporary file, then rename).
  bool flush();

  RegKey& root(Hive hive) { return hive == Hive::Machine ? m_machine : m_user; }
  void changed() {
    m_dirty = true;
    ++m_changes;
  }
  // Counts every change, loads included.
  uint64_t changes() const { return m_changes; }
  bool dirty() const { return m_dirty; }
  // Changes whenever another file is loaded: handles of an earlier file are no longer valid.
  uint64_t generation() const { return m_generation; }

private:
  bool load();
  bool save();

  std::string m_file;
  bool m_loaded = false;
  bool m_dirty = false;
  bool m_corrupt = false;
  uint64_t m_generation = 0;
  uint64_t m_changes = 0;
  struct Stamp {
    bool exists = false;
    int64_t mtime = 0, size = 0, inode = 0;
    bool operator==(const Stamp&) const = default;
  } m_stamp;
  Stamp currentStamp() const;
  RegKey m_machine, m_user;
};

uint64_t nowAsFileTime();

}  // namespace qenwin::detail
