/*
 * Keeps recent log entries in memory and appends them to a text file. Write stores the entry
 * first, opens the file if no attempt was made yet, and then writes and flushes one line. The
 * entries, file handle, folder, name and start flags are shared state guarded by m_mutex. A new
 * folder or name takes effect only when the file is next opened.
 */
#include <halcore/CLogger.h>

#include <halcore/CDirPath.h>

#include "detail/Text.h"

#include <win/FileApi.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

using halcore::detail::view;

namespace {

constexpr std::size_t kMaxEntries = 10000;

CString tempFolder()
{
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetTempPathW(static_cast<DWORD>(std::size(buffer)), buffer);
    // GetTempPathW returns 0 on failure and the needed size when the buffer is too small; both
    // cases fall back to /tmp/.
    return n > 0 && n < std::size(buffer) ? CString(buffer, static_cast<int>(n)) : CString(L"/tmp/");
}

std::string timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part below one second, since strftime has no field for it. It is padded
    // to three digits below, so 7 ms is written as .007.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    char out[40];
    std::snprintf(out, sizeof out, "%s.%03d", buffer, static_cast<int>(ms));
    return out;
}

// Keeps an entry on one line.
std::wstring oneLine(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

CLogger* CLogger::GetInstance()
{
    // Never destroyed: entries may still come from other objects' destructors at exit.
    static CLogger* logger = new CLogger;
    return logger;
}

// Does not run for the object from GetInstance. Its lines are not lost, because Write flushes each
// one.
CLogger::~CLogger()
{
    if (m_file)
        std::fclose(m_file);
}

// An open file goes on receiving entries until Start or Stop is called.
void CLogger::SetLogDir(const CString& dir)
{
    std::lock_guard lock(m_mutex);
    m_dir = dir;
}

void CLogger::SetLogName(const CString& name)
{
    std::lock_guard lock(m_mutex);
    m_name = name;
}

CString CLogger::GetLogFilePath() const
{
    std::lock_guard lock(m_mutex);
    return CDirPath(m_dir.IsEmpty() ? tempFolder() : m_dir).AppendFile(m_name).GetPath();
}

// The caller must hold m_mutex. Reopens the file if one is open, so a changed folder or name is
// picked up.
bool CLogger::startLocked()
{
    // Set before the outcome is known, so that after a failure Write does not try to open the file
    // again for each entry.
    m_startTried = true;
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    const CString path = CDirPath(m_dir.IsEmpty() ? tempFolder() : m_dir).AppendFile(m_name).GetPath();
    const std::filesystem::path native = halcore::detail::nativePath(view(path));
    std::error_code ec;
    // A failure here is not checked, because fopen then fails too and decides the result.
    if (native.has_parent_path())
        std::filesystem::create_directories(native.parent_path(), ec);
    // Appends to an existing log; the e flag closes the handle in programs started by exec.
    m_file = std::fopen(native.c_str(), "ae");
    m_started = m_file != nullptr;
    return m_started;
}

bool CLogger::Start()
{
    std::lock_guard lock(m_mutex);
    return startLocked();
}

bool CLogger::IsStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

void CLogger::Stop()
{
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_started = false;
    // Lets the next Write open the file again, so Stop closes the log but does not silence it.
    m_startTried = false;
}

void CLogger::Write(const CString& level, const CString& position, const CString& message)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_back(Entry{level, position, message});
    // Drops the oldest entry from memory once the limit is passed; the file is not affected.
    if (m_entries.size() > kMaxEntries)
        m_entries.pop_front();
    if (!m_file && !m_startTried)
        startLocked();
    if (!m_file)
        return;
    // Gives lines such as "[ERROR] CNode.cpp(12): text", with the time put in front below.
    std::wstring line = L"[" + oneLine(view(level)) + L"] ";
    if (!position.IsEmpty())
        line += oneLine(view(position)) + L": ";
    line += oneLine(view(message));
    const std::string bytes = timestamp() + " " + halcore::detail::toUtf8(line) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    // Flushed per entry so that the last lines survive if the process ends abruptly.
    std::fflush(m_file);
}

// Reduces the source path to its file name and leaves locking to the other overload. A null file
// gives an empty position.
void CLogger::Write(const CString& level, const char* file, int line, const CString& message)
{
    CString position;
    if (file) {
        const std::filesystem::path p(file);
        position = CString(halcore::detail::fromUtf8(p.filename().string() + "(" + std::to_string(line) + ")"));
    }
    Write(level, position, message);
}

// Deletes log files older than maxAgeDays and returns how many were removed. A negative age
// removes them whatever their age.
int CLogger::PurgeLogFiles(int maxAgeDays)
{
    namespace fs = std::filesystem;
    std::lock_guard lock(m_mutex);
    const CString dir = m_dir.IsEmpty() ? tempFolder() : m_dir;
    const fs::path folder = halcore::detail::nativePath(view(CDirPath(dir).GetPath()));
    const std::string name = halcore::detail::toUtf8(view(m_name));
    const fs::path open = halcore::detail::nativePath(view(CDirPath(dir).AppendFile(m_name).GetPath()));
    std::error_code ec;
    // With an empty name the prefix test below would match every file starting with a dot or an
    // underscore.
    if (name.empty() || !fs::is_directory(folder, ec))
        return 0;
    const auto limit = fs::file_time_type::clock::now() - std::chrono::hours(24) * maxAgeDays;
    int deleted = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        // For the name "app.log" this accepts "app.log", "app.log.1" and "app.log_old", but not
        // "app.logs".
        const bool ours = file == name || (file.size() > name.size() && file.compare(0, name.size(), name) == 0 &&
                                           (file[name.size()] == '.' || file[name.size()] == '_'));
        if (!ours || !entry.is_regular_file(ec))
            continue;
        // The file being written to is kept whatever its age.
        if (m_file && entry.path() == open)
            continue;
        if (maxAgeDays >= 0 && entry.last_write_time(ec) >= limit)
            continue;
        if (fs::remove(entry.path(), ec))
            ++deleted;
    }
    return deleted;
}

std::vector<CLogger::Entry> CLogger::GetEntries() const
{
    // Returns a copy, so the caller can go through it without holding the lock.
    std::lock_guard lock(m_mutex);
    return {m_entries.begin(), m_entries.end()};
}

void CLogger::ClearEntries()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}
