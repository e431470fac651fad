// Take-off and parts-list records: construction, assignment, merging and billing groups; the
// dimension texts of duct parts and inline equipment.
#include "DuctTakeOffTestSupport.h"

#include "dravik/equipment/qenDbVariant.h"
#include "dravik/reporting/qenDuctDimString.h"

#include <functional>
#include <string>

// Checks the records a take-off produces, without a drawing except in the last test. Most tests
// start from a base record, change single fields and look at what isEqual, setAbrechnungsGruppe or
// an assignment makes of it. The comparison and assignment rules belong together: isEqual decides
// which rows are merged, and assignment leaves out fields such as the quantity and G that belong
// to the target row. The last test builds duct parts and equipment and checks the dimension text
// that parts-list rows compare.
TEST(DuctRecords, ANewTakeOffRecordIsAnUnclassifiedFittingOfOnePiece)
{
    const kanalAufmassEntry e(true);
    EXPECT_EQ(e.stueckliste.bauteilTyp, -1);
    EXPECT_EQ(e.abrechnungsGruppe, -1);
    EXPECT_TRUE(e.formstueck);
    EXPECT_TRUE(e.oenorm);
    EXPECT_FALSE(e.ohneFlaeche);
    EXPECT_DOUBLE_EQ(e.stueckliste.menge, 1.0);
    EXPECT_TRUE(e.katalogRecordId.isNull());
    EXPECT_EQ(e.zusatzWert, 0.0);
}

// Each case changes two copies of one base row and compares them in one direction. The change gets
// both rows, so it can give them a common article and still make them differ elsewhere.
TEST(DuctRecords, PartsListRowsMergeByArticleTextsAndDimensions)
{
    stuecklisteEntry base;
    base.bauteilTyp = 5;
    base.dimA = 400.0;
    base.dimText = L"K_600x400";
    base.stlText = L"Bogen";
    base.langText = L"Bogen";
    base.einheit = L"St.";
    struct Case {
        const char* what;
        std::function<void(stuecklisteEntry& a, stuecklisteEntry& b)> change;
        bool ohneBemerkung;
        bool equal;
    };
    const Case cases[] = {
        {"identical", [](auto&, auto&) {}, false, true},
        {"same manufacturer and article, other texts and size",
         [](auto& a, auto& b) {
             // Manufacturer and article together identify the part: once both match, a different
             // text, remark or size no longer separates the rows, even though ohneBemerkung is
             // false.
             a.herstellerName = b.herstellerName = L"Blechbau";
             a.artikel = b.artikel = L"B-600";
             b.stlText = L"anders";
             b.bemerkung = L"Notiz";
             b.dimA = 500.0;
         },
         false, true},
        {"same article but another caller flag",
         [](auto& a, auto& b) {
             // The caller flag still separates rows when manufacturer and article match, so
             // isEqual must test it outside the article shortcut.
             a.herstellerName = b.herstellerName = L"Blechbau";
             a.artikel = b.artikel = L"B-600";
             b.userFlag = true;
         },
         false, false},
        {"article without manufacturer does not decide",
         [](auto& a, auto& b) {
             // The manufacturer stays unset in both rows, so the shortcut does not apply and the
             // full comparison finds the different stlText.
             a.artikel = b.artikel = L"B-600";
             b.stlText = L"anders";
         },
         false, false},
        {"other dimension text of a bend", [](auto&, auto& b) { b.dimText = L"K_600x401"; }, false, false},
        {"straight duct (1): dimension text does not count",
         [](auto& a, auto& b) {
             // Rows of type 1 also ignore stlText here, whereas for the bend of the base row a
             // dimText of 600x401 against 600x400 is enough to separate them.
             a.bauteilTyp = b.bauteilTyp = 1;
             b.dimText = L"K_1x1";
             b.stlText = L"x";
         },
         false, true},
        {"duct piece (3): dimension text does not count",
         [](auto& a, auto& b) {
             // The rows differ in langText here; type 3 ignores it just as type 1 ignores its
             // texts.
             a.bauteilTyp = b.bauteilTyp = 3;
             b.langText = L"x";
         },
         false, true},
        {"other size", [](auto&, auto& b) { b.dimD = 1.0; }, false, false},
        {"other remark", [](auto&, auto& b) { b.bemerkung = L"Notiz"; }, false, false},
        {"other remark, ohneBemerkung", [](auto&, auto& b) { b.bemerkung = L"Notiz"; }, true, true},
        {"other unit", [](auto&, auto& b) { b.einheit = L"m"; }, true, false},
    };
    for (const Case& c : cases) {
        stuecklisteEntry a = base, b = base;
        c.change(a, b);
        EXPECT_EQ(a.isEqual(b, c.ohneBemerkung), c.equal) << c.what;
    }
}

// The flags of isEqual after the other row switch on, in order, the comparison of material,
// connectors, insulation and lining; the last one, ohneBemerkung, works the other way and switches
// the remark off.
TEST(DuctRecords, TakeOffRowsMergeWithoutGAndOptionalGroups)
{
    kanalAufmassEntry base(false);
    base.stueckliste.bauteilTyp = 5;
    base.dimE = 50.0;
    base.isoName = L"Mineralwolle";
    base.isoDicke = 30.0;
    struct Case {
        const char* what;
        std::function<void(kanalAufmassEntry&)> change;
        bool mitIso;
        bool ohneBemerkung;
        bool equal;
    };
    const Case cases[] = {
        {"only G differs", [](auto& b) { b.dimG = 12.0; }, true, false, true},
        {"insulation thickness without mitIso", [](auto& b) { b.isoDicke = 50.0; }, false, false, true},
        {"insulation thickness with mitIso", [](auto& b) { b.isoDicke = 50.0; }, true, false, false},
        {"remark with ohneBemerkung", [](auto& b) { b.stueckliste.bemerkung = L"x"; }, true, true, true},
        {"remark without it", [](auto& b) { b.stueckliste.bemerkung = L"x"; }, true, false, false},
        {"E differs", [](auto& b) { b.dimE = 51.0; }, true, false, false},
        {"Y differs", [](auto& b) { b.dimY = 1.0; }, true, false, false},
        {"abbreviation differs", [](auto& b) { b.kuerzel = L"BS"; }, true, false, false},
        {"fitting flag differs", [](auto& b) { b.formstueck = false; }, true, false, false},
        {"article shortcut does not spare E",
         [](auto& b) { b.dimE = 1.0; },
         true, false, false},
    };
    for (const Case& c : cases) {
        kanalAufmassEntry a = base, b = base;
        // The label itself selects this branch: the case whose text contains "article" gets a
        // common manufacturer and article. Rewording a label can therefore change what its case
        // tests.
        if (std::string(c.what).find("article") != std::string::npos) {
            a.stueckliste.herstellerName = b.stueckliste.herstellerName = L"Blechbau";
            a.stueckliste.artikel = b.stueckliste.artikel = L"B-1";
        }
        c.change(b);
        EXPECT_EQ(a.isEqual(b, true, true, c.mitIso, true, c.ohneBemerkung), c.equal) << c.what;
    }
    kanalAufmassEntry a = base, b = base;
    b.verbinderId[2] = b.katalogRecordId;
    // The fitting-length flags are compared under the same switch as the connectors, so this
    // difference is seen only when the third argument is true.
    b.hatPasslaenge[1] = true;
    EXPECT_TRUE(a.isEqual(b, true, false, true, true, false)) << "connectors only with mitVerbindern";
    EXPECT_FALSE(a.isEqual(b, true, true, true, true, false));
    // Assignment clears the previous difference because the fitting-length flags are copied. A
    // difference in G, quantity, unit or reference point would survive this line, since assignment
    // leaves those in the target.
    b = base;
    b.werkstoff = L"Edelstahl";
    EXPECT_TRUE(a.isEqual(b, false, true, true, true, false));
    EXPECT_FALSE(a.isEqual(b, true, true, true, true, false));
    b = base;
    b.innenIsoDicke = 5.0;
    EXPECT_TRUE(a.isEqual(b, true, true, true, false, false));
    EXPECT_FALSE(a.isEqual(b, true, true, true, true, false));
}

// The upper limit of a group belongs to that group: an ONORM fitting of 750.0 is F2 and one of
// 750.5 is F3. Ducts count from 1 and fittings from 7, so F2 is group 8. The limits depend on the
// rule set too: a duct just above 2000 is K6 by ONORM but L5 otherwise.
TEST(DuctRecords, BillingGroupsByLargestSize)
{
    struct Case {
        bool oenorm;
        bool formstueck;
        double largest;
        int group;
        const wchar_t* text;
    };
    const Case cases[] = {
        {true, true, 750.0, 8, L"F2"},   {true, true, 750.5, 9, L"F3"},    {true, false, 400.0, 1, L"K1"},
        {true, false, 2000.1, 6, L"K6"}, {false, false, 2000.5, 5, L"L5"}, {false, false, 500.0, 1, L"L1"},
        {false, true, 1500.0, 9, L"F3"}, {false, true, 2000.0, 10, L"F4"},
    };
    for (const Case& c : cases) {
        // The largest size sits in a different letter each time: A to F, H and C2 all count.
        for (int at = 0; at < 8; ++at) {
            kanalAufmassEntry e(c.oenorm);
            e.formstueck = c.formstueck;
            // The pointers refer to the record made in this pass, so the other seven sizes keep
            // their initial values and only the chosen one can decide the group.
            double* slots[] = {&e.stueckliste.dimA, &e.stueckliste.dimB, &e.stueckliste.dimC, &e.stueckliste.dimD,
                               &e.dimE,           &e.dimF,           &e.dimH,           &e.dimC2};
            *slots[at] = c.largest;
            // M must not count; if it did, this value would push every case past its expected
            // group.
            e.dimM = 99999.0;
            e.setAbrechnungsGruppe();
            EXPECT_EQ(e.abrechnungsGruppe, c.group) << c.largest << " at " << at;
            EXPECT_EQ(e.stueckliste.gruppe, CString(c.text)) << c.largest << " at " << at;
        }
    }
    for (bool oenorm : {false, true}) {
        kanalAufmassEntry e(oenorm);
        e.formstueck = false;
        // All the sizes that count are negative, so the largest is taken as 0 and falls into the
        // lowest group.
        e.stueckliste.dimA = e.stueckliste.dimB = e.stueckliste.dimC = e.stueckliste.dimD = -5.0;
        e.dimE = e.dimF = e.dimH = e.dimC2 = -1.0;
        e.setAbrechnungsGruppe();
        EXPECT_EQ(e.abrechnungsGruppe, 1) << "negative sizes count as 0";
        // The same record is classified again: setAbrechnungsGruppe works from the current fields
        // and replaces the earlier group, here 1 by 7.
        e.formstueck = true;
        e.setAbrechnungsGruppe();
        EXPECT_EQ(e.abrechnungsGruppe, 7);
    }
}

TEST(DuctRecords, AssignmentKeepsTheTargetsQuantityUnitPointAndG)
{
    kanalAufmassEntry source(true);
    source.stueckliste.menge = 7.0;
    source.stueckliste.einheit = L"m";
    source.stueckliste.bezugspunkt = {1.0, 2.0, 3.0};
    source.stueckliste.posNr = L"P-9";
    source.stueckliste.userFlag = true;
    source.stueckliste.dimA = 300.0;
    source.dimG = 5.0;
    source.dimY = 6.0;
    source.flaeche = 2.5;
    source.kuerzel = L"BS";
    source.hatPasslaenge[3] = true;

    kanalAufmassEntry target(false);
    target.stueckliste.menge = 2.0;
    target.stueckliste.einheit = L"St.";
    target.stueckliste.bezugspunkt = {9.0, 9.0, 9.0};
    target.dimG = 1.0;
    // The values that differ beforehand show which side wins: quantity 2.0, unit, point and G stay
    // with the target, while sizes, surface, abbreviation and rule set come from the source.
    target = source;
    EXPECT_DOUBLE_EQ(target.stueckliste.menge, 2.0);
    EXPECT_EQ(target.stueckliste.einheit, CString(L"St."));
    EXPECT_EQ(target.stueckliste.bezugspunkt, (std::array<double, 3>{9.0, 9.0, 9.0}));
    EXPECT_DOUBLE_EQ(target.dimG, 1.0);
    EXPECT_FALSE(target.stueckliste.userFlag);
    EXPECT_EQ(target.stueckliste.posNr, CString(L"P-9")) << "the take-off record takes the position number";
    EXPECT_TRUE(target.oenorm);
    EXPECT_DOUBLE_EQ(target.stueckliste.dimA, 300.0);
    EXPECT_DOUBLE_EQ(target.dimY, 6.0);
    EXPECT_DOUBLE_EQ(target.flaeche, 2.5);
    EXPECT_EQ(target.kuerzel, CString(L"BS"));
    EXPECT_TRUE(target.hatPasslaenge[3]);

    const kanalAufmassEntry copy(source);
    EXPECT_DOUBLE_EQ(copy.stueckliste.menge, 7.0) << "copy construction copies every field";
    EXPECT_DOUBLE_EQ(copy.dimG, 5.0);

    // Assigning a bare row follows other rules than assigning the whole record. The row keeps its
    // position number and point but takes quantity, unit and caller flag; the record does the
    // opposite except for the point, which both keep. Neither assignment can stand in for the
    // other.
    stuecklisteEntry row;
    row.posNr = L"1";
    row.bezugspunkt = {4.0, 4.0, 4.0};
    row = source.stueckliste;
    EXPECT_EQ(row.posNr, CString(L"1"));
    EXPECT_EQ(row.bezugspunkt, (std::array<double, 3>{4.0, 4.0, 4.0}));
    EXPECT_DOUBLE_EQ(row.menge, 7.0);
    EXPECT_TRUE(row.userFlag);
    EXPECT_EQ(row.einheit, CString(L"m"));
}

TEST_F(DuctTakeOffTest, DimensionTextsOfPartsAndEquipment)
{
    auto round = part(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    round->getKanalAnschluss(0)->setDn(200.0);
    EXPECT_EQ(round->getDimString(), CString(L"R_200 mm"));
    EXPECT_EQ(part(1, 1000.0, KanalflanschRechteckig, 600.0, 400.0)->getDimString(), CString(L"K_600x400"));
    EXPECT_EQ(part(50, 1000.0, KanalflanschOval, 500.0, 250.0)->getDimString(), CString(L"O_500x250"));

    // The last end with a section wins; with none, end 0.
    auto reducer = part(9, 500.0, KanalflanschRechteckig, 600.0, 400.0, 300.0, 200.0);
    // Both ends have a section, so the text comes from end 1 with 300x200 and not from the larger
    // end 0.
    EXPECT_EQ(reducer->getDimString(), CString(L"K_300x200"));
    auto empty = part(9, 500.0, KanalflanschRechteckig, 0.0, 0.0);
    // The heights stay 0, so both sections are 0 despite the widths. The search finds no end and
    // falls back to end 0, giving 70x0 and not 80x0.
    empty->getKanalAnschluss(0)->setBreite(70.0);
    empty->getKanalAnschluss(1)->setBreite(80.0);
    EXPECT_EQ(empty->getDimString(), CString(L"K_70x0")) << "all sections 0: connection 0";

    auto equipment = std::make_unique<qenDbVariant>();
    EXPECT_EQ(equipment->getDimString(), CString()) << "equipment without ends";
    qenDbDuctAnschluss* end = equipment->addAnschluss();
    ASSERT_NE(end, nullptr);
    end->setVerbindungsTyp(KanalflanschRund);
    // DN and diameter differ on purpose, so the text shows which of the two was read.
    end->setDn(160.0);
    end->setDurchmesser(200.0);
    const qenDbDuctAnschluss* ends[] = {equipment->getKanalAnschluss(0)};
    EXPECT_EQ(equipment->getDimString(), CString(L"R_200 mm")) << "equipment: the diameter";
    // The same end gives 160 here and 200 through the equipment: the last argument false selects
    // the DN.
    EXPECT_EQ(qenDuctDimString(ends, 1, false), CString(L"R_160 mm")) << "duct part: the DN";
}
