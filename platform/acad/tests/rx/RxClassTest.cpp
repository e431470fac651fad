/*
 * Exercises the runtime class registry: registering, finding, linking, casting, cloning, extending
 * and deleting class descriptors, then the abort path and the named services. Some descriptors are
 * made by hand with newAcRxClass, others come from the Tst classes, whose macros supply rxInit and
 * desc. The registry is shared by the whole process and no fixture resets it. Tests therefore
 * delete their handmade classes and call rxInit for the declared ones they use, which is harmless
 * when a class is already registered.
 */
#include <acad/AcRxClass.h>
#include <acad/AcRxDynamicLinker.h>
#include <acad/AcRxService.h>

#include <win/Module.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Carries the abort text in wide form, since std::runtime_error keeps only a narrow one.
struct AbortCaught : std::runtime_error {
    using std::runtime_error::runtime_error;
    explicit AbortCaught(const std::wstring& text) : std::runtime_error("acrx_abort"), text(text) {}
    std::wstring text;
};

// acrx_abort throws instead of ending the test process.
class ThrowingAbort {
public:
    ThrowingAbort()
        : m_previous(acrxSetAbortHandler([](const ACHAR* text) { throw AbortCaught(std::wstring(text)); }))
    {
    }
    // Runs on every way out of the scope, an exception included, so the throwing handler does not
    // leak into other tests.
    ~ThrowingAbort() { acrxSetAbortHandler(std::move(m_previous)); }

private:
    std::function<void(const ACHAR*)> m_previous;
};

// Runs the action and returns the text it aborted with. An action that returns normally gives a
// marker text, so a missing abort fails the comparison instead of passing unseen.
std::wstring abortTextOf(const std::function<void()>& action)
{
    ThrowingAbort handler;
    try {
        action();
    } catch (const AbortCaught& caught) {
        return caught.text;
    }
    return L"<no abort>";
}

// Names the loaded file that holds an address by its base; null when the address lies in none.
const void* baseOf(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

}  // namespace

// Classes declared the way modules declare theirs.
class TstShape : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(TstShape);
};
// Registered without a factory, so this class serves as a parent and its descriptor creates no
// objects.
ACRX_NO_CONS_DEFINE_MEMBERS(TstShape, AcRxObject)

class TstCircle : public TstShape {
public:
    ACRX_DECLARE_MEMBERS(TstCircle);
    double radius = 1.0;
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override
    {
        // The cast answers null for null and for objects of other classes, so radius changes only
        // when there is a circle to copy from.
        const TstCircle* circle = TstCircle::cast(other);
        if (circle == nullptr)
            return Acad::eIllegalReplacement;
        radius = circle->radius;
        return Acad::eOk;
    }
};
ACRX_DXF_DEFINE_MEMBERS(TstCircle, TstShape, 33, 325, AcDb::kEraseAllowed, TSTCIRCLE, TstApp)

class TstSquare : public TstShape {
public:
    ACRX_DECLARE_MEMBERS(TstSquare);
};
// Has a factory but no copyFrom of its own, which the clone test relies on. The 0 is the proxy
// flags.
ACRX_CONS_DEFINE_MEMBERS(TstSquare, TstShape, 0)

// Protocol-extension interface.
class TstDescriber : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(TstDescriber);
    explicit TstDescriber(std::wstring text = {}) : text(std::move(text)) {}
    std::wstring text;
};
ACRX_NO_CONS_DEFINE_MEMBERS(TstDescriber, AcRxObject)

static AcRxObject* makeNothing() { return nullptr; }

TEST(RxHost, RegistersItsOwnClassesAndAlias)
{
    for (const wchar_t* name : {L"AcRxObject", L"AcRxClass", L"AcRxService", L"AcRxDynamicLinker"})
        EXPECT_NE(acrxFindAcRxClass(name), nullptr) << std::string(name, name + wcslen(name));
    EXPECT_EQ(AcRxObject::desc()->myParent(), nullptr);
    EXPECT_TRUE(AcRxService::desc()->isDerivedFrom(AcRxObject::desc()));
    // A descriptor is itself an object whose class is AcRxClass, so it can be asked for its kind
    // and cast like any other.
    EXPECT_TRUE(AcRxClass::desc()->isKindOf(AcRxClass::desc()));
    EXPECT_EQ(AcRxClass::cast(AcRxObject::desc()), AcRxObject::desc());

    HMODULE accore = GetModuleHandleW(L"accore.dll");
    ASSERT_NE(accore, nullptr);
    // The Windows name accore.dll must lead to the file that holds the registry functions, and the
    // handle must equal that file's load address.
    EXPECT_EQ(static_cast<const void*>(accore), baseOf(reinterpret_cast<const void*>(&acrxFindAcRxClass)));
    EXPECT_EQ(AcRxObject::desc()->module(), static_cast<const void*>(accore));
}

TEST(RxClassDictionary, FindsAClassFromRegistrationUntilDeleted)
{
    // The factory is not called in this test. Its address identifies the registration and tells
    // which module the class belongs to.
    AcRxClass* cls = newAcRxClass(L"TstPlain", L"AcRxObject", 33, 173, AcDb::kEraseAllowed | AcDb::kCloningAllowed,
                                  &makeNothing, L"TSTPLAIN", L"TstPlainApp");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(acrxFindAcRxClass(L"TstPlain"), cls);
    EXPECT_EQ(acrxFindAcRxClass(L"tstplain"), nullptr);  // names compare exactly
    EXPECT_EQ(std::wstring(cls->name()), L"TstPlain");
    EXPECT_EQ(cls->myParent(), AcRxObject::desc());
    EXPECT_EQ(std::wstring(cls->dxfName()), L"TSTPLAIN");
    EXPECT_EQ(std::wstring(cls->appName()), L"TstPlainApp");
    EXPECT_EQ(cls->proxyFlags(), AcDb::kEraseAllowed | AcDb::kCloningAllowed);
    int dwg = 0, maintenance = 0;
    EXPECT_EQ(cls->getClassVersion(dwg, maintenance), Acad::eOk);
    EXPECT_EQ(dwg, 33);
    EXPECT_EQ(maintenance, 173);
    EXPECT_EQ(cls->module(), baseOf(reinterpret_cast<const void*>(&makeNothing)));

    // Registering again with the same parent and factory answers the class.
    EXPECT_EQ(newAcRxClass(L"TstPlain", L"AcRxObject", 33, 173, 0, &makeNothing), cls);

    EXPECT_EQ(deleteAcRxClass(cls), Acad::eOk);
    EXPECT_EQ(acrxFindAcRxClass(L"TstPlain"), nullptr);
    int dummy = 0;
    // The pointer leads to an int, so it has to be looked up in the registry before anything is
    // read through it. Null gets an error of its own.
    EXPECT_EQ(deleteAcRxClass(reinterpret_cast<AcRxClass*>(&dummy)), Acad::eKeyNotFound);
    EXPECT_EQ(deleteAcRxClass(nullptr), Acad::eNullObjectPointer);
}

TEST(RxClassDictionary, ShortFormHasNoVersionsAndNoNames)
{
    AcRxClass* cls = newAcRxClass(L"TstAbstract", L"AcRxObject");
    // Starting from -1 shows that the call really writes the zeros.
    int dwg = -1, maintenance = -1;
    cls->getClassVersion(dwg, maintenance);
    EXPECT_EQ(dwg, 0);
    EXPECT_EQ(maintenance, 0);
    EXPECT_EQ(cls->proxyFlags(), 0);
    EXPECT_EQ(cls->dxfName(), nullptr);
    EXPECT_EQ(cls->appName(), nullptr);
    // With no factory there is nothing to create, and the answer is null.
    EXPECT_EQ(cls->create(), nullptr);
    // Without a factory the registering code tells the module.
    EXPECT_EQ(cls->module(), baseOf(reinterpret_cast<const void*>(&makeNothing)));
    EXPECT_EQ(deleteAcRxClass(cls), Acad::eOk);
}

TEST(RxClassDictionary, HierarchyLinksParentsByName)
{
    // Children first: the parent is unknown until it comes.
    AcRxClass* leaf = newAcRxClass(L"TstLeaf", L"TstMiddle");
    AcRxClass* middle = newAcRxClass(L"TstMiddle", L"TstRoot");
    AcRxClass* root = newAcRxClass(L"TstRoot", L"AcRxObject");
    // A parent that is already registered is linked at once, as TstPlain shows. Parents that came
    // after their children are linked by name here.
    acrxBuildClassHierarchy();
    EXPECT_EQ(leaf->myParent(), middle);
    EXPECT_EQ(middle->myParent(), root);
    // The walk goes from TstLeaf over TstMiddle and TstRoot to AcRxObject.
    EXPECT_TRUE(leaf->isDerivedFrom(root));
    EXPECT_TRUE(leaf->isDerivedFrom(AcRxObject::desc()));
    EXPECT_FALSE(root->isDerivedFrom(leaf));
    EXPECT_FALSE(leaf->isDerivedFrom(nullptr));

    // A deleted parent leaves the child unlinked; a new class of the name takes its place.
    EXPECT_EQ(deleteAcRxClass(middle), Acad::eOk);
    EXPECT_EQ(leaf->myParent(), nullptr);
    EXPECT_FALSE(leaf->isDerivedFrom(root));
    AcRxClass* middle2 = newAcRxClass(L"TstMiddle", L"TstRoot");
    acrxBuildClassHierarchy();
    // The child remembers its parent's name, so it links to the new object although the old one is
    // gone.
    EXPECT_EQ(leaf->myParent(), middle2);
    EXPECT_TRUE(leaf->isDerivedFrom(root));

    for (AcRxClass* cls : {leaf, middle2, root})
        EXPECT_EQ(deleteAcRxClass(cls), Acad::eOk);
}

TEST(RxClassDictionary, ParentLoopDoesNotHang)
{
    AcRxClass* a = newAcRxClass(L"TstLoopA", L"TstLoopB");
    AcRxClass* b = newAcRxClass(L"TstLoopB", L"TstLoopA");
    acrxBuildClassHierarchy();
    // The parent of A is B, so this is found at the first step. The two checks below look for a
    // class that is not on the loop, and their walk up the parents must end by itself.
    EXPECT_TRUE(a->isDerivedFrom(b));
    EXPECT_FALSE(a->isDerivedFrom(AcRxObject::desc()));
    EXPECT_EQ(a->queryX(AcRxObject::desc()), nullptr);
    deleteAcRxClass(a);
    deleteAcRxClass(b);
}

TEST(RxClassDictionary, ListIsOrderedByName)
{
    TstShape::rxInit();
    TstCircle::rxInit();
    std::vector<AcRxClass*> classes = acrxClassList();
    // The host's four classes checked in the first test, plus TstShape and TstCircle, make six.
    ASSERT_GE(classes.size(), 6u);
    // The strict comparison also rules out a name listed twice.
    for (std::size_t i = 1; i < classes.size(); ++i)
        EXPECT_LT(std::wstring(classes[i - 1]->name()), std::wstring(classes[i]->name()));
}

TEST(RxMacros, DeclaredClassesRegisterCastAndCreate)
{
    TstShape::rxInit();
    TstCircle::rxInit();
    TstSquare::rxInit();
    acrxBuildClassHierarchy();

    AcRxClass* circleClass = TstCircle::desc();
    ASSERT_NE(circleClass, nullptr);
    EXPECT_EQ(circleClass, acrxFindAcRxClass(L"TstCircle"));
    EXPECT_EQ(std::wstring(circleClass->dxfName()), L"TSTCIRCLE");
    EXPECT_EQ(std::wstring(circleClass->appName()), L"TstApp");
    EXPECT_EQ(circleClass->proxyFlags(), AcDb::kEraseAllowed);
    EXPECT_EQ(circleClass->myParent(), TstShape::desc());

    // The caller owns what create returns.
    std::unique_ptr<AcRxObject> made(circleClass->create());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), circleClass);
    EXPECT_TRUE(made->isKindOf(TstShape::desc()));
    EXPECT_TRUE(made->isKindOf(AcRxObject::desc()));
    // TstCircle and TstSquare share a parent, but neither is a kind of the other.
    EXPECT_FALSE(made->isKindOf(TstSquare::desc()));
    EXPECT_EQ(TstCircle::cast(made.get()), made.get());
    EXPECT_NE(TstShape::cast(made.get()), nullptr);
    EXPECT_EQ(TstSquare::cast(made.get()), nullptr);
    EXPECT_EQ(TstSquare::cast(nullptr), nullptr);

    std::unique_ptr<AcRxObject> square(TstSquare::desc()->create());
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->isA(), TstSquare::desc());
    EXPECT_EQ(TstSquare::desc()->proxyFlags(), 0);
}

TEST(RxMacros, CloneCopiesThroughTheFactory)
{
    TstShape::rxInit();
    TstCircle::rxInit();
    TstSquare::rxInit();
    TstCircle circle;
    // Different from the default of 1.0, so the clone can have this value only if copyFrom ran
    // after the factory made it.
    circle.radius = 4.5;
    std::unique_ptr<AcRxObject> copy(circle.clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(TstCircle::cast(copy.get()), nullptr);
    EXPECT_EQ(TstCircle::cast(copy.get())->radius, 4.5);

    // A class that cannot copy gives no clone.
    TstSquare square;
    // The factory alone would give an empty square, but without a working copyFrom the clone is
    // null.
    EXPECT_EQ(square.clone(), nullptr);
    EXPECT_FALSE(square.isEqualTo(&circle));
    // The base class comparison holds for an object and itself, while objects of different classes
    // have no order.
    EXPECT_TRUE(square.isEqualTo(&square));
    EXPECT_EQ(square.comparedTo(&circle), AcRx::kNotOrderable);
}

TEST(RxMacros, RegisteringTwiceKeepsOneClassAndAnotherObjectIsAMismatch)
{
    TstShape::rxInit();
    TstCircle::rxInit();
    AcRxClass* first = TstCircle::desc();
    TstCircle::rxInit();
    EXPECT_EQ(TstCircle::desc(), first);

    // After deletion the descriptor forgets the class and registration makes a new one.
    EXPECT_EQ(deleteAcRxClass(first), Acad::eOk);
    // Deleting a class also clears the static pointer of the C++ class, so desc does not point at
    // a dead descriptor.
    EXPECT_EQ(TstCircle::gpDesc, nullptr);
    EXPECT_EQ(TstCircle::desc(), nullptr);
    TstCircle::rxInit();
    ASSERT_NE(TstCircle::desc(), nullptr);

    // Another class object holds the name now: the registration routine aborts.
    AcRxClass* current = TstCircle::desc();
    EXPECT_EQ(deleteAcRxClass(current), Acad::eOk);
    TstCircle::gpDesc = newAcRxClass(L"TstElsewhere", L"AcRxObject");  // a stale descriptor
    // The name TstCircle now belongs to a class with another parent and no factory, while gpDesc
    // points at TstElsewhere.
    AcRxClass* other = newAcRxClass(L"TstCircle", L"AcRxObject");
    EXPECT_EQ(abortTextOf([] { TstCircle::rxInit(); }), L"Class mismatch");
    // A different factory or parent under a registered name is a mismatch too.
    EXPECT_EQ(abortTextOf([] { newAcRxClass(L"TstCircle", L"TstShape"); }), L"Class mismatch");
    deleteAcRxClass(other);
    deleteAcRxClass(acrxFindAcRxClass(L"TstElsewhere"));
    // Left null, so that the next rxInit registers TstCircle anew instead of meeting a stale
    // pointer.
    TstCircle::gpDesc = nullptr;
}

TEST(RxClass, LiveObjectsBlockDeletion)
{
    AcRxClass* cls = newAcRxClass(L"TstCounted", L"AcRxObject");
    EXPECT_EQ(cls->liveObjects(), 0);
    cls->addLiveObject();
    cls->addLiveObject();
    EXPECT_EQ(cls->liveObjects(), 2);
    // Two objects are counted, so the deletion is refused and the class stays registered. Both
    // must be released before it succeeds.
    EXPECT_EQ(deleteAcRxClass(cls), Acad::eNotApplicable);
    EXPECT_EQ(acrxFindAcRxClass(L"TstCounted"), cls);
    cls->releaseLiveObject();
    cls->releaseLiveObject();
    EXPECT_EQ(deleteAcRxClass(cls), Acad::eOk);
}

TEST(RxProtocolExtension, QueryFollowsParentsAndNearestWins)
{
    TstShape::rxInit();
    TstCircle::rxInit();
    TstSquare::rxInit();
    TstDescriber::rxInit();
    acrxBuildClassHierarchy();
    // The classes keep the addresses of these locals, so each one has to be detached before the
    // test ends.
    TstDescriber shapeText(L"shape"), circleText(L"circle"), replacement(L"replacement");

    // addX returns the object it displaces: null for this first one, and circleText further down
    // when the replacement takes its place.
    EXPECT_EQ(TstShape::desc()->addX(TstDescriber::desc(), &shapeText), nullptr);
    TstCircle circle;
    TstSquare square;
    // TstCircle has no entry of its own yet, so the query climbs to TstShape.
    EXPECT_EQ(circle.queryX(TstDescriber::desc()), &shapeText);
    EXPECT_EQ(square.x(TstDescriber::desc()), &shapeText);

    EXPECT_EQ(TstCircle::desc()->addX(TstDescriber::desc(), &circleText), nullptr);
    EXPECT_EQ(circle.queryX(TstDescriber::desc()), &circleText);
    EXPECT_EQ(square.queryX(TstDescriber::desc()), &shapeText);
    EXPECT_EQ(TstCircle::desc()->addX(TstDescriber::desc(), &replacement), &circleText);

    // delX hands back the object it removed, and null when there was none. The query then falls
    // back to the parent's entry.
    EXPECT_EQ(TstCircle::desc()->delX(TstDescriber::desc()), &replacement);
    EXPECT_EQ(TstCircle::desc()->delX(TstDescriber::desc()), nullptr);
    EXPECT_EQ(circle.queryX(TstDescriber::desc()), &shapeText);
    EXPECT_EQ(TstShape::desc()->delX(TstDescriber::desc()), &shapeText);
    EXPECT_EQ(circle.queryX(TstDescriber::desc()), nullptr);
    EXPECT_EQ(circle.queryX(nullptr), nullptr);

    // Where queryX answers null, x aborts and names both classes.
    EXPECT_EQ(abortTextOf([&] { circle.x(TstDescriber::desc()); }),
              L"No protocol extension TstDescriber on class TstCircle");
}

TEST(RxProtocolExtension, DeletedProtocolClassLeavesNoEntry)
{
    TstShape::rxInit();
    AcRxClass* protocol = newAcRxClass(L"TstProtocol", L"AcRxObject");
    TstDescriber extension;
    TstShape::desc()->addX(protocol, &extension);
    EXPECT_EQ(deleteAcRxClass(protocol), Acad::eOk);
    // A new class may get the address of the deleted one, so an entry left under the old pointer
    // could answer for it.
    AcRxClass* again = newAcRxClass(L"TstProtocol", L"AcRxObject");
    EXPECT_EQ(TstShape::desc()->queryX(again), nullptr);
    deleteAcRxClass(again);
}

TEST(RxAbort, HandlerGetsTheFormattedText)
{
    // The handler receives the finished text, with the arguments already put in.
    EXPECT_EQ(abortTextOf([] { acrx_abort(L"bad %ls number %d", L"thing", 42); }), L"bad thing number 42");
}

TEST(RxAbortDeathTest, WithoutHandlerTheProcessEnds)
{
    // The threadsafe style starts the test program anew for the child process instead of going on
    // from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(acrx_abort(L"fatal %d", 7), "acrx_abort: fatal 7");
}

TEST(RxAbortDeathTest, HandlerThatReturnsStillEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler is set inside the statement, which runs in the child process, so the parent
    // keeps its own. The message must appear even though a handler was there.
    EXPECT_DEATH(
        {
            acrxSetAbortHandler([](const ACHAR*) {});
            acrx_abort(L"still fatal");
        },
        "acrx_abort: still fatal");
}

TEST(RxService, RegistryOwnsNamedServices)
{
    EXPECT_FALSE(acrxServiceIsRegistered(L"TstService"));
    AcRxService* service = acrxRegisterService(L"TstService");
    ASSERT_NE(service, nullptr);
    // Registering a name again answers the service that already holds it.
    EXPECT_EQ(acrxRegisterService(L"TstService"), service);
    EXPECT_EQ(acrxFindService(L"TstService"), service);
    EXPECT_TRUE(service->isKindOf(AcRxService::desc()));
    // A dependency marks the service as in use, so unregistering is refused until it is removed.
    service->addDependency();
    EXPECT_FALSE(service->unloadable());
    EXPECT_EQ(acrxUnregisterService(L"TstService"), Acad::eNotApplicable);
    service->removeDependency();
    EXPECT_EQ(acrxUnregisterService(L"TstService"), Acad::eOk);
    EXPECT_FALSE(acrxServiceIsRegistered(L"TstService"));
    // After the successful removal the name is unknown, which is a different error from being in
    // use.
    EXPECT_EQ(acrxUnregisterService(L"TstService"), Acad::eKeyNotFound);
    EXPECT_EQ(acrxRegisterService(nullptr), nullptr);
}
