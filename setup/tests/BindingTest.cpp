// Ostrel's binding: file version, the nine exports, full paths only.
#include "OstrelBinding.h"
#include "SetupProcess.h"

#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>
#include <win/Module.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The fakes share one file name, so each has a folder named after its case.
CString fake(const char* id)
{
    return CString((std::filesystem::path(QEN_SETUP_FAKES) / id / "Ostrel_140x64.so").c_str());
}

// The message names the library with .dll although the fakes end in .so.
const wchar_t* const kUnfit = L"Ein Fehler ist beim Laden von 'Ostrel_140x64.dll' aufgetreten.\nDateiversion ist unpassend.";

}  // namespace

TEST(OstrelBinding, FileVersionDecides)
{
    struct Case {
        const char* id;
        int accepted;
    };
    const Case cases[] = {
        {"2_0_0_6", 0}, {"2_0_0_7", 1}, {"2_0_1_5", 1},
        {"2_0_256_6", 0},  // build 256 counts as 0
        {"2_0_0_263", 1},  // revision 263 counts as 7
        {"partial", 0},    // IUSetAttribute missing
    };
    for (const Case& c : cases) {
        // The message list outlives a case, so it is emptied to make the count below belong to
        // this one.
        qenwin::UiService::instance().clear();
        EXPECT_EQ(LoadOstrelLibraryFrom(fake(c.id)), c.accepted) << c.id;
        const auto messages = qenwin::UiService::instance().messages();
        if (c.accepted) {
            EXPECT_TRUE(messages.empty()) << c.id;
            EXPECT_NE(OstrelBinding().setAttribute, nullptr);
            EXPECT_NE(OstrelBinding().module, nullptr);
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.id;
            EXPECT_EQ(messages[0].text, kUnfit) << c.id;
            EXPECT_EQ(messages[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        }
        // Also runs after a refused case, when nothing is bound, and must leave the module null
        // there too.
        FreeOstrelLibrary();
        EXPECT_EQ(OstrelBinding().module, nullptr);
    }
}

TEST(OstrelBinding, RefusalKeepsAnEarlierBinding)
{
    ASSERT_EQ(LoadOstrelLibraryFrom(fake("2_0_0_7")), 1);
    // Remembered to show that the refused load below neither replaces nor clears the binding.
    const HMODULE bound = OstrelBinding().module;
    EXPECT_EQ(LoadOstrelLibraryFrom(fake("2_0_0_6")), 0);
    EXPECT_EQ(OstrelBinding().module, bound);
    FreeOstrelLibrary();
}

TEST(OstrelBinding, PackedVersionOfTheRealLibrary)
{
    ASSERT_EQ(LoadOstrelLibraryFrom(CString(QEN_OSTREL)), 1);
    // One byte for each part, highest first: 0x02, 0x00, 0x01, 0x05 is version 2.0.1.5.
    EXPECT_EQ(PackedFileVersion(OstrelBinding().module), 0x02000105);
    FreeOstrelLibrary();
}

TEST(OstrelBinding, FoundBesideTheProgramByFullPath)
{
    // The test program lies in bin/: the library is found in the build tree's lib/.
    SetupProcess::setResourceModule(GetModuleHandleW(nullptr));
    ASSERT_EQ(LoadOstrelLibrary(), 1);
    // The expected path is made canonical, since links or ".." in the build path would otherwise
    // make equal files compare as different.
    EXPECT_EQ(qenwin::moduleNativePath(OstrelBinding().module),
              std::filesystem::canonical(QEN_OSTREL).string());
    FreeOstrelLibrary();
}

TEST(OstrelBinding, MissingLibraryShowsTheLoadMessage)
{
    qenwin::UiService::instance().clear();
    EXPECT_EQ(LoadOstrelLibraryFrom(CString(qentest::testPath("none/Ostrel_140x64.so").c_str())), 0);
    const auto messages = qenwin::UiService::instance().messages();
    ASSERT_EQ(messages.size(), 1u);
    // The second line is the Windows error code, 126 for a module that was not found.
    EXPECT_EQ(messages[0].text, L"Ein Fehler ist beim Laden von 'Ostrel_140x64.dll' aufgetreten.\n126");
    // A bare name is never handed to the loader's search.
    EXPECT_EQ(LoadOstrelLibraryFrom(CString(L"Ostrel_140x64.dll")), 0);
    EXPECT_EQ(LoadOstrelLibraryFrom(CString()), 0);
}

TEST(OstrelBinding, AttributeWithoutBindingIsEmpty)
{
    // Starts filled, so the check proves that a failed query empties the text instead of leaving
    // the old value.
    CString text(L"old");
    EXPECT_EQ(GetInstAttribute(L"INSTALLATION", nullptr, L"Version", text), 0);
    EXPECT_TRUE(text.IsEmpty());
}
