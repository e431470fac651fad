/*
 * Collects messages in writeVdiLogText, which prefixes them, puts a pending section header in
 * front once and appends the result to the log file. One LogState for the whole process carries
 * the header and both flags from call to call; setting a new header arms it again.
 */
#include "corvex/vdi/VdiLog.h"

#include <halcore/BetaCode.h>
#include <halcore/CLogger.h>
#include <mfc/StringConversion.h>
#include <win/Path.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

struct LogState {
    CString header;
    bool headerWritten = false;
    bool fileEmptied = false;
};

LogState& state()
{
    static LogState s;
    return s;
}

}  // namespace

CString vdiLogFilePath()
{
    CString path = CLogger::GetInstance()->GetLogFilePath();
    // Either kind of slash may end the folder. With neither the result is -1, and the bare file
    // name is used.
    const int sep = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return (sep < 0 ? CString() : path.Left(sep + 1)) + L"VdiErrorLog.txt";
}

void writeVdiLogText(const CString& message)
{
    LogState& s = state();
    CString text = L"  " + message;
    if (!s.header.IsEmpty() && !s.headerWritten) {
        text = CString(L'#', 88) + L"\r\n" + s.header + L"\r\n" + text;
        s.headerWritten = true;
    }
    if (BetaCode::Check(L"VDI_LOG_TO_FILE") == 0)
        return;
    const CString path = vdiLogFilePath();
    const std::string native = qenwin::toNativePath(std::wstring_view(path.GetString(), path.GetLength()));
    if (!s.fileEmptied) {
        // The flag is set before the file is opened, so truncation is tried once and later
        // messages append.
        s.fileEmptied = true;
        std::ofstream(native, std::ios::binary | std::ios::trunc);
    }
    text.Replace(L"\r\n", L"\n");
    std::ofstream out(native, std::ios::binary | std::ios::app);
    if (!out)
        return;
    const CW2A utf8(text.GetString(), CP_UTF8);
    const char* bytes = utf8;
    out.write(bytes, static_cast<std::streamsize>(std::strlen(bytes)));
}

void setVdiLogHeaderText(const CString& header)
{
    LogState& s = state();
    CString text = header;
    text.Trim(L"\r\n");
    s.header = text;
    s.headerWritten = false;
}
