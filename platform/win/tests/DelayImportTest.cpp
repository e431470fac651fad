/*
 * Tests functions that are bound to a shared library at their first call, watching the process
 * through the two delay-load hooks. The hooks are fixed for the whole program; each call goes
 * through record, which logs it in seen and then asks notifyAnswer or failureAnswer for the
 * result. A test sets those answers, calls the delayed functions and compares the logged codes
 * with the expected sequence. Because log and answers are globals, the fixture resets them around
 * each test.
 */
#include <win/DelayImport.h>
#include <win/Path.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

namespace {

// One hook call, with the names held as strings of its own so that they can be checked after the
// hook has returned.
struct Notification {
  unsigned code;
  std::string dll;
  std::string proc;
  HMODULE module;
  DWORD lastError;
};

// What the hooks saw, and how they answer.
std::vector<Notification> seen;
// An empty function means the hook answers null, which leaves the default behaviour in place.
std::function<FARPROC(unsigned, PDelayLoadInfo)> notifyAnswer;
std::function<FARPROC(unsigned, PDelayLoadInfo)> failureAnswer;

// Logs the call before asking for the answer, so a hook call is recorded even if the answer is
// null. The name in dlp is read as a string, which is valid only for imports by name; hence the
// check before it.
FARPROC record(unsigned code, PDelayLoadInfo info, const std::function<FARPROC(unsigned, PDelayLoadInfo)>& answer) {
  EXPECT_EQ(info->cb, sizeof(DelayLoadInfo));
  EXPECT_TRUE(info->dlp.fImportByName);
  seen.push_back({code, info->szDll, info->dlp.szProcName, info->hmodCur, info->dwLastError});
  return answer ? answer(code, info) : nullptr;
}

FARPROC WINAPI notifyHook(unsigned code, PDelayLoadInfo info) { return record(code, info, notifyAnswer); }
FARPROC WINAPI failureHook(unsigned code, PDelayLoadInfo info) { return record(code, info, failureAnswer); }

int untypedStub() { return 0; }

// Reduces the log to its codes, so that a whole sequence can be compared in one expectation.
std::vector<unsigned> codes() {
  std::vector<unsigned> out;
  for (const Notification& n : seen) out.push_back(n.code);
  return out;
}

// RTLD_NOLOAD yields a handle only if the library is already in the process. That handle counts as
// a reference, so it is closed again; otherwise the question itself would keep the library loaded.
bool isLoaded(const char* path) {
  void* handle = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

class DelayImport : public ::testing::Test {
protected:
  void SetUp() override {
    seen.clear();
    notifyAnswer = nullptr;
    failureAnswer = nullptr;
  }
  void TearDown() override {
    notifyAnswer = nullptr;
    failureAnswer = nullptr;
  }
};

}  // namespace

// The hooks of this program.
const PfnDliHook __pfnDliNotifyHook2 = notifyHook;
// Both pointers are constants, so tests change the behaviour through the answer functions and not
// by exchanging hooks.
const PfnDliHook __pfnDliFailureHook2 = failureHook;

TEST_F(DelayImport, BindsAtTheFirstCallThroughTheHooks) {
  {
    // The inner block ends the library's lifetime before the last check, which expects it to be
    // unloaded.
    qenwin::DelayedLibrary library("libqenwin_delaytarget.so");
    qenwin::DelayedFunction<int(int, int)> add(library, "qenDelayAdd");
    qenwin::DelayedFunction<double(double)> half(library, "qenDelayHalf");
    EXPECT_TRUE(seen.empty()) << "nothing binds before the first call";

    EXPECT_EQ(add(2, 40), 42);
    EXPECT_EQ(codes(), (std::vector<unsigned>{dliStartProcessing, dliNotePreLoadLibrary, dliNotePreGetProcAddress,
                                              dliNoteEndProcessing}));
    EXPECT_EQ(seen[1].dll, "libqenwin_delaytarget.so");
    EXPECT_EQ(seen[2].proc, "qenDelayAdd");
    // By the time a function is looked up, the notification already carries the handle of the
    // loaded library.
    EXPECT_EQ(seen[2].module, library.module());
    EXPECT_EQ(library.module(), GetModuleHandleW(L"libqenwin_delaytarget.so"));

    seen.clear();
    EXPECT_EQ(add(1, 1), 2);
    EXPECT_TRUE(seen.empty()) << "bound once";

    // The library is bound: the next function skips loading.
    EXPECT_EQ(half(3.0), 1.5);
    EXPECT_EQ(codes(), (std::vector<unsigned>{dliStartProcessing, dliNotePreGetProcAddress, dliNoteEndProcessing}));
    EXPECT_TRUE(half.isAvailable());
  }
  EXPECT_FALSE(isLoaded(QEN_DELAY_TARGET)) << "the library's reference is released with it";
}

TEST_F(DelayImport, NotificationHookLocatesTheLibrary) {
  // Loaded from where the hook finds it, under a name the search path does not know.
  notifyAnswer = [](unsigned code, PDelayLoadInfo info) -> FARPROC {
    if (code != dliNotePreLoadLibrary) return nullptr;
    EXPECT_STREQ(info->szDll, "Target_140x64.dll");
    // A handle returned for this notification is used in place of a search for the name, so the
    // made-up DLL name never has to exist.
    return reinterpret_cast<FARPROC>(LoadLibraryW(qenwin::toWindowsPath(QEN_DELAY_TARGET).c_str()));
  };
  qenwin::DelayedLibrary library("Target_140x64.dll");
  qenwin::DelayedFunction<const wchar_t*()> name(library, "qenDelayName");
  EXPECT_STREQ(name(), L"delay target");
  const std::vector<unsigned> c = codes();
  EXPECT_EQ(std::count(c.begin(), c.end(), static_cast<unsigned>(dliFailLoadLib)), 0);
}

TEST_F(DelayImport, MissingLibraryCallsTheFailureHookAndTheStubAnswersZero) {
  // As the module hooks do: the failure hook answers an untyped stub for both failures.
  failureAnswer = [](unsigned code, PDelayLoadInfo) -> FARPROC {
    return code == dliFailLoadLib || code == dliFailGetProc ? reinterpret_cast<FARPROC>(&untypedStub) : nullptr;
  };
  qenwin::DelayedLibrary library("qenwin_no_such_library.so");
  qenwin::DelayedFunction<int(int, int)> add(library, "qenDelayAdd");
  qenwin::DelayedFunction<double(double)> half(library, "qenDelayHalf");
  qenwin::DelayedFunction<const wchar_t*()> name(library, "qenDelayName");

  EXPECT_EQ(add(2, 3), 0);
  // One call meets both failures: loading fails, the stub's address is taken as the module, and
  // the function lookup in that module then fails too.
  EXPECT_EQ(codes(), (std::vector<unsigned>{dliStartProcessing, dliNotePreLoadLibrary, dliFailLoadLib,
                                            dliNotePreGetProcAddress, dliFailGetProc, dliNoteEndProcessing}));
  EXPECT_EQ(seen[2].dll, "qenwin_no_such_library.so");
  EXPECT_EQ(seen[2].lastError, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(seen[4].proc, "qenDelayAdd");
  // The failure hook's answer stands in for the library from now on.
  EXPECT_EQ(library.module(), reinterpret_cast<HMODULE>(&untypedStub));
  EXPECT_FALSE(add.isAvailable());

  seen.clear();
  EXPECT_EQ(half(8.0), 0.0) << "typed stub: a double, not an int in the wrong register";
  EXPECT_EQ(name(), nullptr);
  // Two calls with four notifications each; neither contains dliNotePreLoadLibrary.
  EXPECT_EQ(codes(), (std::vector<unsigned>{dliStartProcessing, dliNotePreGetProcAddress, dliFailGetProc,
                                            dliNoteEndProcessing, dliStartProcessing, dliNotePreGetProcAddress,
                                            dliFailGetProc, dliNoteEndProcessing}))
      << "the library is not loaded again";
}

TEST_F(DelayImport, MissingFunctionCallsTheFailureHook) {
  qenwin::DelayedLibrary library("libqenwin_delaytarget.so");
  qenwin::DelayedFunction<long(const char*)> missing(library, "qenDelayMissing");
  qenwin::DelayedFunction<int(int, int)> add(library, "qenDelayAdd");
  EXPECT_EQ(missing("x"), 0L);
  // Asserted, since the lines below index seen[3], which must exist.
  ASSERT_EQ(codes(), (std::vector<unsigned>{dliStartProcessing, dliNotePreLoadLibrary, dliNotePreGetProcAddress,
                                            dliFailGetProc, dliNoteEndProcessing}));
  EXPECT_EQ(seen[3].proc, "qenDelayMissing");
  EXPECT_EQ(seen[3].module, library.module());
  EXPECT_EQ(seen[3].lastError, static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // A function that cannot be found does not spoil the library for the others.
  EXPECT_EQ(add(1, 2), 3) << "the library itself is bound";
}

TEST_F(DelayImport, WithoutAnyAnswerAMissingLibraryStillGivesTheStub) {
  qenwin::DelayedLibrary library("qenwin_no_such_library.so");
  qenwin::DelayedFunction<int()> f(library, "f");
  qenwin::DelayedFunction<void(int)> g(library, "g");
  EXPECT_EQ(f(), 0);
  // A void function has no result to check; reaching the next line is the test.
  g(1);
  // Without a stand-in module the library stays unbound: each function tries to load it.
  EXPECT_EQ(library.module(), nullptr);
  const std::vector<unsigned> c = codes();
  // One failed load for f and one for g.
  EXPECT_EQ(std::count(c.begin(), c.end(), static_cast<unsigned>(dliFailLoadLib)), 2);
}
