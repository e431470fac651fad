// Loading the pipe module: its 57 classes, the parts-data type names, the views and the
// classification callbacks.
#include "PelmorTestFixture.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/app/PipeClassification.h"
#include "pelmor/display/qenPipeDispReps.h"
#include "pelmor/fittings/qenDbEndbauteil.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"
#include "pelmor/pipes/qenDbFlexRohr.h"

#include "corvex/display/QenDispRepMgr.h"

#include <acad/AcRxClass.h>

#include <set>
#include <qentest/RunPath.h>

namespace {

// The strings are literals, so a row owns nothing. Names are compared with exact case, so a row
// has to repeat the spelling used at registration.
struct ClassRow {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxf;
};

// The module's classes with parent and DXF name (null: abstract).
const ClassRow kClasses[] = {
    {L"qenDbFlexRohr", L"qenDbPipeBaseObject", L"qenDbFlexRohr"},
    {L"qenDbFlexRohrAxisDispRep", L"QenDbDispRep", L"QEN_ROHRAXIS_DISPREP"},
    {L"qenDbFlexRohrBezugDispRep", L"QenDbDispRep", L"QEN_ROHRBEZUG_DISPREP"},
    {L"qenDbFlexRohrBodyDispRep", L"QenDbDispRep", L"QEN_ROHRBODY_DISPREP"},
    {L"qenDbFlexRohrFlatBodyDispRep", L"qenDbFlexRohrBodyDispRep", L"QEN_ROHRFLATBODY_DISPREP"},
    {L"qenDbFlexRohrInsulationDispRep", L"QenDbDispRep", L"QEN_ROHRINSULATION_DISPREP"},
    {L"qenDbFlexRohrSingleLineDispRep", L"QenDbDispRep", L"QEN_ROHR_SINGLE_LINE_DISPREP"},
    {L"qenDbPipeBaseObject", L"qenDbMediumObject", nullptr},
    {L"qenDbRohr", L"qenDbPipeBaseObject", L"qenDbRohr"},
    {L"qenDbRohrAxisDispRep", L"QenDbDispRep", L"QEN_ROHRAXIS_DISPREP"},
    {L"qenDbRohrBezugDispRep", L"QenDbDispRep", L"QEN_ROHRBEZUG_DISPREP"},
    {L"qenDbRohrBodyDispRep", L"QenDbDispRep", L"QEN_ROHRBODY_DISPREP"},
    {L"qenDbRohrFlatBodyDispRep", L"qenDbRohrBodyDispRep", L"QEN_ROHRFLATBODY_DISPREP"},
    {L"qenDbRohrInsulationDispRep", L"QenDbDispRep", L"QEN_ROHRINSULATION_DISPREP"},
    {L"qenDbRohrSingleLineDispRep", L"QenDbDispRep", L"QEN_ROHR_SINGLE_LINE_DISPREP"},
    {L"qenDbRohrDataDict", L"qenDbPipeBaseDataDict", L"QENDBROHRDATADICT"},
    {L"qenDbRohrDataDictRecord", L"qenPartsDataDictRecord", L"qenDbRohrDATADICTRECORD"},
    {L"qenDbBogenDataDict", L"qenDbPipeBaseDataDict", L"qenDbBogenDATADICT"},
    {L"qenDbBogenDataDictRecord", L"qenPartsDataDictRecord", L"qenDbBogenDATADICTRECORD"},
    {L"qenDbBogen", L"qenDbPipeBaseObject", L"qenDbBogen"},
    {L"qenDbBogenAxisDispRep", L"QenDbDispRep", L"QEN_BOGENAXIS_DISPREP"},
    {L"qenDbBogenBezugDispRep", L"QenDbDispRep", L"QEN_ROHRBEZUG_DISPREP"},
    {L"qenDbBogenBodyDispRep", L"QenDbDispRep", L"QEN_BOGENBODY_DISPREP"},
    {L"qenDbBogenInsulationDispRep", L"QenDbDispRep", L"QEN_BOGENINSULATION_DISPREP"},
    {L"qenDbBogenSingleLineDispRep", L"QenDbDispRep", L"QEN_BOGEN_SINGLE_LINE_DISPREP"},
    {L"qenDbTStueck", L"qenDbPipeBaseObject", L"qenDbTStueck"},
    {L"qenDbTStueckAxisDispRep", L"QenDbDispRep", L"QEN_TSTUECKAXIS_DISPREP"},
    {L"qenDbTStueckBezugDispRep", L"QenDbDispRep", L"QEN_TSTUECKBEZUG_DISPREP"},
    {L"qenDbTStueckBodyDispRep", L"QenDbDispRep", L"QEN_TSTUECKBODY_DISPREP"},
    {L"qenDbTStueckInsulationDispRep", L"QenDbDispRep", L"QEN_TSTUECKINSULATION_DISPREP"},
    {L"qenDbTStueckSingleLineDispRep", L"QenDbDispRep", L"QEN_TSTUECKSingleLine_DISPREP"},
    {L"qenDbTStueckDataDict", L"qenDbPipeBaseDataDict", L"qenDbTStueckDATADICT"},
    {L"qenDbTStueckDataDictRecord", L"qenPartsDataDictRecord", L"qenDbTStueckDATADICTRECORD"},
    {L"qenDbUebergang", L"qenDbPipeBaseObject", L"QENDBUEBERGANG"},
    {L"qenDbUebergangAxisDispRep", L"QenDbDispRep", L"QEN_UebergangAXIS_DISPREP"},
    {L"qenDbUebergangBezugDispRep", L"QenDbDispRep", L"QEN_ROHRBEZUG_DISPREP"},
    {L"qenDbUebergangBodyDispRep", L"QenDbDispRep", L"QEN_UebergangBODY_DISPREP"},
    {L"qenDbUebergangInsulationDispRep", L"QenDbDispRep", L"QEN_UebergangINSULATION_DISPREP"},
    {L"qenDbUebergangSingleLineDispRep", L"QenDbDispRep", L"QEN_UebergangSingleLine_DISPREP"},
    {L"qenDbUebergangDataDict", L"qenDbPipeBaseDataDict", L"QENDBUEBERGANGDATADICT"},
    {L"qenDbUebergangDataDictRecord", L"qenPartsDataDictRecord", L"QENDBUEBERGANGDATADICTRECORD"},
    {L"qenDbEndbauteil", L"qenDbPipeBaseObject", L"QENDBENDBAUTEIL"},
    {L"qenDbEndbauteilAxisDispRep", L"QenDbDispRep", L"QEN_EndbauteilAXIS_DISPREP"},
    {L"qenDbEndbauteilBezugDispRep", L"QenDbDispRep", L"QEN_ROHRBEZUG_DISPREP"},
    {L"qenDbEndbauteilBodyDispRep", L"QenDbDispRep", L"QEN_EndbauteilBODY_DISPREP"},
    {L"qenDbEndbauteilInsulationDispRep", L"QenDbDispRep", L"QEN_EndbauteilINSULATION_DISPREP"},
    {L"qenDbEndbauteilSingleLineDispRep", L"QenDbDispRep", L"QEN_Endbauteil_SINGLE_LINE_DISPREP"},
    {L"qenDbEndbauteilDataDict", L"qenDbPipeBaseDataDict", L"QENDBENDBAUTEILDATADICT"},
    {L"qenDbEndbauteilDataDictRecord", L"qenPartsDataDictRecord", L"QENDBENDBAUTEILDATADICTRECORD"},
    {L"qenDbFlansch", L"qenDbPipeBaseObject", L"QENDBFlansch"},
    {L"qenDbFlanschAxisDispRep", L"QenDbDispRep", L"QEN_FlanschAXIS_DISPREP"},
    {L"qenDbFlanschBezugDispRep", L"QenDbDispRep", L"QEN_ROHRBEZUG_DISPREP"},
    {L"qenDbFlanschBodyDispRep", L"QenDbDispRep", L"QEN_FlanschBODY_DISPREP"},
    {L"qenDbFlanschSingleLineDispRep", L"QenDbDispRep", L"QEN_FlanschSingleLine_DISPREP"},
    {L"qenDbFlanschDataDict", L"qenDbPipeBaseDataDict", L"qenDbFlanschDATADICT"},
    {L"qenDbFlanschDataDictRecord", L"qenPartsDataDictRecord", L"qenDbFlanschDATADICTRECORD"},
    {L"qenDbPipeBaseDataDict", L"qenPartsDataDict", L"QENDBPIPEBASEDATADICT"},
};

// Keys come in the order the manager holds the views, and the callers compare that order too. A
// class without view information gives an empty list, so a missing registration shows as a failed
// comparison.
std::vector<std::wstring> viewKeysOf(AcRxClass* entityClass)
{
    std::vector<std::wstring> keys;
    if (const dispRepClassInfo* info = QenDispRepMgr::instance()->classInfo(entityClass)) {
        for (const dispRepViewInfo* view : info->views)
            keys.emplace_back(view->key.GetString());
    }
    return keys;
}

}  // namespace

TEST_F(PelmorTest, TheModuleRegistersItsFiftySevenClassesWithParentsAndExactDxfNames)
{
    // Fixes the size of the table itself, so a row that gets lost can't quietly shorten the loop
    // below.
    EXPECT_EQ(std::size(kClasses), 57u);
    for (const ClassRow& row : kClasses) {
        // Each class is looked up by name, so the order of the rows doesn't matter and a parent
        // may stand after its children, as qenDbPipeBaseDataDict does in the last row.
        AcRxClass* cls = acrxFindAcRxClass(row.name);
        // A fatal check, because the lines after it dereference the class. The message names the
        // row only by the length of its class name.
        ASSERT_NE(cls, nullptr) << std::wstring(row.name).size();
        ASSERT_NE(cls->myParent(), nullptr);
        EXPECT_STREQ(cls->myParent()->name(), row.parent);
        // An abstract class may answer null or an empty text. The null test comes first, as a
        // wstring can't be built from a null pointer.
        if (row.dxf == nullptr) {
            EXPECT_TRUE(cls->dxfName() == nullptr || std::wstring(cls->dxfName()).empty());
        } else {
            // The DXF name identifies a custom class in drawing files, so even its irregular case
            // matters: QEN_TSTUECKSingleLine_DISPREP stands beside QEN_ROHR_SINGLE_LINE_DISPREP.
            EXPECT_STREQ(cls->dxfName(), row.dxf);
        }
    }
}

TEST_F(PelmorTest, SixReferenceEdgeViewsShareOneDxfNameAndTheTeeHasItsOwn)
{
    // Each matching row adds one, with null names skipped before the comparison: flexible pipe,
    // pipe, bend, Uebergang, Endbauteil and Flansch make six. This counts table rows; the test
    // above ties the rows to the registered classes.
    int shared = 0;
    for (const ClassRow& row : kClasses)
        shared += row.dxf != nullptr && std::wstring(row.dxf) == L"QEN_ROHRBEZUG_DISPREP";
    EXPECT_EQ(shared, 6);
    EXPECT_STREQ(qenDbTStueckBezugDispRep::desc()->dxfName(), L"QEN_TSTUECKBEZUG_DISPREP");
    // The two pipe kinds also share the name of their axis view, so a DXF name alone doesn't tell
    // these classes apart.
    EXPECT_STREQ(qenDbRohrAxisDispRep::desc()->dxfName(), qenDbFlexRohrAxisDispRep::desc()->dxfName());
}

TEST_F(PelmorTest, ApplicationTextsFollowTheTable)
{
    // The text can't be derived from the kind of view: the body view of the pipe has the plain
    // one, the body view of the bend the longer constant. A changed registration has to be checked
    // class by class.
    EXPECT_STREQ(qenDbRohr::desc()->appName(), L"Pelmor");
    EXPECT_STREQ(qenDbRohrAxisDispRep::desc()->appName(), kPelmorPipeSystems);
    EXPECT_STREQ(qenDbRohrBodyDispRep::desc()->appName(), L"Pelmor");
    EXPECT_STREQ(qenDbTStueckSingleLineDispRep::desc()->appName(), L"Pelmor");
    EXPECT_STREQ(qenDbBogenBodyDispRep::desc()->appName(), kPelmorPipeSystems);
}

TEST_F(PelmorTest, RegisteringAgainAnswersTheSameClass)
{
    AcRxClass* registered = qenDbRohr::desc();
    ASSERT_NE(registered, nullptr);
    // The count is taken before the second rxInit. Together with the unchanged pointer it shows
    // that the repeat neither adds an entry nor replaces the class, so descriptors already held by
    // callers stay valid.
    const std::size_t classes = acrxClassList().size();
    qenDbRohr::rxInit();
    EXPECT_EQ(qenDbRohr::desc(), registered);
    EXPECT_EQ(acrxFindAcRxClass(L"qenDbRohr"), registered);
    EXPECT_EQ(acrxClassList().size(), classes);
}

TEST_F(PelmorTest, TheTwentyTwoTypeNamesChooseTheirDictionaryClasses)
{
    // The right column holds the address of each desc function, which is called in the loop. Some
    // pairings don't follow from the name: flexible pipes use the pipe dictionary,
    // "Flanschdichtung" the Uebergang one and "Blindflansch" the Endbauteil one. Only "Flansch
    // rawData V1" leads to the flange dictionary.
    const std::pair<const wchar_t*, AcRxClass* (*)()> rows[] = {
        {L"einfache Rohre", &qenDbRohrDataDict::desc},
        {L"Rohre rawData", &qenDbRohrDataDict::desc},
        {L"Rohre rawData V2", &qenDbRohrDataDict::desc},
        {L"Flexrohre rawData V1", &qenDbRohrDataDict::desc},
        {L"variable Boegen", &qenDbBogenDataDict::desc},
        {L"feste Boegen", &qenDbBogenDataDict::desc},
        {L"Boegen rawData", &qenDbBogenDataDict::desc},
        {L"einfaches TStueck", &qenDbTStueckDataDict::desc},
        {L"reduzierendes TStueck", &qenDbTStueckDataDict::desc},
        {L"doppel-reduzierendes TStueck", &qenDbTStueckDataDict::desc},
        {L"TStueck rawData V1", &qenDbTStueckDataDict::desc},
        {L"Reduzierung rawData V1", &qenDbUebergangDataDict::desc},
        {L"Reduzierung rotbody V1", &qenDbUebergangDataDict::desc},
        {L"ExzReduzierung rawData V1", &qenDbUebergangDataDict::desc},
        {L"Flanschdichtung rawData V1", &qenDbUebergangDataDict::desc},
        {L"Schraubuebergang rawData V1", &qenDbUebergangDataDict::desc},
        {L"Uebergang rawData V1", &qenDbUebergangDataDict::desc},
        {L"Uebergang rotbody V1", &qenDbUebergangDataDict::desc},
        {L"Boden rawData V1", &qenDbEndbauteilDataDict::desc},
        {L"Flachboden rawData V1", &qenDbEndbauteilDataDict::desc},
        {L"Blindflansch rawData V1", &qenDbEndbauteilDataDict::desc},
        {L"Flansch rawData V1", &qenDbFlanschDataDict::desc},
    };
    for (const auto& [name, desc] : rows) {
        // The new dictionary isn't in a database, so the caller owns it and the unique_ptr deletes
        // it after each row.
        std::unique_ptr<qenPartsDataDict> dict(qenPartsDataDictDecorator::createDict(name));
        ASSERT_NE(dict, nullptr);
        // isA gives the class of the object actually created, so a dictionary of a base or sibling
        // class would fail here.
        EXPECT_EQ(dict->isA(), desc());
    }
    // One lower-case letter is enough to miss: names match by exact case, and an unknown one gives
    // null instead of a default dictionary. Callers have to test for that, as enterSet in the
    // fixture does.
    EXPECT_EQ(qenPartsDataDictDecorator::createDict(L"rohre rawData V2"), nullptr);
}

TEST_F(PelmorTest, TheFlexiblePipeAndTheFlangeOfferTheirViews)
{
    // The lists are compared as vectors, so order counts as well as content. The flexible pipe
    // offers no P_Bezugskanten view, although the class table has a Bezug class for it.
    const std::vector<std::wstring> flex = {L"A_Koerper", L"B_Daemmung", L"M_RohrAchsen", L"I_Anschlusspfeile"};
    EXPECT_EQ(viewKeysOf(qenDbFlexRohr::desc()), flex);
    // The flange has no B_Daemmung entry, in line with the class table, where it is the one part
    // without an insulation view class.
    const std::vector<std::wstring> flange = {L"A_Koerper", L"M_RohrAchsen", L"P_Bezugskanten", L"I_Anschlusspfeile"};
    EXPECT_EQ(viewKeysOf(qenDbFlansch::desc()), flange);
    // The full list of five, which the straight pipe and the tee have to offer in the same order.
    const std::vector<std::wstring> pipe = {L"A_Koerper", L"B_Daemmung", L"M_RohrAchsen", L"P_Bezugskanten",
                                            L"I_Anschlusspfeile"};
    EXPECT_EQ(viewKeysOf(qenDbRohr::desc()), pipe);
    EXPECT_EQ(viewKeysOf(qenDbTStueck::desc()), pipe);
}

TEST_F(PelmorTest, TheTeeIsClassifiedAsAJunctionFitting)
{
    // A bare tee is enough: it has no record, no geometry and no place in a drawing, and the call
    // still has to succeed.
    qenDbTStueck tee;
    CString partType, ifcEntity, ifcType, predefined;
    // Null stands for values this caller doesn't pass or want. The call is a fatal check, since
    // the texts below mean nothing if it fails.
    ASSERT_TRUE(classifyPipePart(&tee, nullptr, nullptr, &partType, nullptr, &ifcEntity, &ifcType, &predefined));
    // The expected texts are wrapped in CString so that contents are compared, not pointers.
    EXPECT_EQ(ifcEntity, CString(L"ifcFlowFitting"));
    EXPECT_EQ(ifcType, CString(L"ifcPipeFittingType"));
    EXPECT_EQ(predefined, CString(L".JUNCTION."));
}

TEST_F(PelmorTest, TheDictionariesNameTheirSetGroups)
{
    // The dictionaries stand alone here, outside any set. The fixture passes this same name to
    // appendDict when it enters a dictionary, so a changed name would change where new
    // dictionaries are filed.
    qenDbRohrDataDict pipes;
    qenDbBogenDataDict bends;
    qenDbTStueckDataDict tees;
    EXPECT_EQ(pipes.getSetGroupName(), CString(L"Rohre"));
    EXPECT_EQ(bends.getSetGroupName(), CString(L"Boegen"));
    EXPECT_EQ(tees.getSetGroupName(), CString(L"TStuecke"));
}

TEST_F(PelmorTest, ReloadingTheModuleRegistersItsClassesAgain)
{
    // Only the pipe module goes; Corvex, loaded before it by the fixture, stays. The open drawing
    // holds no pipe parts at this point, so no object is left whose class disappears.
    ASSERT_TRUE(acrxDynamicLinker->unloadModule(QEN_PELMOR_MODULE_W, false));
    // Unloading has to take the classes out of the registry. A class pointer obtained before this
    // line must not be used afterwards, which is why none is kept.
    EXPECT_EQ(acrxFindAcRxClass(L"qenDbTStueck"), nullptr);
    // Loading again also restores the state TearDown starts from, as it unloads the pipe module
    // first and then Corvex.
    ASSERT_TRUE(acrxDynamicLinker->loadModule(QEN_PELMOR_MODULE_W, false)) << acrxDynamicLinker->lastErrorText();
    AcRxClass* tee = acrxFindAcRxClass(L"qenDbTStueck");
    ASSERT_NE(tee, nullptr);
    // The static descriptor has to follow the new registration; if it kept the old one, isA and
    // cast would work with a class the registry no longer knows.
    EXPECT_EQ(tee, qenDbTStueck::desc());
    EXPECT_STREQ(tee->dxfName(), L"qenDbTStueck");
    // After a reload too, another rxInit has to leave the count and the registered class as they
    // are.
    const std::size_t classes = acrxClassList().size();
    qenDbTStueck::rxInit();
    EXPECT_EQ(acrxClassList().size(), classes);
    EXPECT_EQ(acrxFindAcRxClass(L"qenDbTStueck"), tee);
}
