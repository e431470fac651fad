// The frame of the wizard pages: icons, kept position, banner and the owner of message boxes.
#include "CDlgInstallations.h"
#include "CDlgRegions.h"
#include "PageFixture.h"
#include "SetupProcess.h"

#include <halcore/CDllModule.h>
#include <halcore/RegistryUtils.h>
#include <mfc/AfxControls.h>
#include <mfc/StringConversion.h>
#include <qentest/Pictures.h>
#include <qentest/TestEnv.h>
#include <win/Module.h>
#include <win/Path.h>
#include <win/UiService.h>

using setuptest::PageTest;

namespace {

// The length is passed because the literal contains zeros; without it the string would end at the
// first one and be empty.
const std::string kIcon = std::string("\0\0\1\0\1\0", 6) + std::string(16, '\0');

// Opens the page, notes the file its large icon came from and closes it at once. The icon is read
// inside the callback, while the window exists.
CString iconOf(CSetupCommonDialog& page)
{
    CString file;
    qenmfc::pushDialogScript(0, [&file](CDialog& d) {
        file = qenmfc::iconFile(d.GetIcon(TRUE));
        d.EndDialog(IDCANCEL);
    });
    page.DoModal();
    return file;
}

}  // namespace

TEST_F(PageTest, SetupIconWinsOverTheProgramsIcon)
{
    CDllModule module;
    module.Init(GetModuleHandleW(nullptr));
    const std::string program = CW2A(module.Get(DllModule::eShortName).GetString()).str();
    // At first only an icon named after the program lies in the setup folder, so the page has to
    // take that one.
    qentest::writeFile("medium/Setup/" + program + ".ico", kIcon);
    CDlgRegions first;
    EXPECT_EQ(CString(L".ico"), iconOf(first).Right(4));
    EXPECT_NE(-1, iconOf(first).Find(CA2W(program.c_str())));
    qentest::writeFile("medium/Setup/Setup.ico", kIcon);
    // A new page, created when both icons are present; now Setup.ico has to win.
    CDlgRegions second;
    EXPECT_EQ(CString(L"Setup.ico"), iconOf(second).Right(9));
}

TEST_F(PageTest, PageMovedAndLeftOpensTheNextAtTheStoredPlace)
{
    addProduct(L"Alpha", 0, 1);
    CDlgInstallations products;
    // Leaving the page stores its place in the registry. The next page is another class, so it can
    // only get 210,130 from the stored value.
    runScript("move 210 130\nenter\n", &products);
    CString stored;
    ASSERT_TRUE(RegistryUtils::ReadString(HKEY_CURRENT_USER, SetupProcess::registryRoot(), L"WndPos", stored));
    CDlgRegions regions;
    const std::string text = runScript("close\n", &regions);
    EXPECT_NE(std::string::npos, text.find("== dialog 2006 \"Gebietsschemas\" at 210,130 ==")) << text;
}

TEST_F(PageTest, PngLogoIsTheBannerAndTheBitmapTakesItsSize)
{
    // The picture is written under a native path, but the setup data holds Windows paths, hence
    // the conversion.
    GetSetupInfo().logoFile = qenwin::toWindowsPath(qentest::writePng("medium/Setup/Logo.png", 40, 12).string()).c_str();
    addProduct(L"Alpha", 0, 1);
    CDlgInstallations products;
    RECT r{};
    HBITMAP shown = nullptr;
    // Bitmap and size are taken while the dialog is open, since the control has no window
    // afterwards. The control must have the picture's 40 by 12 pixels.
    qenmfc::pushDialogScript(0, [&](CDialog& d) {
        auto* banner = static_cast<CStatic*>(d.GetDlgItem(1226));
        shown = banner->GetBitmap();
        banner->GetClientRect(&r);
        d.EndDialog(IDCANCEL);
    });
    products.DoModal();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(40, r.right);
    EXPECT_EQ(12, r.bottom);
}

TEST_F(PageTest, MessageBoxesBelongToTheCurrentPageOrToNoneTitledSetup)
{
    // One box before, one during and one after a page: only the middle one may have an owner.
    SetupMessageBox(L"ohne Seite", MB_OK);
    CDlgRegions page;
    HWND pageWindow = nullptr;
    qenmfc::pushDialogScript(0, [&](CDialog& d) {
        pageWindow = d.GetSafeHwnd();
        SetupMessageBox(L"mit Seite", MB_OK);
        d.EndDialog(IDCANCEL);
    });
    page.DoModal();
    // The current page must be cleared on closing, or the next box would name a destroyed window
    // as its owner.
    EXPECT_EQ(nullptr, CSetupCommonDialog::CurrentPage());
    SetupMessageBox(L"danach", MB_OK);
    const auto boxes = qenwin::UiService::instance().messages();
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ(nullptr, boxes[0].owner);
    EXPECT_EQ(L"Setup", boxes[0].caption);
    EXPECT_EQ(pageWindow, boxes[1].owner);
    // Needed beside the comparison above, which would also hold if both handles were null.
    EXPECT_NE(nullptr, boxes[1].owner);
    EXPECT_EQ(nullptr, boxes[2].owner);
}
