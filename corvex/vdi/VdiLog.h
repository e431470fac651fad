#pragma once
// The VDI log: every message of the VDI block builders. A message is written, led by two
// blanks, to "VdiErrorLog.txt" in the folder of the common library's log (UTF-8, each "\r\n" as
// one line feed) while the switch "VDI_LOG_TO_FILE" is on; the file is emptied at the first
// message of the process. A section header set before precedes the next message, after a line
// of 88 '#'. With the switch off messages are dropped.
#include "corvex/framework/CorvexExport.h"
#include <mfc/CString.h>

CORVEX_API void writeVdiLogText(const CString& message);
CORVEX_API void setVdiLogHeaderText(const CString& header);
// The log file's path (Windows form).
CORVEX_API CString vdiLogFilePath();

template <class... A>
CORVEX_API void writeVdiLog(const wchar_t* format, const A&... args)
{
    CString text;
    text.Format(format, args...);
    writeVdiLogText(text);
}

template <class... A>
CORVEX_API void setVdiLogHeader(const wchar_t* format, const A&... args)
{
    CString text;
    text.Format(format, args...);
    setVdiLogHeaderText(text);
}
