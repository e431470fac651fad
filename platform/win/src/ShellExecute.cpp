/*
 * Handles requests to open a file by checking verb, file and folder in that order, starting
 * programs and merely accepting other existing files. Each call to ShellExecuteW() adds one entry
 * to a log shared by the whole process, whatever the outcome, and shellRequests() and
 * clearShellRequests() read and empty it under the same mutex.
 */
#include <win/Path.h>
#include <win/Process.h>
#include <win/ShellApi.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cwctype>
#include <mutex>

namespace qenwin {

namespace {

struct RequestLog {
  std::mutex mutex;
  std::vector<ShellRequest> requests;
};

RequestLog& requestLog() {
  static auto* log = new RequestLog;  // lives until the very end of the process
  return *log;
}

std::wstring lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// A program is told from a document by its file name alone, never by its folders' names.
bool isProgram(const std::wstring& file, const std::string& native) {
  const size_t cut = file.find_last_of(L"\\/");
  const std::wstring name = lower(cut == std::wstring::npos ? file : file.substr(cut + 1));
  // The size test demands something before the ending, so a file named just ".exe" does not match.
  for (const wchar_t* ending : {L".exe", L".com", L".bat"})
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ending) == 0) return true;
  // A name without a dot counts as a program when the process may execute it.
  return name.find(L'.') == std::wstring::npos && ::access(native.c_str(), X_OK) == 0;
}

HINSTANCE result(INT_PTR value) { return reinterpret_cast<HINSTANCE>(value); }

}  // namespace

// Returns a copy, so the caller can read it without the lock.
std::vector<ShellRequest> shellRequests() {
  RequestLog& log = requestLog();
  std::lock_guard lock(log.mutex);
  return log.requests;
}

void clearShellRequests() {
  RequestLog& log = requestLog();
  std::lock_guard lock(log.mutex);
  log.requests.clear();
}

}  // namespace qenwin

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT showCommand) {
  using namespace qenwin;
  ShellRequest request{verb ? verb : L"", file ? file : L"", parameters ? parameters : L"",
                       directory ? directory : L"", showCommand, false};
  // Called once on each way out, after started has its final value, because the log stores a copy.
  const auto record = [&request] {
    RequestLog& log = requestLog();
    std::lock_guard lock(log.mutex);
    log.requests.push_back(request);
  };
  if (!request.verb.empty() && lower(request.verb) != L"open") {
    record();
    SetLastError(ERROR_NO_ASSOCIATION);
    return result(SE_ERR_NOASSOC);
  }
  const std::string native = request.file.empty() ? std::string() : toNativePath(request.file);
  struct stat st;
  if (native.empty() || ::stat(native.c_str(), &st) != 0) {
    record();
    SetLastError(ERROR_FILE_NOT_FOUND);
    return result(SE_ERR_FNF);
  }
  if (!request.directory.empty()) {
    struct stat dir;
    if (::stat(toNativePath(request.directory).c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) {
      record();
      SetLastError(ERROR_PATH_NOT_FOUND);
      return result(SE_ERR_PNF);
    }
  }
  if (S_ISREG(st.st_mode) && isProgram(request.file, native)) {
    // The parameters split as the arguments after a program name.
    std::vector<std::wstring> arguments = splitCommandLine(L"x " + request.parameters);
    // Replaces the placeholder "x", which kept the first parameter from being parsed as a program
    // name.
    arguments[0] = request.file;
    HANDLE process = spawnProcess(request.file, arguments, request.directory);
    if (!process) {
      record();
      return result(SE_ERR_ACCESSDENIED);
    }
    // Closes only the handle; the program keeps running and is not waited for.
    CloseHandle(process);
    request.started = true;
  }
  record();
  // ShellExecute signals success by a value above 32; documents get it too, with started left
  // false.
  return result(42);
}
