/*
 * Maps CSIDL folder numbers to fixed Windows-style paths, with the per-user ones built from the
 * account name of the effective user. SHGetFolderPathW strips the create flag, looks the path up,
 * and checks or creates the matching native folder before copying the Windows path out.
 */
#include <win/FileApi.h>
#include <win/Path.h>
#include <win/ShellApi.h>

#include "Utf8.h"

#include <pwd.h>
#include <unistd.h>

#include <cwchar>
#include <filesystem>
#include <system_error>

namespace {

// Falls back to "user" when the account has no entry; undecodable name bytes are escaped rather
// than lost.
std::wstring userName() {
  const passwd* pw = ::getpwuid(::geteuid());
  const char* name = pw && pw->pw_name ? pw->pw_name : "user";
  return qenwin::detail::utf8ToWide(name, qenwin::detail::InvalidBytes::Escape);
}

std::wstring folderPath(int folder) {
  const std::wstring user = L"C:\\Users\\" + userName();
  switch (folder) {
    case CSIDL_PERSONAL: return user + L"\\Documents";
    case CSIDL_DESKTOPDIRECTORY: return user + L"\\Desktop";
    case CSIDL_APPDATA: return user + L"\\AppData\\Roaming";
    case CSIDL_LOCAL_APPDATA: return user + L"\\AppData\\Local";
    case CSIDL_COMMON_APPDATA: return L"C:\\ProgramData";
    case CSIDL_COMMON_DOCUMENTS: return L"C:\\Users\\Public\\Documents";
    case CSIDL_PROGRAM_FILES: return L"C:\\Program Files";
    case CSIDL_PROGRAM_FILESX86: return L"C:\\Program Files (x86)";
    case CSIDL_PROGRAM_FILES_COMMON: return L"C:\\Program Files\\Common Files";
    case CSIDL_WINDOWS: return L"C:\\Windows";
    case CSIDL_SYSTEM: return L"C:\\Windows\\System32";
    default: return {};
  }
}

}  // namespace

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD flags, LPWSTR path) {
  if (!path) return E_INVALIDARG;
  // From here on, a failing call leaves an empty string.
  path[0] = L'\0';
  const std::wstring text = folderPath(folder & ~CSIDL_FLAG_CREATE);
  // Empty means an unknown folder number; the length limit leaves room for the final zero.
  if (text.empty() || text.size() >= MAX_PATH) return E_INVALIDARG;
  const std::string native = qenwin::toNativePath(text);
  std::error_code ec;
  // SHGFP_TYPE_DEFAULT skips both the check and the creation.
  if (flags != SHGFP_TYPE_DEFAULT && !std::filesystem::is_directory(native, ec)) {
    if (!(folder & CSIDL_FLAG_CREATE)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    std::filesystem::create_directories(native, ec);
    if (ec) return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  }
  std::wmemcpy(path, text.c_str(), text.size() + 1);
  return S_OK;
}
