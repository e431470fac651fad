#pragma once
// Shows the wait cursor for its lifetime. Without a screen there is no cursor: the objects are
// only counted, so that callers and tests can tell whether one is shown.
#include <halcore/HalcoreExport.h>

class HALCORE_API qenWaitCursor {
public:
    qenWaitCursor() noexcept;
    ~qenWaitCursor();
    qenWaitCursor(const qenWaitCursor&) = delete;
    qenWaitCursor& operator=(const qenWaitCursor&) = delete;

    // Whether a wait cursor is shown (some object exists).
    static bool IsShown() noexcept;
};
