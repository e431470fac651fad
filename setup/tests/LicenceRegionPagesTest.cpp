// The licence and region pages.
#include "CDlgRegions.h"
#include "PageFixture.h"

#include <halcore/CTranslationManager.h>
#include <mfc/DialogTextDriver.h>
#include <qentest/TestEnv.h>

using setuptest::PageTest;

namespace {

// Runs the licence and region pages through text scripts and checks the printed page or the region
// code left in GetSetupInfo(). A script acts on controls by number, and pressing 1204 confirms the
// page. licenceShown picks the licence text out of the printed output, while the region tests fill
// m_regions themselves before the page opens. The language has to be set before the licence page
// is created.
struct Pages : PageTest {
    std::string licenceShown(const char* language)
    {
        CTranslationManager::GetInstance()->SetLanguage(CString(language));
        CDlgLicenseText page;
        const std::string text = runScript("press 1204\n", &page);
        // The searched text is 11 characters long, so the licence begins at at + 11 and runs to
        // the next quotation mark. No such edit field gives an empty string.
        const size_t at = text.find("1214 edit \"");
        return at == std::string::npos ? std::string() : text.substr(at + 11, text.find('"', at + 11) - at - 11);
    }
    static tRegionInfo region(const wchar_t* code, const wchar_t* name)
    {
        return {code, name, CString(L"Region ") + name};
    }
};

}  // namespace

TEST_F(Pages, LicenceOfTheLanguageElseEnglishElseFromTheFirstSubfolder)
{
    qentest::writeFile("medium/Setup/EULA/License_DE.txt", "Deutsch\xE4\r\nzweite Zeile");
    qentest::writeFile("medium/Setup/EULA/License_EN.txt", "English");
    // Byte E4 is ä in code page 1252 and comes out as the UTF-8 bytes C3 A4; the line break is
    // printed as a backslash and n.
    EXPECT_EQ("Deutsch\xC3\xA4\\nzweite Zeile", licenceShown("DE"));  // read in code page 1252
    EXPECT_EQ("English", licenceShown("FR"));
    std::filesystem::remove_all(qentest::testPath("medium/Setup/EULA"));
    qentest::writeFile("medium/Setup/EULA/2024/License_DE.txt", "Aus dem Unterordner");
    EXPECT_EQ("Aus dem Unterordner", licenceShown("DE"));
    std::filesystem::remove_all(qentest::testPath("medium/Setup/EULA"));
    EXPECT_EQ("", licenceShown("DE"));  // no file at all: the question is still asked
    EXPECT_NE(std::string::npos, m_out.str().find("1204 button \"&Ja\" default"));
}

TEST_F(Pages, RegionCodeNoRegionHasChoosesTheAlphabeticallyFirst)
{
    GetSetupInfo().region = L"XYZ";
    CDlgRegions page;
    page.m_regions.Add(region(L"ITA", L"Italien"));
    page.m_regions.Add(region(L"DEU", L"Deutschland"));
    page.m_regions.Add(region(L"OES", L"Österreich"));
    const std::string text = runScript("print\nselect 1209 Italien\npress 1204\n", &page);
    // The entries were added with Italien first; the box sorts them, and < marks the selected one.
    EXPECT_NE(std::string::npos, text.find("1209 dropdown \"Deutschland\"\n    Deutschland <\n    Italien\n")) << text;
    EXPECT_NE(std::string::npos, text.find("1223 text \"Region Deutschland\""));
    EXPECT_EQ(CString(L"ITA"), GetSetupInfo().region);
}

TEST_F(Pages, RegionOfTheContextIsSelectedAndSameNamesTakeTheFirstEntry)
{
    GetSetupInfo().region = L"B2";
    CDlgRegions page;
    page.m_regions.Add(region(L"A1", L"Zone"));
    page.m_regions.Add(region(L"B2", L"Zone"));
    page.m_regions.Add(region(L"C3", L"Anders"));
    // The script is queued without a page, so that DoModal is called here and its result can be
    // checked.
    EXPECT_EQ(1204, [&] {
        runScript("press 1204\n");
        return static_cast<int>(page.DoModal());
    }());
    // "Zone" is found first at the entry of A1 (the sorted box keeps insertion order for equal names).
    EXPECT_EQ(CString(L"A1"), GetSetupInfo().region);
    CDlgRegions empty;
    GetSetupInfo().region = L"KEEP";
    runScript("press 1204\n", &empty);
    // With no regions to choose from, confirming leaves the stored code as it was.
    EXPECT_EQ(CString(L"KEEP"), GetSetupInfo().region);
}
