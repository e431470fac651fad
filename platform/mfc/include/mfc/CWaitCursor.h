#pragma once
// Shows the wait cursor for its lifetime. Without a screen there is no cursor: the objects are
// only counted, so that callers and tests can tell whether one is shown.
#include <mfc/MfcExport.h>

class MFC_API CWaitCursor {
public:
    CWaitCursor() noexcept;
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Whether a wait cursor is shown (some object exists).
    static bool IsShown() noexcept;
};
