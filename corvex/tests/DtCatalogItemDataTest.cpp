// The base library's catalogue item data: reading tree nodes and product drawings, inheritance
// along the item tree, and the catalogue manager's companion-program lookups.
#include "CorvexTestDocument.h"
#include "corvex/project/qenDtCatalogManager.h"
#include "corvex/project/qenDtExtCatalogItemData.h"
#include "halvik/QENTARVARS.h"

#include <acad/acutPrint.h>
#include <halcore/CNode.h>
#include <halcore/CTranslationManager.h>
#include <halcore/RegistryUtils.h>
#include <halcore/TreeItems.h>
#include <mureno/qenCatalogFolder.h>
#include <mureno/qenCatalogInfo.h>
#include <mureno/qenCatalogProduct.h>
#include <mureno/qenCatalogRoot.h>

#include <cstdlib>
#include <string>

namespace {

// The key of the extension data: SetUp registers it, dataOf looks data up by it and TearDown
// removes it, so all three have to use the same runtime class.
const CRuntimeClass* dtClass() { return qenDtExtCatalogItemData::GetThisClass(); }

// Lets a test describe a catalogue as text and examine the data objects attached to its nodes.
// loadTree writes the files and has the manager read them, dataOf fetches the data of one node,
// and productWith joins the two for a single product. The manager and the class registration
// outlive a fixture object, so SetUp and TearDown reset both around each test. A test that loads a
// second catalogue releases the manager first and fetches its nodes and data anew.
class DtCatalogItemDataTest : public CorvexDocumentTest {
protected:
    void SetUp() override
    {
        setenv("QEN_HERSTELLER_DIRS", "C:\\Hersteller\\A\\", 1);
        unsetenv("QEN_REGION");
        CTranslationManager::GetInstance()->ResetLanguage();
        qenCatalogManager::release();
        // Registered before a test loads its catalogue, and taken back in TearDown with the same
        // pair of classes so that the registration does not reach into other tests.
        qenCatalogItem::appointExtDataClass(dtClass(), qenCatalogProduct::GetThisClass());
        CorvexDocumentTest::SetUp();
    }
    void TearDown() override
    {
        qenCatalogItem::removeExtDataClass(dtClass(), qenCatalogProduct::GetThisClass());
        qenCatalogManager::release();
        CorvexDocumentTest::TearDown();
    }

    static void write(const std::string& relative, const std::string& text)
    {
        qentest::writeFile("drive/" + relative, text);
    }
    // A catalogue "X" whose tree is the given HERSTELLER body; more: further information leaves.
    static qenCatalogRoot* loadTree(const std::string& body, const std::string& more = std::string())
    {
        // CatalogFile ties this file to the tree.txt written next to it. The extra leaves go in
        // before the closing brace and so belong to the Catalog node.
        write("Hersteller/A/X.qcat", "Catalog {\n    CatalogInternalName=X\n    CatalogDisplayName=X\n"
                                     "    Content=PRD_3D\n    CatalogFile=tree.txt\n" + more + "}\n");
        write("Hersteller/A/tree.txt", "HERSTELLER {\n NAME=Maker\n MMD-HERSTELLERKUERZEL=AB\n" + body + "}\n");
        qenDtCatalogManager* manager = qenDtCatalogManager::getDtInstance();
        // Both files have to be on disk by now, as init is what looks for catalogues with this
        // extension.
        manager->init(L".qcat", nullptr, CStringArray());
        // Looks up the internal name written above. A caller has to check for null before it walks
        // the tree.
        return manager->findCatalog(L"X");
    }
    static qenDtExtCatalogItemData* dataOf(qenCatalogItem* item)
    {
        // The cast relies on the lookup key: data asked for under dtClass() is taken to be of that
        // class. A null item gives null, so productWith can pass on a missing child.
        return item == nullptr ? nullptr : static_cast<qenDtExtCatalogItemData*>(item->getExtCatalogDataFor(dtClass()));
    }
    // The data read from one product node with the given leaves.
    static qenDtExtCatalogItemData* productWith(const std::string& leaves)
    {
        // The product hangs directly below the manufacturer node, with no group between that could
        // hand down values. What a test reads therefore comes from the given leaves or from the
        // defaults.
        qenCatalogRoot* root = loadTree(" PRODUKT {\n  NAME=P\n  ARTNR=1\n" + leaves + " }\n");
        return root == nullptr ? nullptr : dataOf(root->getFirstChild());
    }
};

TEST_F(DtCatalogItemDataTest, AnItemWithoutDataOfItsOwnInheritsFromTheNearestAncestorElseTheDefaults)
{
    // The outer group G sets the values, while G2 and the product P set none, so P has to look two
    // levels up. Q is a sibling of G and must not receive anything from it.
    qenCatalogRoot* root = loadTree(" GRUPPE {\n  NAME=G\n  PRODUKT_TYP=KANAL:Rund:Sub:a:b:c:d:e\n"
                                    "  ACAD_CMD=QENKANAL\n  BAUTEIL_LAGE=X_MINUS\n"
                                    "  GRUPPE {\n   NAME=G2\n   PRODUKT {\n    NAME=P\n    ARTNR=1\n   }\n  }\n }\n"
                                    " PRODUKT {\n  NAME=Q\n  ARTNR=2\n }\n");
    ASSERT_NE(root, nullptr);
    qenCatalogItem* folder = root->getFirstChild();
    qenCatalogItem* product = folder->getFirstChild()->getFirstChild();
    qenDtExtCatalogItemData* data = dataOf(product);
    ASSERT_NE(data, nullptr);
    // The colon-separated fields are class, type and subtype, followed by five insertion names.
    // For KANAL:Rund:Sub:a:b:c:d:e the first name, a, is the Hz one and the fifth, e, the Luft
    // one.
    EXPECT_EQ(data->getProductClass(), CString(L"KANAL"));
    EXPECT_EQ(data->getProductClassID(), 1000);
    EXPECT_EQ(data->getProductType(), CString(L"Rund"));
    EXPECT_EQ(data->getProductSubType(), CString(L"Sub"));
    EXPECT_EQ(data->getAcadCommand(), CString(L"QENKANAL"));
    EXPECT_EQ(data->getTecInsNameHz(), CString(L"a"));
    EXPECT_EQ(data->getTecInsNameLuft(), CString(L"e"));
    EXPECT_EQ(data->getBauteillage(), 5);
    EXPECT_EQ(data->getDefaultEinbaulage(), 1);
    // The tree sets no installation positions, so this is the default mask: the low 20 bits
    // without 128, or 1048575 - 128 = 1048447, the number expected for Q below.
    EXPECT_EQ(data->getMoeglicheEinbaulagen(), 0xFFF7F);

    // No ancestor sets anything: the defaults.
    qenDtExtCatalogItemData* alone = dataOf(folder->getNextSiblingItem());
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->getProductClass(), CString(L"GERAET"));
    EXPECT_EQ(alone->getProductClassID(), 200);
    EXPECT_EQ(alone->getAcadCommand(), CString());
    EXPECT_EQ(alone->getBauteillage(), 1);
    EXPECT_EQ(alone->getMoeglicheEinbaulagen(), 1048447);
}

// Positions are bits joined by or: BODEN 1 and DECKE 2 give 3, and WAND twice stays 16. ALLE gives
// 4083, and a leading minus takes a bit out, so ALLE:-DECKE is 4081. Without a usable
// DEFAULT_EINBAU_LAGE the default is the lowest possible bit, for example 2 for 4082, or 1 if no
// bit is set.
TEST_F(DtCatalogItemDataTest, PossibleInstallationPositionsAndTheDefaultDrawnFromThem)
{
    struct Row {
        const char* leaves;
        int possible;
        int def;
    };
    // Unknown words add no bit, yet a list made of nothing else still replaces the default mask
    // and gives 0. The leaf name is case-sensitive: in lower case it is ignored and the mask stays
    // 0xFFF7F.
    const Row rows[] = {
        {"  MOEGLICHE_EINBAU_LAGEN=ALLE:-DECKE\n", 4081, 1},
        {"  MOEGLICHE_EINBAU_LAGEN=WAND:WAND\n", 16, 16},
        {"  MOEGLICHE_EINBAU_LAGEN=BODEN:DECKE\n", 3, 1},
        {"  MOEGLICHE_EINBAU_LAGEN=ALLE:WAND\n", 4083, 1},
        {"  MOEGLICHE_EINBAU_LAGEN=BODENAUFBAU:ABHANGDECKE:EINBAU:xyz\n", 128, 128},
        {"  MOEGLICHE_EINBAU_LAGEN=ALLE:-BODEN:-BODENAUFBAU\n", 4082, 2},
        {"  MOEGLICHE_EINBAU_LAGEN=DECKE:FREI\n  DEFAULT_EINBAU_LAGE=FREI\n", 1026, 1024},
        {"  MOEGLICHE_EINBAU_LAGEN=xyz\n", 0, 1},
        {"  DEFAULT_EINBAU_LAGE=ABHANGDECKE\n", 0xFFF7F, 8},
        {"  DEFAULT_EINBAU_LAGE=NIRGENDS\n", 0xFFF7F, 1},
        {"  moegliche_einbau_lagen=WAND\n", 0xFFF7F, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.leaves);
        // Each row rewrites the same catalogue X, so the manager that read the previous row has to
        // go first.
        qenCatalogManager::release();
        qenDtExtCatalogItemData* data = productWith(row.leaves);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getMoeglicheEinbaulagen(), row.possible);
        EXPECT_EQ(data->getDefaultEinbaulage(), row.def);
    }
}

// H_Rohr in third place counts as the Hz insertion name and not as a subtype. The subtype stays
// empty and the following names move up by one: tw, aw, gas and luft fill the other four, and x is
// left over.
TEST_F(DtCatalogItemDataTest, ProductTypeWithAnInsertionNameInThirdPlaceAndTecInsertName)
{
    qenDtExtCatalogItemData* data = productWith("  PRODUKT_TYP=ROHRE:Stahl:H_Rohr:tw:aw:gas:luft:x\n");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getProductClass(), CString(L"ROHRE"));
    EXPECT_EQ(data->getProductType(), CString(L"Stahl"));
    EXPECT_EQ(data->getProductSubType(), CString());
    EXPECT_EQ(data->getTecInsNameHz(), CString(L"H_Rohr"));
    EXPECT_EQ(data->getTecInsNameTw(), CString(L"tw"));
    EXPECT_EQ(data->getTecInsNameAw(), CString(L"aw"));
    EXPECT_EQ(data->getTecInsNameGas(), CString(L"gas"));
    EXPECT_EQ(data->getTecInsNameLuft(), CString(L"luft"));

    qenCatalogManager::release();
    // With two fields in PRODUKT_TYP the names come from TEC_INSERTNAME, filled from the left: h1
    // is Hz, t1 is Tw and the rest stay empty. The position word oben gives 1, the same number as
    // for an item that sets none.
    data = productWith("  PRODUKT_TYP=ARMATUR:Ventil\n  TEC_INSERTNAME=h1:t1\n  BAUTEIL_LAGE=oben\n");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getProductClassID(), 2020);
    EXPECT_EQ(data->getProductSubType(), CString());
    EXPECT_EQ(data->getTecInsNameHz(), CString(L"h1"));
    EXPECT_EQ(data->getTecInsNameTw(), CString(L"t1"));
    EXPECT_EQ(data->getTecInsNameAw(), CString());
    EXPECT_EQ(data->getBauteillage(), 1);
}

TEST_F(DtCatalogItemDataTest, ProductClassNumbersCompareExactly)
{
    // Other case or a trailing blank makes a name unknown, and unknown names give 10000. That
    // differs from the 200 of an item without a class, whose default is the name GERAET itself.
    const std::pair<const wchar_t*, int> rows[] = {
        {L"GGERAET", 100}, {L"GERAET", 200},   {L"KANAL", 1000},  {L"EKANAL", 1010},   {L"ROHRE", 1020},
        {L"SCHRAUB", 1021}, {L"ARMATUR", 2020}, {L"BEFEST", 2025}, {L"FITTING", 2030}, {L"BTZUB", 2040},
        {L"BTSONST", 100000}, {L"geraet", 10000}, {L"", 10000},   {L"GERAET ", 10000},
    };
    for (const auto& [text, number] : rows)
        EXPECT_EQ(qenDtExtCatalogItemData::getProductClassID(CString(text)), number) << CStringA(text).GetString();
}

TEST_F(DtCatalogItemDataTest, AProductDrawingsVariablesFillTheProductAndTheData)
{
    // The variables are set in the open drawing and have to be there before saveAs, since
    // postSetFromFile later reads them from the saved file.
    QENTARVARS* vars = GetQeNtarVarsPtr();
    ASSERT_NE(vars, nullptr);
    ASSERT_TRUE(vars->make(L"BAUTEIL_HERSTELLER_KZL", CString(L"ZZ"), eVarSaveDwg));
    ASSERT_TRUE(vars->make(L"BAUTEIL_HERSTELLER_NAME", CString(L"Firma"), eVarSaveDwg));
    ASSERT_TRUE(vars->make(L"BAUTEIL_ARTIKELNUMMER", CString(L"A-77"), eVarSaveDwg));
    ASSERT_TRUE(vars->make(L"BAUTEIL_BEZEICHNUNG", CString(L"Bogen"), eVarSaveDwg));
    ASSERT_TRUE(vars->make(L"BAUTEIL_KTEXT", CString(L"kurz"), eVarSaveDwg));
    ASSERT_TRUE(vars->make(L"BAUTEIL_FLAGS", 5, eVarSaveDwg));
    ASSERT_TRUE(vars->make(L"BAUTEIL_TYP", CString(L"FITTING"), eVarSaveDwg));
    ASSERT_TRUE(vars->make(L"BAUTEIL_TYPE", CString(L"Bogen90"), eVarSaveDwg));
    // A decoy: the subtype expected below is Glatt from BAUTEIL_SUBSUBTYP, so this value must not
    // turn up.
    ASSERT_TRUE(vars->make(L"BAUTEIL_SUBTYP", CString(L"nicht"), eVarSaveDwg));
    ASSERT_TRUE(vars->make(L"BAUTEIL_SUBSUBTYP", CString(L"Glatt"), eVarSaveDwg));
    const std::wstring path = qentest::testPath("product.dwg").wstring();
    ASSERT_EQ(db->saveAs(path.c_str()), Acad::eOk);

    // The old texts show two outcomes: KTEXT is replaced by the drawing's value, while LTEXT has
    // no variable in the drawing and is emptied instead of keeping lang.
    qenCatalogRoot* root = loadTree(" GRUPPE {\n  NAME=G\n  PRODUKT {\n   NAME=P\n   ARTNR=1\n"
                                    "   KTEXT=alt\n   LTEXT=lang\n  }\n }\n");
    ASSERT_NE(root, nullptr);
    qenCatalogItem* folder = root->getFirstChild();
    auto* product = static_cast<qenCatalogProduct*>(folder->getFirstChild());
    qenDtExtCatalogItemData* data = dataOf(product);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->inUrsprung(), 0);
    EXPECT_EQ(data->postSetFromFile(CString(path.c_str())), 1);
    // The drawing wins over the tree, where the HERSTELLER node gave AB and Maker.
    EXPECT_EQ(product->getMMDKzl(), CString(L"ZZ"));
    EXPECT_EQ(product->getHstName(), CString(L"Firma"));
    EXPECT_EQ(product->getArtNr(), CString(L"A-77"));
    EXPECT_EQ(product->getName(), CString(L"Bogen"));
    EXPECT_EQ(product->getKtext(), CString(L"kurz"));
    EXPECT_EQ(product->getLtext(), CString()) << "missing: emptied";
    EXPECT_EQ(data->inUrsprung(), 1);
    EXPECT_EQ(data->getProductClass(), CString(L"FITTING"));
    EXPECT_EQ(data->getProductType(), CString(L"Bogen90"));
    EXPECT_EQ(data->getProductSubType(), CString(L"Glatt"));

    // A folder is no product; an unreadable drawing is reported and changes nothing.
    qenDtExtCatalogItemData* folderData = dataOf(folder);
    ASSERT_NE(folderData, nullptr);
    EXPECT_EQ(folderData->postSetFromFile(CString(path.c_str())), 0);
    EXPECT_EQ(folderData->getProductClass(), CString(L"GERAET"));
    // Cleared so that the message searched for below can only come from the next call.
    qenacad::commandLine().clear();
    const CString missing = CString(qentest::testPath("none.dwg").wstring().c_str());
    EXPECT_EQ(data->postSetFromFile(missing), 0);
    EXPECT_NE(qenacad::commandLine().text().find(L"kann nicht gelesen werden"), std::wstring::npos);
    EXPECT_NE(qenacad::commandLine().text().find(missing.GetString()), std::wstring::npos);
    EXPECT_EQ(product->getArtNr(), CString(L"A-77"));
}

TEST_F(DtCatalogItemDataTest, CompanionProgramsComeFromTheInstallKeyWhenTheirFileExists)
{
    const std::wstring arx = qentest::testPath("cat.arx").wstring();
    qentest::writeFile("cat.arx", "x");
    // An empty body is enough, as the lookups need the catalogue's information and no tree nodes.
    ASSERT_NE(loadTree(std::string(), "    InstallInfoRegKey=Maker\\CatX\n"), nullptr);
    // The key is taken from the loaded catalogue and not from the text above, so the values land
    // under the key the catalogue itself reports.
    const CString key(static_cast<const wchar_t*>(qenCatalogManager::getInstance()->findCatalogInfo(L"X")->getStrInstallInfoRegKey()));
    ASSERT_FALSE(key.IsEmpty());
    ASSERT_TRUE(RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key, L"CATALOG_ARX", arx.c_str()));
    ASSERT_TRUE(RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key, L"BROWSER_EXECUTABLE",
                                           qentest::testPath("missing.exe").wstring().c_str()));
    // This value names an existing file, so a lookup that fell back to the user's hive would
    // return it and fail the check below.
    ASSERT_TRUE(RegistryUtils::WriteString(HKEY_CURRENT_USER, key, L"BROWSER_EXECUTABLE", arx.c_str()));
    qenDtCatalogManager* manager = qenDtCatalogManager::getDtInstance();
    EXPECT_EQ(static_cast<qenCatalogManager*>(manager), qenCatalogManager::getInstance());
    EXPECT_EQ(manager->findDtCatalogArxFile(L"X"), CString(arx.c_str()));
    EXPECT_EQ(manager->findTbExecutable(L"X"), CString()) << "no such file; the user's hive is not read";
    EXPECT_EQ(manager->findDtCatalogArxFile(L"Y"), CString()) << "unknown catalogue";

    // The path now exists but is a directory, which tells a test for a file from a mere test for
    // existence.
    ASSERT_TRUE(RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key, L"BROWSER_EXECUTABLE",
                                           qentest::testDir().wstring().c_str()));
    EXPECT_EQ(manager->findTbExecutable(L"X"), CString()) << "a folder is no file";
}

TEST_F(DtCatalogItemDataTest, ACatalogueWithoutInstallKeyHasNoCompanions)
{
    const std::wstring arx = qentest::testPath("cat.arx").wstring();
    qentest::writeFile("cat.arx", "x");
    // The file and a CATALOG_ARX value both exist here, so the empty result comes from the
    // catalogue having no InstallInfoRegKey leaf.
    ASSERT_TRUE(RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"", L"CATALOG_ARX", arx.c_str()));
    ASSERT_NE(loadTree(std::string()), nullptr);
    EXPECT_EQ(qenDtCatalogManager::getDtInstance()->findDtCatalogArxFile(L"X"), CString());
}

}  // namespace
