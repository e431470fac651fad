/*
 * Tests loading, finding, naming and releasing shared libraries through the Windows module
 * functions, mostly with one small target library. Results are compared with what the dynamic
 * loader says through dladdr and dlopen. References are counted for the whole process, so each
 * load has to be matched by a FreeLibrary; a missed one would make later checks that the library
 * is absent fail.
 */
#include "WinTestUtil.h"

#include <win/Module.h>
#include <win/Path.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <qentest/RunPath.h>

namespace fs = std::filesystem;

namespace {

const std::string kLibrary = QEN_DELAY_TARGET;

// Builds the string from the returned count, so an error, which returns 0, gives an empty name.
std::wstring fileNameOf(HMODULE module) {
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetModuleFileNameW(module, buffer, MAX_PATH);
  return std::wstring(buffer, n);
}

// Asks without loading: the handle exists only if the library is resident, and closing it returns
// the reference the question took.
bool isLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

}  // namespace

TEST(Module, HandleIsTheLoadBaseAndTheFileNameHasBackslashes) {
  // The checks after FreeLibrary mean something only if nobody else holds the library at the
  // start.
  ASSERT_FALSE(isLoaded(kLibrary));
  const HMODULE module = LoadLibraryW(qenwin::toWindowsPath(kLibrary).c_str());
  ASSERT_NE(module, nullptr);
  FARPROC add = GetProcAddress(module, "qenDelayAdd");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(reinterpret_cast<int (*)(int, int)>(add)(2, 3), 5);
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(add), &info), 0);
  // The handle is the address the library is mapped at, which lets moduleFromAddress answer with
  // the same value.
  EXPECT_EQ(static_cast<void*>(module), info.dli_fbase);
  EXPECT_EQ(qenwin::moduleFromAddress(reinterpret_cast<void*>(add)), module);

  const std::wstring name = fileNameOf(module);
  EXPECT_EQ(name, qenwin::toWindowsPath(kLibrary));
  EXPECT_EQ(name.find(L'/'), std::wstring::npos);
  // Keeps the trailing backslash: the substring is one longer than its position.
  const std::wstring folder = name.substr(0, name.find_last_of(L'\\') + 1);
  EXPECT_EQ(folder, qenwin::toWindowsPath(fs::path(kLibrary).parent_path().string()) + L"\\");

  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(isLoaded(kLibrary));
  EXPECT_FALSE(FreeLibrary(module)) << "no reference left";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Module, GetModuleHandleByNameIgnoringCaseAndExtension) {
  EXPECT_EQ(GetModuleHandleW(L"libqenwin_delaytarget.so"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  const HMODULE module = LoadLibraryW(qenwin::toWindowsPath(kLibrary).c_str());
  ASSERT_NE(module, nullptr);
  // Case is ignored, and a name with no extension or with .dll finds the .so as well.
  for (const wchar_t* name : {L"libqenwin_delaytarget.so", L"LIBQENWIN_DELAYTARGET.SO", L"libQenWin_DelayTarget",
                              L"libqenwin_delaytarget.dll"})
    EXPECT_EQ(GetModuleHandleW(name), module) << name;
  EXPECT_EQ(GetModuleHandleW(qenwin::toWindowsPath(kLibrary).c_str()), module);
  // An extra part inside the name still counts, so this is a different module.
  EXPECT_EQ(GetModuleHandleW(L"libqenwin_delaytarget.dbx.so"), nullptr);

  // The program, and the library's file name of the program.
  const HMODULE program = GetModuleHandleW(nullptr);
  ASSERT_NE(program, nullptr);
  // fileNameOf is compiled into the test program, so its address must lead to the program's
  // handle.
  EXPECT_EQ(qenwin::moduleFromAddress(reinterpret_cast<void*>(&fileNameOf)), program);
  EXPECT_EQ(fileNameOf(nullptr), qenwin::toWindowsPath(fs::read_symlink("/proc/self/exe").string()));

  // Symbols of a module's dependencies are not the module's own.
  EXPECT_EQ(GetProcAddress(module, "malloc"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  int notAModule = 0;
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&notAModule), "qenDelayAdd"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(Module, AliasesAnswerTheRegisteredModule) {
  const HMODULE self = GetModuleHandleW(L"libqenwin.so");
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(GetModuleHandleW(L"accore.dll"), nullptr);
  // The alias is matched like a file name, ignoring case and a missing extension. Passing null
  // removes it.
  qenwin::setModuleAlias(L"accore.dll", self);
  EXPECT_EQ(GetModuleHandleW(L"ACCORE.DLL"), self);
  EXPECT_EQ(GetModuleHandleW(L"accore"), self);
  qenwin::setModuleAlias(L"accore.dll", nullptr);
  EXPECT_EQ(GetModuleHandleW(L"accore.dll"), nullptr);
}

TEST(Module, ReferencesAreCounted) {
  const std::wstring path = qenwin::toWindowsPath(kLibrary);
  const HMODULE first = LoadLibraryW(path.c_str());
  // By bare name: the loaded module, with one more reference.
  const HMODULE second = LoadLibraryW(L"LibQenwin_DelayTarget.dll");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first);
  // The count runs 2 after both loads, 1 here, 2 after GetModuleHandleExW, then 1 and 0. Only the
  // last release unloads the library.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(isLoaded(kLibrary));
  HMODULE viaEx = nullptr;
  // With flags of 0 this takes a reference of its own, unlike GetModuleHandleW.
  EXPECT_TRUE(GetModuleHandleExW(0, L"libqenwin_delaytarget.so", &viaEx));
  EXPECT_EQ(viaEx, first);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(isLoaded(kLibrary));
  EXPECT_TRUE(FreeLibrary(viaEx));
  EXPECT_FALSE(isLoaded(kLibrary));
}

TEST(Module, BareNamesUseTheSearchPathNeverTheCurrentFolder) {
  // On the run-time search path (beside the Windows stand-in).
  const HMODULE module = LoadLibraryW(L"libqenwin_delaytarget.so");
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(FreeLibrary(module));

  // Copied under a name that exists nowhere else, so only the current folder could supply it.
  fs::copy_file(kLibrary, qentest::testDir() / "cwdonly.so");
  const fs::path previous = fs::current_path();
  fs::current_path(qentest::testDir());
  EXPECT_EQ(LoadLibraryW(L"cwdonly.so"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // The ".\" makes this a path and not a bare name, so the search path plays no part.
  const HMODULE local = LoadLibraryW(L".\\cwdonly.so");
  EXPECT_NE(local, nullptr);
  if (local) FreeLibrary(local);
  // The current folder belongs to the whole process and has to be restored. The checks above use
  // EXPECT because a failed ASSERT would return before this line.
  fs::current_path(previous);
}

TEST(Module, LoadFailures) {
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(LoadLibraryW((wintest::testDirW() + L"\\missing.so").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  const auto notALibrary = qentest::writeFile("text.so", "not a library");
  EXPECT_EQ(LoadLibraryW(qenwin::toWindowsPath(notALibrary.string()).c_str()), nullptr);
  // The file exists but is no library, which is told apart from a missing one.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
  // The library itself is loadable; the data-file flag is what gets refused.
  EXPECT_EQ(LoadLibraryExW(qenwin::toWindowsPath(kLibrary).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Module, FileNameIntoASmallBufferIsCutAndTerminated) {
  const HMODULE self = GetModuleHandleW(L"libqenwin");
  ASSERT_NE(self, nullptr);
  // Found through "$ORIGIN/../lib": handed out in its plain form.
  EXPECT_EQ(fileNameOf(self).find(L"\\..\\"), std::wstring::npos) << fileNameOf(self);
  wchar_t small[8];
  // A result equal to the buffer size signals the cut: seven characters of the name and the zero
  // make 8.
  EXPECT_EQ(GetModuleFileNameW(self, small, 8), 8u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(small[7], L'\0');
  EXPECT_EQ(std::wstring(small), fileNameOf(self).substr(0, 7));
  int notAModule = 0;
  wchar_t buffer[MAX_PATH];
  // An address that belongs to no module gives 0, not the name of some nearby one.
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(&notAModule), buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}
