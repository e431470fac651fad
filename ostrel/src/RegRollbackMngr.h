#pragma once
// Registry snapshots: the state of a key with everything below it, remembered before a setup
// changes it, and put back by a rollback (added values and keys deleted, changed and deleted ones
// written back, deleted keys re-created) or forgotten by a commit. Names and paths compare
// exactly (letter case counts); the first snapshot of a root and path stays.
#include <mfc/CString.h>
#include <win/Registry.h>

#include <memory>
#include <vector>

struct tRegValue {
    CString name;
    DWORD type = 0;
    DWORD size = 0;
    std::vector<BYTE> data;
};

struct tRegKey {
    CString name;  // the stored path for a top-level snapshot, else the key's own name
    std::vector<tRegKey> subKeys;
    std::vector<tRegValue> values;
};

struct tRegistryRollbackInfo {
    HKEY root = nullptr;
    CString path;
    std::unique_ptr<tRegKey> snapshot;
};

class CRegRollbackMngr {
public:
    // 1 when a new snapshot was taken; 0 for a missing key, a key already stored or a snapshot
    // that failed part way (nothing is kept then).
    int StoreKey(HKEY root, const CString& path);
    // From the last stored key to the first; the list is empty afterwards.
    void Rollback();
    void Commit();
    int GetCount() const noexcept { return static_cast<int>(m_list.size()); }

    static int TakeKeySnapshot(HKEY parent, const CString& name, tRegKey& out);
    static int RestoreKey(HKEY parent, const tRegKey& current, const tRegKey& stored);
    static int RecreateKey(HKEY parent, const tRegKey& stored);

private:
    std::vector<tRegistryRollbackInfo> m_list;
};
