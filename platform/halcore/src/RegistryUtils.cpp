/*
 * Wraps registry access in calls that take a root and a subkey and open and close the key
 * themselves, so no handle outlives a call. Except for deleting a key, they work through one
 * scoped key holder. The writers create a missing key, while the readers fail on it. The readers
 * of single values check the stored type and change the caller's output only on success.
 */
#include <halcore/RegistryUtils.h>

#include <vector>

namespace {

// Opens root\subKey for the span of a scope.
class OpenKey {
public:
    // With create set, an existing key is opened and a missing one is made. Both ways ask for full
    // access, so one handle serves reading, writing and deleting.
    OpenKey(HKEY root, const CString& subKey, bool create = false)
    {
        m_ok = (create ? RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr)
                       : RegOpenKeyExW(root, subKey, 0, KEY_ALL_ACCESS, &m_key)) == ERROR_SUCCESS;
    }
    ~OpenKey()
    {
        if (m_ok)
            RegCloseKey(m_key);
    }
    // A copy would close the same handle a second time.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    explicit operator bool() const noexcept { return m_ok; }
    HKEY get() const noexcept { return m_key; }

private:
    // Valid only while m_ok is true.
    HKEY m_key = nullptr;
    bool m_ok = false;
};

// Lists subkeys or values, depending on keys. The output is emptied first, so after a failure it
// holds nothing or just the names read so far.
BOOL names(HKEY root, const CString& subKey, CStringArray& out, bool keys)
{
    out.RemoveAll();
    OpenKey key(root, subKey);
    if (!key)
        return FALSE;
    DWORD count = 0, longest = 0;
    const LONG info = keys ? RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr)
                           : RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                              &longest, nullptr, nullptr, nullptr);
    if (info != ERROR_SUCCESS)
        return FALSE;
    // The reported length leaves out the terminating zero, hence the extra element.
    std::vector<wchar_t> name(longest + 1);
    for (DWORD i = 0; i < count; ++i) {
        // This goes in as the buffer size and comes back as the name's length, so it must be set
        // anew for each name.
        DWORD length = longest + 1;
        const LONG r = keys ? RegEnumKeyExW(key.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr)
                            : RegEnumValueW(key.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (r != ERROR_SUCCESS)
            return FALSE;
        out.Add(CString(name.data(), static_cast<int>(length)));
    }
    return TRUE;
}

}  // namespace

BOOL RegistryUtils::KeyExists(HKEY root, const CString& subKey)
{
    return OpenKey(root, subKey) ? TRUE : FALSE;
}

BOOL RegistryUtils::CreateKey(HKEY root, const CString& subKey)
{
    // A key that already exists counts as success too.
    return OpenKey(root, subKey, true) ? TRUE : FALSE;
}

BOOL RegistryUtils::GetSubKeyNames(HKEY root, const CString& subKey, CStringArray& out)
{
    return names(root, subKey, out, true);
}

BOOL RegistryUtils::GetValueNames(HKEY root, const CString& subKey, CStringArray& out)
{
    return names(root, subKey, out, false);
}

BOOL RegistryUtils::ValueExists(HKEY root, const CString& subKey, const CString& name)
{
    OpenKey key(root, subKey);
    // Without any output buffers the query only tells whether the value exists.
    return key && RegQueryValueExW(key.get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

BOOL RegistryUtils::ReadString(HKEY root, const CString& subKey, const CString& name, CString& value)
{
    OpenKey key(root, subKey);
    DWORD type = 0, size = 0;
    // The first query fetches only the type and the size in bytes; the data follows once the
    // buffer is made.
    if (!key || RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return FALSE;
    // Registry strings may be stored without a terminating zero; the extra zeroed element supplies
    // one.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return FALSE;
    value = CString(text.data());  // up to the first zero
    return TRUE;
}

BOOL RegistryUtils::ReadMultiString(HKEY root, const CString& subKey, const CString& name, CStringArray& values)
{
    OpenKey key(root, subKey);
    DWORD type = 0, size = 0;
    if (!key || RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_MULTI_SZ)
        return FALSE;
    // Two spare zeros end both the last string and the list, even if the stored data lacks them.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 2, L'\0');
    if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return FALSE;
    values.RemoveAll();
    const size_t end = size / sizeof(wchar_t);
    // The list ends at the first empty string or at the end of the data. For "ab", "c" the strings
    // start at 0 and 3, and the zero at 5 stops the loop.
    for (size_t at = 0; at < end && text[at] != L'\0';) {
        const CString item(text.data() + at);
        values.Add(item);
        at += static_cast<size_t>(item.GetLength()) + 1;
    }
    return TRUE;
}

BOOL RegistryUtils::WriteMultiString(HKEY root, const CString& subKey, const CString& name, const CStringArray& values)
{
    std::vector<wchar_t> data;
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        if (values[i].IsEmpty())
            continue;  // an empty entry would end the list: the later ones are kept
        data.insert(data.end(), values[i].GetString(), values[i].GetString() + values[i].GetLength());
        data.push_back(L'\0');
    }
    // This last zero closes the list: "ab" and "c" take six characters in all. An empty array
    // stores this single zero and reads back as an empty list.
    data.push_back(L'\0');
    OpenKey key(root, subKey, true);
    return key && RegSetValueExW(key.get(), name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

BOOL RegistryUtils::ReadDword(HKEY root, const CString& subKey, const CString& name, DWORD& value)
{
    OpenKey key(root, subKey);
    DWORD type = 0, size = sizeof(DWORD), data = 0;
    // The buffer holds exactly one DWORD, so a longer value makes the query fail, and a shorter
    // one is refused by the size check.
    if (!key || RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(DWORD))
        return FALSE;
    value = data;
    return TRUE;
}

BOOL RegistryUtils::WriteString(HKEY root, const CString& subKey, const CString& name, const CString& value)
{
    OpenKey key(root, subKey, true);
    // The size is in bytes and includes the terminating zero: "abc" counts as four characters.
    return key && RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                                 static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

BOOL RegistryUtils::WriteDword(HKEY root, const CString& subKey, const CString& name, DWORD value)
{
    OpenKey key(root, subKey, true);
    return key && RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                 sizeof(DWORD)) == ERROR_SUCCESS;
}

BOOL RegistryUtils::DeleteValue(HKEY root, const CString& subKey, const CString& name)
{
    OpenKey key(root, subKey);
    return key && RegDeleteValueW(key.get(), name) == ERROR_SUCCESS;
}

BOOL RegistryUtils::DeleteKey(HKEY root, const CString& subKey)
{
    // An empty subkey is refused before the call, so that a slip cannot aim the deletion at the
    // root itself. Otherwise everything below the key goes as well.
    return !subKey.IsEmpty() && RegDeleteTreeW(root, subKey) == ERROR_SUCCESS;
}
