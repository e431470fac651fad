// What Corvex's application registers when the module initialises, and takes away when it
// unloads: its declared classes, the classes it registers itself, the connection snap, the views
// and the end-of-command examination.
#include "CorvexAppFixture.h"

#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/display/CorvexAppDescription.h"
#include "corvex/display/QenDbDispRep.h"
#include "corvex/display/QenDispRepMgr.h"
#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/AcDbAnschlussOsnap.h"
#include "corvex/framework/QenModifiedComponentsReactor.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCustomOsnapManager.h>
#include <acad/acrxClassDictionary.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// How a class is registered: declared with a DXF name (DWG 25.0, proxy flags 1, factory),
// abstract (no factory), recording context (proxy flags 1, factory, no DXF name), or by the
// application itself (the host's current versions, proxy flags 0, factory, DXF name).
enum Form { kDeclared, kAbstract, kContext, kByApp };

// One expected registration. The form picks the branch of expectRegisteredAs that checks version,
// proxy flags and factory, while the names are compared for every form.
struct ClassRow {
    const wchar_t* name;
    // Must not be null: expectRegisteredAs compares it with a std::wstring directly, not through
    // text() as it does the two optional names.
    const wchar_t* parent;
    // Null means the class has no DXF name. The spelling can't be derived from the class name:
    // qenDbNetComponentInsulationDispRep goes by QEN_BOGENINSULATION_DISPREP, and some names keep
    // their mixed case.
    const wchar_t* dxfName;
    Form form;
    // Null for the abstract and the context classes, which are expected to report no application
    // name.
    const wchar_t* appName;
};

// Taken from Corvex's own header, so a change of that constant changes the expectation too. The
// next two are spelled out here and have to be edited by hand.
constexpr const wchar_t* kDesc = kCorvexAppDescription;
constexpr const wchar_t* kPluv = L"QENTAR_PLUV_DESCR";
constexpr const wchar_t* kCad = L"QENTAR_CAD_APP_DESCR";

// The 62 declared classes in declaration order.
const std::vector<ClassRow> kDeclaredClasses = {
    {L"qenDisciplineRecord", L"qenLayerPartsBaseRecord", L"qenDisciplineRecord", kDeclared, kDesc},
    {L"IfcGiContext", L"AcGiContext", nullptr, kContext, nullptr},
    {L"IfcGiSubEntityTraits", L"AcGiSubEntityTraits", nullptr, kContext, nullptr},
    {L"IfcGiViewport", L"AcGiViewport", nullptr, kContext, nullptr},
    {L"IfcGiViewportDraw", L"AcGiViewportGeometry", nullptr, kContext, nullptr},
    {L"IfcGiViewportGeometry", L"AcGiViewportGeometry", nullptr, kContext, nullptr},
    {L"IfcGiWorldDraw", L"AcGiWorldGeometry", nullptr, kContext, nullptr},
    {L"IfcGiWorldGeometry", L"AcGiWorldGeometry", nullptr, kContext, nullptr},
    {L"qenContourAreaDispRep", L"QenDbDispRep", L"qenContourAreaDispRep", kDeclared, kPluv},
    {L"qenDbContourArea", L"qenDbBaseObject", L"QENDBCONTOURAREA", kDeclared, kPluv},
    {L"qenDbVdiAnschluss", L"AcDbEntity", L"QENDBVDIANSCHLUSS", kDeclared, kDesc},
    {L"qenDbVdiEntity", L"AcDbEntity", L"QENDBVDIENTITY", kDeclared, kDesc},
    {L"QenDbDispRep", L"AcDbObject", nullptr, kAbstract, nullptr},
    {L"qenGraphMultiText", L"AcDbEntity", L"QENGRAPHMULTITEXT", kDeclared, kDesc},
    {L"qenHLRGiContext", L"AcGiContext", nullptr, kContext, nullptr},
    {L"qenHLRGiSubEntityTraits", L"AcGiSubEntityTraits", nullptr, kContext, nullptr},
    {L"qenHLRGiViewport", L"AcGiViewport", nullptr, kContext, nullptr},
    {L"qenHLRGiViewportDraw", L"AcGiViewportGeometry", nullptr, kContext, nullptr},
    {L"qenHLRGiViewportGeometry", L"AcGiViewportGeometry", nullptr, kContext, nullptr},
    {L"qenHLRGiWorldDraw", L"AcGiWorldGeometry", nullptr, kContext, nullptr},
    {L"qenHLRGiWorldGeometry", L"AcGiWorldGeometry", nullptr, kContext, nullptr},
    {L"QenAnschlussDispRep", L"QenDbDispRep", L"QENANSCHLUSSDISPREP", kDeclared, kDesc},
    {L"qenDbBaseObject", L"AcDbEntity", nullptr, kAbstract, nullptr},
    {L"qenDbConnectedObject", L"qenDbBaseObject", nullptr, kAbstract, nullptr},
    {L"qenDbMediumObject", L"qenDbConnectedObject", nullptr, kAbstract, nullptr},
    {L"qenDbNetComponent", L"qenDbMediumObject", L"QENDBNETCOMPONENT", kDeclared, kDesc},
    {L"qenDbNetComponent1StrichDispRep", L"QenDbDispRep", L"qenDbNetComponent1StrichDispRep", kDeclared, kDesc},
    {L"qenDbNetComponentAxisDispRep", L"QenDbDispRep", L"QENDBNETCOMPONENTAXISDISPREP", kDeclared, kDesc},
    {L"qenDbNetComponentBezugDispRep", L"QenDbDispRep", L"QENDBNETCOMPONENTBEZUGDISPREP", kDeclared, kDesc},
    {L"qenDbNetComponentBodyDispRep", L"QenDbDispRep", L"QENDBNETCOMPONENTBODYDISPREP", kDeclared, kDesc},
    {L"qenDbNetComponentInsulationDispRep", L"QenDbDispRep", L"QEN_BOGENINSULATION_DISPREP", kDeclared, kDesc},
    {L"qenDbNetComponentManuDetailDispRep", L"QenDbDispRep", L"QENDBNETCOMPONENTINNERDISPREP", kDeclared, kDesc},
    {L"qenDbLabel", L"AcDbEntity", L"QENDBLABEL", kDeclared, kDesc},
    {L"qenDbNumberManager", L"AcDbObject", L"QENDBNUMBERMANAGER", kDeclared, kDesc},
    {L"qenDbNumberManagerReactor", L"AcDbObject", L"QENDBNUMBERMANAGERREACTOR", kDeclared, kDesc},
    {L"qenLabelManager", L"AcDbObject", L"qenLabelManager", kDeclared, kDesc},
    {L"qenDbDispCfg", L"AcDbObject", L"QENDBDISPCFG", kDeclared, kDesc},
    {L"qenDispCfgManager", L"AcDbObject", L"QENDISPCFGMANAGER", kDeclared, kDesc},
    {L"qenVpDispCfg", L"AcDbObject", L"QENVPDISPCFG", kDeclared, kDesc},
    {L"qenIsoDictRec", L"AcDbObject", L"qenIsoDictRec", kDeclared, kDesc},
    {L"QenReportDict", L"AcDbObject", L"QenReportDict", kDeclared, kDesc},
    {L"QenReportRecord", L"AcDbObject", L"QENREPORTRECORD", kDeclared, kDesc},
    {L"qenAnlageRecord", L"qenLayerPartsBaseRecord", L"qenAnlageRecord", kDeclared, kDesc},
    {L"qenGeschossRecord", L"qenLayerPartsBaseRecord", L"QENGESCHOSSRECORD", kDeclared, kDesc},
    {L"qenGewerkRecord", L"qenLayerPartsBaseRecord", L"qenGewerkRecord", kDeclared, kDesc},
    {L"qenKomponenteRecord", L"qenLayerPartsBaseRecord", L"qenKomponenteRecord", kDeclared, kDesc},
    {L"qenLayerPartsBaseRecord", L"AcDbObject", L"qenLayerPartsBaseRecord", kDeclared, kDesc},
    {L"qenMediumRecord", L"qenLayerPartsBaseRecord", L"qenMediumRecord", kDeclared, kDesc},
    {L"qenPlanartRecord", L"qenLayerPartsBaseRecord", L"qenPlanartRecord", kDeclared, kDesc},
    {L"qenPartsDataDict", L"AcDbObject", nullptr, kAbstract, nullptr},
    {L"qenPartsDataDictRecord", L"AcDbObject", nullptr, kAbstract, nullptr},
    {L"qenPartsSet", L"AcDbObject", L"qenPartsSet", kDeclared, kDesc},
    {L"qenVisibiltyDict", L"AcDbObject", L"QENVISIBILTYDICT", kDeclared, kDesc},
    {L"qenDbBemassung", L"AcDbEntity", L"QENDBBEMASSUNG", kDeclared, kDesc},
    {L"qenDbBaseArea", L"qenDbMediumObject", nullptr, kAbstract, nullptr},
    {L"qenAcGiContext", L"AcGiContext", nullptr, kContext, nullptr},
    {L"qenAcGiSubEntityTraits", L"AcGiSubEntityTraits", nullptr, kContext, nullptr},
    {L"qenAcGiViewport", L"AcGiViewport", nullptr, kContext, nullptr},
    {L"qenAcGiViewportDraw", L"AcGiViewportDraw", nullptr, kContext, nullptr},
    {L"qenAcGiViewportGeometry", L"AcGiViewportGeometry", nullptr, kContext, nullptr},
    {L"qenAcGiWorldDraw", L"AcGiWorldDraw", nullptr, kContext, nullptr},
    {L"qenAcGiWorldGeometry", L"AcGiWorldGeometry", nullptr, kContext, nullptr},
};

// The eleven classes the application registers itself, in its order.
const std::vector<ClassRow> kDirectClasses = {
    {L"AcDbAnschluss", L"AcDbEntity", L"ACDBANSCHLUSS", kByApp, kCad},
    {L"AcDbQenRail", L"AcDbArc", L"AcDbQenRail", kByApp, kCad},
    {L"AcDbQenRailMover", L"AcDbLine", L"AcDbQenRailMover", kByApp, kCad},
    {L"AcDbQenRailWagon", L"AcDbQenRailMover", L"AcDbQenRailWagon", kByApp, kCad},
    {L"AcDbQenRailHing", L"AcDbQenRailMover", L"AcDbQenRailHing", kByApp, kCad},
    {L"AcDbAnschlussOsnapBaseClass", L"AcDbCustomOsnapInfo", nullptr, kAbstract, nullptr},
    {L"QenUtBlockRefReactor", L"AcDbObject", L"QENUTBLOCKREFREACTOR", kByApp, kCad},
    {L"AcDbDragLine", L"AcDbLine", L"ACDBDRAGLINE", kByApp, L"QENTAR"},
    {L"qenDbInfoEntity", L"AcDbEntity", L"QENDBINFOENTITY", kByApp, kCad},
    {L"CQenBemDictRecord", L"AcDbObject", L"CQenBemDictRecord", kByApp, kDesc},
    {L"QenPosNr", L"AcDbText", L"QENPOSNR", kByApp, kDesc},
};

// Counts the registrations instead of looking one up, because a lookup by name can't tell a class
// registered once from one registered twice. The comparison is by characters and case-sensitive; 0
// means not registered.
int registrations(const wchar_t* name)
{
    const std::vector<AcRxClass*> classes = acrxClassList();
    return static_cast<int>(std::count_if(classes.begin(), classes.end(),
                                          [name](const AcRxClass* cls) { return std::wstring(cls->name()) == name; }));
}

// A std::wstring can't be built from a null pointer. The marker also keeps null apart from an
// empty name: a row with nullptr doesn't match a class that reports L"".
std::wstring text(const wchar_t* value) { return value != nullptr ? value : L"(none)"; }

// The fatal assertions in here leave just this function, so the caller's loop goes on with the
// next row and one bad class doesn't hide the others.
void expectRegisteredAs(const ClassRow& row)
{
    // Without the trace a failure wouldn't say which row it belongs to. Narrowing character by
    // character is enough because the class names in the tables are plain ASCII.
    SCOPED_TRACE(::testing::Message() << std::string(row.name, row.name + std::wcslen(row.name)));
    // Fatal because the lines below dereference the class found by name. Requiring exactly 1 also
    // rejects a second registration under the same name.
    ASSERT_EQ(registrations(row.name), 1);
    const AcRxClass* cls = acrxFindAcRxClass(row.name);
    EXPECT_EQ(std::wstring(cls->parentName()), row.parent);
    EXPECT_EQ(text(cls->dxfName()), text(row.dxfName));
    EXPECT_EQ(text(cls->appName()), text(row.appName));
    int dwg = 0;
    int maintenance = 0;
    cls->getClassVersion(dwg, maintenance);
    // Versions are compared just for the declared and the application's own classes. For abstract
    // and context classes dwg and maintenance are read but not checked.
    switch (row.form) {
    case kDeclared:
        EXPECT_EQ(dwg, 25);
        EXPECT_EQ(maintenance, 0);
        EXPECT_EQ(cls->proxyFlags(), 1);
        EXPECT_NE(cls->constructor(), nullptr);
        break;
    case kAbstract:
        EXPECT_EQ(cls->proxyFlags(), 0);
        EXPECT_EQ(cls->constructor(), nullptr);
        break;
    // The same flags and factory as a declared class. What sets this form apart is the null DXF
    // name in its rows, already compared above.
    case kContext:
        EXPECT_EQ(cls->proxyFlags(), 1);
        EXPECT_NE(cls->constructor(), nullptr);
        break;
    case kByApp:
        // The expected version comes from the running host's release data, so these rows hold for
        // different hosts, whereas declared classes stay at 25.0 whatever the host is.
        EXPECT_EQ(dwg, acHostRelease().dwgVersion);
        EXPECT_EQ(maintenance, acHostRelease().maintenanceVersion);
        EXPECT_EQ(cls->proxyFlags(), 0);
        EXPECT_NE(cls->constructor(), nullptr);
        break;
    }
    // A factory makes an object of its own class.
    if (cls->constructor() != nullptr) {
        // The factory hands over a new object, which the unique_ptr deletes at the end of this
        // block, while its class is still registered.
        std::unique_ptr<AcRxObject> made(cls->create());
        ASSERT_NE(made, nullptr);
        // Compares class descriptors by address. A factory that makes an object of the parent
        // class, or a class that doesn't override isA(), would return a different descriptor.
        EXPECT_EQ(made->isA(), cls);
    }
}

// True as soon as one row is still registered, which makes it the check for "nothing left" after
// unloading. It isn't the opposite of "all registered", so a false result before loading says
// nothing about completeness.
bool anyRegistered(const std::vector<ClassRow>& rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const ClassRow& row) { return registrations(row.name) > 0; });
}

// A copy of one view in plain strings, so a result can be compared and printed without holding on
// to the manager's objects.
struct ViewSeen {
    std::wstring key;
    std::wstring caption;
    std::wstring representation;
};

// Lists an entity class's views in the manager's order, pairing instances[i] with views[i]; views
// must therefore hold at least as many entries as instances. The representation is identified by
// its runtime class name.
std::vector<ViewSeen> viewsOf(const AcRxClass* entityClass)
{
    std::vector<ViewSeen> seen;
    const dispRepClassInfo* info = QenDispRepMgr::instance()->classInfo(entityClass);
    // A class without a record gives an empty list, so a comparison with expected views fails
    // normally instead of dereferencing null.
    if (info == nullptr)
        return seen;
    for (std::size_t i = 0; i < info->instances.size(); ++i)
        seen.push_back({info->views[i]->key.GetString(), info->views[i]->displayName.GetString(),
                        info->instances[i]->isA()->name()});
    return seen;
}

// Searches the manager's list of view types, which is separate from the per-class records that
// viewsOf reads. A view can thus be found here although no entity class uses it. The key is
// compared by its text.
bool hasViewKey(const wchar_t* key)
{
    const auto& views = QenDispRepMgr::instance()->viewTypes();
    return std::any_of(views.begin(), views.end(), [key](const auto& view) { return view->key == CString(key); });
}

// Lets EXPECT_EQ compare whole vectors, element by element, so the order of the views counts as
// well as their content. It stands in ViewSeen's namespace so that argument-dependent lookup finds
// it.
bool operator==(const ViewSeen& a, const ViewSeen& b)
{
    return a.key == b.key && a.caption == b.caption && a.representation == b.representation;
}

// Used by the test framework to print views when a comparison fails.
std::ostream& operator<<(std::ostream& out, const ViewSeen& view)
{
    // Cuts each character down to one byte, so the ä in "Dämmung" (U+00E4) becomes the single byte
    // E4 and may print oddly. The comparison works on the wide strings and isn't affected.
    const auto narrow = [](const std::wstring& w) { return std::string(w.begin(), w.end()); };
    return out << narrow(view.key) << "/" << narrow(view.caption) << "/" << narrow(view.representation);
}

}  // namespace

// There is no unload at the end: loadCorvex sets the fixture's loaded flag, and TearDown unloads
// the module when it is set.
TEST_F(CorvexAppTest, LoadingRegistersTheDeclaredAndTheDirectClassesOnceInTheirForms)
{
    // Pins the table sizes, since a row lost in an edit would otherwise just go unchecked without
    // failing the test.
    ASSERT_EQ(kDeclaredClasses.size(), 62u);
    ASSERT_EQ(kDirectClasses.size(), 11u);
    // A host abort arrives here as an exception from the fixture's handler. If loadModule throws,
    // loaded is never assigned and stays false, so TearDown doesn't try to unload.
    ASSERT_NO_THROW(ASSERT_TRUE(loadCorvex()) << acrxDynamicLinker->lastErrorText());
    for (const ClassRow& row : kDeclaredClasses)
        expectRegisteredAs(row);
    for (const ClassRow& row : kDirectClasses)
        expectRegisteredAs(row);
    // The hierarchy is built: the rail classes hang below their parent.
    EXPECT_EQ(acrxFindAcRxClass(L"AcDbQenRailHing")->myParent(), acrxFindAcRxClass(L"AcDbQenRailMover"));
    // The rows compare parent names as text; this compares the linked class objects. The link
    // needs its own check because a class can be declared before its parent: qenDisciplineRecord
    // comes first in the table, qenLayerPartsBaseRecord far below it.
    EXPECT_EQ(acrxFindAcRxClass(L"qenDbBaseArea")->myParent(), acrxFindAcRxClass(L"qenDbMediumObject"));
}

TEST_F(CorvexAppTest, LoadingSetsUpTheSnapTheViewsAndTheExamination)
{
    ASSERT_TRUE(loadCorvex()) << acrxDynamicLinker->lastErrorText();

    AcDbAnschlussOsnapMode* mode = AcDbAnschlussOsnapMode::instance();
    ASSERT_NE(mode, nullptr);
    const std::vector<AcDbCustomOsnapMode*> modes = acdbCustomOsnapManager()->modes();
    // Exactly one entry with this address: 0 would mean the mode was created but not added to the
    // manager, 2 that it was added twice.
    EXPECT_EQ(std::count(modes.begin(), modes.end(), mode), 1);

    // Three protocol extensions of one type: the pointless base on every entity, the snap on
    // block references and connected entities.
    AcRxClass* protocol = AcDbAnschlussOsnapBaseClass::desc();
    ASSERT_NE(protocol, nullptr);
    AcRxObject* base = AcDbEntity::desc()->queryX(protocol);
    AcRxObject* osnap = AcDbBlockReference::desc()->queryX(protocol);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(osnap, nullptr);
    // A protocol lookup goes on to the parent classes, so a block reference without an extension
    // of its own would return the one on AcDbEntity. Different addresses show that it has its own.
    EXPECT_NE(base, osnap);
    // Equal addresses, not just equal types: one snap object serves both classes.
    EXPECT_EQ(qenDbConnectedObject::desc()->queryX(protocol), osnap);
    EXPECT_NE(dynamic_cast<AcDbAnschlussOsnap*>(osnap), nullptr);
    // The extension on plain entities must not be the snap itself, or every entity would be
    // treated like a block reference or a connected object.
    EXPECT_EQ(dynamic_cast<AcDbAnschlussOsnap*>(base), nullptr);

    // The captions are translated (the context section goes).
    EXPECT_EQ(viewsOf(qenDbNetComponent::desc()),
              (std::vector<ViewSeen>{{L"A_Koerper", L"Bauteil", L"qenDbNetComponentBodyDispRep"},
                                     {L"S_ManuDetail", L"Herstellerdetails", L"qenDbNetComponentManuDetailDispRep"},
                                     {L"B_Daemmung", L"Dämmung", L"qenDbNetComponentInsulationDispRep"},
                                     {L"I_Anschlusspfeile", L"Anschlusspfeile", L"QenAnschlussDispRep"}}));
    // Uses the same key and caption as the component's first view, but with a representation of
    // its own.
    EXPECT_EQ(viewsOf(qenDbContourArea::desc()),
              (std::vector<ViewSeen>{{L"A_Koerper", L"Bauteil", L"qenContourAreaDispRep"}}));

    EXPECT_FALSE(AcDbAnschluss::isVisibleFlag()) << "switched off once the class is registered";
    EXPECT_TRUE(QenModifiedComponentsReactor::isInstalled());
}

TEST_F(CorvexAppTest, UnloadingTakesEverythingAwayAndReloadingRaisesNoClassMismatch)
{
    // The first round starts without Corvex loaded. The second is the first load that can collide
    // with something left behind, and the third repeats this after a complete reload.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_THROW(ASSERT_TRUE(loadCorvex()) << acrxDynamicLinker->lastErrorText());
        // Just the count is checked here, as the forms are covered by the first test. A class that
        // outlived the previous round and was registered again would count 2.
        for (const ClassRow& row : kDirectClasses)
            EXPECT_EQ(registrations(row.name), 1) << std::string(row.name, row.name + std::wcslen(row.name));
        // Four again in each round: views added to a surviving record would make the number grow.
        EXPECT_EQ(viewsOf(qenDbNetComponent::desc()).size(), 4u);
        // Both addresses have to be taken while the classes exist. After unloading they serve as
        // lookup keys for the records.
        const AcRxClass* component = qenDbNetComponent::desc();
        const AcRxClass* contourArea = qenDbContourArea::desc();
        // Objects of the application's classes come and go between loads.
        std::unique_ptr<AcRxObject> end(acrxFindAcRxClass(L"AcDbAnschluss")->create());
        // The cast succeeds just when the object's class and AcDbAnschluss's current descriptor
        // agree, so a descriptor left from an earlier load would give null.
        EXPECT_NE(AcDbAnschluss::cast(end.get()), nullptr);
        // The object has to go before its class does. Left to the unique_ptr alone, it would live
        // to the end of the round, past unloadCorvex.
        end.reset();

        // A successful unload clears the fixture's loaded flag, so TearDown doesn't unload a
        // second time. After a failure the flag stays set and TearDown tries again.
        ASSERT_NO_THROW(ASSERT_TRUE(unloadCorvex()) << acrxDynamicLinker->lastErrorText());
        EXPECT_FALSE(anyRegistered(kDeclaredClasses));
        EXPECT_FALSE(anyRegistered(kDirectClasses));
        EXPECT_EQ(AcDbAnschlussOsnapMode::instance(), nullptr);
        // Expects the whole list to be empty, not just free of Corvex's mode, so a mode added by
        // the test program itself would fail here.
        EXPECT_TRUE(acdbCustomOsnapManager()->modes().empty());
        // The component's four keys also cover the contour area, whose single view shares
        // A_Koerper.
        for (const wchar_t* key : {L"A_Koerper", L"S_ManuDetail", L"B_Daemmung", L"I_Anschlusspfeile"})
            EXPECT_FALSE(hasViewKey(key)) << std::string(key, key + std::wcslen(key));
        EXPECT_FALSE(QenModifiedComponentsReactor::isInstalled());
        // No record stays under the deleted classes' addresses for a later class to inherit.
        EXPECT_EQ(QenDispRepMgr::instance()->classInfo(component), nullptr);
        EXPECT_EQ(QenDispRepMgr::instance()->classInfo(contourArea), nullptr);
    }
}
