/*
 * Gives each wizard page test a clean setup context and drives the pages by text scripts. The
 * product list, languages, dialog scripts and counters are shared by the whole process, so SetUp
 * resets them before a test adds its products. runScript then installs a driver over the fixture's
 * two streams, and TearDown uninstalls it while those streams still exist.
 */
#include "PageFixture.h"

#include "CDlgTargetDirs.h"
#include "MediumFixture.h"
#include "SetupProcess.h"
#include "SetupTestUtil.h"
#include "WizardRunner.h"

#include <halcore/CFolderDialog.h>
#include <halcore/CTranslationManager.h>
#include <mfc/CDialog.h>
#include <mfc/DialogTextDriver.h>
#include <mfc/ScriptedAnswers.h>
#include <qentest/TestEnv.h>
#include <win/UiService.h>

namespace setuptest {

void PageTest::SetUp()
{
    shareRunningPrograms();
    useTestTemp();
    useMedium();
    qentest::testPath("medium/Setup");
    GetSetupInfo().ClearProducts();
    GetSetupInfo().parameters.Empty();
    GetSetupInfo().documents.RemoveAll();
    GetSetupInfo().region.Empty();
    GetSetupInfo().baseTargetFolder.Empty();
    GetSetupInfo().baseFolderInUse = 1;
    SetupProcess::languages().RemoveAll();
    SetupProcess::languages().Add(L"DE");
    CTranslationManager::GetInstance()->SetLanguage(L"DE");
    qenmfc::clearDialogScripts();
    qenmfc::clearScriptedAnswers();
    qenwin::UiService::instance().clear();
    CFolderDialog::clearShown();
    CDlgTargetDirs::CustomFolders() = 0;
    CDlgTargetDirs::WarningShown() = 0;
    // TearDown leaves the runner in place, so one set by an earlier test is dropped here.
    SetWizardRunner(nullptr);
}

void PageTest::TearDown()
{
    if (m_driver)
        m_driver->uninstall();
    GetSetupInfo().ClearProducts();
    CTranslationManager::GetInstance()->ResetLanguage();
}

int PageTest::addProduct(const wchar_t* name, int installed, int state, const std::vector<FeatureSpec>& features,
                         int hasDescription)
{
    tProductInfo p;
    p.name = name;
    p.displayName = name;
    // The folder name equals the product name here, so "Alpha::ShowFeatures" in the parameters
    // finds a product added as Alpha.
    p.folderName = name;
    p.description = CString(L"Beschreibung von ") + name;
    p.version = L"1.0";
    p.hasDescription = hasDescription;
    p.installed = installed;
    p.selectionState = state;
    if (!features.empty()) {
        p.features = new tFeatureArray;
        for (const FeatureSpec& f : features) {
            tFeatureInfo feature;
            feature.name = f.name;
            feature.text = f.name;
            feature.description = CString(L"Teil ") + f.name;
            feature.installed = f.installed;
            feature.state = f.state;
            feature.selectedByDefault = f.selectedByDefault;
            feature.updateAvailable = f.updateAvailable;
            p.features->Add(feature);
        }
    }
    return static_cast<int>(GetSetupInfo().products.Add(p));
}

std::string PageTest::runScript(const std::string& script, CSetupCommonDialog* page)
{
    m_script.str(script);
    // str() keeps the stream's state flags; without clear() a second script would meet the
    // end-of-file flag of the first and not be read.
    m_script.clear();
    m_out.str("");
    m_driver = std::make_unique<qenmfc::DialogTextDriver>(m_script, m_out);
    m_driver->install();
    // Without a page the driver is only installed: the caller opens the dialog itself and reads
    // m_out afterwards.
    if (page)
        page->DoModal();
    return m_out.str();
}

std::string drivePath(const std::string& relative)
{
    return "C:\\" + relative;
}

}  // namespace setuptest
