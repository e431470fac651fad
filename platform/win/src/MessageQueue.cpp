/*
 * Gives each thread its own message queue and moves messages through it. A thread's queue comes
 * into being on the first call that reaches own(), and a registry lets other threads find it by
 * identifier. Posting appends at the back, peeking scans from the front, and a translated key
 * press is posted again as a character message. Dispatching does not touch the queues: it hands
 * the message to one handler shared by the whole process.
 */
#include <win/MessageQueue.h>

#include <win/UiService.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

struct Queue {
    std::mutex mutex;
    std::deque<MSG> messages;
};

// Every thread's queue by its identifier, while the thread lives.
struct Registry {
    std::mutex mutex;
    std::map<DWORD, std::shared_ptr<Queue>> queues;
};

Registry& registry()
{
    static auto* r = new Registry;  // never destroyed: threads may end after static objects
    return *r;
}

struct ThreadQueue {
    DWORD id;
    // Shared because PostThreadMessageW may still hold the queue while this thread ends and leaves
    // the registry.
    std::shared_ptr<Queue> queue = std::make_shared<Queue>();
    // Runs on the thread's first use of own(); until then the registry has no entry for the
    // thread.
    ThreadQueue()
    {
        static std::atomic<DWORD> next{1};
        id = next++;
        std::lock_guard lock(registry().mutex);
        registry().queues[id] = queue;
    }
    ~ThreadQueue()
    {
        std::lock_guard lock(registry().mutex);
        registry().queues.erase(id);
    }
};

ThreadQueue& own()
{
    thread_local ThreadQueue q;
    return q;
}

std::mutex& dispatcherMutex()
{
    static std::mutex m;
    return m;
}

qenwin::MessageDispatcher& dispatcher()
{
    static qenwin::MessageDispatcher d;
    return d;
}

DWORD tickCount()
{
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// With both filter bounds at 0 every message number passes; otherwise the range includes both
// ends, so 5 to 7 takes 5, 6 and 7. The handle value -1 picks only messages without a window, and
// null picks any.
bool matches(const MSG& m, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if ((filterMin != 0 || filterMax != 0) && (m.message < filterMin || m.message > filterMax))
        return false;
    if (hwnd == reinterpret_cast<HWND>(-1))
        return m.hwnd == nullptr;
    return hwnd == nullptr || m.hwnd == hwnd;
}

// The character of a key press without shift state; 0 for keys that give none.
WPARAM characterOf(WPARAM key)
{
    if ((key >= '0' && key <= '9') || key == VK_SPACE || key == VK_RETURN || key == VK_BACK || key == VK_TAB ||
        key == VK_ESCAPE)
        return key;
    if (key >= 'A' && key <= 'Z')
        return key - 'A' + 'a';
    return 0;
}

void post(Queue& q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(q.mutex);
    q.messages.push_back(MSG{hwnd, message, wParam, lParam, tickCount()});
}

}  // namespace

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    post(*own().queue, hwnd, message, wParam, lParam);
    return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<Queue> q;
    {
        std::lock_guard lock(registry().mutex);
        const auto it = registry().queues.find(threadId);
        if (it == registry().queues.end())
            return FALSE;
        // Keeps the queue alive after the registry lock is released, so the two locks are never
        // held together.
        q = it->second;
    }
    post(*q, nullptr, message, wParam, lParam);
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    return own().id;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    Queue& q = *own().queue;
    std::lock_guard lock(q.mutex);
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
        if (!matches(*it, hwnd, filterMin, filterMax))
            continue;
        if (msg != nullptr)
            *msg = *it;
        // Erasing invalidates the iterator, so the loop must be left right after it.
        if ((removeFlags & PM_REMOVE) != 0)
            q.messages.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const WPARAM ch = characterOf(msg->wParam);
    if (ch == 0)
        return FALSE;
    // The character joins the back of the calling thread's queue, behind messages already waiting
    // there.
    PostMessageW(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (msg == nullptr)
        return 0;
    // Copied under the lock and called outside it, since the handler may itself call
    // setMessageDispatcher, which takes the same mutex.
    qenwin::MessageDispatcher d;
    {
        std::lock_guard lock(dispatcherMutex());
        d = dispatcher();
    }
    return d ? d(*msg) : 0;
}

namespace qenwin {

MessageDispatcher setMessageDispatcher(MessageDispatcher d)
{
    std::lock_guard lock(dispatcherMutex());
    return std::exchange(dispatcher(), std::move(d));
}

int pendingMessageCount()
{
    Queue& q = *own().queue;
    std::lock_guard lock(q.mutex);
    return static_cast<int>(q.messages.size());
}

}  // namespace qenwin
