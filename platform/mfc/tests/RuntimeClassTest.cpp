/*
 * Tests of the parts that MFC keeps in process-wide registries: runtime classes found by name, the
 * chain of extension modules and the application object of a module. Classes are entered by their
 * macros, extension libraries by their constructor and the application by its own. Tests that add
 * modules must end them again, since later tests see the same chain.
 */
#include <mfc/AfxExtension.h>
#include <mfc/CObject.h>
#include <mfc/CWinApp.h>

#include <gtest/gtest.h>

#include <memory>

namespace mfctest {

// Creatable class at the base of the small hierarchy. The initial value of its member shows that
// an object made by name was really constructed.
class TestItem : public CObject {
    DECLARE_DYNCREATE(TestItem)
public:
    int value = 7;
};
IMPLEMENT_DYNCREATE(TestItem, CObject)

class TestProduct : public TestItem {
    DECLARE_DYNCREATE(TestProduct)
};
IMPLEMENT_DYNCREATE(TestProduct, TestItem)

class TestAbstract : public CObject {
    // DECLARE_DYNAMIC gives type information without a factory, so the class can be used with
    // IsKindOf but not created by name.
    DECLARE_DYNAMIC(TestAbstract)
};
IMPLEMENT_DYNAMIC(TestAbstract, CObject)

}  // namespace mfctest

namespace {

using mfctest::TestAbstract;
using mfctest::TestItem;
using mfctest::TestProduct;

TEST(CRuntimeClass, DynamicCreationByClassName)
{
    // The name is given without the namespace, as the macro records it. The caller owns the new
    // object.
    std::unique_ptr<CObject> obj(CRuntimeClass::CreateObject(L"TestProduct"));
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(TestProduct)));
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(TestItem)));
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(obj->IsKindOf(RUNTIME_CLASS(TestAbstract)));
    EXPECT_STREQ(obj->GetRuntimeClass()->m_lpszClassName, "TestProduct");
    EXPECT_EQ(static_cast<TestItem*>(obj.get())->value, 7);

    EXPECT_EQ(CRuntimeClass::FromName("TestItem"), RUNTIME_CLASS(TestItem));
    EXPECT_EQ(CRuntimeClass::FromName("testitem"), nullptr);  // exact spelling
    EXPECT_EQ(CRuntimeClass::FromName("Missing"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("TestAbstract"), nullptr);  // not creatable
    EXPECT_TRUE(RUNTIME_CLASS(TestProduct)->IsDerivedFrom(RUNTIME_CLASS(TestItem)));
    EXPECT_FALSE(RUNTIME_CLASS(TestItem)->IsDerivedFrom(RUNTIME_CLASS(TestProduct)));
}

TEST(CDynLinkLibrary, ChainFollowsModuleStartAndEnd)
{
    // Two fake modules: any distinct non-null handles.
    static char a, b;
    HMODULE modA = reinterpret_cast<HMODULE>(&a);
    HMODULE modB = reinterpret_cast<HMODULE>(&b);
    AFX_EXTENSION_MODULE stateA, stateB;
    ASSERT_TRUE(AfxInitExtensionModule(stateA, modA));
    ASSERT_TRUE(AfxInitExtensionModule(stateB, modB));
    // Other modules may already be in the chain, so the end state is compared with this snapshot
    // and not with an empty list.
    const auto before = qenmfc::extensionModules();
    // The constructor links the object into the chain, so the pointer is not kept here.
    // AfxTermExtensionModule takes it out again.
    new CDynLinkLibrary(stateA);
    new CDynLinkLibrary(stateB);

    std::vector<HMODULE> walked;
    for (CDynLinkLibrary* d = qenmfc::firstDynLinkLibrary(); d; d = d->m_pNextDLL)
        walked.push_back(d->m_hModule);
    ASSERT_GE(walked.size(), 2u);
    EXPECT_EQ(walked[0], modB);  // newest first
    EXPECT_EQ(walked[1], modA);

    AfxTermExtensionModule(stateB);
    EXPECT_FALSE(stateB.bInitialized);
    auto now = qenmfc::extensionModules();
    ASSERT_FALSE(now.empty());
    EXPECT_EQ(now[0], modA);
    AfxTermExtensionModule(stateA);
    EXPECT_EQ(qenmfc::extensionModules(), before);
}

TEST(AfxInitExtensionModule, FailsForANullModuleAndWhenInjected)
{
    AFX_EXTENSION_MODULE state;
    EXPECT_FALSE(AfxInitExtensionModule(state, nullptr));
    static char m;
    // Makes just the next initialisation fail; the second attempt with the same handle succeeds.
    qenmfc::failExtensionModuleInit(1);
    EXPECT_FALSE(AfxInitExtensionModule(state, reinterpret_cast<HMODULE>(&m)));
    EXPECT_TRUE(AfxInitExtensionModule(state, reinterpret_cast<HMODULE>(&m)));
    EXPECT_EQ(state.hModule, reinterpret_cast<HMODULE>(&m));
    AfxTermExtensionModule(state);
}

// Application that counts its starts and can be told to refuse one. The fixed exit code 5 lets the
// test recognise that ExitInstance ran.
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp(L"TestApp") {}
    BOOL InitInstance() override
    {
        ++started;
        return allow;
    }
    int ExitInstance() override { return 5; }
    int started = 0;
    BOOL allow = TRUE;
};

TEST(CWinApp, TheModuleFindsItsApplication)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_STREQ(AfxGetAppName(), L"TestApp");
        EXPECT_EQ(app.m_hInstance, AfxGetInstanceHandle());
        EXPECT_TRUE(qenmfc::startModuleApp(AfxGetInstanceHandle()));
        app.allow = FALSE;
        // InitInstance is still called and counted, so started becomes 2, but its FALSE is passed
        // on as a failed start.
        EXPECT_FALSE(qenmfc::startModuleApp(AfxGetInstanceHandle()));
        EXPECT_EQ(app.started, 2);
        EXPECT_EQ(qenmfc::stopModuleApp(AfxGetInstanceHandle()), 5);
        // InitInstance still refuses here, so AfxWinMain goes straight to ExitInstance and returns
        // its 5.
        EXPECT_EQ(AfxWinMain(&app), 5);
        EXPECT_TRUE(AfxSocketInit());
    }
    // The destructor at the end of the scope has withdrawn the application.
    EXPECT_EQ(AfxGetApp(), nullptr);
}

}  // namespace
