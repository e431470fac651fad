/*
 * Starts native processes and presents them through Windows-style handles. A handle is a pointer
 * to a small object listed in a registry, and the process and thread handles of one child share a
 * single state. Nothing watches a child while its handles are open: its end is noticed when a call
 * on a handle polls waitpid. The registry mutex guards the set of live handles, while waitMutex
 * guards the polling and the changes to a process's state. The file also splits command lines,
 * both for starting processes and for callers of CommandLineToArgvW.
 */
#include <win/Module.h>
#include <win/Path.h>
#include <win/Process.h>

#include "ErrnoMap.h"
#include "FileHandles.h"
#include "Utf8.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace {

using qenwin::detail::InvalidBytes;

// The pid is set before the first handle is given out and does not change afterwards, so it is
// read without a lock. The other fields are read and written under waitMutex.
struct ProcessState {
  pid_t pid = 0;
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
  bool terminated = false;
  DWORD terminateCode = 0;
};

// A process or thread handle; both refer to the same process.
struct HandleObject {
  std::shared_ptr<ProcessState> process;
};

struct HandleRegistry {
  std::mutex mutex;
  // Looking a pointer up here does not follow it, so a handle that is not listed is turned down
  // before its object is read.
  std::set<HandleObject*> live;
};

HandleRegistry& registry() {
  static auto* r = new HandleRegistry;  // lives until the very end of the process
  return *r;
}

HANDLE currentProcessPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

// The returned pointer keeps the state alive even if another thread closes the handle during the
// call. An unknown handle gives null.
std::shared_ptr<ProcessState> processOf(HANDLE handle) {
  HandleRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  auto* object = static_cast<HandleObject*>(handle);
  return r.live.count(object) ? object->process : nullptr;
}

void noteStatus(ProcessState& p, int status) {
  p.ended = true;
  // A code requested through TerminateProcess goes before the signal that carried it out: after a
  // request with code 7 the result is 7, while a child killed by signal 9 from elsewhere gives 128
  // + 9 = 137.
  if (p.terminated)
    p.exitCode = p.terminateCode;
  else if (WIFEXITED(status))
    p.exitCode = static_cast<DWORD>(WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    p.exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
  else
    p.exitCode = 1;
}

// Reaps the process when it has ended; answers whether it has. Callers hold the registry lock.
bool pollEnded(ProcessState& p, bool block) {
  // Once reaped, the pid may be given to another process, so it must not be waited for again.
  if (p.ended) return true;
  int status = 0;
  pid_t r;
  do {
    // Without blocking, 0 means that the child is still running. A call interrupted by a signal is
    // simply repeated.
    r = ::waitpid(p.pid, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == p.pid) {
    noteStatus(p, status);
    return true;
  }
  if (r < 0) {  // no longer our child: count it as ended
    p.ended = true;
    if (p.exitCode == STILL_ACTIVE) p.exitCode = 1;
    return true;
  }
  return false;
}

// Held around each call of pollEnded, so that two threads do not reap the same child and then
// disagree about its status.
std::mutex& waitMutex() {
  static auto* m = new std::mutex;
  return *m;
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  // Folders can carry execute permission too, so the test for a regular file is needed.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The native path of the program, or empty (last error set).
std::string resolveProgram(const std::wstring& program) {
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::string();
  }
  // Any slash makes the name a path, taken through toNativePath; a bare name is looked for in the
  // folders of PATH, with its case and extension as given.
  if (program.find_first_of(L"\\/") != std::wstring::npos) {
    const std::string native = qenwin::toNativePath(program);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return std::string();
    }
    if (!isExecutableFile(native)) {
      SetLastError(ERROR_BAD_EXE_FORMAT);
      return std::string();
    }
    return native;
  }
  const std::string name = qenwin::detail::wideToUtf8(program, InvalidBytes::Escape);
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The comparison includes the end so that a last empty entry is still visited; the step past the
  // final entry then ends the loop.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {  // an empty entry would mean the current folder
      const std::string candidate = folder + "/" + name;
      if (isExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return std::string();
}

// The object belongs to whoever receives the handle and is deleted by CloseHandle.
HANDLE newHandle(const std::shared_ptr<ProcessState>& process) {
  auto* object = new HandleObject{process};
  HandleRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  r.live.insert(object);
  return object;
}

}  // namespace

namespace qenwin {

// Always returns at least one entry, the program name, which is empty for an empty line;
// CreateProcessW relies on this when it takes the first one.
std::vector<std::wstring> splitCommandLine(std::wstring_view line) {
  std::vector<std::wstring> args;
  size_t i = 0;
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  // The program name: no backslash rules.
  std::wstring first;
  // A quoted name runs to the next quote, blanks included: "C:\a b\x.exe" -v gives C:\a b\x.exe
  // and then -v.
  if (i < line.size() && line[i] == L'"') {
    ++i;
    while (i < line.size() && line[i] != L'"') first.push_back(line[i++]);
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && !blank(line[i])) first.push_back(line[i++]);
  }
  args.push_back(first);
  while (true) {
    while (i < line.size() && blank(line[i])) ++i;
    if (i >= line.size()) break;
    std::wstring arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !blank(line[i]))) {
      if (line[i] == L'\\') {
        size_t n = 0;
        while (i < line.size() && line[i] == L'\\') ++n, ++i;
        // Backslashes are special only in front of a quote, where each pair gives one. Three and a
        // quote give one backslash and a literal quote; two and a quote give one backslash, and
        // the quote is left for the next turn to open or close quoting. In C:\dir\file they all
        // stay.
        if (i < line.size() && line[i] == L'"') {
          arg.append(n / 2, L'\\');
          if (n % 2) {
            arg.push_back(L'"');
            ++i;
          }
        } else {
          arg.append(n, L'\\');
        }
      } else if (line[i] == L'"') {
        // Inside quotes a doubled quote stands for one and quoting goes on, so "a""b" gives a"b.
        // Outside, the two open and close quoting, which is how "" yields an empty argument.
        if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
          arg.push_back(L'"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.push_back(line[i++]);
      }
    }
    args.push_back(arg);
  }
  return args;
}

// Returns a process handle that the caller has to close, or null with the last error set. An empty
// working folder or output file leaves the child with this process's own.
HANDLE spawnProcess(const std::wstring& program, const std::vector<std::wstring>& arguments,
                    const std::wstring& workingFolder, const std::wstring& outputFile) {
  const std::string native = resolveProgram(program);
  if (native.empty()) return nullptr;
  std::string folder;
  if (!workingFolder.empty()) {
    folder = toNativePath(workingFolder);
    struct stat st {};
    // Checked before the start so that a bad folder gets an error of its own.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY_INVALID);
      return nullptr;
    }
  }
  std::vector<std::string> texts;
  texts.reserve(arguments.size() + 1);
  for (const std::wstring& a : arguments) texts.push_back(detail::wideToUtf8(a, detail::InvalidBytes::Escape));
  // The child expects at least its own name as first argument.
  if (texts.empty()) texts.push_back(native);
  std::vector<char*> argv;
  // The table points into the strings of `texts`, which must stay unchanged until the process has
  // been started.
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions are carried out in the child, in the order added, so this process keeps its own
  // current folder and output.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const std::string output = outputFile.empty() ? std::string() : toNativePath(outputFile);
  // Descriptor 1 is standard output; standard error is not redirected. An existing file is emptied
  // first.
  if (!output.empty())
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, native.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (rc != 0) {
    SetLastError(detail::winErrorFromErrno(rc));
    return nullptr;
  }
  auto state = std::make_shared<ProcessState>();
  state->pid = pid;
  return newHandle(state);
}

}  // namespace qenwin

// The application name, if given, picks the program, while the command line supplies all
// arguments, the first included: "bin\tool" with the line "tool -v" runs bin\tool with the
// arguments "tool" and "-v". The security, inheritance, flag, environment and start-up parameters
// are not used; the child gets this process's environment.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*, BOOL,
                    DWORD, LPVOID, LPCWSTR currentDirectory, LPSTARTUPINFOW, LPPROCESS_INFORMATION info) {
  const bool haveApp = applicationName && *applicationName;
  const bool haveLine = commandLine && *commandLine;
  if (!haveApp && !haveLine) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::wstring> args;
  if (haveLine) args = qenwin::splitCommandLine(commandLine);
  else args.push_back(applicationName);
  const std::wstring program = haveApp ? std::wstring(applicationName) : args.front();
  HANDLE process = qenwin::spawnProcess(program, args, currentDirectory ? currentDirectory : L"");
  if (!process) return FALSE;
  const std::shared_ptr<ProcessState> state = processOf(process);
  if (info) {
    info->hProcess = process;
    // A second handle to the same state, so the caller has to close both. The thread identifier is
    // simply the pid again.
    info->hThread = newHandle(state);
    info->dwProcessId = static_cast<DWORD>(state->pid);
    info->dwThreadId = static_cast<DWORD>(state->pid);
  } else {
    CloseHandle(process);
  }
  return TRUE;
}

// Polls instead of blocking, so waitMutex is free between attempts and other threads can query or
// terminate the process. A time of 0 checks once and returns at once.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  const std::shared_ptr<ProcessState> p = processOf(handle);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(milliseconds);
  auto pause = std::chrono::milliseconds(1);
  while (true) {
    {
      std::lock_guard lock(waitMutex());
      if (pollEnded(*p, false)) return WAIT_OBJECT_0;
    }
    // The deadline is computed for INFINITE too, but it is not looked at then.
    if (milliseconds != INFINITE && clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(pause);
    // The pauses run 1, 2, 4, 8, 16 and then stay at 32 milliseconds, so the end of the process or
    // the time-out can be noticed about one pause late.
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  const std::shared_ptr<ProcessState> p = processOf(process);
  if (!p || !exitCode) {
    SetLastError(p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard lock(waitMutex());
  // Polls first, so a finished process is recognised even if nobody has waited for it. For a
  // running one the call succeeds with STILL_ACTIVE.
  pollEnded(*p, false);
  *exitCode = p->ended ? p->exitCode : STILL_ACTIVE;
  return TRUE;
}

// Returns as soon as the signal is sent. The end and the requested exit code show up at a later
// poll, so a caller who needs the process gone has to wait for it.
BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  const std::shared_ptr<ProcessState> p = processOf(process);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Held from the check to the kill: no other poll can reap the child in between, so the pid still
  // belongs to it.
  std::lock_guard lock(waitMutex());
  if (pollEnded(*p, false)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  p->terminated = true;
  p->terminateCode = exitCode;
  ::kill(p->pid, SIGKILL);
  return TRUE;
}

// The pid stays available after the process has ended, for as long as a handle is open. An unknown
// handle gives 0 and leaves the last error alone.
DWORD GetProcessId(HANDLE process) {
  const std::shared_ptr<ProcessState> p = processOf(process);
  return p ? static_cast<DWORD>(p->pid) : 0;
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<ProcessState> process;
  {
    HandleRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    auto* object = static_cast<HandleObject*>(handle);
    // Membership in the set decides the kind of handle: whatever is not a process or thread handle
    // is passed on as a file handle.
    if (!r.live.erase(object)) return qenwin::detail::closeFileHandle(handle);
    // Moved out so that the state can be polled below, after the registry lock is released.
    process = std::move(object->process);
    delete object;
  }
  // The last handle of a running process: reap it when it ends, so no zombie stays behind.
  if (process.use_count() == 1) {
    std::lock_guard lock(waitMutex());
    if (!pollEnded(*process, false)) {
      const pid_t pid = process->pid;
      // The thread takes a copy of the pid only, because the state goes away when this call
      // returns.
      std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
    }
  }
  return TRUE;
}

HANDLE GetCurrentProcess() { return currentProcessPseudoHandle(); }

BOOL IsWow64Process(HANDLE, PBOOL wow64) {
  if (!wow64) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *wow64 = FALSE;
  return TRUE;
}

// An empty or null command line gives the path of the running program as the single argument. The
// result is one allocation, so a single LocalFree on the table releases the texts as well.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* argCount) {
  if (!argCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::wstring> args;
  if (!commandLine || !*commandLine) {
    wchar_t self[4096];
    const DWORD n = GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    args.emplace_back(self, n);
  } else {
    args = qenwin::splitCommandLine(commandLine);
  }
  // One block: the pointer table, then the texts.
  size_t chars = 0;
  for (const std::wstring& a : args) chars += a.size() + 1;
  // One extra slot holds the closing null. For "ab" and "c" with 8-byte pointers the table takes 3
  // * 8 = 24 bytes, and the texts follow with 3 + 2 = 5 characters. Putting the table first keeps
  // both parts correctly aligned.
  const size_t tableBytes = (args.size() + 1) * sizeof(LPWSTR);
  auto* block = static_cast<char*>(std::malloc(tableBytes + chars * sizeof(wchar_t)));
  if (!block) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* table = reinterpret_cast<LPWSTR*>(block);
  auto* text = reinterpret_cast<wchar_t*>(block + tableBytes);
  for (size_t k = 0; k < args.size(); ++k) {
    table[k] = text;
    // The extra character copies the terminator, for which the size above already allows.
    std::wmemcpy(text, args[k].c_str(), args[k].size() + 1);
    text += args[k].size() + 1;
  }
  table[args.size()] = nullptr;
  *argCount = static_cast<int>(args.size());
  return table;
}

// Matches the malloc in CommandLineToArgvW, so only memory from that allocator may be passed. Null
// is accepted and does nothing.
HANDLE LocalFree(HANDLE memory) {
  std::free(memory);
  return nullptr;
}
