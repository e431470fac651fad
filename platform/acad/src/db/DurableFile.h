#pragma once
// A file written under a temporary name in its target's folder and put in the target's place
// whole: the target holds its old contents or the new ones at every moment, also when the
// process dies while writing. The bytes reach the disk (fsync) before the rename, the rename
// reaches it after. A file not committed is removed with its writer.
#include <cstddef>
#include <cstdint>
#include <string>

class DurableFile {
public:
  explicit DurableFile(std::string target);
  ~DurableFile();
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;

  // Creates the temporary file; false (with error()) when the folder refuses it.
  bool open();
  bool write(const void* data, std::size_t size);
  // Copies the file at path to the end, in blocks.
  bool append(const std::string& path);
  // Flushes, renames over the target and flushes the folder.
  bool commit();
  // The errno of the first failure.
  int error() const { return m_error; }
  const std::string& tempPath() const { return m_temp; }

private:
  bool fail(int error);

  std::string m_target;
  std::string m_temp;
  int m_fd = -1;
  int m_error = 0;
};

// Writes of durable files fail (ENOSPC) once the given number of bytes has been written by
// them in all, as on a disk that fills up; planted by AcDbFaultInjection::failFileWritesAfter.
void plantFileWriteLimit(std::uint64_t bytes);
