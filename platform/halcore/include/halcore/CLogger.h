#pragma once
// The process-wide logger. Every entry goes to an in-memory sink (the latest 10000 entries,
// read by tests) and, once started, to the log file: one line per entry,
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

    // position: where the entry comes from ("CNode.cpp(12)"), may be empty.
    void Write(const CString& level, const CString& position, const CString& message);
    void Write(const CString& level, const char* file, int line, const CString& message);

    std::vector<Entry> GetEntries() const;
    void ClearEntries();

private:
    CLogger() = default;
    ~CLogger();
    bool startLocked();

    mutable std::mutex m_mutex;
    CString m_dir;
    CString m_name = L"Halcore.log";
    std::FILE* m_file = nullptr;
    bool m_started = false;
    bool m_startTried = false;
    std::deque<Entry> m_entries;
};
