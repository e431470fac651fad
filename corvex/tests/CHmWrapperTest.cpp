// Late binding of the maker's main module and the host product's edition.
#include "corvex/framework/CHmWrapper.h"

#include <acad/AcRxDynamicLinker.h>
#include <mfc/AfxExtension.h>
#include <win/Module.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <qentest/RunPath.h>

namespace {

class HostEdition {
public:
    explicit HostEdition(const char* name)
    {
        if (name != nullptr)
            setenv("QEN_HOST_EDITION", name, 1);
        else
            unsetenv("QEN_HOST_EDITION");
    }
    ~HostEdition() { unsetenv("QEN_HOST_EDITION"); }
    HostEdition(const HostEdition&) = delete;
    HostEdition& operator=(const HostEdition&) = delete;
};

TEST(CHmWrapper, MainModuleIsTheExtensionModuleThatExportsItsInformation)
{
    // Only Corvex's and Halvik's extension libraries are in the chain: nothing is found, and a
    // missing module answers the defaults.
    EXPECT_EQ(CHmWrapper::getHmModuleHandle(), nullptr);
    EXPECT_EQ(CHmWrapper::doneAutoLoading(), 0);
    EXPECT_EQ(CHmWrapper::getOnlineUpdateParam(), nullptr);

    // Loaded but not an extension module: still not found.
    const HMODULE module = LoadLibraryA(QEN_FAKE_HM_MODULE);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(CHmWrapper::getHmModuleHandle(), nullptr);

    // A null answer is searched again; once found the handle is kept. The module stays loaded
    // for the rest of the process, as the main module does in the host.
    {
        CDynLinkLibrary library(module, module);
        EXPECT_EQ(CHmWrapper::getHmModuleHandle(), module);
    }
    EXPECT_EQ(CHmWrapper::getHmModuleHandle(), module);
    EXPECT_EQ(CHmWrapper::doneAutoLoading(), 7);
    ASSERT_NE(CHmWrapper::getOnlineUpdateParam(), nullptr);
    EXPECT_STREQ(CHmWrapper::getOnlineUpdateParam(), L"channel=test");
}

TEST(CHmWrapper, AMainModuleTheLoaderUnloadsIsForgotten)
{
    const std::wstring path(QEN_FAKE_HM_MODULE, QEN_FAKE_HM_MODULE + std::strlen(QEN_FAKE_HM_MODULE));
    ASSERT_TRUE(acrxDynamicLinker->loadModule(path.c_str(), false));
    const HMODULE module = GetModuleHandleW(path.c_str());
    ASSERT_NE(module, nullptr);
    {
        CDynLinkLibrary library(module, module);
        EXPECT_EQ(CHmWrapper::getHmModuleHandle(), module);
        EXPECT_EQ(CHmWrapper::doneAutoLoading(), 7);
    }
    ASSERT_TRUE(acrxDynamicLinker->unloadModule(path.c_str(), false));
    ASSERT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "the file is closed";
    EXPECT_EQ(CHmWrapper::getHmModuleHandle(), nullptr);
    EXPECT_EQ(CHmWrapper::doneAutoLoading(), 0);
    EXPECT_EQ(CHmWrapper::getOnlineUpdateParam(), nullptr);
}

TEST(CHmWrapper, HmVersionIsComparesTheWholeEditionNameWithCase)
{
    struct Case {
        const char* edition;
        HmVersion::EHmVersion version;
        bool expected;
    };
    const Case cases[] = {
        {"QENTAR", HmVersion::eHmQentar, true},
        {"QENTAR Compact", HmVersion::eHmQentarCompact, true},
        {"QENTAR Partner 5", HmVersion::eHmPartner5, true},
        {"qentar", HmVersion::eHmQentar, false},
        {"QENTAR Compact", HmVersion::eHmQentar, false},
        {"QENTAR", HmVersion::eHmQentarCompact, false},
        {"QENTAR", HmVersion::eHmNone1, false},
        {nullptr, HmVersion::eHmNone1, true},
        {nullptr, HmVersion::eHmNone4, true},
        {nullptr, HmVersion::eHmQentar, false},
        {nullptr, static_cast<HmVersion::EHmVersion>(42), true},
    };
    for (const Case& c : cases) {
        HostEdition edition(c.edition);
        EXPECT_EQ(HmVersionIs(c.version), c.expected)
            << (c.edition ? c.edition : "(none)") << " / " << static_cast<int>(c.version);
    }
}

}  // namespace
