// The class manager with declarations of two pretend modules: registration order and counts,
// release, the first declaration of a type, and the registration routine forms.
#include "corvex/framework/QenClassManager.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcHostRelease.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// Module A declares mgrRoot <- mgrMid and mgrOther; module B declares mgrLeaf (parent mgrMid).
class mgrRoot : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(mgrRoot);
};
class mgrMid : public mgrRoot {
public:
    ACRX_DECLARE_MEMBERS(mgrMid);
};
class mgrLeaf : public mgrMid {
public:
    ACRX_DECLARE_MEMBERS(mgrLeaf);
};
class mgrOther : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(mgrOther);
};
class mgrAppClass : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(mgrAppClass);
};
class mgrContext : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(mgrContext);
};

QEN_RX_NO_CONS_DEFINE_MEMBERS(mgrRoot, AcRxObject)
QEN_RX_DXF_DEFINE_MEMBERS(mgrMid, mgrRoot, L"MGRMID", L"MgrApp")
QEN_RX_DXF_DEFINE_MEMBERS(mgrLeaf, mgrMid, L"MGRLEAF", L"MgrApp")
QEN_RX_DXF_DEFINE_MEMBERS(mgrOther, AcRxObject, L"MGROTHER", L"MgrApp")
QEN_RX_APP_DEFINE_MEMBERS(mgrAppClass, AcRxObject, L"MGRAPPCLASS", L"MgrApp")
QEN_RX_CONTEXT_DEFINE_MEMBERS(mgrContext, AcRxObject)

// Another class under a name already taken (as another module's class of that name would be).
namespace twin {
// A different C++ type with the same unqualified name. Its type_info differs from that of the
// first mgrOther, but the name it registers under in the host is the same.
class mgrOther : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(mgrOther);
};
QEN_RX_DXF_DEFINE_MEMBERS(mgrOther, AcRxObject, L"MGROTHER", L"Twin")
}  // namespace twin

namespace {

// Global because the declarations take plain function pointers, which cannot carry a reference to
// the fixture.
std::vector<std::string> registrations;

template <class T>
void logged(const char* name)
{
    // The name is noted before rxInit runs, so the list shows attempts in order, including one
    // that aborts.
    registrations.emplace_back(name);
    T::rxInit();
}

void initRoot() { logged<mgrRoot>("mgrRoot"); }
void initMid() { logged<mgrMid>("mgrMid"); }
void initLeaf() { logged<mgrLeaf>("mgrLeaf"); }
void initOther() { logged<mgrOther>("mgrOther"); }

// Made-up handles that only tell the modules apart; no library stands behind them. The
// declarations receive the address of the variable, not its value.
HINSTANCE moduleA = reinterpret_cast<HINSTANCE>(0x10000);
HINSTANCE moduleB = reinterpret_cast<HINSTANCE>(0x20000);
// Module C declares nothing but shares a type with A (an ignored second declaration).
HINSTANCE moduleC = reinterpret_cast<HINSTANCE>(0x30000);

// Asks the host's class list by name, independently of what the manager believes.
bool registered(const wchar_t* name) { return acrxFindAcRxClass(name) != nullptr; }

class ClassManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        registrations.clear();
        // Turns a host abort into an exception, so that a test can catch it and the process goes
        // on. The text is narrowed character by character, which suits plain ASCII messages.
        acrxSetAbortHandler([](const ACHAR* text) {
            throw std::runtime_error(std::string(text, text + std::char_traits<wchar_t>::length(text)));
        });
    }
    void TearDown() override { acrxSetAbortHandler({}); }

    // One manager serves the whole process. The declarations below enter it when the fixture is
    // constructed and leave it when the fixture is destroyed, so each test begins with fresh ones.
    QenClassManager& manager = QenClassManager::instance();
    // Declaration order: module B's leaf comes before its ancestors.
    QenRxClassDecorator leaf{typeid(mgrLeaf), typeid(mgrMid), initLeaf, &mgrLeaf::desc, &moduleB};
    // The arguments are the type, its parent type, the registration routine, the accessor of the
    // class object and the owning module.
    QenRxClassDecorator root{typeid(mgrRoot), typeid(AcRxObject), initRoot, &mgrRoot::desc, &moduleA};
    QenRxClassDecorator mid{typeid(mgrMid), typeid(mgrRoot), initMid, &mgrMid::desc, &moduleA};
    QenRxClassDecorator other{typeid(mgrOther), typeid(AcRxObject), initOther, &mgrOther::desc, &moduleA};
};

}  // namespace

TEST_F(ClassManager, AncestorsOfAnotherModuleAreRegisteredFirstAndCounted)
{
    // Only the leaf belongs to module B. Its ancestors are found through the parent types and
    // registered from the top down, since a class needs its parent's class object first.
    manager.registerClasses(moduleB);
    EXPECT_EQ(registrations, (std::vector<std::string>{"mgrRoot", "mgrMid", "mgrLeaf"}));
    EXPECT_EQ(root.referenceCount(), 1);
    EXPECT_EQ(mid.referenceCount(), 1);
    EXPECT_EQ(leaf.referenceCount(), 1);
    EXPECT_FALSE(registered(L"mgrOther")) << "a declaration of another module is registered only as an ancestor";
    EXPECT_EQ(mgrLeaf::desc()->myParent(), mgrMid::desc());

    // Module A initialises later: its classes are counted again, not registered again.
    manager.registerClasses(moduleA);
    EXPECT_EQ(registrations, (std::vector<std::string>{"mgrRoot", "mgrMid", "mgrLeaf", "mgrOther"}));
    // Each declaration counts itself and its whole chain of ancestors. The root has one count from
    // the leaf, one from mid and one of its own, 3 in all; mid has one from the leaf and its own,
    // 2.
    EXPECT_EQ(root.referenceCount(), 3);
    EXPECT_EQ(mid.referenceCount(), 2);
    EXPECT_EQ(other.referenceCount(), 1);
}

TEST_F(ClassManager, ReleasingATradeModuleKeepsTheBaseClassesAndDeletesItsOwn)
{
    manager.registerClasses(moduleA);
    manager.registerClasses(moduleB);

    // Takes back what module B added: leaf goes from 1 to 0, mid from 2 to 1 and root from 3 to 2.
    // A class is deleted from the host only when its count reaches 0.
    manager.releaseClasses(moduleB);
    EXPECT_FALSE(registered(L"mgrLeaf"));
    EXPECT_TRUE(leaf.isDeleted());
    EXPECT_EQ(mgrLeaf::desc(), nullptr) << "the class's static pointer is cleared with it";
    EXPECT_TRUE(registered(L"mgrRoot") && registered(L"mgrMid") && registered(L"mgrOther"));
    EXPECT_EQ(root.referenceCount(), 2);
    EXPECT_EQ(mid.referenceCount(), 1);

    // Now root falls from 2 to 0, and mid and other from 1 to 0.
    manager.releaseClasses(moduleA);
    for (const wchar_t* name : {L"mgrRoot", L"mgrMid", L"mgrOther"})
        EXPECT_FALSE(registered(name)) << name;
    EXPECT_TRUE(root.isDeleted() && mid.isDeleted() && other.isDeleted());
    EXPECT_FALSE(root.isRegistered());
}

TEST_F(ClassManager, BaseReleasedFirstKeepsWhatItsDescendantsNeed)
{
    manager.registerClasses(moduleA);
    manager.registerClasses(moduleB);

    // Root falls from 3 to 1 and mid from 2 to 1. Those last counts come from the leaf of module
    // B, so both stay, while mgrOther has no descendant and goes.
    manager.releaseClasses(moduleA);
    EXPECT_TRUE(registered(L"mgrRoot") && registered(L"mgrMid"));
    EXPECT_FALSE(registered(L"mgrOther"));

    // Releasing the leaf also removes the last counts of its ancestors, although their own module
    // was released before.
    manager.releaseClasses(moduleB);
    EXPECT_FALSE(registered(L"mgrRoot") || registered(L"mgrMid") || registered(L"mgrLeaf"));
    EXPECT_EQ(root.referenceCount(), 0);
}

TEST_F(ClassManager, ARepeatedInitialisationOrReleaseOfAModuleCountsOnce)
{
    manager.registerClasses(moduleB);
    manager.registerClasses(moduleA);
    // The second initialisation is ignored; if it counted, mid would stand at 3.
    manager.registerClasses(moduleA);
    EXPECT_EQ(mid.referenceCount(), 2);

    manager.releaseClasses(moduleA);
    // A second release must not count either: mid would drop to 0 and be deleted while mgrLeaf
    // still has it as its parent.
    manager.releaseClasses(moduleA);
    EXPECT_TRUE(registered(L"mgrMid") && registered(L"mgrRoot")) << "module B still derives from them";
    EXPECT_EQ(mid.referenceCount(), 1);
}

TEST_F(ClassManager, AModuleReleasedWhileItsFileStaysRegistersAgain)
{
    manager.registerClasses(moduleA);
    manager.releaseClasses(moduleA);
    ASSERT_FALSE(registered(L"mgrOther"));

    manager.registerClasses(moduleA);
    EXPECT_TRUE(registered(L"mgrRoot") && registered(L"mgrMid") && registered(L"mgrOther"));
    // The count starts again from 0, so one registration gives 1, and the deleted mark is taken
    // back.
    EXPECT_EQ(other.referenceCount(), 1);
    EXPECT_FALSE(other.isDeleted());
    EXPECT_EQ(mgrOther::desc(), acrxFindAcRxClass(L"mgrOther"));
}

TEST_F(ClassManager, TheFirstDeclarationOfATypeWinsAndAnIgnoredOneTakesNothingAway)
{
    // The size is compared with this starting value because the manager may hold other
    // declarations of the program.
    const std::size_t held = manager.size();
    {
        QenRxClassDecorator again{typeid(mgrMid), typeid(mgrRoot), initMid, &mgrMid::desc, &moduleC};
        EXPECT_EQ(manager.size(), held);
        EXPECT_EQ(manager.find(typeid(mgrMid)), &mid);
        manager.registerClasses(moduleC);
        // The ignored declaration does not make module C an owner of mgrMid, so there is nothing
        // to register for it.
        EXPECT_TRUE(registrations.empty());
    }
    // The second declaration has been destroyed by now. It shares its type with mid, so its
    // destructor must not remove the entry that belongs to mid.
    EXPECT_EQ(manager.find(typeid(mgrMid)), &mid);
    EXPECT_EQ(manager.size(), held);
}

TEST_F(ClassManager, ADestroyedDeclarationLeavesTheManager)
{
    const std::size_t held = manager.size();
    {
        QenRxClassDecorator declared{typeid(mgrAppClass), typeid(AcRxObject), &mgrAppClass::rxInit,
                                     &mgrAppClass::desc, &moduleC};
        // Construction alone enters a declaration; registerClasses is not needed for that.
        EXPECT_EQ(manager.size(), held + 1);
        EXPECT_EQ(manager.find(typeid(mgrAppClass)), &declared);
    }
    EXPECT_EQ(manager.size(), held);
    EXPECT_EQ(manager.find(typeid(mgrAppClass)), nullptr);
}

TEST_F(ClassManager, DeclaredAndDirectlyRegisteredClassIsOneHostClass)
{
    QenRxClassDecorator declared{typeid(mgrAppClass), typeid(AcRxObject), &mgrAppClass::rxInit,
                                 &mgrAppClass::desc, &moduleC};
    manager.registerClasses(moduleC);
    AcRxClass* first = acrxFindAcRxClass(L"mgrAppClass");
    ASSERT_NE(first, nullptr);
    const std::size_t classes = acrxClassList().size();

    // The class is already registered with the same class object, so the direct call finds it and
    // changes nothing. A second object would raise the number of classes compared below.
    EXPECT_NO_THROW(mgrAppClass::rxInit());
    EXPECT_EQ(acrxFindAcRxClass(L"mgrAppClass"), first);
    EXPECT_EQ(acrxClassList().size(), classes);

    // One release is enough, as the direct rxInit added no count in the manager.
    manager.releaseClasses(moduleC);
    EXPECT_FALSE(registered(L"mgrAppClass"));
}

TEST_F(ClassManager, AnotherClassUnderARegisteredNameIsAClassMismatch)
{
    manager.registerClasses(moduleA);
    try {
        // Module A has taken the name already, and the twin's own class pointer does not hold the
        // registered object.
        twin::mgrOther::rxInit();
        FAIL() << "no abort";
    } catch (const std::runtime_error& abort) {
        EXPECT_STREQ(abort.what(), "Class mismatch");
    }
    // The same abort when the class's pointer still holds an object that is no longer the
    // registered one.
    twin::mgrOther::gpDesc = mgrRoot::desc();
    EXPECT_THROW(twin::mgrOther::rxInit(), std::runtime_error);
    // The pointer is static and outlives the test, so it is reset for whatever runs next.
    twin::mgrOther::gpDesc = nullptr;
}

TEST(ClassRegistrationForms, EachFormGivesItsVersionsFlagsFactoryAndNames)
{
    // This test works without the manager, so the order is up to the caller: mgrRoot before
    // mgrMid, its child.
    mgrRoot::rxInit();
    mgrMid::rxInit();
    mgrAppClass::rxInit();
    mgrContext::rxInit();
    // Impossible values, so that a version left unwritten would be noticed.
    int dwg = -1;
    int maintenance = -1;

    const AcRxClass* abstractClass = mgrRoot::desc();
    // Without a constructor function the host cannot create objects of this class.
    EXPECT_EQ(abstractClass->constructor(), nullptr);
    EXPECT_EQ(abstractClass->dxfName(), nullptr);
    EXPECT_EQ(abstractClass->appName(), nullptr);
    EXPECT_EQ(abstractClass->proxyFlags(), 0);

    const AcRxClass* declared = mgrMid::desc();
    declared->getClassVersion(dwg, maintenance);
    // This form registers a fixed version, whereas the application form below takes that of the
    // running host.
    EXPECT_EQ(dwg, 25);
    EXPECT_EQ(maintenance, 0);
    EXPECT_EQ(declared->proxyFlags(), 1);
    EXPECT_STREQ(declared->dxfName(), L"MGRMID");
    EXPECT_STREQ(declared->appName(), L"MgrApp");
    EXPECT_STREQ(declared->parentName(), L"mgrRoot");
    // The caller owns the created object, hence the delete further down.
    AcRxObject* made = declared->create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), declared);
    EXPECT_NE(mgrMid::cast(made), nullptr);
    delete made;

    const AcRxClass* appClass = mgrAppClass::desc();
    appClass->getClassVersion(dwg, maintenance);
    EXPECT_EQ(dwg, acHostRelease().dwgVersion);
    EXPECT_EQ(maintenance, acHostRelease().maintenanceVersion);
    EXPECT_EQ(appClass->proxyFlags(), 0);
    EXPECT_STREQ(appClass->dxfName(), L"MGRAPPCLASS");
    EXPECT_NE(appClass->constructor(), nullptr);

    const AcRxClass* context = mgrContext::desc();
    // A context class can be created like the others but has neither a DXF name nor an application
    // name.
    EXPECT_EQ(context->proxyFlags(), 1);
    EXPECT_NE(context->constructor(), nullptr);
    EXPECT_EQ(context->dxfName(), nullptr);
    EXPECT_EQ(context->appName(), nullptr);
}
