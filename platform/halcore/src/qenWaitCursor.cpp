/*
 * Counts the living objects in one shared atomic, so nested cursors overlap.
 */
#include <halcore/qenWaitCursor.h>

#include <atomic>

namespace {

std::atomic<int> shown{0};

}  // namespace

qenWaitCursor::qenWaitCursor() noexcept
{
    ++shown;
}

qenWaitCursor::~qenWaitCursor()
{
    --shown;
}

bool qenWaitCursor::IsShown() noexcept
{
    return shown.load() > 0;
}
