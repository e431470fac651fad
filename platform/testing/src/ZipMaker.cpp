/*
 * Runs the script as a child process without a shell, so items arrive unchanged, and waits for its
 * exit code.
 */
#include "qentest/ZipMaker.h"
#include <qentest/RunPath.h>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace qentest {

bool makeZip(const std::filesystem::path& archive, const std::vector<std::string>& items)
{
  std::vector<std::string> args{"/usr/bin/python3", QEN_MAKE_ZIP_SCRIPT, archive.string()};
  args.insert(args.end(), items.begin(), items.end());
  std::vector<char*> argv;
  // These pointers refer into args, which must not change before the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qentest
