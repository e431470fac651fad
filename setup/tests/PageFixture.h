#pragma once
// A setup context for the wizard pages' tests: products added by hand, the installer's folders
// below the test folder, German as the language, and the dialog text driver over a script.
#include "CSetupCommonDialog.h"
#include "tSetupInfo.h"

#include <mfc/DialogTextDriver.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace setuptest {

struct FeatureSpec {
    const wchar_t* name;
    int installed = 0;
    int state = 0;
    int selectedByDefault = 1;
    int updateAvailable = 0;
};

struct PageTest : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    // Appends a product; answers its index.
    int addProduct(const wchar_t* name, int installed, int state, const std::vector<FeatureSpec>& features = {},
                   int hasDescription = 1);
    tProductInfo& product(int index) { return GetSetupInfo().products[index]; }
    // Runs the next dialogs by the script; answers what the driver printed.
    std::string runScript(const std::string& script, CSetupCommonDialog* page = nullptr);

    std::istringstream m_script;
    std::ostringstream m_out;
    std::unique_ptr<qenmfc::DialogTextDriver> m_driver;
};

// A path below the test's drive root in Windows form ("C:\..." maps there).
std::string drivePath(const std::string& relative);

}  // namespace setuptest
