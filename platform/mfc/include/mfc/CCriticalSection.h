/*
 * Gives code one locking interface, CSyncObject, with a recursive timed mutex behind it and a
 * holder, CSingleLock, that works through a pointer to that interface.
 */
#pragma once
// Synchronisation objects: CCriticalSection (recursive, like its original) and CSingleLock.
#include <mfc/CObject.h>

#include <mutex>

class MFC_API CSyncObject : public CObject {
public:
    ~CSyncObject() override = default;
    virtual BOOL Lock(DWORD timeout = 0xFFFFFFFF) = 0;
    virtual BOOL Unlock() = 0;
};

class MFC_API CCriticalSection : public CSyncObject {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // Waits without limit. Lock() through a CSyncObject pointer does not reach this overload but
    // the virtual one, with the default timeout.
    BOOL Lock() { m_mutex.lock(); return TRUE; }
    BOOL Lock(DWORD timeout) override;
    // Each successful Lock needs its own Unlock, from the same thread.
    BOOL Unlock() override { m_mutex.unlock(); return TRUE; }

private:
    std::recursive_timed_mutex m_mutex;
};

// Holds a lock on a synchronisation object; releases it when destroyed.
class MFC_API CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD timeout = 0xFFFFFFFF);
    BOOL Unlock();
    BOOL IsLocked() const noexcept { return m_locked; }

private:
    CSyncObject* m_object;
    BOOL m_locked = FALSE;
};
