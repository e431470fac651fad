#pragma once
// A logger: GetInstance is the process-wide one; a component may keep a logger of its own with
// its own folder and name. Every entry goes to the logger's in-memory sink (the latest 10000
// entries, read by tests) and, once started, to its log file: one line per entry,
//   "2024-05-01 12:00:00.123 [WARNING] CNode.cpp(12): message"
// The level is any word ("ERROR", "WARNING", "INFO", "ASSERT", ...), written as given. The
// file is <log folder>\<log name>; by default the temporary folder and "Halcore.log". The first
// Write starts the logger when it was not started.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

class HALCORE_API CLogger {
public:
    struct Entry {
        CString level;
        CString position;
        CString message;
    };

    CLogger() = default;
    ~CLogger();
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    static CLogger* GetInstance();

    // Take effect at the next Start.
    void SetLogDir(const CString& dir);
    void SetLogName(const CString& name);
    // (Re)opens the log file for appending (folders are created); false when it cannot be
    // opened, entries then go to the sink only.
    bool Start();
    bool IsStarted() const;
    void Stop();
    // The log file's path (Windows form).
    CString GetLogFilePath() const;
    // Deletes this logger's old files in the log folder: the file of the log name and the
    // files named after it with a suffix (name.1, name_old.log, ...), when their last change is
    // more than maxAgeDays days ago; maxAgeDays below 0 deletes all of them. The open log file
    // is kept. Answers the number deleted.
    int PurgeLogFiles(int maxAgeDays);

    // position: where the entry comes from ("CNode.cpp(12)"), may be empty.
    void Write(const CString& level, const CString& position, const CString& message);
    void Write(const CString& level, const char* file, int line, const CString& message);
    // The message formatted printf-style (the one formatter of the class library).
    template <class A0, class... A>
    void Write(const CString& level, const char* file, int line, const wchar_t* format, const A0& arg0,
               const A&... args)
    {
        CString message;
        message.Format(format, arg0, args...);
        Write(level, file, line, message);
    }

    std::vector<Entry> GetEntries() const;
    void ClearEntries();

private:
    bool startLocked();

    mutable std::mutex m_mutex;
    CString m_dir;
    CString m_name = L"Halcore.log";
    std::FILE* m_file = nullptr;
    bool m_started = false;
    bool m_startTried = false;
    std::deque<Entry> m_entries;
};
