/*
 * Copies registry keys with all their values and sub-keys into memory and puts them back on
 * demand. StoreKey adds a finished snapshot to a list; Rollback walks that list backwards, takes a
 * second snapshot of the present state and lets RestoreKey write only the differences. RecreateKey
 * is used for keys that are gone, and as the fallback when a restore fails. StoreKey has to run
 * before the key is changed, because the snapshot is the only record of the old state. Commit
 * drops the snapshots without touching the registry.
 */
#include "RegRollbackMngr.h"

#include <halcore/RegistryUtils.h>

#include <algorithm>
#include <cstring>

namespace {

// A key opened in the native view, closed on every path out.
class Key {
public:
    // With create set, RegCreateKeyExW opens a key that already exists and also makes absent
    // parents, so it works on a partly restored key and on a path of several levels.
    Key(HKEY parent, const CString& name, bool create = false)
    {
        m_ok = (create ? RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &m_key, nullptr)
                       : RegOpenKeyExW(parent, name, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &m_key)) == ERROR_SUCCESS;
    }
    ~Key()
    {
        if (m_ok)
            RegCloseKey(m_key);
    }
    // Not copyable, since two copies would close the same handle twice.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    explicit operator bool() const noexcept { return m_ok; }
    HKEY get() const noexcept { return m_key; }

private:
    HKEY m_key = nullptr;
    bool m_ok = false;
};

const tRegKey* findSubKey(const tRegKey& key, const CString& name)
{
    for (const tRegKey& k : key.subKeys)
        if (k.name == name)
            return &k;
    return nullptr;
}

// The type is part of the match, so a value whose type has changed counts as absent on both sides
// and RestoreKey deletes and rewrites it.
const tRegValue* findValue(const tRegKey& key, const CString& name, DWORD type)
{
    for (const tRegValue& v : key.values)
        if (v.name == name && v.type == type)
            return &v;
    return nullptr;
}

bool writeValue(HKEY key, const tRegValue& v)
{
    return RegSetValueExW(key, v.name, 0, v.type, v.data.empty() ? nullptr : v.data.data(), v.size) == ERROR_SUCCESS;
}

}  // namespace

// Recursive, filling out in place. After a failure out may be half filled, so callers must not use
// it when the answer is 0.
int CRegRollbackMngr::TakeKeySnapshot(HKEY parent, const CString& name, tRegKey& out)
{
    Key key(parent, name);
    if (!key)
        return 0;
    out.name = name;
    DWORD values = 0, longestName = 0, longestData = 0;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &longestName,
                         &longestData, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    out.values.assign(values, tRegValue{});
    // The reported length leaves out the terminator, hence one more character.
    std::vector<wchar_t> valueName(longestName + 1);
    // At least one byte, so that data() points to real storage even when no value has data.
    std::vector<BYTE> data(std::max<DWORD>(longestData, 1));
    for (DWORD i = 0; i < values; ++i) {
        // RegEnumValueW overwrites the sizes with the actual ones, so they are reset for each
        // value. A value that has grown since the query does not fit and ends the snapshot.
        DWORD nameLength = longestName + 1, type = 0, size = longestData;
        if (RegEnumValueW(key.get(), i, valueName.data(), &nameLength, nullptr, &type, data.data(), &size) !=
            ERROR_SUCCESS)
            return 0;
        tRegValue& v = out.values[i];
        v.name = CString(valueName.data(), static_cast<int>(nameLength));
        v.type = type;
        v.size = size;
        v.data.assign(data.begin(), data.begin() + size);
    }
    DWORD subKeys = 0, longestKey = 0;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subKeys, &longestKey, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    out.subKeys.assign(subKeys, tRegKey{});
    std::vector<wchar_t> keyName(longestKey + 1);
    for (DWORD i = 0; i < subKeys; ++i) {
        DWORD length = longestKey + 1;
        if (RegEnumKeyExW(key.get(), i, keyName.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return 0;
        if (!TakeKeySnapshot(key.get(), CString(keyName.data(), static_cast<int>(length)), out.subKeys[i]))
            return 0;
    }
    return 1;
}

// Brings the key from current to stored and stops at the first failure, leaving the steps already
// done in place. Sub-keys come first, then the key's own values.
int CRegRollbackMngr::RestoreKey(HKEY parent, const tRegKey& current, const tRegKey& stored)
{
    // Deleting must come before writing. Registry names ignore letter case but the comparison here
    // does not: "Setup" renamed to "SETUP" is deleted here and re-created below, whereas the other
    // order would delete the restored key.
    for (const tRegKey& sub : current.subKeys) {
        if (findSubKey(stored, sub.name))
            continue;
        Key key(parent, stored.name);
        if (!key || !RegistryUtils::DeleteKey(key.get(), sub.name))
            return 0;
    }
    for (const tRegKey& sub : stored.subKeys) {
        Key key(parent, stored.name);
        if (!key)
            return 0;
        const tRegKey* now = findSubKey(current, sub.name);
        if (!(now ? RestoreKey(key.get(), *now, sub) : RecreateKey(key.get(), sub)))
            return 0;
    }
    Key key(parent, stored.name);
    if (!key)
        return 0;
    // Same order for values: one changed from a string to a number is deleted here and written
    // back below with its old type.
    for (const tRegValue& v : current.values)
        if (!findValue(stored, v.name, v.type) && RegDeleteValueW(key.get(), v.name) != ERROR_SUCCESS)
            return 0;
    for (const tRegValue& v : stored.values) {
        const tRegValue* now = findValue(current, v.name, v.type);
        if (now && now->size == v.size && now->data == v.data)
            continue;
        if (!writeValue(key.get(), v))
            return 0;
    }
    return 1;
}

// Writes the whole stored tree and deletes nothing, so values and keys added since the snapshot
// remain.
int CRegRollbackMngr::RecreateKey(HKEY parent, const tRegKey& stored)
{
    Key key(parent, stored.name, true);
    if (!key)
        return 0;
    for (const tRegValue& v : stored.values)
        if (!writeValue(key.get(), v))
            return 0;
    for (const tRegKey& sub : stored.subKeys)
        if (!RecreateKey(key.get(), sub))
            return 0;
    return 1;
}

int CRegRollbackMngr::StoreKey(HKEY root, const CString& path)
{
    if (!RegistryUtils::KeyExists(root, path))
        return 0;
    for (const tRegistryRollbackInfo& entry : m_list)
        if (entry.root == root && entry.path == path)
            return 0;
    // Kept apart from the list until complete; a failed snapshot is freed on return.
    auto snapshot = std::make_unique<tRegKey>();
    if (!TakeKeySnapshot(root, path, *snapshot))
        return 0;
    m_list.push_back(tRegistryRollbackInfo{root, path, std::move(snapshot)});
    return 1;
}

void CRegRollbackMngr::Rollback()
{
    // Newest first, so where a key and one of its parents are both stored, the older snapshot is
    // applied last and has the final word.
    while (!m_list.empty()) {
        const tRegistryRollbackInfo& entry = m_list.back();
        tRegKey current;
        const bool taken = TakeKeySnapshot(entry.root, entry.path, current) != 0;
        // A deleted key cannot be read, so taken is false and RestoreKey is skipped. A failure of
        // RecreateKey does not stop the remaining entries.
        if (!taken || !RestoreKey(entry.root, current, *entry.snapshot))
            RecreateKey(entry.root, *entry.snapshot);
        m_list.pop_back();
    }
}

void CRegRollbackMngr::Commit()
{
    while (!m_list.empty())
        m_list.pop_back();
}
