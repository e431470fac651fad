/*
 * Manages the lifetime of one engine handle through construction, copy, move and reset. Every path
 * that gives up a handle passes it to the deleter, and a moved-from wrapper holds null, so its
 * destructor deletes nothing.
 */
#include "corvex/spaceboundary/RombexWrapper.h"

#include "corvex/spaceboundary/RombexLibrary.h"

#include <utility>

namespace RBX {

namespace {

RombexWrapper::Deleter destroyer()
{
    return [](Handle handle) { lib::rombex_destroy(handle); };
}

}  // namespace

RombexWrapper::RombexWrapper() : m_deleter(destroyer()) {}

RombexWrapper::RombexWrapper(Handle handle, Deleter deleter)
    : m_handle(handle), m_deleter(deleter ? std::move(deleter) : destroyer())
{
}

RombexWrapper RombexWrapper::create() { return RombexWrapper(lib::rombex_create()); }

RombexWrapper::RombexWrapper(const RombexWrapper& other) : m_handle(lib::rombex_create()), m_deleter(destroyer())
{
    if (other.m_handle != nullptr)
        lib::rombex_deep_copy(&m_handle, other.m_handle);
}

RombexWrapper::RombexWrapper(RombexWrapper&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_deleter(other.m_deleter)
{
}

RombexWrapper& RombexWrapper::operator=(const RombexWrapper& other)
{
    if (this == &other)
        return *this;
    if (other.m_handle != nullptr)
        lib::rombex_deep_copy(&m_handle, other.m_handle);
    else
        reset(lib::rombex_create());
    return *this;
}

RombexWrapper& RombexWrapper::operator=(RombexWrapper&& other) noexcept
{
    if (this == &other)
        return *this;
    Handle old = std::exchange(m_handle, std::exchange(other.m_handle, nullptr));
    // The old handle goes to the old deleter before the source's deleter replaces it; the other
    // order would delete it with a function meant for another handle.
    if (old != nullptr && m_deleter)
        m_deleter(old);
    m_deleter = other.m_deleter;
    return *this;
}

RombexWrapper::~RombexWrapper()
{
    if (m_handle != nullptr && m_deleter)
        m_deleter(m_handle);
}

void RombexWrapper::reset(Handle handle)
{
    Handle old = std::exchange(m_handle, handle);
    // Resetting to the handle already held must not delete it, or the wrapper would keep a dead
    // pointer.
    if (old != nullptr && old != handle && m_deleter)
        m_deleter(old);
}

}  // namespace RBX
