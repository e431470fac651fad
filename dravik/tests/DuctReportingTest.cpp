// Reporting queries of duct parts: position numbers and component data, data rows of the
// ordering format, CAD attributes and their choices, the listing and the keyed values.
#include "DuctTakeOffTestSupport.h"
#include "EquipmentTestSupport.h"

#include "dravik/catalog/qenDbKanalDataDict.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/annotation/qenDbNumberManager.h"
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenIsoManager.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbDictionary.h>
#include <acad/acutPrint.h>
#include <mureno/qenCatalogManager.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>
#include <win/Module.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Asks duct parts for the texts, rows and values that reports are built from and compares the
// answers with figures worked out by hand or taken from the take-off. Ordering rows go through a
// file to Python's csv module, so that quoting is judged by an independent reader. The listing is
// caught from the command line buffer, and attributes are searched by key in the list the duct
// fills. Drawing variables and the static numbering scope outlive a single query, so tests set the
// variables they depend on and TearDown puts the shared ones back.
qenArbData::enWhat what(int code) { return static_cast<qenArbData::enWhat>(code); }

// Gives the first definition with exactly this key, or null. The pointer refers into the caller's
// vector and is valid only while that vector lives and is not changed.
const qenCadAttDef* findAtt(const std::vector<qenCadAttDef>& defs, const wchar_t* key)
{
    for (const qenCadAttDef& d : defs)
        if (d.m_key == key)
            return &d;
    return nullptr;
}

// Counts the matches so that a duplicate key becomes visible, which findAtt would hide by stopping
// at the first.
int countAtt(const std::vector<qenCadAttDef>& defs, const wchar_t* key)
{
    int n = 0;
    for (const qenCadAttDef& d : defs)
        n += d.m_key == key ? 1 : 0;
    return n;
}

// The fields of each line as Python's csv module reads them (";" separated), one line of
// fields joined by "|" per row.
std::vector<std::string> pythonCsv(const std::vector<CString>& rows)
{
    // The name is fixed, so each call overwrites the rows of the one before.
    const std::string path = std::string(QEN_BINARY_DIR) + "/dravik_rows.csv";
    {
        // Binary mode writes line ends as they are, and the enclosing block closes the file before
        // Python opens it.
        std::ofstream out(path, std::ios::binary);
        for (const CString& row : rows)
            out << std::string(CStringA(row).GetString()) << "\n";
    }
    // Each printed line begins with the field count, so "21||2400112" means 21 fields, the first
    // empty and the second 2400112. The line break after the import is needed because Python
    // allows no for statement after a semicolon.
    const std::string command = "python3 -c \"import csv,sys\nfor r in csv.reader(open(sys.argv[1], newline=''), "
                                "delimiter=';'): print(str(len(r)) + '|' + '|'.join(r))\" " +
                                path;
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        // The line end has to go, or comparisons with a whole row would fail on it.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    pclose(pipe);
    return lines;
}

// The listing has a line of that label.
bool hasLine(const std::wstring& printed, const std::wstring& label)
{
    // The prefix is a line break, eight blanks and the label filled up to 20 characters, 9 + 20 in
    // all. The line break ties the match to the start of a line, and the padding keeps "e" from
    // matching "e1".
    std::wstring prefix = L"\n        " + label;
    prefix.resize(9 + 20, L' ');
    return printed.find(prefix + L": ") != std::wstring::npos;
}

// The text of the line of that label (up to the line end).
std::wstring lineText(const std::wstring& printed, const std::wstring& label)
{
    std::wstring prefix = L"\n        " + label;
    prefix.resize(9 + 20, L' ');
    prefix += L": ";
    const std::size_t at = printed.find(prefix);
    // A missing line gives a marker text, so it can be told from a line whose value is empty.
    if (at == std::wstring::npos)
        return L"<none>";
    const std::size_t start = at + prefix.size();
    // The last line may have no line break after it; then the rest of the text is taken.
    const std::size_t end = printed.find(L'\n', start);
    return printed.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

}  // namespace

class DuctReportingTest : public DuctTakeOffTest {
protected:
    // Both resets run before the base class takes its own set-up down.
    void TearDown() override
    {
        setVar(L"KANAL_OENORM", 0);
        qenDbDuct::s_numberingScope.Empty();
        DuctTakeOffTest::TearDown();
    }

    // Gives the entity a main number in the named scope. A failed assertion leaves only this
    // helper, not the test that called it.
    void number(const AcDbObjectId& id, const wchar_t* scope, int value, const wchar_t* format = nullptr)
    {
        qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(scope), AcDb::kForWrite);
        ASSERT_NE(manager, nullptr);
        // The format belongs to the manager of the scope and is set before numbering; without one
        // the scope keeps the format it has.
        if (format != nullptr)
            manager->setMainNrFormat(format);
        manager->numberThisEnt(id, value, 0);
        // The manager was opened for writing and must be closed before the numbers are read.
        manager->close();
    }

    // A straight rectangular duct of 1500 with fitting lengths 20 and 30.
    static std::unique_ptr<qenDbDuct> looseFlanged()
    {
        // The two fitting lengths add 50 to the part: 1550.00 in the data row and "1500 (+50)" in
        // the listing.
        auto duct = part(1, 1500.0, KanalflanschRechteckig, 400.0, 200.0);
        duct->getKanalAnschluss(0)->setPasslaenge(20.0);
        duct->getKanalAnschluss(1)->setPasslaenge(30.0);
        return duct;
    }

    // A rectangular bend of the type: end 0 at the origin facing -X, end 1 turned by 90 degrees.
    static std::unique_ptr<qenDbDuct> rectBend(int typ, double width, double height)
    {
        auto bend = bareDuct(typ, 2, KanalflanschRechteckig, width, height);
        place(bend->getKanalAnschluss(0), AcGePoint3d(0.0, 0.0, 0.0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        place(bend->getKanalAnschluss(1), AcGePoint3d(400.0, 400.0, 0.0), -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        bend->setParameterDouble(15, 90.0);
        // Parameter 1 takes the height and parameter 2 the width, the reverse of the argument
        // order.
        bend->setParameterDouble(1, height);
        bend->setParameterDouble(2, width);
        // The geometry is brought up to date last, once both ends and all parameters are in place.
        bend->updateGeometry();
        return bend;
    }

    std::wstring summaryOf(const qenDbDuct& duct)
    {
        QenDesc desc;
        // The buffer is shared, so it is emptied first and the text returned is that of this duct
        // alone.
        qenacad::commandLine().clear();
        duct.summaryInfo(&desc);
        return qenacad::commandLine().text();
    }
};

TEST_F(DuctReportingTest, PositionNumbersByScopeAndComponentData)
{
    const AcDbObjectId recordId = catalogRecordFrom(
        L"RechteckKanalVariabel",
        L"D {\n HstName=Blechbau\n Gewicht=7.85\n Items {\n  R1=V:0.8:1500:100:100:2000:2000:50:50\n }\n}\n");
    auto made = part(1, 2000.0, KanalflanschRechteckig, 400.0, 200.0);
    made->setMaterialId(recordId);
    const AcDbObjectId id = addToModelSpace(made.release());
    // ABC is numbered first, yet the query without a scope below answers 3 from qenDbDuctPosNrA
    // and not 7.
    number(id, L"ABC", 7);
    number(id, L"qenDbDuctPosNrA", 3);
    number(id, L"qenDbDuctPosNrB", 12);
    AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
    ASSERT_EQ(duct.openStatus(), Acad::eOk);
    EXPECT_EQ(duct->getPositionsNummerFor(CString()), L"Pos.003") << "the first duct scope listed";
    EXPECT_EQ(duct->getPositionsNummerFor(L"ABC"), L"Pos.007") << "only the scope given";
    EXPECT_EQ(duct->getPositionsNummerFor(L"qenDbDuctPosNrB"), L"Pos.012");
    // An unknown scope gives an empty text and does not fall back on another one.
    EXPECT_EQ(duct->getPositionsNummerFor(L"XYZ"), L"");

    // No bits: an empty record, and no parts-list row or take-off is built.
    qenDbDuct::s_numberingScope = L"KEEP";
    // KEEP acts as a marker: if the static scope still holds it afterwards, the request without
    // bits did not touch it. The record belongs to the caller.
    std::unique_ptr<qenBauteildaten> none(duct->getBauteilDaten(static_cast<enBtDataGetBits>(0)));
    ASSERT_TRUE(none);
    const qenBauteildaten empty;
    EXPECT_EQ(none->getBgt(), empty.getBgt());
    EXPECT_EQ(none->getArtikelnummer(), L"");
    EXPECT_EQ(qenDbDuct::s_numberingScope, L"KEEP");

    // The weight place holds the take-off weight, not the quantity.
    std::unique_ptr<qenBauteildaten> all(duct->getBauteilDaten(eBtDataAll));
    // The expected weight is worked out by the take-off itself, and the check for more than 1
    // makes sure that two zeros are not being compared.
    const kanalAufmassEntry e = duct->getAufmassDaten(false, false, 0.0, CString());
    ASSERT_GT(e.gewicht, 1.0);
    EXPECT_EQ(all->getBgt(), 2);
    EXPECT_EQ(all->getBst(), 1);
    EXPECT_EQ(all->getHersteller(), L"Blechbau");
    EXPECT_NEAR(all->getGewicht(), e.gewicht, 1e-9);
    EXPECT_EQ(all->getDimText(), L"K_400x200");

    std::vector<qenCadAttDef> defs;
    ASSERT_EQ(duct->getCadAttDefs(defs), 1);
    EXPECT_EQ(countAtt(defs, L"QEN_3D_WEIGHT"), 1) << "the weight once, among the base attributes";
    // The attribute carries the weight as text, so it is parsed back and compared with the
    // tolerance of a value rounded to two decimals.
    EXPECT_NEAR(std::wcstod(findAtt(defs, L"QEN_3D_WEIGHT")->m_value.GetString(), nullptr), e.gewicht, 0.005);
    EXPECT_EQ(duct->getName(), qenDbDuct::bauteilTypString(1));
}

TEST_F(DuctReportingTest, DataRowsOfDuctsAndCapsReadBackAsCsv)
{
    auto straight = looseFlanged();
    // Quotes and a line break are the characters that could spoil a row. Read back, the quotes are
    // still there and the line break has become a blank.
    straight->setKurztext(L"Kanal \"A\"\nlose");
    const CString row = straight->getDatenformatZeile(1, 2, CString(), false);
    // With 2 as the first argument the straight duct has no row to give.
    EXPECT_EQ(straight->getDatenformatZeile(2, 2, CString(), false), L"");
    // The length is 1500 + 20 + 30 = 1550, the quantity 2 comes from the second argument, and the
    // height of 200 stands before the width of 400.
    EXPECT_EQ(row, CString(L"\"\";\"2400112\";2;1550.00;200.00;400.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;"
                           L"0.00;0.00;0.00;\"\";\"\";\"\";\"\""));
    // The last argument adds the short text as a further field, so these rows have 22 fields
    // instead of 21.
    const CString withText = straight->getDatenformatZeile(1, 1, CString(), true);

    auto roundBend = bareDuct(103, 2, KanalflanschRund, 200.0, 200.0);
    EXPECT_EQ(roundBend->getDatenformatZeile(1, 1, CString(), false), L"") << "no article code";
    // The same bend that gives no row without an article code does give one when the text is asked
    // for.
    const CString roundRow = roundBend->getDatenformatZeile(1, 1, CString(), true);

    auto made = part(1, 1000.0, KanalflanschRechteckig, 400.0, 200.0);
    made->getKanalAnschluss(0)->setHasDeckel(true);
    made->getKanalAnschluss(1)->setHasDeckel(true);
    const AcDbObjectId cappedId = addToModelSpace(made.release());
    number(cappedId, L"qenDbDuctPosNr1", 7);
    const AcDbObjectId longId = addToModelSpace(part(1, 1000.0, KanalflanschRechteckig, 400.0, 200.0).release());
    // The format pads to 16 digits, so the number is "Pos." plus 16, or 20 characters long.
    number(longId, L"qenDbDuctPosNr2", 8, L"%.16i");
    AcDbObjectPointer<qenDbDuct> capped(cappedId, AcDb::kForRead);
    AcDbObjectPointer<qenDbDuct> longNumber(longId, AcDb::kForRead);
    ASSERT_EQ(longNumber->getPositionsNummerFor(CString()).GetLength(), 20);
    // Despite its name, cappedRow belongs to the duct with the long number; the rows of the duct
    // with two covers are in caps.
    const CString cappedRow = longNumber->getDatenformatZeile(1, 1, CString(), false);
    const CString caps = capped->getDatenformatZeileBoden(1, CString(), false);
    EXPECT_EQ(straight->getDatenformatZeileBoden(1, CString(), false), L"") << "no caps";

    qenDbVariant silencer;
    silencer.inputGraphics(equipmenttest::rectEnds(1000.0, 600.0, 400.0), eDispRepNone);
    silencer.setBauteilTyp(1101);
    silencer.setKurztext(L"Kulisse \"B\"");
    const CString equipmentRow = silencer.getDatenformatZeile(1, 1, CString());

    // Six texts make seven rows, because caps holds two lines. The order here fixes the indices
    // used below: 3 is the long number, 4 and 5 the covers, 6 the equipment.
    const std::vector<std::string> read = pythonCsv({row, withText, roundRow, cappedRow, caps, equipmentRow});
    ASSERT_EQ(read.size(), 7u) << "the cap lines are two";
    EXPECT_EQ(read[6], "23||KSD|1|1000|400|600|0|0|||||||||||||||Kulisse \"B\"") << "the equipment's 23 fields";
    EXPECT_EQ(read[0], "21||2400112|2|1550.00|200.00|400.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00||||");
    EXPECT_EQ(read[1].substr(0, 3), "22|");
    EXPECT_NE(read[1].find("|Kanal \"A\" lose"), std::string::npos) << "the quote doubled reads back: " << read[1];
    EXPECT_EQ(read[2].substr(0, 3), "22|");
    EXPECT_NE(read[2].find("||" + std::string(CStringA(qenDbDuct::bauteilTypKuerzel(103)).GetString()) + "|1|"),
              std::string::npos)
        << read[2];
    // Eighteen characters are "21|", the 14 kept and the next bar. What is left of the number is
    // "Pos." and ten zeros; the 8 at its end is cut off.
    EXPECT_EQ(read[3].substr(0, 18), "21|Pos.0000000000|") << "cut to 14 characters";
    // Each cover takes the duct's position number with BO and the index of its end appended.
    EXPECT_EQ(read[4].substr(0, 29), "21|Pos.007BO0|1400101|1|0.00|") << read[4];
    EXPECT_EQ(read[5].substr(0, 29), "21|Pos.007BO1|1400101|1|0.00|") << read[5];
    EXPECT_NE(read[4].find("|0.00|200.00|400.00|"), std::string::npos) << "smaller then larger size";
}

TEST_F(DuctReportingTest, AttributesOfBendsRoundPartsAndHeights)
{
    auto bend = rectBend(5, 400.0, 200.0);
    std::vector<qenCadAttDef> defs;
    ASSERT_EQ(bend->getCadAttDefs(defs), 1);
    // The list size stands for "not found", so the assertion on b fails if the attribute is
    // missing.
    std::size_t b = defs.size(), d = defs.size();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].m_key == L"QEN_3D_DIM_B:DIM_B")
            b = i;
        // Only the first D is kept, since the check is about the one that directly follows B.
        if (defs[i].m_key == L"QEN_3D_DIM_D:DIM_D" && d == defs.size())
            d = i;
    }
    ASSERT_LT(b, defs.size());
    EXPECT_EQ(d, b + 1) << "D right after B";
    EXPECT_EQ(defs[d].m_value, defs[b].m_value);
    EXPECT_EQ(defs[b].m_value, L"400.0000000000");
    EXPECT_NE(findAtt(defs, L"QEN_3D_ANGLE:WINKEL"), nullptr);
    // A bend has an angle in place of a length, so neither length key may appear.
    EXPECT_EQ(findAtt(defs, L"QEN_3D_LENGTH"), nullptr);
    EXPECT_EQ(findAtt(defs, L"QEN_3D_TOTAL_LENGTH:LAENGE"), nullptr);
    EXPECT_FALSE(findAtt(defs, L"QEN_3D_DIM_B:DIM_B")->m_hasOptions) << "rectangular: no choice";
    EXPECT_NE(findAtt(defs, L"TYP"), nullptr);

    auto round = part(100, 2000.0, KanalflanschRund, 200.0, 200.0);
    round->setParameterDouble(1, 200.0);
    std::vector<qenCadAttDef> roundDefs;
    round->getCadAttDefs(roundDefs);
    const qenCadAttDef* d200 = findAtt(roundDefs, L"QEN_3D_DIM_D:DIM_D");
    ASSERT_NE(d200, nullptr);
    EXPECT_TRUE(d200->m_hasOptions) << "round: the choice flag";
    auto rect = part(1, 2000.0, KanalflanschRechteckig, 400.0, 200.0);
    std::vector<qenCadAttDef> rectDefs;
    rect->getCadAttDefs(rectDefs);
    ASSERT_NE(findAtt(rectDefs, L"QEN_3D_DIM_A:DIM_A"), nullptr);
    EXPECT_FALSE(findAtt(rectDefs, L"QEN_3D_DIM_A:DIM_A")->m_hasOptions);
    EXPECT_EQ(findAtt(rectDefs, L"QEN_3D_LENGTH")->m_value, L"2000.0000000000");

    // Level: a number in metres; ends 300 apart: both heights as text.
    for (auto [z1, value, unit] : {std::tuple{2500.0, L"2.5000000000", 1001}, std::tuple{2800.0, L"2.50/2.80", 1000001}}) {
        // End 0 stays at 2500 in both rounds. With z1 at 2500 the ends agree and 2500 / 1000 gives
        // the number 2.5; with 2800 they differ, and value and unit code both change.
        auto duct = part(1, 2000.0, KanalflanschRechteckig, 400.0, 200.0);
        duct->getKanalAnschluss(0)->setPosition(AcGePoint3d(0.0, 0.0, 2500.0));
        duct->getKanalAnschluss(1)->setPosition(AcGePoint3d(2000.0, 0.0, z1));
        duct->updateGeometry();
        std::vector<qenCadAttDef> h;
        duct->getCadAttDefs(h);
        const qenCadAttDef* abs = findAtt(h, L"QEN_3D_HEIGHT_AXIS_ABSOLUT:MI_ABS");
        ASSERT_NE(abs, nullptr) << z1;
        EXPECT_EQ(abs->m_value, value);
        EXPECT_EQ(abs->m_unit, unit);
        EXPECT_TRUE(abs->m_aliasCopy);
        EXPECT_NE(findAtt(h, L"QEN_3D_HEIGHT_LOWSIDE_BOTTOM_TO_CEILING"), nullptr);
    }
}

TEST_F(DuctReportingTest, AttributesLeaveOverMeasuringAlone)
{
    // A round duct between two article bends: over-measuring on would reach their centres.
    const AcDbObjectId article = roundRecord(L"RB200");
    setVar(L"KANAL_UEBERMESSEN", 1);
    const AcDbObjectId before = roundBendAt(AcGePoint3d(0.0, 0.0, 0.0), true, article);
    const AcDbObjectId after = roundBendAt(AcGePoint3d(2500.0, 0.0, 0.0), false, article);
    auto duct = part(100, 2500.0, KanalflanschRund, 200.0, 200.0);
    join(*duct, 0, before, 0);
    join(*duct, 1, after, 0);
    // Proves first that the setting has an effect here: the take-off gives 2800, which is 300 more
    // than the duct itself.
    ASSERT_DOUBLE_EQ(duct->getAufmassDaten(false, false, 0.0, CString()).stueckliste.dimL, 2800.0);
    std::vector<qenCadAttDef> defs;
    duct->getCadAttDefs(defs);
    EXPECT_EQ(findAtt(defs, L"QEN_3D_DIM_L:DIM_L")->m_value, L"2500.0000000000") << "over-measuring off";
    EXPECT_EQ(summaryOf(*duct).find(L"2800"), std::wstring::npos);
    // Starts at a value the setting never has here, so the 1 below must have been read from the
    // drawing.
    int v = -1;
    ASSERT_TRUE(GetQeNtarVarsPtr()->get(L"KANAL_UEBERMESSEN", v, eVarSaveDwg));
    EXPECT_EQ(v, 1);
    // The attributes were made without over-measuring, so the take-off is asked again to show that
    // the setting still works and not only reads as 1.
    EXPECT_DOUBLE_EQ(duct->getAufmassDaten(false, false, 0.0, CString()).stueckliste.dimL, 2800.0);
}

TEST_F(DuctReportingTest, ChoicesOfMaterialsLevelsAndInsulation)
{
    // The environment is set before the manager is released, so the instance made by the next
    // getInstance is initialised with this directory.
    setenv("QEN_HERSTELLER_DIRS", "C:\\H\\CatM\\", 1);
    qenCatalogManager::release();
    qentest::writeFile("drive/H/CatM/CatM.qcat", "Catalog {\n    CatalogInternalName=CatM\n    CatalogDisplayName=CatM\n"
                                                 "    Content=ZORP_LUEFTUNGKANAL\n    ZORP_LUEFTUNGKANAL=k.txt\n}\n");
    qentest::writeFile("drive/H/CatM/k.txt", "LUEFTUNGKANAL {\n Sets {\n  Set {\n   ID=S1\n   Name=Blech!1\n"
                                             "   Hersteller=M\n  }\n  Set {\n   ID=S2\n   Name=Blech 2\n"
                                             "   Hersteller=M\n  }\n }\n}\n");
    qenCatalogManager::getInstance()->init(L".qcat", nullptr, CStringArray());
    {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
        ASSERT_NE(root, nullptr);
        auto* set = new qenPartsSet();
        AcDbObjectId setId;
        // The dictionary takes ownership of the set, so it is closed below and not deleted.
        EXPECT_EQ(root->setAt(L"LUEFTUNGKANAL_OWN", set, setId), Acad::eOk);
        set->setComboSelText(L"Eigen");
        set->close();
        root->close();
    }
    const AcDbObjectId recordId = record(L"RechteckKanalFix", L"R1=K1::200:400:0.8:5:0:0:1500:1:");
    auto made = part(1, 2000.0, KanalflanschRechteckig, 400.0, 200.0);
    made->setMaterialId(recordId);
    const AcDbObjectId id = addToModelSpace(made.release());
    AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
    ASSERT_EQ(duct.openStatus(), Acad::eOk);
    // The names are hashed as written, including the "!" that the shown text has to lose because
    // it separates code and content in the result.
    const CString h1 = qenPartsSetsManager::getHashedName(L"Blech!1");
    const CString h2 = qenPartsSetsManager::getHashedName(L"Blech 2");
    const CString h3 = qenPartsSetsManager::getHashedName(L"Eigen");
    // Sets from the catalogue are grouped under their manufacturer M, while the one stored in the
    // drawing appears under Neutral.
    EXPECT_EQ(duct->getPossibleAttributeValues(L"QEN_3D_MATERIAL", id),
              L"<M<1!" + h1 + L"|2!Blech1><1!" + h2 + L"|2!Blech 2>><Neutral<1!" + h3 + L"|2!Eigen>>")
        << "the hash is that of the set's own name, the shown text loses the \"!\"";
    EXPECT_EQ(duct->getPossibleAttributeValues(L"QEN_3D_MATERIAL:MATERIAL", id), L"") << "keys without tag";
    EXPECT_EQ(duct->getPossibleAttributeValues(L"QEN_3D_MATERIAL", AcDbObjectId::kNull), L"");
    EXPECT_EQ(duct->getLevelOptions(0), L"");
    const CString level1 = duct->getPossibleAttributeValues(L"QEN_3D_DIM_A", id);
    EXPECT_EQ(level1, duct->getLevelOptions(1));
    EXPECT_EQ(level1.Left(3), L"<1!");
    // The two bars show that the value ends in a bar of its own, before the one that separates it
    // from the shown text.
    EXPECT_NE(level1.Find(L"||2!"), -1) << level1.GetString();
    EXPECT_EQ(duct->getLevelOptions(3), L"") << "the catalogue has two levels";

    // Insulation kinds: the whole record id as value, the shown text without brackets and "|".
    const AcDbObjectId iso = qenIsoManager::instance()->createNewIsoDictRec(db, L"MW");
    ASSERT_FALSE(iso.isNull());
    {
        // The record is open for writing only inside this block, so it is closed again when the
        // query reads it.
        AcDbObjectPointer<qenIsoDictRec> rec(iso, AcDb::kForWrite);
        ASSERT_EQ(rec.openStatus(), Acad::eOk);
        // Each special character is covered once: the brackets and "!" disappear and the bar
        // becomes a slash, which gives "Mineral/wolle".
        rec->setLangBezeichnung(L"Mine<ral>|wolle!");
    }
    CString expected;
    expected.Format(L"<1!%lld|2!Mineral/wolle>", static_cast<long long>(iso.asOldId()));
    EXPECT_EQ(duct->getPossibleAttributeValues(L"QEN_3D_INSULATION_MATERIAL", id), expected);
    EXPECT_EQ(duct->getPossibleAttributeValues(L"QEN_3D_INSULATION_INNER_MATERIAL", id), expected);
    // Drops the instance that knows the test catalogue, so that later tests do not meet it.
    qenCatalogManager::release();
    unsetenv("QEN_HERSTELLER_DIRS");
}

TEST_F(DuctReportingTest, TheListingByPartTypeAndRules)
{
    // The module stays loaded for the whole test, because the numbers checked further down are
    // written through it.
    const HMODULE ui = LoadLibraryA(QEN_FAKE_CORVEXUI_MODULE);
    ASSERT_NE(ui, nullptr);
    CorvexUiWrapper::unregister();

    const std::wstring straight = summaryOf(*looseFlanged());
    EXPECT_EQ(lineText(straight, L"l"), L"1500 (+50)");
    EXPECT_EQ(lineText(straight, L"Kanal"), L"keine Angabe") << "no weight";
    EXPECT_EQ(lineText(straight, L"Gesamtgewicht kg"), L"   0.00");
    EXPECT_TRUE(hasLine(straight, L"Kurzbezeichnung"));
    EXPECT_TRUE(hasLine(straight, L"Verbinder Eingang"));
    EXPECT_TRUE(hasLine(straight, L"Verbinder Ausgang"));

    setVar(L"KANAL_OENORM", 0);
    // The same bend is listed under both rules, so the change of labels from e and f to e1 and e2
    // comes from the variable alone.
    const std::wstring din = summaryOf(*rectBend(5, 400.0, 200.0));
    EXPECT_FALSE(hasLine(din, L"l"));
    EXPECT_TRUE(hasLine(din, L"e"));
    EXPECT_TRUE(hasLine(din, L"f"));
    EXPECT_FALSE(hasLine(din, L"e1"));
    setVar(L"KANAL_OENORM", 1);
    const std::wstring oenorm = summaryOf(*rectBend(5, 400.0, 200.0));
    EXPECT_FALSE(hasLine(oenorm, L"l"));
    EXPECT_TRUE(hasLine(oenorm, L"e1"));
    EXPECT_TRUE(hasLine(oenorm, L"e2"));
    EXPECT_FALSE(hasLine(oenorm, L"e"));

    // The ÖNORM setting of the step before is still in force for the first listing of this part,
    // 400 wide and 200 high.
    auto sleeve = part(24, 100.0, KanalflanschRechteckig, 400.0, 200.0);
    // Numbers are written through the interface module ("real<mode>:<value>").
    EXPECT_EQ(lineText(summaryOf(*sleeve), L"a"), L"real2:400") << "ÖNORM: the width";
    setVar(L"KANAL_OENORM", 0);
    EXPECT_EQ(lineText(summaryOf(*sleeve), L"a"), L"real2:200") << "DIN: the height";

    auto doubleBranch = bareDuct(20, 4, KanalflanschRechteckig, 400.0, 200.0);
    const std::wstring branch = summaryOf(*doubleBranch);
    for (const wchar_t* label : {L"l", L"a", L"b", L"c", L"d", L"e", L"f"})
        EXPECT_FALSE(hasLine(branch, label)) << "type 20 has no dimension lines";
    // Unregistering comes before the unload, since nothing the module provided can be called
    // afterwards.
    CorvexUiWrapper::unregister();
    FreeLibrary(ui);
}

TEST_F(DuctReportingTest, KeyedValuesOfDuctParts)
{
    auto made = part(1, 2000.0, KanalflanschRechteckig, 400.0, 200.0);
    const AcDbObjectId id = addToModelSpace(made.release());
    AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForWrite);
    ASSERT_EQ(duct.openStatus(), Acad::eOk);

    double p = 250.0;
    // Key 300 leads to parameter 1, as the direct read below confirms. The return value is 1 when
    // a key was served and 0 when it was not.
    EXPECT_EQ(duct->setArbitraryData(what(300), &p), 1);
    double back = 0.0;
    EXPECT_EQ(duct->getArbitraryData(what(300), &back), 1);
    EXPECT_EQ(back, 250.0);
    EXPECT_EQ(duct->getParameterDouble(1), 250.0);

    CString stored = L"stored text";
    // Setting and getting are not mirror images for key 2: the text is accepted, but reading
    // answers with the name of the part type.
    EXPECT_EQ(duct->setArbitraryData(what(2), &stored), 1);
    CString name;
    EXPECT_EQ(duct->getArbitraryData(what(2), &name), 1);
    EXPECT_EQ(name, qenDbDuct::bauteilTypString(1)) << "the type's name, not the stored text";

    double roughness = 0.0;
    EXPECT_EQ(duct->getArbitraryData(what(207), &roughness), 1);
    EXPECT_EQ(roughness, 0.15);

    int untouched = 42;
    // A return of 0 does not say what happened to the data: key 315 leaves it alone, while key 700
    // below writes 0.0 over the 5.0.
    EXPECT_EQ(duct->getArbitraryData(what(315), &untouched), 0);
    EXPECT_EQ(untouched, 42) << "a straight duct leaves the data";

    double unwritten = 5.0;
    EXPECT_EQ(duct->getArbitraryData(what(700), &unwritten), 0);
    EXPECT_EQ(unwritten, 0.0);
    double value = 1.5;
    EXPECT_EQ(duct->setArbitraryData(what(700), &value), 1);
    double read = 0.0;
    EXPECT_EQ(duct->getArbitraryData(what(700), &read), 1);
    EXPECT_EQ(read, 1.5);

    int flag = 1;
    EXPECT_EQ(duct->setArbitraryData(what(15), &flag), 1);
    // Cleared before reading, so the 1 expected below cannot be the value left over from setting.
    flag = 0;
    EXPECT_EQ(duct->getArbitraryData(what(15), &flag), 1);
    EXPECT_EQ(flag, 1);
    double foreign = 3.0;
    // A key the part does not know returns 0 and leaves the caller's value as it was.
    EXPECT_EQ(duct->getArbitraryData(what(5000), &foreign), 0);
    EXPECT_EQ(foreign, 3.0);
}

TEST_F(DuctReportingTest, BendRatioAndInsulationConductivities)
{
    // A bend without width and without round DN: no ratio, no division by zero.
    auto bend = rectBend(5, 400.0, 200.0);
    bend->setParameterDouble(4, 0.0);
    // Starts at 7, so the 0.0 expected with a width of zero must have been written by the call.
    double ratio = 7.0;
    EXPECT_EQ(bend->getArbitraryData(what(316), &ratio), 0);
    EXPECT_EQ(ratio, 0.0);
    bend->setParameterDouble(4, 400.0);
    // A width of 400 with 200 in parameter 11 has the same proportions as the round DN 200 with
    // 100 below, so both give 1.0.
    bend->setParameterDouble(11, 200.0);
    EXPECT_EQ(bend->getArbitraryData(what(316), &ratio), 1);
    EXPECT_DOUBLE_EQ(ratio, 1.0);
    auto roundBend = bareDuct(103, 2, KanalflanschRund, 200.0, 200.0);
    roundBend->setParameterDouble(11, 100.0);
    EXPECT_EQ(roundBend->getArbitraryData(what(316), &ratio), 1) << "DN in place of P4";
    EXPECT_DOUBLE_EQ(ratio, 1.0);

    auto outer = new qenIsoDictRec();
    auto inner = new qenIsoDictRec();
    outer->setLambda(0.035);
    inner->setLambda(0.05);
    AcDbObjectId outerId, innerId;
    // The database owns the records from here on; they are closed after their values are set and
    // used by id only.
    ASSERT_EQ(db->addAcDbObject(outerId, outer), Acad::eOk);
    ASSERT_EQ(db->addAcDbObject(innerId, inner), Acad::eOk);
    outer->close();
    inner->close();
    auto duct = part(1, 2000.0, KanalflanschRechteckig, 400.0, 200.0);
    double lambda = 1.0;
    EXPECT_EQ(duct->getArbitraryData(what(612), &lambda), 0);
    EXPECT_EQ(lambda, 0.0);
    // The two conductivities differ, so a mix-up of outer and inner insulation would show in the
    // values.
    duct->setIsoRecordId(outerId);
    duct->setInnenIsoRecordId(innerId);
    EXPECT_EQ(duct->getArbitraryData(what(612), &lambda), 1);
    EXPECT_DOUBLE_EQ(lambda, 0.035) << "612 the outer insulation";
    EXPECT_EQ(duct->getArbitraryData(what(615), &lambda), 1);
    EXPECT_DOUBLE_EQ(lambda, 0.05) << "615 the lining";
}
