#pragma once
// Registry access by root key and sub-key path: test, create, enumerate, read, write and delete
// keys and values. Every function opens the key for the span of the call and answers non-zero
// on success.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <mfc/CStringArray.h>
#include <win/Registry.h>

class HALCORE_API RegistryUtils {
public:
    static BOOL KeyExists(HKEY root, const CString& subKey);
    // Creates every missing key of the path.
    static BOOL CreateKey(HKEY root, const CString& subKey);
    // Names of the direct sub-keys, in the registry's order (names is emptied first).
    static BOOL GetSubKeyNames(HKEY root, const CString& subKey, CStringArray& names);
    static BOOL GetValueNames(HKEY root, const CString& subKey, CStringArray& names);
    static BOOL ValueExists(HKEY root, const CString& subKey, const CString& name);
    // REG_SZ or REG_EXPAND_SZ only.
    static BOOL ReadString(HKEY root, const CString& subKey, const CString& name, CString& value);
    // REG_MULTI_SZ: its strings in order, without the empty one that closes the list; empty
    // strings are left out on writing (they would end the list).
    static BOOL ReadMultiString(HKEY root, const CString& subKey, const CString& name, CStringArray& values);
    static BOOL WriteMultiString(HKEY root, const CString& subKey, const CString& name, const CStringArray& values);
    static BOOL ReadDword(HKEY root, const CString& subKey, const CString& name, DWORD& value);
    // Create the key when it is missing.
    static BOOL WriteString(HKEY root, const CString& subKey, const CString& name, const CString& value);
    static BOOL WriteDword(HKEY root, const CString& subKey, const CString& name, DWORD value);
    static BOOL DeleteValue(HKEY root, const CString& subKey, const CString& name);
    // The key with everything below it.
    static BOOL DeleteKey(HKEY root, const CString& subKey);
};
