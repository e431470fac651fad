/*
 * Counts live wait-cursor objects in a shared atomic, so nested ones add up.
 */
#include <mfc/CWaitCursor.h>

#include <atomic>

namespace {

std::atomic<int> shown{0};

}  // namespace

CWaitCursor::CWaitCursor() noexcept { ++shown; }

CWaitCursor::~CWaitCursor() { --shown; }

bool CWaitCursor::IsShown() noexcept { return shown.load() > 0; }
