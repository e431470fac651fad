// Part types of duct parts: the table, names, abbreviations, kinds and the type and profile tests.
#include "DravikTestFixture.h"

#include "dravik/duct/DravikModule.h"

#include "halvik/QENTARVARS.h"

#include <halcore/CTranslationModule.h>

#include <fstream>

using DuctTypes = DravikTest;

// Exercises the part-type table and the functions that read from it, first by plain type number
// and then through qenDbDuct parts whose type has been set. A type number leads to a table row,
// the row to a kind, and the kind to the yes/no tests on the part; the profile tests look at the
// connection ends instead. Abbreviations also depend on the variable KANAL_OENORM and translations
// on the table loaded into the translation module, so in those tests the order of the steps
// matters.
TEST_F(DuctTypes, OneTableCoversExactlyTheThreeRanges)
{
    int count = 0;
    const lueftungBauteilTypInfo* table = lueftungBauteilTypTable(count);
    // The three sizes are those of the ranges 1 to 26, 50 to 67 and 100 to 115, together 60 rows.
    EXPECT_EQ(count, 26 + 18 + 16);
    // The sweep starts below zero and runs far past 115, so it also crosses 0 and the gaps 27 to
    // 49 and 68 to 99, where the lookup must give null and the kind eKeineArt.
    for (int typ = -1; typ <= 1200; ++typ) {
        const bool inRange = (typ >= 1 && typ <= 26) || (typ >= 50 && typ <= 67) || (typ >= 100 && typ <= 115);
        const lueftungBauteilTypInfo* row = lueftungBauteilTypFind(typ);
        ASSERT_EQ(row != nullptr, inRange) << typ;
        if (row == nullptr) {
            EXPECT_EQ(lueftungBauteilArtFromTyp(typ), eKeineArt) << typ;
            continue;
        }
        EXPECT_EQ(row->typ, typ);
        EXPECT_NE(row->klassifizierungKey, nullptr);
    }
    // Strictly ascending numbers rule out duplicates; with the count and the sweep above, each
    // type has exactly one row.
    for (int i = 1; i < count; ++i)
        EXPECT_LT(table[i - 1].typ, table[i].typ);
    // These types have a row but no kind, so eKeineArt alone does not mean that a type number is
    // unknown.
    for (int typ : {21, 22, 26})
        EXPECT_EQ(lueftungBauteilArtFromTyp(typ), eKeineArt);
    EXPECT_STREQ(lueftungBauteilTypFind(23)->klassifizierungKey, L"L_RECHTECK_DN");
    // The order of nipple and sleeve is reversed between the ranges: 23 is the nipple and 24 the
    // sleeve, but 113 is the sleeve and 114 the nipple. A kind can't be found by adding an offset
    // to the type.
    EXPECT_EQ(lueftungBauteilArtFromTyp(23), eDoppelnippel);
    EXPECT_EQ(lueftungBauteilArtFromTyp(24), eDoppelmuffe);
    EXPECT_EQ(lueftungBauteilArtFromTyp(113), eDoppelmuffe);
    EXPECT_EQ(lueftungBauteilArtFromTyp(114), eDoppelnippel);
    // The argument here is a kind number, not a part type; 7 is the change of direction, a number
    // out of range gives null.
    EXPECT_STREQ(lueftungBauteilArtKey(7), L"L_RICHTUNGSAENDERUNG");
    EXPECT_EQ(lueftungBauteilArtKey(-1), nullptr);
}

TEST_F(DuctTypes, SettingTheTypeSetsItsKindAndTheKindTests)
{
    qenDbDuct duct;
    // The order must follow the kind numbers: entry k tests kind k + 1, so isKanal at index 0
    // belongs to kind 1 and isDeckel at index 11 to kind 12.
    int (qenDbDuct::*tests[])() const = {&qenDbDuct::isKanal,       &qenDbDuct::isFlexrohr,    &qenDbDuct::isAbzweig,
                                         &qenDbDuct::isDoppelabzweig, &qenDbDuct::isEtage,     &qenDbDuct::isHosenstueck,
                                         &qenDbDuct::isRichtungsaenderung, &qenDbDuct::isStutzen,
                                         &qenDbDuct::isUebergang,   &qenDbDuct::isDoppelmuffe, &qenDbDuct::isDoppelnippel,
                                         &qenDbDuct::isDeckel};
    // Type 22 has no kind, so for it the twelve tests must all answer 0.
    for (int typ : {1, 22, 51, 61, 64, 103, 111, 4, 9, 113, 114, 115}) {
        duct.setBauteilTyp(typ);
        EXPECT_EQ(duct.getBauteilTyp(), typ);
        const int art = duct.getBauteilArt();
        EXPECT_EQ(art, lueftungBauteilArtFromTyp(typ));
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ((duct.*tests[k])(), art == k + 1 ? 1 : 0) << typ << " kind test " << k + 1;
    }
    EXPECT_EQ(duct.getAnschlussCount(false), 0) << "nothing else changes";
}

TEST_F(DuctTypes, NamesAndAbbreviations)
{
    EXPECT_STREQ(qenDbDuct::bauteilTypString(1).GetString(), L"gerader Kanal");
    EXPECT_STREQ(qenDbDuct::bauteilTypString(1, true).GetString(), L"gerader Kanal mit Losflansch");
    EXPECT_STREQ(qenDbDuct::bauteilTypString(9, true).GetString(), L"Rechteckübergang, symmetrisch");
    // Type 25 has a row and 999 has none, yet both get the same name; the name does not tell
    // whether a type exists.
    EXPECT_STREQ(qenDbDuct::bauteilTypString(25).GetString(), L"undefiniert");
    EXPECT_STREQ(qenDbDuct::bauteilTypString(999).GetString(), L"undefiniert");
    EXPECT_STREQ(qenDbDuct::bauteilTypKuerzel(25).GetString(), L"?");
    EXPECT_STREQ(qenDbDuct::bauteilTypKuerzel(22).GetString(), L"TR");
    EXPECT_STREQ(qenDbDuct::bauteilTypKuerzel(106).GetString(), L"RUA");

    struct Case {
        int typ;
        const wchar_t* without;
        const wchar_t* with;
    };
    // Type 2 reads the same with and without the variable, which shows that the switch changes
    // particular abbreviations and not the letters in general.
    const Case cases[] = {{1, L"L", L"K"}, {3, L"LT", L"KT"}, {2, L"TK", L"TK"}};
    for (const Case& c : cases)
        EXPECT_STREQ(qenDbDuct::bauteilTypKuerzel(c.typ).GetString(), c.without) << c.typ;
    // The variable is made after the first loop, because from then on the same calls give the
    // second set of abbreviations.
    QENTARVARS* vars = GetQeNtarVarsPtr();
    ASSERT_NE(vars, nullptr);
    vars->make(L"KANAL_OENORM", 1, eVarSaveDwg);
    for (const Case& c : cases)
        EXPECT_STREQ(qenDbDuct::bauteilTypKuerzel(c.typ).GetString(), c.with) << c.typ;
}

TEST_F(DuctTypes, TranslatedFormatWithOtherConversionsGivesWayToTheSource)
{
    const std::string table = qentest::testPath("formats.trn").string();
    {
        // The inner block closes the stream, so the text is written out before the table is loaded
        // from the file.
        std::ofstream out(table);
        out << "Translation {\n"
               "    Text=@Test@%s has %.0f mm:%s hat %.0f mm\n"
               "    Text=@Test@%s at %.0f:%.0f at %s\n"
               "}\n";
    }
    CTranslationModule* translation = dravikTranslationModule();
    ASSERT_NE(translation, nullptr);
    ASSERT_TRUE(translation->LoadTableFile(CString(table.c_str())));
    // The translation has the same conversions in the same order as the source, %s and then %.0f,
    // so it may be used as a format.
    EXPECT_STREQ(dravikTranslateFormat(L"@Test@%s has %.0f mm").GetString(), L"%s hat %.0f mm");
    // Here the translation swaps the two conversions. Arguments passed for %s and %.0f would be
    // read as the wrong types, so the source comes back, without its @Test@ prefix.
    EXPECT_STREQ(dravikTranslateFormat(L"@Test@%s at %.0f").GetString(), L"%s at %.0f");
    // The plain call makes no such comparison and returns the swapped text, which must not be used
    // as a format with the source's arguments.
    EXPECT_STREQ(dravikTranslate(L"@Test@%s at %.0f").GetString(), L"%.0f at %s");
}

TEST_F(DuctTypes, EccentricAndProfileTests)
{
    struct Case {
        int typ;
        int exzentrisch;
    };
    for (const Case& c : {Case{17, 0}, Case{18, 1}, Case{10, 1}, Case{9, 0}, Case{106, 1}, Case{110, 1}, Case{1, 0}}) {
        qenDbDuct duct;
        duct.setBauteilTyp(c.typ);
        EXPECT_EQ(duct.isExzentrisch(), c.exzentrisch) << c.typ;
    }
    struct Profiles {
        eVerbindungsTyp a;
        eVerbindungsTyp b;
        int rechteck;
        int oval;
        int rund;
    };
    // A rectangular end on either side makes the part rectangular, otherwise an oval end makes it
    // oval, and it is round when both ends are round. The last row has its rectangular end second,
    // so looking at end 0 alone would give oval.
    for (const Profiles& p : {Profiles{KanalflanschRechteckig, KanalflanschRund, 1, 0, 0},
                              Profiles{KanalflanschRund, KanalflanschRund, 0, 0, 1},
                              Profiles{KanalflanschOval, KanalflanschRund, 0, 1, 0},
                              Profiles{KanalflanschOval, KanalflanschRechteckig, 1, 0, 0}}) {
        auto duct = straightDuct(11, 500.0, p.a);
        duct->getKanalAnschluss(1)->setVerbindungsTyp(p.b);
        EXPECT_EQ(duct->isRechteck(), p.rechteck);
        EXPECT_EQ(duct->isOval(), p.oval);
        EXPECT_EQ(duct->isRund(), p.rund);
    }
    // Without ends there is nothing rectangular or oval to find, and round is the answer left
    // over.
    qenDbDuct empty;
    EXPECT_EQ(empty.isRechteck(), 0);
    EXPECT_EQ(empty.isOval(), 0);
    EXPECT_EQ(empty.isRund(), 1);
    empty.setParameterInt(0, 1);
    EXPECT_EQ(empty.isWickelfalz(), 1);
}

TEST_F(DuctTypes, FittingTestAndParameterRanges)
{
    // The ten straight or flexible types are the exceptions; any other number in the sweep counts
    // as a fitting, even one without a table row such as 0 or 30.
    for (int typ = 0; typ <= 120; ++typ) {
        qenDbDuct duct;
        duct.setBauteilTyp(typ);
        const bool run = typ == 1 || typ == 2 || typ == 3 || typ == 4 || typ == 50 || typ == 51 || typ == 52 ||
                         typ == 100 || typ == 101 || typ == 102;
        EXPECT_EQ(duct.isFormstueck(), run ? 0 : 1) << typ;
        EXPECT_EQ(duct.isFormteil(), duct.isFormstueck());
    }
    qenDbDuct duct;
    // Index 31 is the last one accepted for doubles, and integer index 8 is already refused. A bad
    // index is reported by the status.
    EXPECT_EQ(duct.setParameterDouble(32, 1.0), Acad::eInvalidInput);
    EXPECT_EQ(duct.setParameterDouble(-1, 1.0), Acad::eInvalidInput);
    EXPECT_EQ(duct.setParameterInt(8, 1), Acad::eInvalidInput);
    EXPECT_EQ(duct.setParameterDouble(31, 1.0), Acad::eOk);
    EXPECT_EQ(duct.getParameterDouble(31), 1.0);
    // A new part has type -1, which the table does not know, and group type 2; integer parameters
    // 2 and 3 hold the same values.
    EXPECT_EQ(duct.getParameterInt(2), -1);
    EXPECT_EQ(duct.getParameterInt(3), 2);
    EXPECT_EQ(duct.getBauteilTyp(), -1);
    EXPECT_EQ(duct.getBauteilGruppenTyp(), 2);
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(duct.getPoint()));
}
