// Loading the cable-tray module: its classes, views, drawing variables, reloading, the duct's
// representation class under a shared DXF name, and the classification of cable-tray parts.
#include "TressaTestFixture.h"

#include "tressa/app/CableTrayClassification.h"
#include "tressa/catalog/qenDbCabletrayDataDict.h"
#include "tressa/display/qenDbCableTrayDispReps.h"

#include "corvex/display/QenAnschlussDispRep.h"
#include "corvex/display/QenDispRepMgr.h"
#include "corvex/framework/qenBauteilKlassifizierung.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbLine.h>
#include <acad/AcRxClass.h>
#include <acad/acrxAbort.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

namespace {

// The keys come in the order in which the registry lists the views; a class without an entry gives
// an empty list.
std::vector<std::wstring> viewKeysOf(AcRxClass* entityClass)
{
    std::vector<std::wstring> keys;
    if (const dispRepClassInfo* info = QenDispRepMgr::instance()->classInfo(entityClass)) {
        for (const dispRepViewInfo* view : info->views)
            keys.emplace_back(view->key.GetString());
    }
    return keys;
}

// The texts start as "-", so a test can tell an output that was left alone from one that was
// written, even with an empty text.
struct Classified {
    bool answered = false;
    CString trade = L"-", group = L"-", partType = L"-", fourth = L"-", entity = L"-", type = L"-", predefined = L"-";
};

Classified classify(const AcDbEntity* entity)
{
    Classified c;
    c.answered = tressaTypeInfoFromEnt(entity, &c.trade, &c.group, &c.partType, &c.fourth, &c.entity, &c.type,
                                       &c.predefined);
    return c;
}

}  // namespace

TEST_F(TressaTest, SixClassesWithTheirParentsAndDxfNames)
{
    // Class name to parent and DXF name; the three representations file under DXF names with DUCT
    // in them. Both maps are sorted by class name, so the order of registration does not matter,
    // while a missing or an additional class of this application makes the comparison fail.
    const std::map<std::wstring, std::pair<std::wstring, std::wstring>> expected = {
        {L"qenDbCableTray", {L"qenDbMediumObject", L"QENDBCABLETRAY"}},
        {L"qenDbCableTrayBezugDispRep", {L"QenDbDispRep", L"QENDBDUCTBEZUGDISPREP"}},
        {L"qenDbCableTrayBodyDispRep", {L"QenDbDispRep", L"QENDBDUCTBODYDISPREP"}},
        {L"qenDbCableTrayLineDispRep", {L"QenDbDispRep", L"QENDBDUCTLINEDISPREP"}},
        {L"qenDbCabletrayDataDict", {L"qenPartsDataDict", L"QENDBCABLETRAYDATADICT"}},
        {L"qenDbCabletrayDataDictRecord", {L"qenPartsDataDictRecord", L"QENDBCABLETRAYDATADICTRECORD"}},
    };
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> found;
    for (const AcRxClass* cls : acrxClassList()) {
        // A class may lack an application name or a DXF name; the null checks keep std::wstring
        // from being built from a null pointer.
        if (cls->appName() != nullptr && std::wstring(cls->appName()) == L"qeNtar Tressa cable trays")
            found[cls->name()] = {cls->myParent()->name(), cls->dxfName() != nullptr ? cls->dxfName() : L""};
    }
    EXPECT_EQ(found, expected);
    // Each factory makes its own class.
    for (const auto& [name, info] : expected) {
        AcRxClass* cls = acrxFindAcRxClass(name.c_str());
        ASSERT_NE(cls, nullptr) << name;
        // create hands over a new object, which the unique_ptr deletes. Its isA shows whether the
        // factory belongs to the class it is registered under.
        std::unique_ptr<AcRxObject> made(cls->create());
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->isA(), cls) << name;
    }
    // Both catalogue kinds make a cable-tray dictionary.
    for (const wchar_t* kind : {L"KabelKanalVariabel", L"KabelKanalFix"}) {
        std::unique_ptr<qenPartsDataDict> dict(qenPartsDataDictDecorator::createDict(kind));
        ASSERT_NE(dict, nullptr) << kind;
        EXPECT_EQ(dict->isA(), qenDbCabletrayDataDict::desc());
    }
}

TEST_F(TressaTest, TheTrayOffersExactlyItsThreeViewsInOrder)
{
    const std::vector<std::wstring> expected = {L"A_Koerper", L"P_Bezugskanten", L"I_Anschlusspfeile"};
    EXPECT_EQ(viewKeysOf(qenDbCableTray::desc()), expected);
    const dispRepClassInfo* info = QenDispRepMgr::instance()->classInfo(qenDbCableTray::desc());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->views.size(), 3u);
    // The third view's representation comes from Corvex and is not a class of the tray module.
    const AcRxClass* classes[] = {qenDbCableTrayBodyDispRep::desc(), qenDbCableTrayBezugDispRep::desc(),
                                  QenAnschlussDispRep::desc()};
    // A view is shared by the entity classes that offer it; the tray's representation is its own.
    ASSERT_EQ(info->instances.size(), 3u);
    // The lists of views and instances run in parallel: index i in both belongs to the same view,
    // in the order of the keys above.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(info->instances[i]->isA(), classes[i]) << i;
        const std::vector<AcRxClass*>& shared = info->views[i]->classes;
        EXPECT_NE(std::find(shared.begin(), shared.end(), classes[i]), shared.end()) << i;
    }
}

TEST_F(TressaTest, ANewDrawingHasTheEndSettingsWhichItsLoadReadsIntoTheEnds)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    ASSERT_NE(vars, nullptr);
    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    vars->initDwg();
    // The fallback of -1 would show a variable that the new drawing does not have.
    EXPECT_EQ(vars->getInt(L"ELEKTRO_ANSCHLUSSTOOLTIP", eVarSaveDwg, -1), 7);
    EXPECT_EQ(vars->getInt(L"ELEKTRO_SHOWSHADOWS", eVarSaveDwg, -1), 1);

    // The end settings are static and so shared by all ends. Setting them to 0 first means that
    // the 7 and the 1 below can only come from the load message.
    qenDbCableTrayAnschluss::setModeTooltip(0);
    qenDbCableTrayAnschluss::setShadows(0);
    acrxDynamicLinker->sendMessageToAll(AcRx::kLoadDwgMsg, nullptr);
    EXPECT_EQ(qenDbCableTrayAnschluss::getModeTooltip(), 7);
    EXPECT_EQ(qenDbCableTrayAnschluss::getShadows(), 1);

    // 24 and 0 differ from the values of a new drawing, so the second load shows that the
    // variables are read and not replaced by fixed defaults.
    vars->set(L"ELEKTRO_ANSCHLUSSTOOLTIP", 24, eVarSaveDwg);
    vars->set(L"ELEKTRO_SHOWSHADOWS", 0, eVarSaveDwg);
    acrxDynamicLinker->sendMessageToAll(AcRx::kLoadDwgMsg, nullptr);
    EXPECT_EQ(qenDbCableTrayAnschluss::getModeTooltip(), 24);
    EXPECT_EQ(qenDbCableTrayAnschluss::getShadows(), 0);
    // The static settings outlast this test, so 7 and 1 are put back for the tests that follow.
    qenDbCableTrayAnschluss::setModeTooltip(7);
    qenDbCableTrayAnschluss::setShadows(1);
}

TEST_F(TressaTest, ReloadingRegistersTheClassesAgainWithoutAMismatch)
{
    // Static, so that the lambda can write it without a capture and it still exists should an
    // ASSERT leave the test before the handler is removed.
    static std::wstring aborted;
    acrxSetAbortHandler([](const ACHAR* text) { aborted = text; });
    // The second round unloads a module that was itself reloaded, so classes registered for a
    // second time are deleted and registered once more.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(acrxDynamicLinker->unloadModule(QEN_TRESSA_MODULE_W, false)) << acrxDynamicLinker->lastErrorText();
        EXPECT_EQ(acrxFindAcRxClass(L"qenDbCableTray"), nullptr);
        ASSERT_TRUE(acrxDynamicLinker->loadModule(QEN_TRESSA_MODULE_W, false)) << acrxDynamicLinker->lastErrorText();
        ASSERT_NE(acrxFindAcRxClass(L"qenDbCableTray"), nullptr);
    }
    acrxSetAbortHandler({});
    EXPECT_EQ(aborted, L"");
    // Three again: the reloads neither lost views nor added them twice.
    EXPECT_EQ(viewKeysOf(qenDbCableTray::desc()).size(), 3u);
}

// The body representations of tray and duct file under one DXF name; a drawing keeps each in its
// own class.
TEST_F(TressaTest, TheDuctsBodyRepresentationClassCoexistsUnderTheSharedDxfName)
{
    ASSERT_TRUE(acrxDynamicLinker->loadModule(QEN_TEST_DUCTREP_MODULE_W, false)) << acrxDynamicLinker->lastErrorText();
    // Looked up by name, as the class is declared inside the module's own source and no header
    // offers it.
    AcRxClass* duct = acrxFindAcRxClass(L"qenDbDuctBodyDispRep");
    ASSERT_NE(duct, nullptr);
    EXPECT_NE(duct, qenDbCableTrayBodyDispRep::desc());
    EXPECT_STREQ(duct->dxfName(), qenDbCableTrayBodyDispRep::desc()->dxfName());
    {
        // The end of this block closes the dictionary before the drawing is saved.
        AcDbDictionaryPointer named(db->namedObjectsDictionaryId(), AcDb::kForWrite);
        ASSERT_EQ(named.openStatus(), Acad::eOk);
        for (auto [key, cls] : {std::pair{L"TRAYREP", qenDbCableTrayBodyDispRep::desc()}, std::pair{L"DUCTREP", duct}}) {
            // After setAt the database owns the object, so it is closed here and not deleted.
            AcDbObject* rep = AcDbObject::cast(cls->create());
            ASSERT_NE(rep, nullptr);
            AcDbObjectId id;
            ASSERT_EQ(named->setAt(key, rep, id), Acad::eOk);
            rep->close();
        }
    }
    std::unique_ptr<AcDbDatabase> read = saveAndRead("reps.dwg");
    {
        AcDbDictionaryPointer named(read->namedObjectsDictionaryId(), AcDb::kForRead);
        ASSERT_EQ(named.openStatus(), Acad::eOk);
        // The DXF name is the same for both and cannot tell them apart, so the class name is
        // compared after reading.
        for (auto [key, name] : {std::pair{L"TRAYREP", L"qenDbCableTrayBodyDispRep"},
                                 std::pair{L"DUCTREP", L"qenDbDuctBodyDispRep"}}) {
            AcDbObject* rep = nullptr;
            ASSERT_EQ(named->getAt(key, rep, AcDb::kForRead), Acad::eOk) << key;
            EXPECT_STREQ(rep->isA()->name(), name) << key;
            rep->close();
        }
    }
    // Both the read database and the open documents hold an object whose code lies in the duct
    // module. They are destroyed before the module is unloaded below; otherwise their destruction
    // would call code that is no longer there.
    read.reset();
    // Its objects go with the drawings that hold them.
    while (acDocManager->documentCount() > 0)
        acDocManager->closeDocument(acDocManager->documents().front().get());
    EXPECT_TRUE(acrxDynamicLinker->unloadModule(QEN_TEST_DUCTREP_MODULE_W, false)) << acrxDynamicLinker->lastErrorText();
}

TEST_F(TressaTest, FittingsAndSegmentsAreClassifiedForExchange)
{
    struct Case {
        int typ;
        int ends;
        const wchar_t* entity;
        const wchar_t* type;
        const wchar_t* predefined;
    };
    // An offset, type 8, gets the same .NOTDEFINED. as the unset type -1, and a stub, type 3,
    // counts as a segment and not as a fitting.
    const Case cases[] = {
        {9, 3, L"ifcFlowFitting", L"ifcCableCarrierFittingType", L".TEE."},
        {8, 2, L"ifcFlowFitting", L"ifcCableCarrierFittingType", L".NOTDEFINED."},
        {4, 2, L"ifcFlowFitting", L"ifcCableCarrierFittingType", L".BEND."},
        {10, 4, L"ifcFlowFitting", L"ifcCableCarrierFittingType", L".CROSS."},
        {7, 2, L"ifcFlowFitting", L"ifcCableCarrierFittingType", L".REDUCER."},
        {-1, 2, L"ifcFlowFitting", L"ifcCableCarrierFittingType", L".NOTDEFINED."},
        {1, 2, L"ifcFlowSegment", L"ifcCableCarrierSegmentType", L".CABLETRAYSEGMENT."},
        {2, 2, L"ifcFlowSegment", L"ifcCableCarrierSegmentType", L".CABLETRAYSEGMENT."},
        {3, 1, L"ifcFlowSegment", L"ifcCableCarrierSegmentType", L".CABLETRAYSEGMENT."},
    };
    for (const Case& c : cases) {
        qenDbCableTray part;
        for (int i = 0; i < c.ends; ++i)
            part.addAnschluss();
        // The type is assigned and wasBinIch is not called, so the ends need no positions. The
        // cast of -1 is valid because the enumeration has a signed 32-bit base.
        part.setBauteilTyp(static_cast<elektroBauteilTyp>(c.typ));
        const Classified got = classify(&part);
        ASSERT_TRUE(got.answered) << c.typ;
        EXPECT_EQ(got.trade, L"Elektrotrassierung");
        EXPECT_EQ(got.group, L"Elektrokanal");
        EXPECT_EQ(got.partType, part.bauteilTypString(part.getBauteilTyp())) << c.typ;
        EXPECT_EQ(got.fourth, L"-") << "the fourth output is left alone";
        EXPECT_EQ(got.entity, c.entity) << c.typ;
        EXPECT_EQ(got.type, c.type) << c.typ;
        EXPECT_EQ(got.predefined, c.predefined) << c.typ;
    }
    // The registry asks the module's callback.
    qenDbCableTray tee;
    // This tee has no ends: the type set here is enough for the answer. Outputs that the caller
    // does not want are passed as null.
    tee.setBauteilTyp(eTStueck);
    CString predefined;
    ASSERT_TRUE(qenBauteilKlassifizierung::getTypeInfoFromEnt(&tee, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                              nullptr, &predefined));
    EXPECT_EQ(predefined, L".TEE.");
}

TEST_F(TressaTest, OtherEntitiesAreNotClassifiedAndNullOutputsStayUnwritten)
{
    AcDbLine line;
    const Classified other = classify(&line);
    EXPECT_FALSE(other.answered);
    // A refused entity leaves the texts as they were, so what a caller had in them before survives
    // a false answer.
    for (const CString* text : {&other.trade, &other.group, &other.partType, &other.entity, &other.type, &other.predefined})
        EXPECT_EQ(*text, L"-");
    // A null entity is answered with false, like an entity of another class.
    EXPECT_FALSE(tressaTypeInfoFromEnt(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

    qenDbCableTray straight;
    straight.setBauteilTyp(eKabelKanal);
    CString entity = L"-", predefined = L"-";
    // Null and real outputs can be mixed: the two given here are written although the others are
    // null.
    EXPECT_TRUE(tressaTypeInfoFromEnt(&straight, nullptr, nullptr, nullptr, nullptr, &entity, nullptr, &predefined));
    EXPECT_EQ(entity, L"ifcFlowSegment");
    EXPECT_EQ(predefined, L".CABLETRAYSEGMENT.");
}
