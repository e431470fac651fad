// Parts-list rows of duct parts: quantity and unit, group keys and the parts-list texts.
#include "DuctTakeOffTestSupport.h"

// Each row is checked against the part's own type, length and profile; no material is set, so the
// group and unit do not depend on a catalogue record.
TEST_F(DuctTakeOffTest, PartsListQuantityUnitAndGroup)
{
    struct Case {
        int typ;
        eVerbindungsTyp profile;
        double length;
        const wchar_t* gruppe;
        const wchar_t* einheit;
        double menge;
    };
    // Types 100 and 1 are counted in metres, rounded to whole millimetres: 2500.4 gives 2.5 and
    // 2500.6 gives 2.501. The others count as one piece whatever their length, as type 2 shows
    // with 2500. An empty gruppe is a valid result, as for types 2 and 22.
    const Case cases[] = {
        {100, KanalflanschRund, 2500.4, L"A_ROHR", L"m", 2.5},
        {1, KanalflanschRechteckig, 2500.6, L"A_ROHR", L"m", 2.501},
        {2, KanalflanschRechteckig, 2500.0, L"", L"St.", 1.0},
        {5, KanalflanschRechteckig, 500.0, L"D_BOGEN", L"St.", 1.0},
        {57, KanalflanschOval, 500.0, L"F_UEBERGANG", L"St.", 1.0},
        {23, KanalflanschRechteckig, 500.0, L"L_DOPPELNIPPEL", L"St.", 1.0},
        {22, KanalflanschRechteckig, 500.0, L"", L"St.", 1.0},
    };
    for (const Case& c : cases) {
        auto duct = part(c.typ, c.length, c.profile, 400.0, 200.0);
        const stuecklisteEntry row = duct->getStuecklisteDaten(CString());
        EXPECT_EQ(row.gruppe, CString(c.gruppe)) << c.typ;
        EXPECT_EQ(row.einheit, CString(c.einheit)) << c.typ;
        EXPECT_DOUBLE_EQ(row.menge, c.menge) << c.typ;
        EXPECT_EQ(row.dimText, duct->getDimString()) << c.typ;
        EXPECT_EQ(row.langText, row.stlText) << c.typ;
    }
}

TEST_F(DuctTakeOffTest, PartsListTexts)
{
    // The record supplies the article K1, the manufacturer and the description that follows the
    // type name after a comma.
    const AcDbObjectId recordId =
        record(L"RechteckKanalFix", L"R1=K1::200:400:0.8:5:0:0:1500:1:", L"Blechbau", L"verzinkt gefalzt");
    auto withRecord = part(5, 500.0, KanalflanschRechteckig, 400.0, 200.0);
    withRecord->setMaterialId(recordId);
    stuecklisteEntry row = withRecord->getStuecklisteDaten(CString());
    EXPECT_EQ(row.stlText, qenDbDuct::bauteilTypString(5) + L", verzinkt gefalzt");
    EXPECT_EQ(row.artikel, CString(L"K1"));
    EXPECT_EQ(row.herstellerName, CString(L"Blechbau"));
    EXPECT_EQ(row.herstellerKuerzel, CString(L"BB"));
    // A fitting length on one connection is enough to switch the type name to its second form; the
    // material text after it stays.
    withRecord->getKanalAnschluss(1)->setPasslaenge(15.0);
    row = withRecord->getStuecklisteDaten(CString());
    EXPECT_EQ(row.stlText, qenDbDuct::bauteilTypString(5, true) + L", verzinkt gefalzt");
    // Without this the check above could pass even if the flag had no effect on the name.
    EXPECT_NE(qenDbDuct::bauteilTypString(5, true), qenDbDuct::bauteilTypString(5));

    // The row is held by value, so it outlives the temporary part. With no material the note takes
    // the place of the description.
    row = part(5, 500.0, KanalflanschRechteckig, 400.0, 200.0)->getStuecklisteDaten(CString());
    EXPECT_EQ(row.stlText, qenDbDuct::bauteilTypString(5) + L" (ohne Materialangabe!)");
    EXPECT_EQ(row.langText, row.stlText);

    // A user catalogue's manufacturer is no manufacturer.
    auto user = part(5, 500.0, KanalflanschRechteckig, 400.0, 200.0);
    // The manufacturer name USER must come out empty in both the parts list and the take-off row.
    user->setMaterialId(record(L"RechteckKanalFix", L"R1=K1::200:400:0.8:5:0:0:1500:1:", L"USER"));
    EXPECT_EQ(user->getStuecklisteDaten(CString()).herstellerName, CString());
    EXPECT_EQ(user->getAufmassDaten(false, false, 0.0, CString()).stueckliste.herstellerName, CString());

    // The flexible pipe gets its size in the text and neither a description nor the note on
    // missing material, although its record is set. Its quantity is a length: 1500 gives 1.5.
    auto flex = part(101, 1500.0, KanalflanschRund, 200.0, 200.0);
    flex->setMaterialId(isoRecord(L"kein Katalog", L"-"));
    row = flex->getStuecklisteDaten(CString());
    EXPECT_EQ(row.stlText, CString(L"Flexrohr R_200 mm"));
    EXPECT_EQ(row.gruppe, CString(L"B_FLEXROHR"));
    EXPECT_DOUBLE_EQ(row.menge, 1.5);
}
