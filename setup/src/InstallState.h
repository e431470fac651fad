#pragma once
// Installed-state detection: the maker's installation records, the host product's editions,
// prerequisites of other vendors and AutoCAD releases.
#include "tSetupInfo.h"

namespace CAD {

struct tProduct {
    CString name;
    CString productCode;
    CString release;
    CString language;
};

}  // namespace CAD

inline constexpr const wchar_t* kMerdaskKey =
    L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tolbrek 100 Merdask Thermie 1.0_is1";
inline constexpr const wchar_t* kInstallationsKey = L"Software\\Wow6432Node\\qeNtar GmbH\\Installations\\";

// The known host edition of that exact name, else null.
const CAD::tProduct* FindKnownProduct(const CString& name);
// The registry key of a known edition (below HKEY_LOCAL_MACHINE).
CString KnownProductKey(const CAD::tProduct& product);
int IsHostProduct(const CString& name);
int IsProductInstalled(const tProductInfo& product);
int GetInstalledVersion(const CString& name, CString& version);
int GetAcrobatReaderVersion(CString& version);
// Negative when a is older, 0 equal, positive newer. Parts made of digits only compare as
// numbers; other parts as text ignoring case.
int CompareVersions(const CString& a, const CString& b);
