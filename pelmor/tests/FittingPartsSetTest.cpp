// Transitions, end parts and flanges in the catalogue: their parts-set switches, attributes and
// parts-list data, and the factory's flanges and transitions.
#include "PelmorTestFixture.h"

#include "pelmor/base/IsoData.h"
#include "pelmor/base/qenDbPipeBaseObjectFactory.h"
#include "pelmor/fittings/qenDbEndbauteil.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBauteildaten.h"

#include <qentest/TestEnv.h>
#include <vorimo/CMatManager.h>

#include <cfloat>
#include <memory>
#include <sstream>
#include <type_traits>

namespace {

// Default stream formatting drops trailing zeros, so 100.0 becomes "100" and 50.7 stays "50.7".
// The catalogue keys and expected texts depend on this short form.
std::wstring n(double v)
{
    std::wostringstream out;
    out << v;
    return out.str();
}

// "Reduzierung rawData V1": weight 2, length 80, walls 3 and 2.5.
std::wstring reducer(double dn1, double dn2)
{
    return L"  R" + n(dn1) + L"x" + n(dn2) + L"=RED" + n(dn1) + L"::2:80:" + n(dn1) + L":" + n(dn1 + 14) + L":3:0:0:0:0:" +
           n(dn2) + L":" + n(dn2 + 14) + L":2.5:0:0:0:0:0:A:E\n";
}

// "Flanschdichtung rawData V1": DN, inner diameter, outer diameter, weight 0.1, length 2.
std::wstring gasket(double dn, double inner, double outer)
{
    return L"  G" + n(dn) + L"=GA" + n(dn) + L"::" + n(dn) + L":" + n(inner) + L":" + n(outer) + L":0.1:2:A:E\n";
}

// "Boden rawData V1": a cap of the DN.
std::wstring cap(double dn)
{
    return L"  C" + n(dn) + L"=CAP::" + n(dn) + L":120:4:1.5:0:0:50:10:12:100:A\n";
}

// "Flansch rawData V1": a flange of the DN.
std::wstring flange(double dn)
{
    return L"  F" + n(dn) + L"=FL" + n(dn) + L"::" + n(dn) +
           L":114.3:3.6:6:70:158:3:0:0:220:20:130:30:17:0:0:8:18:180:16:F:S\n";
}

// Takes the catalogue spelling from the library itself, so the header text matches whatever name
// the reader knows the type by.
std::wstring typeName(eVerbindungsTyp type)
{
    return std::wstring(QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(type).GetString());
}

// Header lines for the connection types at A and E. They apply to the whole dictionary, so every
// leaf in it gets the same pair.
std::wstring types(eVerbindungsTyp a, eVerbindungsTyp e)
{
    return L" VERBINDUNG_A=" + typeName(a) + L"\n VERBINDUNG_E=" + typeName(e) + L"\n";
}

// Returns a pointer into the list, or null when the key is missing. It becomes invalid as soon as
// the list is cleared or grows, so the tests search again after each refill.
const qenCadAttDef* find(const std::vector<qenCadAttDef>& list, const wchar_t* key)
{
    for (const qenCadAttDef& d : list)
        if (d.m_key == key)
            return &d;
    return nullptr;
}

}  // namespace

// Builds small catalogues as text, places parts from their records and checks what they report and
// how they answer a change of parts set. The usual order is enterDict, recordOf, place, then
// listOf or changePartsSetFrom. Parts are handed on by id and opened only for as long as they are
// needed.
class FittingPartsSetTest : public PelmorTest {
protected:
    // The base set-up runs first. Welded to welded is then registered as an allowed pair, which
    // the joins between default welded ends rely on.
    void SetUp() override
    {
        PelmorTest::SetUp();
        QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
    }

    // Article tables loaded by a test are held by the manager and not by the fixture, so they are
    // unloaded here to keep them out of the next test.
    void TearDown() override
    {
        CMatManager::UnloadAll();
        PelmorTest::TearDown();
    }

    // A set of one dictionary of the type (shown as selection), the dictionary's id.
    AcDbObjectId enterDict(const wchar_t* type, const std::wstring& leaves, const std::wstring& header = L"",
                           const wchar_t* selection = L"A")
    {
        std::vector<AcDbObjectId> dicts;
        const std::wstring name = L"S" + std::to_wstring(++m_sets);
        const AcDbObjectId set = enterSet(db, name.c_str(), {{type, pelmortest::catalogue(L" HstKzl=HK\n" + header, leaves)}},
                                          &dicts);
        AcDbObjectPointer<qenPartsSet> open(set, AcDb::kForWrite);
        open->setComboSelText(selection);
        return dicts[0];
    }

    // Dictionaries with one level are keyed by a single DN, those of reducers by two. The second
    // DN defaults to DBL_MAX as a mark for "not given" and is ignored when there is one level.
    static AcDbObjectId recordOf(const AcDbObjectId& dictId, double dn1, double dn2 = DBL_MAX)
    {
        AcDbObjectPointer<qenPartsDataDict> dict(dictId, AcDb::kForRead);
        return dict->getLeveldataCount() == 1 ? dict->getAt(dn1) : dict->getAt(dn1, dn2);
    }

    // A transition takes an extra angle argument and is placed with Y as its vector, so the call
    // is chosen at compile time; the branch that does not apply is not instantiated. The part is
    // appended first and then belongs to the database, so it is closed here and not deleted.
    template <class Part>
    AcDbObjectId place(const AcDbObjectId& record)
    {
        auto* part = new Part();
        const AcDbObjectId id = append(part);
        if constexpr (std::is_same_v<Part, qenDbUebergang>)
            EXPECT_EQ(part->setDataWithStartPoint(record, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                  AcGeVector3d::kYAxis, 0.0),
                      1);
        else
            EXPECT_EQ(part->setDataWithStartPoint(record, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                  AcGeVector3d::kZAxis),
                      1);
        part->close();
        return id;
    }

    // The caller owns the returned data. It stays usable after the part is closed at the end of
    // this function.
    template <class Part>
    static std::unique_ptr<qenBauteildaten> listOf(AcDbObjectId id)
    {
        AcDbObjectPointer<Part> part(id, AcDb::kForRead);
        return std::unique_ptr<qenBauteildaten>(part->getBauteilDaten(eBtDataAll));
    }

    // A welded reference connection of the DN joined to connection index of the part.
    static QenAnschluss joinedEnd(AcDbObjectId partId, int index, double dn, eVerbindungsTyp type = Schweissverbindung)
    {
        QenAnschluss end;
        end.setVerbindungsTyp(type);
        end.setDn(dn);
        end.setConnection(partId, index);
        return end;
    }

    // Counts the sets entered by this test; each test gets a new fixture and starts from 0.
    int m_sets = 0;
};

// A gasket is handled as a transition whose two sides share one DN. Matching it to a reference of
// DN 80 has to change both sides, and the attributes then show a single DN in place of a numbered
// pair.
TEST_F(FittingPartsSetTest, AGasketTakesTheDnOnBothSides)
{
    const AcDbObjectId dict = enterDict(L"Flanschdichtung rawData V1", gasket(100, 100, 120) + gasket(80, 80, 100),
                                        L" LtextFormat=<iD>/<oD>/<DN>/<T>\n");
    const AcDbObjectId id = place<qenDbUebergang>(recordOf(dict, 100));
    {
        const auto data = listOf<qenDbUebergang>(id);
        EXPECT_EQ(data->getLangText(), L"100.0/120.0/100/2") << "outer diameter D + 2 x ring width";
        EXPECT_EQ(data->getBst(), 30);
        EXPECT_EQ(data->getBt(), 1040);
    }
    AcDbObjectPointer<qenDbUebergang> part(id, AcDb::kForWrite);
    // Only the DN is set, and the reference is not joined to anything, so the match rests on the
    // dimension alone.
    QenAnschluss theirs;
    theirs.setDn(80.0);
    qenPartsSetChangeOptions options;
    options.matchDimensions = 1;
    CString message;
    EXPECT_EQ(part->changePartsSetFrom(options, part.object(), &theirs, message), 1) << std::wstring(message.GetString());
    EXPECT_DOUBLE_EQ(part->dnA(), 80.0);
    EXPECT_DOUBLE_EQ(part->dnE(), 80.0);

    std::vector<qenCadAttDef> list;
    part->getCadAttDefs(list);
    EXPECT_NE(find(list, L"QEN_3D_NOMINAL_DIAMETER:DN"), nullptr) << "one DN for equal sides";
    EXPECT_EQ(find(list, L"QEN_3D_NOMINAL_DIAMETER1:1-DN"), nullptr);
}

// The long text shows how each value is formatted: diameters with one decimal, walls with two,
// weight with three, and DN and length without decimals. The second half checks how the pressure
// attribute is composed.
TEST_F(FittingPartsSetTest, AReducerListsBothDnsAndItsPressureRange)
{
    const AcDbObjectId dict = enterDict(L"Reduzierung rawData V1", reducer(100, 50),
                                        L" LtextFormat=<1-DN>/<2-DN>/<1-D>/<2-D>/<1-T>/<2-T>/<L>/<KG>\n");
    const AcDbObjectId id = place<qenDbUebergang>(recordOf(dict, 100, 50));
    const auto data = listOf<qenDbUebergang>(id);
    EXPECT_EQ(data->getBtSort(), 7550) << "50 + 10 x 100 + 100 x 'A'";
    EXPECT_EQ(data->getLangText(), L"100/50/114.0/64.0/3.00/2.50/80/2.000");
    EXPECT_EQ(data->getBst(), 10);

    AcDbObjectPointer<qenDbUebergang> part(id, AcDb::kForWrite);
    std::vector<qenCadAttDef> list;
    part->getCadAttDefs(list);
    EXPECT_EQ(find(list, L"QEN_3D_NOMINAL_DIAMETER:DN"), nullptr);
    ASSERT_NE(find(list, L"QEN_3D_NOMINAL_DIAMETER2:2-DN"), nullptr);
    EXPECT_NEAR(std::wcstod(find(list, L"QEN_3D_NOMINAL_DIAMETER2:2-DN")->m_value.GetString(), nullptr), 50.0, 1e-9);

    // The pressure attribute is expected for a flanged end, whose geometry depends on the pressure
    // rating, so this condition is confirmed before the type is set.
    ASSERT_TRUE(QenAnschlussBauteilData::istGeometriePnAbhaengig(Flanschverbindung));
    part->getAnschluss(0)->setVerbindungsTyp(Flanschverbindung);
    // Different lower and upper values are written as a range, "6-16". When both are 16, only "16"
    // remains.
    part->getAnschluss(0)->setMinPn(6.0);
    part->getAnschluss(0)->setPn(16.0);
    // find returns the first match, so an entry left from an earlier call could hide the new
    // value.
    list.clear();
    part->getCadAttDefs(list);
    ASSERT_NE(find(list, L"QEN_3D_NOMINAL_PRESSURE:PN"), nullptr);
    EXPECT_EQ(find(list, L"QEN_3D_NOMINAL_PRESSURE:PN")->m_value, L"6-16");
    part->getAnschluss(0)->setMinPn(16.0);
    list.clear();
    part->getCadAttDefs(list);
    EXPECT_EQ(find(list, L"QEN_3D_NOMINAL_PRESSURE:PN")->m_value, L"16");
}

// The reducer is 100/50 and the reference is joined at its E side. DN 100 makes both sides equal,
// so the change succeeds and erases the part. DN 80 finds the 100/80 leaf. DN 65 has no leaf, so
// the change fails with a message and E stays at 50.
TEST_F(FittingPartsSetTest, AReducerIsErasedOnlyWhenItsDnsBecameEqual)
{
    const AcDbObjectId dict = enterDict(L"Reduzierung rawData V1", reducer(100, 50) + reducer(100, 80),
                                        types(Schweissverbindung, Schweissverbindung));
    qenPartsSetChangeOptions options;
    options.matchDimensions = 1;
    const struct {
        double dn;
        int result;
        bool erased;
        const wchar_t* message;
    } cases[] = {{100, 1, true, L""},
                 {65, 0, false, L"Kein Uebergang mit passender Dimension (DN 100/DN 65) vorhanden."},
                 {80, 1, false, L""}};
    for (const auto& c : cases) {
        // Each case gets a new transition, because the one before it may be erased or changed to
        // another record.
        const AcDbObjectId id = place<qenDbUebergang>(recordOf(dict, 100, 50));
        {
            AcDbObjectPointer<qenDbUebergang> part(id, AcDb::kForWrite);
            QenAnschluss theirs = joinedEnd(id, 1, c.dn);
            CString message;
            EXPECT_EQ(part->changePartsSetFrom(options, part.object(), &theirs, message), c.result) << c.dn;
            EXPECT_EQ(message, c.message);
            // An erased part has no meaningful DN left to compare, so the check applies only to
            // the two cases that keep it.
            if (!c.erased) {
                EXPECT_DOUBLE_EQ(part->dnE(), c.result == 1 ? c.dn : 50.0);
            }
        }
        // Opened again only after the block above has closed the write access. The open status
        // then shows whether the part was erased.
        AcDbObjectPointer<qenDbUebergang> again(id, AcDb::kForRead);
        EXPECT_EQ(again.openStatus() != Acad::eOk, c.erased) << c.dn;
    }
}

// The reducer's article RED100 heads a set row. The first article in the row, M1, takes over the
// main entry, and the others become children with their own unit and the amount after the star, so
// M2*1.5 gives 1.5 m.
TEST_F(FittingPartsSetTest, AnArticleSetGivesChildrenWithTheirUnits)
{
    qentest::writeFile("drive/Mmd/hk.mmd", "QENMMD\t1\nCODE\tHK\n"
                                           "ART\tRED100\tSatz\t\t\t\tSatz\n"
                                           "ART\tM1\tKurz 1\tLang 1\t\t\tSt.\n"
                                           "ART\tM2\tKurz 2\tLang 2\t\t\tm\n"
                                           "ART\tM3\tKurz 3\tLang 3\t\t\tkg\n"
                                           "SETS\tArtikelSetGruppen\n"
                                           "ROW\tRED100;M1;M2*1.5;M3*2\n");
    ASSERT_EQ(CMatManager::loadMMDFileAndGetKuerzel(L"C:\\MMD\\hk.mmd", false), L"HK");
    const AcDbObjectId dict = enterDict(L"Reduzierung rawData V1", reducer(100, 50), L" LtextFormat=<ARTICLE> <1-DN>\n");
    const AcDbObjectId id = place<qenDbUebergang>(recordOf(dict, 100, 50));
    // The article table must be loaded before the dictionary is entered and the list is built,
    // since article texts, units and set rows come from it.
    auto root = listOf<qenDbUebergang>(id);
    std::vector<qenBauteildaten*> all;
    root->getBauteilDatenWithChilds(all);
    std::vector<std::unique_ptr<qenBauteildaten>> children;
    // Entry 0 is the root, which its own pointer already owns, so taking over starts at 1 to avoid
    // deleting it twice. This happens before the size check so that the children are released even
    // when that check ends the test.
    for (std::size_t i = 1; i < all.size(); ++i)
        children.emplace_back(all[i]);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->getArtikelnummer(), L"M1");
    EXPECT_EQ(all[0]->getBst(), 10);
    EXPECT_EQ(all[0]->getStlEinheit(), L"St.");
    EXPECT_EQ(all[0]->getLangText(), L"Lang 1 100");
    // Slot 0 belongs to the root and is not read by the loop; it keeps the indexes the same as in
    // the list.
    const wchar_t* units[] = {L"", L"m", L"kg"};
    const double amounts[] = {1.0, 1.5, 2.0};
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(all[i]->getBst(), 1590) << i;
        EXPECT_EQ(all[i]->getStlEinheit(), units[i]);
        EXPECT_DOUBLE_EQ(all[i]->getStlMenge(), amounts[i]);
        // The children carry the sort value of the reducer, 50 + 10 * 100 + 100 * 65 = 7550, and
        // so sort together with it.
        EXPECT_EQ(all[i]->getBtSort(), 7550);
    }
}

// The DN 50.7 shows two treatments of a fraction: the sort value cuts it to 50, giving 50 + 6500 =
// 6550, while the short text rounds it to 51. The article file has no set table, so the list holds
// just the cap with an amount of 1.
TEST_F(FittingPartsSetTest, AnEndPartWithoutSetTableIsOneArticleAndSortsByItsWholeDn)
{
    qentest::writeFile("drive/Mmd/hk.mmd", "QENMMD\t1\nCODE\tHK\nART\tCAP\tKappe\tKappe lang\n");
    ASSERT_EQ(CMatManager::loadMMDFileAndGetKuerzel(L"C:\\MMD\\hk.mmd", false), L"HK");
    const AcDbObjectId dict = enterDict(L"Boden rawData V1", cap(50.7), L" KtextFormat=<ARTICLE> DN<DN> D<D> T<T>\n");
    const AcDbObjectId id = place<qenDbEndbauteil>(recordOf(dict, 50.7));
    const auto data = listOf<qenDbEndbauteil>(id);
    std::vector<qenBauteildaten*> all;
    data->getBauteilDatenWithChilds(all);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_DOUBLE_EQ(data->getStlMenge(), 1.0);
    EXPECT_EQ(data->getArtikelnummer(), L"CAP");
    EXPECT_EQ(data->getBtSort(), 50 + 100 * 65);
    EXPECT_EQ(data->getBt(), 1060);
    EXPECT_EQ(data->getBst(), 10) << "a cap";
    EXPECT_EQ(data->getKurzText(), L"Kappe DN51 D120.0 T4.00");
}

// The two ends have different types, a square flange at A and a weld at E. The same welded DN 80
// reference is refused at index 0 and accepted at index 1, which shows that the tested type
// follows the joined end.
TEST_F(FittingPartsSetTest, AFlangeJoinedAtETestsTypeE)
{
    // If these two types were allowed together, the refusal at A would prove nothing, so the test
    // stops here in that case.
    ASSERT_FALSE(QenAnschlussBauteilData::fitsVerbindungstyp(VierkantFlansch, Schweissverbindung));
    const AcDbObjectId dict =
        enterDict(L"Flansch rawData V1", flange(100) + flange(80), types(VierkantFlansch, Schweissverbindung));
    const AcDbObjectId id = place<qenDbFlansch>(recordOf(dict, 100));
    AcDbObjectPointer<qenDbFlansch> part(id, AcDb::kForWrite);
    qenPartsSetChangeOptions options;
    options.matchDimensions = 1;
    CString message;
    QenAnschluss atA = joinedEnd(id, 0, 80.0);
    EXPECT_EQ(part->changePartsSetFrom(options, part.object(), &atA, message), 0);
    EXPECT_EQ(message, L"Verbindungstyp der Bauteile unpassend.");
    QenAnschluss atE = joinedEnd(id, 1, 80.0);
    message.Empty();
    EXPECT_EQ(part->changePartsSetFrom(options, part.object(), &atE, message), 1) << std::wstring(message.GetString());
    EXPECT_EQ(part->getPartRecId(), recordOf(dict, 80));
    // Joined at E, where the type fits, so the refusal can only come from the missing DN 65 leaf
    // and the message names the dimension.
    QenAnschluss missing = joinedEnd(id, 1, 65.0);
    EXPECT_EQ(part->changePartsSetFrom(options, part.object(), &missing, message), 0);
    EXPECT_EQ(message, L"Kein Flansch mit passender Dimension (DN 65) vorhanden.");

    std::vector<qenCadAttDef> list;
    part->getCadAttDefs(list);
    ASSERT_NE(find(list, L"QEN_3D_NUMBER_OF_HOLES:NR_HOLES"), nullptr);
    EXPECT_NEAR(std::wcstod(find(list, L"QEN_3D_NUMBER_OF_HOLES:NR_HOLES")->m_value.GetString(), nullptr), 8.0, 1e-9);
    EXPECT_EQ(find(list, L"QEN_3D_SCREW_SIZE:SCREW_SIZE")->m_value, L"16");
    EXPECT_EQ(find(list, L"TYP")->m_value, L"Flansch");
}

// Here the catalogue gives E the square type, the reverse of the flange test. A welded reference
// is accepted and a square one refused, so the end part compares its type A and leaves the E entry
// out of account.
TEST_F(FittingPartsSetTest, AnEndPartAlwaysTestsTypeA)
{
    const AcDbObjectId dict = enterDict(L"Boden rawData V1", cap(100) + cap(80), types(Schweissverbindung, VierkantFlansch));
    const AcDbObjectId id = place<qenDbEndbauteil>(recordOf(dict, 100));
    AcDbObjectPointer<qenDbEndbauteil> part(id, AcDb::kForWrite);
    qenPartsSetChangeOptions options;
    options.matchDimensions = 1;
    // With this option the part is also moved, not just given a new record: its start point goes
    // from the origin to the reference position.
    options.joinToConnection = 1;
    CString message;
    QenAnschluss theirs = joinedEnd(id, 0, 80.0);
    theirs.setPosition(AcGePoint3d(0, 0, 500));
    EXPECT_EQ(part->changePartsSetFrom(options, part.object(), &theirs, message), 1) << std::wstring(message.GetString());
    EXPECT_EQ(part->getPartRecId(), recordOf(dict, 80));
    EXPECT_TRUE(part->startpoint().isEqualTo(AcGePoint3d(0, 0, 500))) << "its connection moves onto the reference";
    // DN 100 has a leaf in this dictionary, so the type is the only reason for the refusal.
    QenAnschluss square = joinedEnd(id, 0, 100.0, VierkantFlansch);
    EXPECT_EQ(part->changePartsSetFrom(options, part.object(), &square, message), 0);
    EXPECT_EQ(message, L"Verbindungstyp der Bauteile unpassend.");
}

// The factory picks the class from the record. The objects it returns are not in a database, so
// they are owned by the returned pointers and have a null object id. The last part checks how the
// insulation query numbers the two sides of a transition.
TEST_F(FittingPartsSetTest, TheFactoryMakesFlangesAndTransitionsByGroup)
{
    const AcDbObjectId flanges = enterDict(L"Flansch rawData V1", flange(100));
    const AcDbObjectId reducers = enterDict(L"Reduzierung rawData V1", reducer(100, 50));
    const AcGePoint3d at(10, 20, 30);
    auto made = qenDbPipeBaseObjectFactory::createObjectFromRecId(recordOf(flanges, 100), 1.0, 0, at,
                                                                  AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    ASSERT_NE(qenDbFlansch::cast(made.get()), nullptr);
    EXPECT_TRUE(made->startpoint().isEqualTo(at));
    // The third argument is now 1, so the given point becomes the end of the flange and not its
    // start.
    auto back = qenDbPipeBaseObjectFactory::createObjectFromRecId(recordOf(flanges, 100), 1.0, 1, at,
                                                                  AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    ASSERT_NE(qenDbFlansch::cast(back.get()), nullptr);
    EXPECT_TRUE(back->endpoint().isEqualTo(at)) << "reversed: placed from its end";

    auto transition = qenDbPipeBaseObjectFactory::createObjectFromRecId(recordOf(reducers, 100, 50), 1.0, 0, at,
                                                                        AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    auto* reducerPart = qenDbUebergang::cast(transition.get());
    ASSERT_NE(reducerPart, nullptr);
    EXPECT_TRUE(reducerPart->startpoint().isEqualTo(at));
    EXPECT_DOUBLE_EQ(reducerPart->dnE(), 50.0);
    EXPECT_TRUE(reducerPart->objectId().isNull());

    // The two thicknesses are set in the order A, E but queried the other way round: index 0 gives
    // 34 and index 1 gives 12. A transition has only these two sides, so index 2 returns false.
    reducerPart->setIsostaerken(12.0, 34.0);
    AcDbObjectId iso;
    double thickness = 0.0;
    CString text;
    EXPECT_TRUE(IsoData::getIsoData(iso, thickness, text, reducerPart, 0));
    EXPECT_DOUBLE_EQ(thickness, 34.0) << "index 0 names E";
    EXPECT_TRUE(IsoData::getIsoData(iso, thickness, text, reducerPart, 1));
    EXPECT_DOUBLE_EQ(thickness, 12.0);
    EXPECT_FALSE(IsoData::getIsoData(iso, thickness, text, reducerPart, 2));
}
