#pragma once

#include <atomic>
#include <mutex>
#include <type_traits>
#include <utility>

namespace qenwin {

// A library's process-wide object: made on first use and never destroyed by a static
// destructor, because code of other libraries may still call in while the process ends.
// It is freed after every static destructor of its library, at unload and at exit alike:
// the file defining the holder registers the release from a constructor that runs before
// any static object of the library is made, so it is the library's last exit handler:
//
//     qenwin::LibraryLifetime<State> state;
//     [[gnu::constructor(101)]] void releaseStateLast() { std::atexit([] { state.release(); }); }
//
// (`atexit` in a shared library runs when that library is unloaded.) Define the holder at
// namespace scope: it is constant-initialised and trivially destructible.
template <class T>
class LibraryLifetime {
public:
    constexpr LibraryLifetime() noexcept = default;
    LibraryLifetime(const LibraryLifetime&) = delete;
    LibraryLifetime& operator=(const LibraryLifetime&) = delete;

    T& get()
    {
        return get([] { return new T; });
    }

    // `make` answers a new T; it runs once, on the first call of either form.
    template <class Make>
    T& get(Make&& make)
    {
        std::call_once(m_once, [&] { m_object.store(std::forward<Make>(make)(), std::memory_order_release); });
        return *m_object.load(std::memory_order_acquire);
    }

    // Only for the library's unload function: nothing may call `get` afterwards.
    void release() noexcept { delete m_object.exchange(nullptr, std::memory_order_acq_rel); }

private:
    std::once_flag m_once;
    std::atomic<T*> m_object{nullptr};
};

static_assert(std::is_trivially_destructible_v<LibraryLifetime<int>>);

}  // namespace qenwin
