// Connection types: keys, names, sections, special types, valid pairs, complements and the
// fits of type, size and pressure.
#include "corvex/framework/QenAnschlussBauteilData.h"

#include "ConnectionTestSupport.h"

#include <cfloat>
#include <numbers>
#include <set>

namespace {

// Builds the data for one end in a single expression. For round ducts the tests pass the diameter
// as breite, so data(KanalflanschRund, 0, 400) is a duct of diameter 400 without a DN.
QenAnschlussBauteilData data(eVerbindungsTyp typ, double dn = 0.0, double breite = 0.0, double hoehe = 0.0)
{
    QenAnschlussBauteilData d;
    d.setVerbindungsTyp(typ);
    d.setDn(dn);
    d.setBreite(breite);
    d.setHoehe(hoehe);
    return d;
}

// For tests that depend on the valid pairs, which must be loaded before any fit is asked for.
// Loading again for each test changes nothing, since the tables are read once per process.
class ConnectionTypes : public ::testing::Test {
protected:
    void SetUp() override { loadConnectionTypes(); }
};

}  // namespace

TEST(ConnectionData, DefaultsAndCopyLeaveVersionAndInOutDesignation)
{
    QenAnschlussBauteilData d;
    EXPECT_EQ(d.getVerbindungsTyp(), Flanschverbindung);
    EXPECT_EQ(d.getVerwendung(), CString(L"UDF"));
    EXPECT_EQ(d.getBerechnungsTyp(), CString(L"UDF"));
    EXPECT_EQ(d.getSwpNr(), 1);
    EXPECT_EQ(d.getScrewCount(), -1);
    EXPECT_EQ(d.getVersion(), 4);
    EXPECT_EQ(d.getDn(), 0.0);
    EXPECT_EQ(d.getBreite(), 0.0);
    EXPECT_EQ(d.getHoehe(), 0.0);
    EXPECT_EQ(d.getPn(), 0.0);
    EXPECT_EQ(d.getMinPn(), 0.0);
    EXPECT_EQ(d.getConnectionDistanceTolerance(), 0.0);

    // The numbers all differ from one another and from the defaults, so a property that was left
    // out or swapped in copying shows up.
    QenAnschlussBauteilData source = data(SteckverbindungRundInnen, 100, 110, 5);
    source.setPn(16);
    source.setMinPn(6);
    source.setConnectionDistanceTolerance(2.5);
    source.setVerwendung(L"VL");
    source.setBerechnungsTyp(L"VOR");
    source.setSwpNr(3);
    source.setScrewCount(8);
    source.setDimensionBezeichnung(L"DN 100 kurz");
    // Set only to show that it is not carried over: the copy returns an empty text.
    source.setEingangAusgang(L"E1");
    QenAnschlussBauteilData copy(source);
    EXPECT_EQ(copy.getDn(), 100.0);
    EXPECT_EQ(copy.getBreite(), 110.0);
    EXPECT_EQ(copy.getHoehe(), 5.0);
    EXPECT_EQ(copy.getPn(), 16.0);
    EXPECT_EQ(copy.getMinPn(), 6.0);
    EXPECT_EQ(copy.getConnectionDistanceTolerance(), 2.5);
    EXPECT_EQ(copy.getVerbindungsTyp(), SteckverbindungRundInnen);
    EXPECT_EQ(copy.getVerwendung(), CString(L"VL"));
    EXPECT_EQ(copy.getBerechnungsTyp(), CString(L"VOR"));
    EXPECT_EQ(copy.getSwpNr(), 3);
    EXPECT_EQ(copy.getScrewCount(), 8);
    EXPECT_EQ(copy.getDimensionBezeichnung(), CString(L"DN 100 kurz"));
    EXPECT_TRUE(copy.getEingangAusgang().IsEmpty());
}

TEST(ConnectionData, KeysNamesAndSections)
{
    EXPECT_EQ(QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(L"RohrEinschweissung"), RohrEinschweissung);
    EXPECT_EQ(QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(L"VierkantFlansch"), VierkantFlansch);
    EXPECT_EQ(QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(L"glattes Rohrende"), GlattesRohrende);
    EXPECT_EQ(QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(L"SchlauchEnde"), SchlauchEnde);
    // Compared with case; every fixed key maps back to its type.
    for (int t = 0; t <= 35; ++t) {
        // Left out because its key does not lead back to it: "undefiniert" is looked up as the key
        // of a special type.
        if (t == UndefinierteVerbindung)
            continue;
        const auto typ = static_cast<eVerbindungsTyp>(t);
        EXPECT_EQ(QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(
                      QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(typ)),
                  typ);
    }
    EXPECT_EQ(QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(UndefinierteVerbindung), CString(L"undefiniert"));
    EXPECT_EQ(QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(KeinVerbindungsTyp), CString(L"undefiniert"));
    // A number above SpezialVerbindung for which no key was registered is answered like an
    // undefined type.
    EXPECT_EQ(QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(static_cast<eVerbindungsTyp>(500)),
              CString(L"undefiniert"));

    EXPECT_EQ(QenAnschlussBauteilData::getVerbindungsBezeichnung(Schweissverbindung), CString(L"Schweißverbindung"));
    EXPECT_EQ(QenAnschlussBauteilData::getVerbindungsBezeichnung(SchweissAussengewinde),
              CString(L"Außengewinde (schweißbar)"));
    // The display name is empty here although the internal key of the same type is "undefiniert",
    // so the two texts cannot stand in for each other.
    EXPECT_TRUE(QenAnschlussBauteilData::getVerbindungsBezeichnung(UndefinierteVerbindung).IsEmpty());
    EXPECT_EQ(QenAnschlussBauteilData::getVerbindungsBezeichnung(KeinVerbindungsTyp), CString(L"undefiniert"));
    EXPECT_EQ(QenAnschlussBauteilData::getVerbindungsBezeichnung(SpezialVerbindung), CString(L"undefiniert"));

    const CString none;
    EXPECT_TRUE(QenAnschlussBauteilData::istRund(KanalflanschRund, none));
    EXPECT_TRUE(QenAnschlussBauteilData::istRechteckig(KanalMuffeRechteckig, none));
    EXPECT_TRUE(QenAnschlussBauteilData::istOval(SteckverbindungOvalAussen, none));
    // These types belong to no section. Code that branches on round, oval and rectangular must
    // expect all three to be false.
    for (const eVerbindungsTyp typ : {Universalanschluss, KeinVerbindungsTyp, static_cast<eVerbindungsTyp>(40)}) {
        EXPECT_FALSE(QenAnschlussBauteilData::istRund(typ, none)) << typ;
        EXPECT_FALSE(QenAnschlussBauteilData::istOval(typ, none)) << typ;
        EXPECT_FALSE(QenAnschlussBauteilData::istRechteckig(typ, none)) << typ;
    }
    std::set<int> pnDependent;
    // The scan goes beyond the fixed types 0 to 35 on both sides, so the set also shows that
    // numbers outside that range do not count as pressure dependent.
    for (int t = -1; t <= 40; ++t)
        if (QenAnschlussBauteilData::istGeometriePnAbhaengig(static_cast<eVerbindungsTyp>(t)))
            pnDependent.insert(t);
    EXPECT_EQ(pnDependent, (std::set<int>{0, 17}));
}

TEST(ConnectionData, SpecialTypesAreNumberedPerProcessByKey)
{
    // The number depends on what the process has registered so far, so the test compares it only
    // with SpezialVerbindung and with other results, not with a fixed value.
    const eVerbindungsTyp first = QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"RUPG-Press");
    EXPECT_GT(first, SpezialVerbindung);
    EXPECT_EQ(QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"RUPG-Press"), first);
    // The general key lookup and the special lookup share one register: a key that matches no
    // fixed type gives the special type of that key.
    EXPECT_EQ(QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(L"RUPG-Press"), first);
    // "undefiniert" and the empty key are keys of special types, not 27.
    const eVerbindungsTyp undefined = QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(L"undefiniert");
    EXPECT_GT(undefined, SpezialVerbindung);
    EXPECT_NE(undefined, first);
    EXPECT_GT(QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(L""), SpezialVerbindung);
    EXPECT_EQ(QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(first), CString(L"RUPG-Press"));
    EXPECT_EQ(QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(static_cast<eVerbindungsTyp>(999999)),
              CString(L"undefiniert"));
    EXPECT_EQ(QenAnschlussBauteilData::getVerbindungsBezeichnung(first), CString(L"Systemverbindung"));

    // Sections and pressure dependence come from the key.
    EXPECT_TRUE(QenAnschlussBauteilData::istRund(first, L"RUPG-Press"));
    // The key passed in decides, not the type: the same type is round with "RUPG-Press" and not
    // with "XXPG". The pressure dependence goes with the second pair of letters, as "RUxx" does
    // not have it.
    EXPECT_FALSE(QenAnschlussBauteilData::istRund(first, L"XXPG"));
    EXPECT_TRUE(QenAnschlussBauteilData::istGeometriePnAbhaengig(first));
    const eVerbindungsTyp plain = QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"RUxx");
    EXPECT_FALSE(QenAnschlussBauteilData::istGeometriePnAbhaengig(plain));

    QenAnschlussBauteilData d;
    // Setting a special type also fills in its key, which then appears in brackets in the
    // designation. Setting a fixed type afterwards clears the key again.
    d.setVerbindungsTyp(first);
    EXPECT_EQ(d.getSpezialKennung(), CString(L"RUPG-Press"));
    EXPECT_TRUE(d.istRund());
    EXPECT_EQ(d.getVerbindungsBezeichnung(), CString(L"Systemverbindung (RUPG-Press)"));
    d.setVerbindungsTyp(RohrEinschweissung);
    EXPECT_TRUE(d.getSpezialKennung().IsEmpty());
    EXPECT_EQ(d.getVerbindungsBezeichnung(), CString(L"Rohreinschweissung"));
}

TEST_F(ConnectionTypes, ValidPairsOfTheUniversalConnection)
{
    // A pair holds in both directions, but a type does not fit itself unless that pair is in the
    // table, as the external thread shows.
    EXPECT_TRUE(QenAnschlussBauteilData::fitsVerbindungstyp(FlanschdichtungRund, Flanschverbindung));
    EXPECT_TRUE(QenAnschlussBauteilData::fitsVerbindungstyp(Flanschverbindung, FlanschdichtungRund));
    EXPECT_FALSE(QenAnschlussBauteilData::fitsVerbindungstyp(Aussengewinde, Aussengewinde));
    // Universal does not mean everything: 0, 4 and 5, for example, are missing from the expected
    // set.
    std::set<int> fitting;
    for (int t = -1; t <= 40; ++t)
        if (QenAnschlussBauteilData::fitsVerbindungstyp(Universalanschluss, static_cast<eVerbindungsTyp>(t)))
            fitting.insert(t);
    EXPECT_EQ(fitting, (std::set<int>{-1, 1, 2, 3, 6, 7, 8, 17, 19, 20, 21, 22, 23, 24, 25, 26, 34, 35}));

    // The array is used for several calls in a row. Each call replaces its content, and an unknown
    // type returns false and leaves it empty, so no partners of an earlier type remain.
    VerbindungsTypArray partner;
    EXPECT_TRUE(QenAnschlussBauteilData::getGueltigeVerbindungenFor(partner, RohrEinschweissung));
    EXPECT_EQ(std::vector<int>(partner.begin(), partner.end()), (std::vector<int>{1, 23}));
    // Table order; the pair (26, 26) gives 26 twice.
    EXPECT_TRUE(QenAnschlussBauteilData::getGueltigeVerbindungenFor(partner, SchlauchEnde));
    EXPECT_EQ(std::vector<int>(partner.begin(), partner.end()), (std::vector<int>{26, 26, 8, 35, 34}));
    EXPECT_FALSE(QenAnschlussBauteilData::getGueltigeVerbindungenFor(partner, static_cast<eVerbindungsTyp>(77)));
    EXPECT_TRUE(partner.isEmpty());
}

TEST_F(ConnectionTypes, AddedPairsAndComplements)
{
    // Added pairs stay for the rest of the process. The key is therefore one that no other test
    // here uses, or the checks before the first addition could fail.
    const eVerbindungsTyp special = QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"PAIRTEST-A");
    EXPECT_FALSE(QenAnschlussBauteilData::fitsVerbindungstyp(special, Schweissverbindung));
    // A type without any partner is its own complement.
    EXPECT_EQ(QenAnschlussBauteilData::getKomplementaerVerbindungsTyp(special), special);
    QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, special);
    // The reversed pair counts as the same one, so the special type still has a single partner.
    QenAnschlussBauteilData::addGueltigeVerbindung(special, Schweissverbindung);  // already there
    VerbindungsTypArray partner;
    QenAnschlussBauteilData::getGueltigeVerbindungenFor(partner, special);
    EXPECT_EQ(partner.length(), 1);
    EXPECT_TRUE(QenAnschlussBauteilData::fitsVerbindungstyp(special, Schweissverbindung));
    // The added partner now takes the place of the type itself as the complement.
    EXPECT_EQ(QenAnschlussBauteilData::getKomplementaerVerbindungsTyp(special), Schweissverbindung);

    EXPECT_EQ(QenAnschlussBauteilData::getKomplementaerVerbindungsTyp(Flanschverbindung), FlanschdichtungRund);
    EXPECT_EQ(QenAnschlussBauteilData::getKomplementaerVerbindungsTyp(SchweissAussengewinde), Innengewinde);
    EXPECT_EQ(QenAnschlussBauteilData::getKomplementaerVerbindungsTyp(KeinVerbindungsTyp), KeinVerbindungsTyp);
    EXPECT_EQ(data(SteckverbindungOvalInnen).getKomplementaerVerbindungsTyp(), SteckverbindungOvalAussen);
}

TEST_F(ConnectionTypes, DimensionFits)
{
    // Round ducts: diameters within 4, else the DNs decide.
    EXPECT_TRUE(data(KanalflanschRund, 0, 400).fitsDimension(data(KanalflanschRund, 0, 403), false));
    // A difference of exactly 4 is already too much, so the DNs decide, and 400 against 404 does
    // not fit.
    EXPECT_FALSE(data(KanalflanschRund, 400, 400).fitsDimension(data(KanalflanschRund, 404, 404), false));
    // The diameters differ by 4 here too, but the equal DNs of 400 make the pair fit.
    EXPECT_TRUE(data(KanalflanschRund, 400, 400).fitsDimension(data(KanalflanschRund, 400, 404), false));
    // A DN of 0 counts as not given and matches the other side's 404.
    EXPECT_TRUE(data(KanalflanschRund, 0, 400).fitsDimension(data(KanalflanschRund, 404, 404), false));
    // Rectangular ducts: exact, turned swaps width and height.
    const QenAnschlussBauteilData a = data(KanalflanschRechteckig, 0, 500, 300);
    const QenAnschlussBauteilData b = data(KanalflanschRechteckig, 0, 300, 500);
    // Unturned, 500 meets 300 and the pair fails; turned, width is compared with height and both
    // sides agree.
    EXPECT_FALSE(a.fitsDimension(b, false));
    EXPECT_TRUE(a.fitsDimension(b, true));
    EXPECT_TRUE(a.fitsDimension(a, false));
    // Equal numbers are not enough, as an oval end does not fit a rectangular one.
    EXPECT_FALSE(a.fitsDimension(data(KanalflanschOval, 0, 500, 300), false));
    // Other types: the DNs.
    EXPECT_TRUE(data(Flanschverbindung, 100).fitsDimension(data(FlanschdichtungRund, 100), false));
    EXPECT_FALSE(data(Flanschverbindung, 100).fitsDimension(data(FlanschdichtungRund, 80), false));
    // Here too a missing DN fits every size, in this case 80.
    EXPECT_TRUE(data(Flanschverbindung, 0).fitsDimension(data(FlanschdichtungRund, 80), false));
}

TEST_F(ConnectionTypes, PressureFitsAndLogicalFit)
{
    // The minimum is set before the maximum and has to survive setPn(). If it were lost, 6 to 10
    // and 10 to 16 would shrink to 10 and 16 and the first check below would fail.
    auto ranged = [](eVerbindungsTyp typ, double lo, double hi) {
        QenAnschlussBauteilData d = data(typ, 100);
        d.setMinPn(lo);
        d.setPn(hi);
        return d;
    };
    // Ranges that merely touch, here at 10, already fit.
    EXPECT_TRUE(ranged(Flanschverbindung, 6, 10).fitsPn(ranged(FlanschdichtungRund, 10, 16), false));
    EXPECT_TRUE(ranged(Flanschverbindung, 10, 16).fitsPn(ranged(FlanschdichtungRund, 6, 10), true));
    // Between 10 and 16 lies a gap, so neither order of the two ends fits.
    EXPECT_FALSE(ranged(Flanschverbindung, 6, 10).fitsPn(ranged(FlanschdichtungRund, 16, 25), false));
    EXPECT_FALSE(ranged(Flanschverbindung, 16, 25).fitsPn(ranged(FlanschdichtungRund, 6, 10), false));
    // A range that encloses the other one, 6 to 40 around 16 to 25, fits as well.
    EXPECT_TRUE(ranged(Flanschverbindung, 6, 40).fitsPn(ranged(FlanschdichtungRund, 16, 25), false));
    // Not pressure dependent on one side: always fits.
    EXPECT_TRUE(ranged(Flanschverbindung, 6, 10).fitsPn(ranged(Schweissverbindung, 16, 25), false));

    EXPECT_TRUE(ranged(Flanschverbindung, 6, 10).fitsLogicalWith(ranged(FlanschdichtungRund, 10, 16), false));
    // The logical fit needs every part to hold. This pair fails on pressure alone, the next one on
    // type alone, as its sizes and pressures are identical.
    EXPECT_FALSE(ranged(Flanschverbindung, 6, 10).fitsLogicalWith(ranged(FlanschdichtungRund, 16, 25), false));
    EXPECT_FALSE(ranged(Flanschverbindung, 6, 10).fitsLogicalWith(ranged(Flanschverbindung, 6, 10), false));
}

TEST(ConnectionData, DerivedValues)
{
    // A width of 1 is not taken as the diameter, so the DN of 50 answers; the width of 60 set next
    // takes its place.
    QenAnschlussBauteilData d = data(Flanschverbindung, 50, 1);
    EXPECT_EQ(d.getDurchmesser(), 50.0);
    d.setBreite(60);
    EXPECT_EQ(d.getDurchmesser(), 60.0);
    d.setPn(16);
    // Without a minimum of its own the end reports its maximum as the minimum too. DBL_MAX is the
    // exception and gives 0, and a minimum set explicitly goes before both.
    EXPECT_EQ(d.getMinPn(), 16.0);
    d.setPn(DBL_MAX);
    EXPECT_EQ(d.getMinPn(), 0.0);
    d.setMinPn(4);
    EXPECT_EQ(d.getMinPn(), 4.0);

    EXPECT_FALSE(d.istDurchgangsflansch());
    // A negative thickness marks the through flange, but only on a flange: the welded end with -2
    // as its height is not one.
    d.setFlanschDicke(-2);
    EXPECT_TRUE(d.istDurchgangsflansch());
    EXPECT_FALSE(data(Schweissverbindung, 0, 0, -2).istDurchgangsflansch());

    // The argument is taken off each side once: (300 - 10) * (500 - 10) = 142100.
    EXPECT_DOUBLE_EQ(data(KanalflanschRechteckig, 0, 500, 300).getFlaeche(10), 290.0 * 490.0);
    // The argument of 10 changes nothing for oval and round ducts. The oval is a rectangle of (500
    // - 200) * 200 = 60000 plus a full circle of radius 100, about 31416.
    EXPECT_DOUBLE_EQ(data(KanalMuffeOval, 0, 500, 200).getFlaeche(10), 300.0 * 200.0 + std::numbers::pi * 10000.0);
    EXPECT_DOUBLE_EQ(data(KanalflanschRund, 0, 200).getFlaeche(10), std::numbers::pi * 10000.0);
}

TEST(ConnectionData, DimensionDesignations)
{
    // Each row gives type, DN, width, height and the expected text. Threads turn the DN into
    // inches, so 32 becomes 1 1/4, while a DN without a thread size, such as 18, falls back to "DN
    // 18" and a DN of 0 gives no text. Round ducts prefer the width, 315 over DN 100, and use the
    // DN when the width is 0.
    const struct {
        eVerbindungsTyp typ;
        double dn, breite, hoehe;
        const wchar_t* text;
    } cases[] = {
        {Flanschverbindung, 100, 0, 0, L"DN 100"},
        {KanalMuffeRund, 250, 0, 0, L"DN 250"},
        {KanalflanschRechteckig, 0, 500, 300, L"500.0x300.0"},
        {Aussengewinde, 25, 0, 0, L"R 1\""},
        {Innengewinde, 32, 0, 0, L"R 1 1/4\""},
        {Innengewinde, 0, 0, 0, L""},
        {Innengewinde, 18, 0, 0, L"DN 18"},
        {VerschraubungAussengewinde, 20, 0, 0, L"G 1 1/4\""},
        {GewindeMetrischInnen, 20, 0, 0, L"M 20"},
        {Bauteilverbindung, 100, 0, 0, L""},
        {UndefinierteVerbindung, 100, 0, 0, L""},
        {KanalflanschRund, 100, 315, 0, L"315"},
        {Universalanschluss, 100, 80, 0, L"80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data(c.typ, c.dn, c.breite, c.hoehe).getDimensionBezeichnung(), CString(c.text)) << c.typ;

    // A special type shows its DN until width and height are set, then those two. A designation
    // set by hand overrides both.
    QenAnschlussBauteilData special = data(QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"SPX"), 65, 0, 0);
    EXPECT_EQ(special.getDimensionBezeichnung(), CString(L"DN 65"));
    special.setBreite(40);
    special.setHoehe(20);
    EXPECT_EQ(special.getDimensionBezeichnung(), CString(L"40.0x20.0"));
    special.setDimensionBezeichnung(L"Sonder");
    EXPECT_EQ(special.getDimensionBezeichnung(), CString(L"Sonder"));
}
