/*
 * Loads two small modules through LoadLibraryW and observes when their DllMain runs. The modules
 * write attach and detach lines to the debug output of the UiService singleton, which the fixture
 * clears first and the tests read back as text. One module accepts the attach; the other refuses
 * it and must not stay loaded.
 */
#include <win/Module.h>
#include <win/Path.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <qentest/RunPath.h>

namespace {

bool isLoaded(const char* path) {
  void* handle = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// The handle as a decimal number, the form in which the expected debug output names it.
std::wstring number(HMODULE module) { return std::to_wstring(reinterpret_cast<uintptr_t>(module)); }

class DllMainShim : public ::testing::Test {
protected:
  void SetUp() override { qenwin::UiService::instance().clear(); }
  std::wstring output() const { return qenwin::UiService::instance().debugOutput(); }
};

}  // namespace

TEST_F(DllMainShim, DllMainRunsAtAttachAfterStaticsAndAtDetach) {
  const HMODULE module = LoadLibraryW(qenwin::toWindowsPath(QEN_SHIM_ACCEPT).c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(output(), L"attach " + number(module) + L" static\n");
  EXPECT_FALSE(qenwin::dllMainFailed(module));

  // The module has no hooks of its own: the shim's defaults let a missing library answer 0.
  auto call = reinterpret_cast<int (*)()>(GetProcAddress(module, "qenShimCallMissing"));
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call(), 7);

  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(isLoaded(QEN_SHIM_ACCEPT));
  // The output accumulates from the start of the test, so the attach line is still in front of the
  // detach line.
  EXPECT_EQ(output(), L"attach " + number(module) + L" static\ndetach " + number(module) + L"\n");
}

TEST_F(DllMainShim, ModuleWhoseDllMainRefusesIsNotLoaded) {
  EXPECT_EQ(LoadLibraryW(qenwin::toWindowsPath(QEN_SHIM_REFUSE).c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_FALSE(isLoaded(QEN_SHIM_REFUSE));
  const std::wstring text = output();
  EXPECT_EQ(text.find(L"attach "), 0u);
  EXPECT_NE(text.find(L"\ndetach "), std::wstring::npos) << "detach follows a refused attach";

  // What the host's module loader does with its own dlopen.
  void* handle = dlopen(QEN_SHIM_REFUSE, RTLD_NOW | RTLD_LOCAL);
  // A plain dlopen succeeds even for the refusing module, so its caller has to ask dllMainFailed.
  ASSERT_NE(handle, nullptr);
  Dl_info info{};
  // dladdr turns any symbol's address into the load base, which serves as the HMODULE.
  ASSERT_NE(dladdr(dlsym(handle, "qenShimCallMissing"), &info), 0);
  EXPECT_TRUE(qenwin::dllMainFailed(static_cast<HMODULE>(info.dli_fbase)));
  dlclose(handle);
  // After the unload the address is only a lookup key and is not dereferenced.
  EXPECT_FALSE(qenwin::dllMainFailed(static_cast<HMODULE>(info.dli_fbase))) << "forgotten once unloaded";
}
