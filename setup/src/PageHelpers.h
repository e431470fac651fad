#pragma once
// Small helpers of the wizard pages: folder texts and the system's error texts.
#include <mfc/CString.h>
#include <win/WinTypes.h>

// The folder normalised, without a trailing '\' (a drive root keeps it: "C:\").
CString TrimmedFolder(const CString& folder);
// Whether a folder text holds a character no Windows path may hold ('"', '<', '>', '|', '?',
// '*', a control character, or ':' anywhere but after a leading drive letter).
bool HasForbiddenPathCharacter(const CString& folder);
// The system's message text of an error code, without the closing line break.
CString SystemErrorText(DWORD error);
