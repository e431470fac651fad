// Usage tables of connections from their tree or text files.
#include "corvex/framework/QenAnschlussTypTabellen.h"
#include "corvex/framework/QenAnschlussBauteilData.h"

#include "ConnectionTestSupport.h"

#include <qentest/TestEnv.h>

#include <vector>

namespace {

std::vector<AnschlussTyp> entries(const AnschlussTypArray* table) { return {table->begin(), table->end()}; }

}  // namespace

TEST(ConnectionTypeTables, TreeFileWinsTextFileFillsAndEmptyTreeBlocksText)
{
    QenAnschlussTypTabellen tables;
    tables.load(folderText(connectionFixtures() / "usage"));
    // Node names are the keys, the "Name" leaves translated (without their context); duplicate
    // keys stay. The text file beside the tree file is not read.
    EXPECT_EQ(entries(tables.hz()), (std::vector<AnschlussTyp>{
                                        {L"VL", L"Vorlauf"}, {L"RL", L"Rücklauf"}, {L"VL", L"Vorlauf doppelt"}}));
    // Key and name on alternate lines.
    EXPECT_EQ(entries(tables.san()), (std::vector<AnschlussTyp>{{L"KW", L"Kaltwasser"}, {L"WW", L"Warmwasser"}}));
    // A tree without entries: empty, and its text file is not consulted.
    EXPECT_TRUE(tables.lu()->isEmpty());

    ASSERT_NE(tables.findName(L"VL"), nullptr);
    EXPECT_EQ(*tables.findName(L"VL"), CString(L"Vorlauf"));
    EXPECT_EQ(*tables.findName(L"WW"), CString(L"Warmwasser"));
    EXPECT_EQ(tables.findName(L"XX"), nullptr);
}

TEST(ConnectionTypeTables, TextFilesWithCrLfAndAMissingLastName)
{
    qentest::writeFile("types/HzAnsTypen.dat", "A\r\nErstes\r\nB\r\n");
    qentest::writeFile("types/LuAnsTypen.dat", "ZUL\nZuluft\n");
    QenAnschlussTypTabellen tables;
    tables.load(folderText(qentest::testPath("types")));
    // A last key without its name line is shown by the key.
    EXPECT_EQ(entries(tables.hz()), (std::vector<AnschlussTyp>{{L"A", L"Erstes"}, {L"B", L"B"}}));
    EXPECT_TRUE(tables.san()->isEmpty());
    EXPECT_EQ(entries(tables.lu()), (std::vector<AnschlussTyp>{{L"ZUL", L"Zuluft"}}));
}

TEST(ConnectionTypeTables, MissingFolderLeavesTheTablesEmpty)
{
    QenAnschlussTypTabellen tables;
    tables.load(folderText(qentest::testPath("nothing-here")));
    EXPECT_TRUE(tables.hz()->isEmpty());
    EXPECT_TRUE(tables.san()->isEmpty());
    EXPECT_TRUE(tables.lu()->isEmpty());
}

TEST(ConnectionTypeTables, ProcessTablesLoadOnceAndNameTheUsage)
{
    loadConnectionTypes();
    const std::vector<AnschlussTyp> hz = entries(QenAnschlussBauteilData::getHzTypen());
    const std::vector<AnschlussTyp> san = entries(QenAnschlussBauteilData::getSanTypen());
    ASSERT_FALSE(hz.empty());

    qentest::writeFile("other/HzAnsTypen.dat", "NEU\nNeu\n");
    qentest::writeFile("other/SanAnsTypen.dat", "NEU\nNeu\n");
    QenAnschlussBauteilData::initStaticData(folderText(qentest::testPath("other")));
    EXPECT_EQ(entries(QenAnschlussBauteilData::getHzTypen()), hz);
    EXPECT_EQ(entries(QenAnschlussBauteilData::getSanTypen()), san);

    QenAnschlussBauteilData d;
    EXPECT_EQ(d.getVerwendungsBezeichnung(), CString(L"undefiniert"));
    d.setVerwendung(L"");
    EXPECT_TRUE(d.getVerwendungsBezeichnung().IsEmpty());
    d.setVerwendung(L"RL");
    EXPECT_EQ(d.getVerwendungsBezeichnung(), CString(L"Rücklauf"));
    d.setVerwendung(L"KW");
    EXPECT_EQ(d.getVerwendungsBezeichnung(), CString(L"Kaltwasser"));
    d.setVerwendung(L"ZUL");  // only in the text file of an empty tree
    EXPECT_EQ(d.getVerwendungsBezeichnung(), CString(L"ZUL"));
}
