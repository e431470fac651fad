// The printed products page of a small medium is a golden text (QEN_UPDATE_GOLDEN=1 rewrites it).
#include "CDlgInstallations.h"
#include "MediumFixture.h"
#include "OstrelBinding.h"
#include "PageFixture.h"

#include <halcore/RegistryUtils.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>
#include <win/Path.h>

#include <cstdlib>
#include <fstream>

using setuptest::PageTest;

TEST_F(PageTest, PrintedProductsPageOfAMediumIsTheGoldenText)
{
    setuptest::writeSetupFile("Manufacturer=qeNtar GmbH\r\n");
    // The script below finds this product by its DisplayName "Alpha Planung"; Beta has none and
    // goes by its product name.
    setuptest::writeProduct({"P1", "[Startup]\r\nProduct=Alpha\r\n", "Alpha.infx",
                             setuptest::description("2.0", "C:\\Programs\\Alpha", "a;b",
                                                    "    DisplayName=Alpha Planung\n"),
                             "VERSION=2.0\r\n'a'\r\n'b'\r\n"});
    setuptest::writeProduct({"P2", "[Startup]\r\nProduct=Beta\r\n", "Beta.infx",
                             setuptest::description("1.0", "C:\\Programs\\Beta", ""), ""});
    ASSERT_EQ(1, LoadOstrelLibrary());
    tSetupInfo& info = GetSetupInfo();
    info.caption = L"qeNtar Installation";
    // The parameter names the folder P1, not the product. It makes Alpha's features show, which
    // gives the script something to expand.
    info.parameters = L"P1::ShowFeatures";
    for (const char* folder : {"P1", "P2"})
        ASSERT_EQ(1, info.ReadProduct(CString(qenwin::toWindowsPath(setuptest::medium().string() + "/" + folder).c_str())));
    CDlgInstallations page;
    const std::string text = runScript("expand 1249 \"Alpha Planung\"\nclick 1249 Beta picture\nprint\nclose\n", &page);
    // Freed before the assertion below, which would leave the test early and keep the library
    // loaded.
    FreeOstrelLibrary();
    ASSERT_FALSE(m_driver->stopped()) << m_driver->error();
    // Earlier output also holds a dump, so the text is cut at the last one. If nothing was
    // printed, rfind answers npos and substr throws.
    const std::string printed = text.substr(text.rfind("== dialog"));
    const std::string file = std::string(QEN_SETUP_TESTS) + "/golden/ProductsPage.txt";
    // The variable only has to exist; even the value 0 rewrites the file. The temporary stream is
    // closed at the end of the statement, so the comparison below reads the complete new text.
    if (std::getenv("QEN_UPDATE_GOLDEN"))
        std::ofstream(file, std::ios::binary) << printed;
    EXPECT_EQ(qentest::readFile(file), printed);
}
