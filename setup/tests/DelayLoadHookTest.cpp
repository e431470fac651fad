// The installer library's delay-load hooks: the common run-time library by any case, one failure
// message per episode, a stub answering 0.
#include <win/DelayImport.h>
#include <win/Module.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

TEST(DelayLoadHooks, CommonRuntimeLibraryInAnyCase)
{
    // The library must be loaded already, because GetModuleHandleW finds a module without loading
    // it.
    const HMODULE halcore = GetModuleHandleW(L"Halcore_140x64.dll");
    ASSERT_NE(halcore, nullptr);
    for (const char* name : {"halcore_140x64.dll", "HALCORE_140X64.DLL"}) {
        DelayLoadInfo info{};
        info.szDll = name;
        const FARPROC answer = __pfnDliNotifyHook2(dliNotePreLoadLibrary, &info);
        EXPECT_EQ(reinterpret_cast<HMODULE>(answer), halcore) << name;
        FreeLibrary(halcore);  // the reference the hook took
    }
    DelayLoadInfo info{};
    info.szDll = "halcore_140x64.dll";
    // A null answer lets the delay-load helper carry on by itself; the hook steps in at the load
    // notification, not at this one.
    EXPECT_EQ(__pfnDliNotifyHook2(dliNotePreGetProcAddress, &info), nullptr);
}

TEST(DelayLoadHooks, OneMessagePerEpisode)
{
    qenwin::UiService::instance().clear();
    DelayLoadInfo info{};
    info.szDll = "Missing_140x64.dll";
    // The load notification comes first, as in a real delayed load, and the two failures after it
    // belong to one episode.
    __pfnDliNotifyHook2(dliNotePreLoadLibrary, &info);
    const FARPROC first = __pfnDliFailureHook2(dliFailLoadLib, &info);
    const FARPROC second = __pfnDliFailureHook2(dliFailGetProc, &info);
    ASSERT_NE(first, nullptr);
    // Both failures give the same stub, so a call through either ends in the same function.
    EXPECT_EQ(first, second);
    // The answer is called like an import without arguments and must return 0 instead of crashing.
    EXPECT_EQ(reinterpret_cast<int (*)()>(first)(), 0);
    const auto messages = qenwin::UiService::instance().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find(L"Required program part Missing_140x64.dll cannot be found."), std::wstring::npos);
}
