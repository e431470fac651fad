/*
 * A timed mutex wrapped as a critical section, and a scoped lock that releases it on destruction.
 */
#include <mfc/CCriticalSection.h>

#include <chrono>

BOOL CCriticalSection::Lock(DWORD timeout)
{
    // This value means wait without limit; any other is a timeout in milliseconds.
    if (timeout == 0xFFFFFFFF) {
        m_mutex.lock();
        return TRUE;
    }
    return m_mutex.try_lock_for(std::chrono::milliseconds(timeout)) ? TRUE : FALSE;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object)
{
    if (initialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout)
{
    if (!m_object)
        return FALSE;
    // A second Lock on the same object doesn't lock again, so one Unlock is enough.
    if (!m_locked)
        m_locked = m_object->Lock(timeout);
    return m_locked;
}

BOOL CSingleLock::Unlock()
{
    if (m_object && m_locked) {
        m_object->Unlock();
        m_locked = FALSE;
    }
    return TRUE;
}
