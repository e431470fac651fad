/*
 * Checks the store of parameter settings: descriptions, psets, units, value restrictions,
 * exception rows and the phases a parameter is active in, with the lists of phases and regular
 * expressions. The tests work on the one shared manager through a derived type that opens its
 * protected members, so each starts by loading the shared descriptions and clearing it. Settings
 * are followed from the setters to the lookups with their fallbacks, into a tree and back, through
 * a drawing variable, and in from parameter files below an install folder.
 */
#include "corvex/attributes/qenCadLOINMan.h"
#include "corvex/framework/CApp.h"
#include "halvik/QENTARVARS.h"

#include <halcore/CTranslationManager.h>

#include "CorvexTestDocument.h"

#include <halcore/CNode.h>
#include <halcore/CSharedParamDescriptions.h>
#include <halcore/TreeItems.h>
#include <win/FileApi.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// Reaches the protected setters and the tree filing.
class TestLOIN : public qenCadLOINMan {
public:
    using qenCadLOINMan::clear;
    using qenCadLOINMan::getCeckedLOIs;
    using qenCadLOINMan::readFromNode;
    using qenCadLOINMan::serialiseLOINSettingsToCurDb;
    using qenCadLOINMan::setAvailableLOIs;
    using qenCadLOINMan::setAvailableRegex;
    using qenCadLOINMan::setLOIs;
    using qenCadLOINMan::setParamDesc;
    using qenCadLOINMan::setParamExceptionRows;
    using qenCadLOINMan::setParamPset;
    using qenCadLOINMan::setParamUnitInfo;
    using qenCadLOINMan::setParamValueRestriction;
    using qenCadLOINMan::writeToNode;
    using qenCadLOINMan::m_availableLOIs;
    using qenCadLOINMan::m_availableRegex;
    using qenCadLOINMan::m_exceptionRows;
    using qenCadLOINMan::m_paramDescs;
    using qenCadLOINMan::m_paramLOIs;
    using qenCadLOINMan::m_paramPsets;
    using qenCadLOINMan::m_paramUnits;
    using qenCadLOINMan::m_valueRestrictions;

    // Gives the same object under the test's type without copying it, so whatever a test sets
    // through the result changes the shared manager.
    static TestLOIN& of(qenCadLOINMan& man) { return static_cast<TestLOIN&>(man); }
};

// The weight has a short text with its unit in brackets, a long text after the bar, and then unit
// 1004, format 1 and precision 2. The power has a text only and thus no unit. The obsolete key
// QEN_WEIGHT leads to QEN_3D_WEIGHT. The function returns nothing because ASSERT_TRUE needs a void
// function.
void loadSharedParams()
{
    const auto path = qentest::writeFile("shared.params",
                                         "SharedParamDescriptions {\n"
                                         "    Params {\n"
                                         "        QEN_3D_WEIGHT=Gewicht [kg]|Gewicht des Bauteils:1004:1:2\n"
                                         "        QEN_HT_POWER=Leistung\n"
                                         "    }\n"
                                         "    Obsolete {\n"
                                         "        QEN_WEIGHT=QEN_3D_WEIGHT\n"
                                         "    }\n"
                                         "}\n");
    ASSERT_TRUE(CSharedParamDescriptions::Load(CString(path.c_str())));
}

// The settings as text, for searching whether a key was filed at all.
std::string treeText(const TestLOIN& man)
{
    CNode root(L"LOIN_Settings");
    man.writeToNode(root);
    CString text;
    root.WriteToString(text);
    return std::string(CStringA(text).GetString());
}

}  // namespace

// The manager outlives a single test, so clear in SetUp keeps the settings of one test out of the
// next. The shared descriptions are global too and are reset before the document is torn down.
class LOINManTest : public CorvexDocumentTest {
protected:
    void SetUp() override
    {
        CorvexDocumentTest::SetUp();
        loadSharedParams();
        man = &TestLOIN::of(qenCadLOINMan::instance());
        man->clear();
    }
    void TearDown() override
    {
        CSharedParamDescriptions::Reset();
        CorvexDocumentTest::TearDown();
    }
    TestLOIN* man = nullptr;
};

// Clearing does not leave the lists empty: it brings back the three standard phases and eight
// regular expressions. Only the settings per parameter are gone.
TEST_F(LOINManTest, DefaultsAfterClear)
{
    ASSERT_EQ(man->getAvailableLOIs().size(), 3u);
    EXPECT_EQ(man->getAvailableLOIs()[0], CString(L"Vorentwurf"));
    EXPECT_EQ(man->getAvailableLOIs()[1], CString(L"Entwurf"));
    EXPECT_EQ(man->getAvailableLOIs()[2], CString(L"Ausführung"));
    ASSERT_EQ(man->getAvailableRegex().size(), 8u);
    EXPECT_EQ(man->getAvailableRegex()[5].first, CString(L"Raumnummer 2-stellig"));
    EXPECT_EQ(man->getAvailableRegex()[5].second, CString(L"^\\d{1,2}$"));
    EXPECT_TRUE(man->getParamToPsetMap().empty());
}

TEST_F(LOINManTest, RestrictionKeysAndFallbacks)
{
    // An empty type stands for the general entry of a parameter. This one allows 0 to 10, the one
    // for type T below only 0 to 5.
    man->setParamValueRestriction(L"", L"P", L"1:0:10:1:1");
    man->setParamValueRestriction(L"T", L"P", L"1:0:5:1:1");
    man->setParamExceptionRows(L"", L"P", L"row");
    man->setLOIs(L"", L"P", {0, 2});
    // With a type the key is "T|P"; without one it is the bare parameter name, with no bar.
    EXPECT_EQ(qenCadLOINMan::getCombinedKey(L"T", L"P"), CString(L"T|P"));
    EXPECT_EQ(qenCadLOINMan::getCombinedKey(L"", L"P"), CString(L"P"));

    // T uses its own range, which includes its upper limit 5 and refuses 7. U has none and falls
    // back to the general range, which takes 7 and refuses 11. A parameter without any restriction
    // accepts every text.
    EXPECT_TRUE(man->isParamValueValid(L"T", L"P", L"5"));
    EXPECT_FALSE(man->isParamValueValid(L"T", L"P", L"7"));
    EXPECT_TRUE(man->isParamValueValid(L"U", L"P", L"7"));
    EXPECT_TRUE(man->isParamValueValid(L"", L"P", L"7"));
    EXPECT_FALSE(man->isParamValueValid(L"U", L"P", L"11"));
    EXPECT_TRUE(man->isParamValueValid(L"U", L"Q", L"anything"));

    // Exception rows have no such fallback: the general row is not found under type T.
    EXPECT_EQ(man->getParamExceptionRows(L"", L"P"), CString(L"row"));
    EXPECT_TRUE(man->getParamExceptionRows(L"T", L"P").IsEmpty());

    // T has no set of its own yet, so the general one {0, 2} answers.
    EXPECT_TRUE(man->isParamActiveInLOI(L"T", L"P", 2));
    EXPECT_FALSE(man->isParamActiveInLOI(L"T", L"P", 1));
    // A set of its own replaces the general one and is not merged with it, so phase 2 is no longer
    // active for T while U still sees {0, 2}.
    man->setLOIs(L"T", L"P", {1});
    EXPECT_TRUE(man->isParamActiveInLOI(L"T", L"P", 1));
    EXPECT_FALSE(man->isParamActiveInLOI(L"T", L"P", 2));
    EXPECT_EQ(man->getCeckedLOIs(L"T", L"P"), (std::set<int>{1}));
    EXPECT_EQ(man->getCeckedLOIs(L"U", L"P"), (std::set<int>{0, 2}));
    EXPECT_TRUE(man->getCeckedLOIs(L"U", L"Q").empty());
    // Without any set a parameter is active in no phase, the opposite of restrictions, where a
    // missing entry allows everything.
    EXPECT_FALSE(man->isParamActiveInLOI(L"U", L"Q", 0));

    // Removed by an empty text or one starting with '0', an empty set or empty rows.
    man->setParamValueRestriction(L"T", L"P", L"0");
    // Only T's own entry is gone, so the lookup falls back to the general range. Once that is
    // removed too, the result is empty.
    EXPECT_EQ(man->getParamValueRestriction(L"T", L"P"), CString(L"1:0:10:1:1"));
    man->setParamValueRestriction(L"", L"P", L"");
    EXPECT_TRUE(man->getParamValueRestriction(L"T", L"P").IsEmpty());
    man->setLOIs(L"T", L"P", {});
    man->setParamExceptionRows(L"", L"P", L"");
    EXPECT_EQ(man->m_paramLOIs.count(L"T|P"), 0u);
    EXPECT_TRUE(man->m_exceptionRows.empty());
}

TEST_F(LOINManTest, SettersKeepOnlyWhatDiffers)
{
    // This is the text of the shared descriptions, so nothing is stored.
    man->setParamDesc(L"QEN_3D_WEIGHT", L"Gewicht [kg]|Gewicht des Bauteils");
    EXPECT_TRUE(man->m_paramDescs.empty());
    man->setParamDesc(L"QEN_3D_WEIGHT", L"Masse");
    EXPECT_EQ(man->m_paramDescs.size(), 1u);
    // Setting the shared text again removes the deviating entry instead of storing a copy, and so
    // the key does not appear in the written tree either.
    man->setParamDesc(L"QEN_3D_WEIGHT", L"Gewicht [kg]|Gewicht des Bauteils");
    EXPECT_TRUE(man->m_paramDescs.empty());
    EXPECT_EQ(treeText(*man).find("QEN_3D_WEIGHT"), std::string::npos);

    // The same rule holds for psets: this is already the default of the key, so the map stays
    // empty.
    man->setParamPset(L"QEN_3D_WEIGHT", L"Produktinformationen");
    EXPECT_TRUE(man->m_paramPsets.empty());
    man->setParamPset(L"QEN_3D_WEIGHT", L"Eigene");
    EXPECT_EQ(man->getParamPset(L"QEN_3D_WEIGHT"), CString(L"Eigene"));
    // No shared description was loaded for QEN_HT_X, yet it has a default pset.
    EXPECT_EQ(man->getParamPset(L"QEN_HT_X"), CString(L"Analyse Heating"));

    man->setParamUnitInfo(L"QEN_3D_WEIGHT", 1004, 1, 2);
    EXPECT_TRUE(man->m_paramUnits.empty());
    // A unit of 0 is not stored, even for a key without shared unit data.
    man->setParamUnitInfo(L"QEN_X", 0, 1, 2);
    EXPECT_TRUE(man->m_paramUnits.empty());
    int unit = -1, format = -1, precision = -1;
    // The obsolete key yields the unit data of its successor.
    EXPECT_TRUE(man->getParamUnitInfo(L"QEN_WEIGHT", unit, format, precision));
    EXPECT_EQ(unit, 1004);
    EXPECT_EQ(precision, 2);
    // A failed lookup leaves the caller's values as they were, so the unit is still 1004 from the
    // call before.
    EXPECT_FALSE(man->getParamUnitInfo(L"QEN_HT_POWER", unit, format, precision));
    EXPECT_EQ(unit, 1004);
    man->setParamUnitInfo(L"QEN_HT_POWER", 7, 0, 3);
    EXPECT_TRUE(man->getParamUnitInfo(L"QEN_HT_POWER", unit, format, precision));
    EXPECT_EQ(unit, 7);
    EXPECT_EQ(precision, 3);

    // Empty phase names are dropped and the rest move up, so B gets index 1. Since parameters
    // refer to phases by index, this matters for the sets.
    man->setAvailableLOIs({L"A", L"", L"B"});
    EXPECT_EQ(man->getAvailableLOIs(), (std::vector<CString>{L"A", L"B"}));
    // An expression needs both a name and a pattern; the two incomplete pairs are left out.
    man->setAvailableRegex({{L"d", L"p"}, {L"", L"p"}, {L"d", L""}});
    EXPECT_EQ(man->getAvailableRegex().size(), 1u);
}

// The text "Gewicht [kg]|Gewicht des Bauteils" is split at the bar, and the short form also loses
// the bracketed unit. An unknown key stands in for its own short and long text, but the short-only
// form stays empty, which lets a caller see that there is no description.
TEST_F(LOINManTest, DescriptionsByType)
{
    EXPECT_EQ(man->getParamDesc(L"QEN_3D_WEIGHT", eDescShort), CString(L"Gewicht"));
    EXPECT_EQ(man->getParamDesc(L"QEN_3D_WEIGHT", eDescWithUnit), CString(L"Gewicht [kg]"));
    EXPECT_EQ(man->getParamDesc(L"QEN_3D_WEIGHT", eDescLong), CString(L"Gewicht des Bauteils"));
    EXPECT_EQ(man->getParamDesc(L"QEN_3D_WEIGHT", eDescShortOnly), CString(L"Gewicht"));
    EXPECT_EQ(man->getParamDesc(L"QEN_UNKNOWN", eDescShort), CString(L"QEN_UNKNOWN"));
    EXPECT_EQ(man->getParamDesc(L"QEN_UNKNOWN", eDescLong), CString(L"QEN_UNKNOWN"));
    EXPECT_TRUE(man->getParamDesc(L"QEN_UNKNOWN", eDescShortOnly).IsEmpty());
    // A text set here is taken apart in the same way, so the unit in brackets is cut off again.
    man->setParamDesc(L"QEN_UNKNOWN", L"Eigene [m]");
    EXPECT_EQ(man->getParamDesc(L"QEN_UNKNOWN", eDescShort), CString(L"Eigene"));
}

TEST_F(LOINManTest, Domains)
{
    // The domain is the part between the first two underscores, provided it is one of the known
    // ones. IN is not, and QEN_HTX has no second underscore, so both give the asterisk, as does an
    // empty key.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"QEN_HT_X", L"HT"}, {L"QEN_BA_X", L"BA"}, {L"QEN_CO_X", L"CO"}, {L"QEN_3D_X", L"3D"},
        {L"QEN_PW_X", L"PW"}, {L"QEN_WW_X", L"WW"}, {L"QEN_GS_X", L"GS"}, {L"QEN_VE_X", L"VE"},
        {L"QEN_PR_X", L"PR"}, {L"QEN_IN_X", L"*"},  {L"QEN_HTX", L"*"},   {L"QEN", L"*"}, {L"", L"*"},
    };
    for (const auto& [key, domain] : cases)
        EXPECT_EQ(qenCadLOINMan::getDomain(key), CString(domain)) << CStringA(CString(key)).GetString();
}

TEST_F(LOINManTest, TreeRoundTripInOrder)
{
    // QEN_B is set before QEN_A and its text contains a colon, to test both the order of the
    // leaves and the handling of the separator.
    man->setParamDesc(L"QEN_B", L"Beschreibung: mit Doppelpunkt");
    man->setParamDesc(L"QEN_A", L"Erste");
    man->setParamPset(L"QEN_A", L"Eigene");
    man->setParamUnitInfo(L"QEN_A", 1004, 2, 3);
    man->setParamValueRestriction(L"T", L"QEN_A", L"2:^(?:a|b)$");
    man->setParamValueRestriction(L"", L"QEN_A", L"3:http://x;y;");
    man->setParamExceptionRows(L"", L"QEN_A", L"r:1");
    // The phases are given as 2, 0 but kept in a sorted set, so the leaf below reads "0:2".
    man->setLOIs(L"", L"QEN_A", {2, 0});
    man->setAvailableRegex({{L"Zeit: hh:mm", L"^\\d\\d:\\d\\d$"}});
    man->setAvailableLOIs({L"Phase 1", L"Phase 2"});

    CNode root(L"LOIN_Settings");
    man->writeToNode(root);
    // The child nodes are expected in exactly this order.
    const char* order[] = {"ParamDescs", "ParamPsets", "ParamUnits", "ParamValueRestrictions",
                           "ParamExceptionRows", "ParamToLois", "Lois", "Regex"};
    POSITION pos = root.GetFirstChildPos();
    for (const char* name : order) {
        CNode* child = root.GetNextChild(pos);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetName(), CString(name));
    }
    // The position is null after the eighth child, so the tree has no further nodes.
    EXPECT_EQ(pos, nullptr);
    CNode* descs = root.FindChild(L"ParamDescs");
    POSITION leafPos = descs->GetFirstLeafPos();
    // The leaves come in the order of their keys, not in the order they were set.
    EXPECT_EQ(descs->GetNextLeaf(leafPos)->GetName(), CString(L"QEN_A"));
    EXPECT_EQ(descs->GetNextLeaf(leafPos)->GetName(), CString(L"QEN_B"));
    // A colon in the name of an expression is written as the character U+00AE, since the name
    // becomes the name of a leaf. Reading turns it back, as the copy shows further down.
    CLeaf* regexLeaf = root.FindChild(L"Regex")->FindLeaf(L"Zeit\u00AE hh\u00AEmm");
    ASSERT_NE(regexLeaf, nullptr);
    EXPECT_EQ(root.FindChild(L"ParamToLois")->FindLeaf(L"QEN_A")->GetRawData(), CString(L"0:2"));
    EXPECT_EQ(root.FindChild(L"ParamUnits")->FindLeaf(L"QEN_A")->GetRawData(), CString(L"1004:2:3"));

    CString text;
    // Written with the colon as last argument, unlike in treeText, which uses the defaults.
    root.WriteToString(text, false, false, false, 65001, L':');
    std::unique_ptr<CNode> back(TreeItems::ReadFromString(text));
    ASSERT_NE(back, nullptr);
    // The copy is cleared before reading, so all it holds afterwards beyond the defaults comes
    // from the tree, while the manager keeps the originals for comparison.
    TestLOIN copy(*man);
    copy.clear();
    copy.readFromNode(*back, false);
    EXPECT_EQ(copy.m_availableLOIs, man->m_availableLOIs);
    EXPECT_EQ(copy.m_availableRegex, man->m_availableRegex);
    EXPECT_EQ(copy.m_availableRegex[0].first, CString(L"Zeit: hh:mm"));
    EXPECT_EQ(copy.m_paramDescs, man->m_paramDescs);
    EXPECT_EQ(copy.m_paramPsets, man->m_paramPsets);
    EXPECT_EQ(copy.m_paramUnits, man->m_paramUnits);
    EXPECT_EQ(copy.m_valueRestrictions, man->m_valueRestrictions);
    EXPECT_EQ(copy.m_paramLOIs, man->m_paramLOIs);
    EXPECT_EQ(copy.m_exceptionRows, man->m_exceptionRows);
    EXPECT_EQ(copy.getParamValueRestriction(L"T", L"QEN_A"), CString(L"2:^(?:a|b)$"));
    // The pattern lists a small b only, so a capital B passes because case is ignored.
    EXPECT_TRUE(copy.isParamValueValid(L"T", L"QEN_A", L"B"));
    EXPECT_TRUE(copy.isParamValueValid(L"", L"QEN_A", L"http://x"));
}

TEST_F(LOINManTest, DrawingVariableRoundTrip)
{
    // The last field is 0 here, which excludes the upper limit: 10 is refused below, whereas the
    // limit 5 was accepted with a 1 in that place.
    man->setParamValueRestriction(L"", L"QEN_A", L"1:0:10:1:0");
    man->setAvailableLOIs({L"Vorentwurf", L"Eigene Phase"});
    man->serialiseLOINSettingsToCurDb();
    CString stored;
    ASSERT_TRUE(GetQeNtarVarsPtr()->get(L"LOIN_Settings", stored, eVarSaveDwg));
    // The drawing variable holds the whole tree as text, starting with its root node.
    EXPECT_EQ(stored.Find(L"LOIN_Settings {"), 0);
    // Without clearing, the checks below would pass on the values still in memory.
    man->clear();
    ASSERT_TRUE(man->deserialiseLOINSettingsFromCurDb());
    EXPECT_EQ(man->getParamValueRestriction(L"T", L"QEN_A"), CString(L"1:0:10:1:0"));
    EXPECT_FALSE(man->isParamValueValid(L"T", L"QEN_A", L"10"));
    EXPECT_EQ(man->getAvailableLOIs(), (std::vector<CString>{L"Vorentwurf", L"Eigene Phase"}));
}

// Points the install folder at a directory of the test. The variable is set for the whole process,
// so TearDown removes it again before later tests run.
class LOINManFileTest : public LOINManTest {
protected:
    void SetUp() override
    {
        LOINManTest::SetUp();
        install = qentest::testPath("install");
        // Both directories must exist beforehand, one for the installed file and one for the user
        // file the manager creates.
        std::filesystem::create_directories(install / "Basis" / "User-Standards");
        std::filesystem::create_directories(install / "Basis" / "Support");
        ::setenv("QEN_INSTALL_FOLDER", install.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("QEN_INSTALL_FOLDER");
        LOINManTest::TearDown();
    }
    // The user's own settings. When the file is absent, the manager makes it from the installed
    // one.
    std::filesystem::path userFile() const
    {
        return install / "Basis" / "User-Standards" / "UserDefaultParameterSettings.parset";
    }
    std::filesystem::path installFile() const
    {
        return install / "Basis" / "Support" / "DefaultParameterSettings.parset";
    }
    std::filesystem::path install;
};

TEST_F(LOINManFileTest, SeedsTheUserFileOnceAndTranslates)
{
    qentest::writeFile("install/Basis/Support/DefaultParameterSettings.parset",
                       "LOIN_Settings {\n"
                       "    ParamValueRestrictions {\n"
                       "        QEN_A=3\\:a;b;\n"
                       "    }\n"
                       "    Lois {\n"
                       "        Loi=Vorentwurf\n"
                       "        Loi=@Ctx@Sonder\n"
                       "    }\n"
                       "}\n");
    // The installed file is made read-only, so that the check further down means something: the
    // user's copy must not inherit the attribute.
    std::filesystem::permissions(installFile(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // The table lists the phase with a context between the at signs, while the parameter file has
    // the bare word. The manager must therefore supply the context when it translates.
    const auto table = qentest::writeFile("phases.trn", "Translation {\n"
                                                        "    Text=@Leistungsphase@Vorentwurf:Preliminary design\n"
                                                        "}\n");
    ASSERT_NE(corvexApplication(), nullptr);
    // The table goes into the translation module that belongs to the application, so the
    // application must be there first.
    CTranslationModule* translation =
        CTranslationManager::GetInstance()->GetModule(corvexApplication()->moduleInstance());
    ASSERT_NE(translation, nullptr);
    ASSERT_TRUE(translation->LoadTableFile(CString(table.c_str())));
    ASSERT_TRUE(man->deserialiseLOINSettingsFromCurDb());
    ASSERT_TRUE(std::filesystem::exists(userFile()));
    EXPECT_EQ(GetFileAttributesW(CString(userFile().c_str())) & FILE_ATTRIBUTE_READONLY, 0u);
    ASSERT_EQ(man->getAvailableLOIs().size(), 2u);
    EXPECT_EQ(man->getAvailableLOIs()[0], CString(L"Preliminary design"));
    // This phase has no entry in the table. It keeps its text, but the context in front is
    // stripped.
    EXPECT_EQ(man->getAvailableLOIs()[1], CString(L"Sonder"));
    // The restriction is a list, so b passes and c does not.
    EXPECT_TRUE(man->isParamValueValid(L"", L"QEN_A", L"b"));
    EXPECT_FALSE(man->isParamValueValid(L"", L"QEN_A", L"c"));

    // The user's file is never overwritten again.
    qentest::writeFile("install/Basis/User-Standards/UserDefaultParameterSettings.parset",
                       "LOIN_Settings {\n    Lois {\n        Loi=Eigen\n    }\n}\n");
    ASSERT_TRUE(man->deserialiseLOINSettingsFromCurDb());
    // The user's file now wins over the installed one, which is still there with its two phases.
    EXPECT_EQ(man->getAvailableLOIs(), (std::vector<CString>{L"Eigen"}));
    // The restriction from the first read is gone: reading replaces the settings and does not
    // merge them.
    EXPECT_TRUE(man->getParamValueRestriction(L"", L"QEN_A").IsEmpty());
}

TEST_F(LOINManTest, ReadingSkipsUnknownNodesAndEmptyLeaves)
{
    // The node Fremd is unknown and is passed over. In ParamToLois, QEN_A has no value and makes
    // no entry, while QEN_B=2:1 becomes the set {1, 2}.
    std::unique_ptr<CNode> tree(TreeItems::ReadFromString(L"LOIN_Settings {\n"
                                                          L"    Fremd {\n"
                                                          L"        QEN_A=1\n"
                                                          L"    }\n"
                                                          L"    ParamToLois {\n"
                                                          L"        QEN_A\n"
                                                          L"        QEN_B=2:1\n"
                                                          L"    }\n"
                                                          L"}\n"));
    ASSERT_NE(tree, nullptr);
    man->readFromNode(*tree, false);
    EXPECT_EQ(man->m_paramLOIs.count(L"QEN_A"), 0u);
    EXPECT_EQ(man->getCeckedLOIs(L"", L"QEN_B"), (std::set<int>{1, 2}));
    // The tree has no Lois node, so the default phases remain.
    EXPECT_EQ(man->getAvailableLOIs().size(), 3u);
}

TEST_F(LOINManFileTest, NeitherFileGivesFalseAndDefaults)
{
    // Settings are made first, to show that a read that finds no file still discards them and
    // returns to the defaults.
    man->setAvailableLOIs({L"X"});
    man->setParamValueRestriction(L"", L"QEN_A", L"1:0:10:1:0");
    EXPECT_FALSE(man->deserialiseLOINSettingsFromCurDb());
    EXPECT_EQ(man->getAvailableLOIs().size(), 3u);
    EXPECT_TRUE(man->getParamValueRestriction(L"", L"QEN_A").IsEmpty());
    // With nothing to copy from, no user file is created.
    EXPECT_FALSE(std::filesystem::exists(userFile()));
}

// The user file exists but cannot be read as a tree. The result is the same as with no file:
// false, and the three default phases.
TEST_F(LOINManFileTest, AnUnreadableTreeGivesFalse)
{
    qentest::writeFile("install/Basis/User-Standards/UserDefaultParameterSettings.parset", "no tree {\n");
    EXPECT_FALSE(man->deserialiseLOINSettingsFromCurDb());
    EXPECT_EQ(man->getAvailableLOIs().size(), 3u);
}
