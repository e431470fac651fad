// Quantity take-off of cable trays: the records by part type (dimensions, surfaces, billed
// surface, weight, notes), the divider take-offs, end caps, billing groups, equality and
// assignment of the records, the component data and the position number.
#include "TressaTestFixture.h"

#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include "corvex/annotation/qenDbNumberManager.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbDictionary.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <cmath>
#include <numbers>

namespace {

// Weight 7.85 kg per m² and per hundred of the record value 2.5; "USER" as maker name.
constexpr const wchar_t* kCatalog = L"D {\n ID=KV\n Gewicht=7.85\n Werkstoff=Stahl\n HstName=USER\n HstKzl=MK\n"
                                    L" Descr=desc\n Items {\n  R=A1:2.5:3000:100:60:600:0:50:0:1:0:200:20\n }\n}\n";

// Naming the member as &PartAccess::setPartRecId meets C++'s rule for protected access through a
// derived class. The pointer still applies to a plain qenDbCableTray, so no tray has to be cast to
// PartAccess.
struct PartAccess : qenDbCableTray {
    static void setRecord(qenDbCableTray& tray, const AcDbObjectId& id) { (tray.*(&PartAccess::setPartRecId))(id); }
};

// A part of the type with the ends given: end 0 at the origin facing -X, end 1 at x = 100 facing
// +X, further ends at (50, 100) facing +Y; Z up. Its parameters as given.
std::unique_ptr<qenDbCableTray> typed(elektroBauteilTyp typ, std::initializer_list<std::pair<double, double>> ends,
                                      std::initializer_list<std::pair<int, double>> params)
{
    // Ends go in first, then the type, then the parameters. updateGeometry comes last so that it
    // works on the complete part.
    auto tray = std::make_unique<qenDbCableTray>();
    int i = 0;
    for (auto [width, height] : ends) {
        // Placement depends only on the index: ends 0 and 1 are 100 apart along X, the length used
        // in the expected surfaces below. A fourth end would land on the third one's place.
        const AcGePoint3d at = i == 0 ? AcGePoint3d::kOrigin : i == 1 ? AcGePoint3d(100.0, 0.0, 0.0) : AcGePoint3d(50.0, 100.0, 0.0);
        const AcGeVector3d normal = i == 0 ? -AcGeVector3d::kXAxis : i == 1 ? AcGeVector3d::kXAxis : AcGeVector3d::kYAxis;
        tressatest::placeEnd(*tray->addAnschluss(), at, normal, AcGeVector3d::kZAxis, width, height);
        ++i;
    }
    tray->setBauteilTyp(typ);
    for (auto [index, value] : params)
        tray->setParameterDouble(index, value);
    tray->updateGeometry();
    return tray;
}

}  // namespace

// Each call of catalogRecord adds another parts set to the drawing, so a test that needs two
// catalogues passes a second set name.
class CableTrayTakeOff : public TressaTest {
protected:
    // The catalogue in a parts set of the drawing; its one record.
    AcDbObjectId catalogRecord(const wchar_t* setName = L"ELEKTROKANAL_A", const wchar_t* text = kCatalog)
    {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
        EXPECT_NE(root, nullptr);
        auto* set = new qenPartsSet();
        AcDbObjectId setId;
        // setAt hands the set over to the drawing but leaves it open. It can therefore still take
        // the dictionary below, and must be closed at the end rather than deleted.
        EXPECT_EQ(root->setAt(setName, set, setId), Acad::eOk);
        root->close();
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"KabelKanalVariabel");
        set->appendDict(dict, dict->getSetGroupName());
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text)));
        EXPECT_EQ(dict->setFromNodes(nullptr, nullptr, node.get(), L"KabelKanalVariabel", L""), 1);
        std::vector<AcDbObjectId> ids;
        dict->getL1RecordIds(ids);
        dict->close();
        set->close();
        // A catalogue that yields no record gives a null id instead of reading the front of an
        // empty vector.
        return ids.empty() ? AcDbObjectId::kNull : ids.front();
    }
};

TEST_F(CableTrayTakeOff, AStraightTrayBillsItsSurfaceAndWeighsItWithoutItsCutOuts)
{
    const AcDbObjectId record = catalogRecord();
    auto tray = straightTray(2000.0, 300.0, 60.0);
    PartAccess::setRecord(*tray, record);
    elektroAufmassEntry plain = tray->getAufmassDaten(false, 0.0, CString());
    EXPECT_FALSE(plain.istFormteil);
    EXPECT_EQ(plain.bauteilTyp, eKabelKanal);
    EXPECT_EQ(plain.mass[0], 2000.0);
    EXPECT_EQ(plain.mass[1], 60.0);
    EXPECT_EQ(plain.mass[2], 300.0);
    // The surface is the perimeter times the length: 2 x (300 + 60) x 2000 = 1,440,000 mm², or
    // 1.44 m². That is above 1 m², so the billed surface is the same.
    EXPECT_DOUBLE_EQ(plain.flaeche, 1.44);
    EXPECT_DOUBLE_EQ(plain.abrechnungsFlaeche, 1.44);
    // 2.5 / 100 x 144 x 7.85 = 28.26, where 144 is the surface of 1.44 m² times 100.
    EXPECT_DOUBLE_EQ(plain.gewicht, 0.025 * 144.0 * 7.85);
    EXPECT_EQ(plain.kuerzel, L"K");
    EXPECT_EQ(plain.eintrag.bezeichnung, L"K_300x60");
    EXPECT_EQ(plain.material, L"Stahl");
    EXPECT_DOUBLE_EQ(plain.materialWert, 2.5);
    EXPECT_EQ(plain.eintrag.herstellerKuerzel, L"MK");
    EXPECT_EQ(plain.eintrag.herstellerName, L"") << "USER is no maker";
    EXPECT_EQ(plain.eintrag.artikelNummer, L"A1");
    EXPECT_EQ(plain.partRecId, record);
    EXPECT_EQ(plain.eintrag.bemerkung, L"");

    qenDbCableTrayAusschnitt* cut = tray->addAusschnitt();
    cut->setBreite(100.0);
    cut->setHoehe(50.0);
    tray->setParameterDouble(20, 40.0);
    const elektroAufmassEntry holed = tray->getAufmassDaten(false, 0.0, CString());
    EXPECT_DOUBLE_EQ(holed.flaeche, 1.44) << "the surface keeps the holes";
    // The hole of 100 x 50 mm is 0.005 m², which leaves 1.435 m² and a weight of about 28.16
    // instead of 28.26.
    EXPECT_DOUBLE_EQ(holed.gewicht, 0.025 * (1.44 - 0.005) * 100.0 * 7.85);
    // The cut-out and the value in parameter 20 each add a note, joined by a line break. Before
    // both were set the remark was empty.
    EXPECT_EQ(holed.eintrag.bemerkung, L"1 rechteckiger Ausschnitt 100.0x50.0 mm\nhat Trennsteg");

    // A catalogue without a weight value weighs nothing.
    PartAccess::setRecord(*tray, catalogRecord(L"ELEKTROKANAL_B", L"D {\n ID=KW\n Items {\n  R=A1:2.5:3000:100:60:600:0:50:0:1:0:200:20\n }\n}\n"));
    EXPECT_EQ(tray->getAufmassDaten(false, 0.0, CString()).gewicht, 0.0);

    // A given length replaces the tray's own, unrounded; the own length is made whole.
    EXPECT_EQ(tray->getAufmassDaten(false, 1234.4, CString()).mass[0], 1234.4);
    EXPECT_EQ(straightTray(1234.6)->getAufmassDaten(false, 0.0, CString()).mass[0], 1235.0);
}

TEST_F(CableTrayTakeOff, SurfacesAndBillingByPartType)
{
    const double pi = std::numbers::pi;
    // Owning its tray through a unique_ptr makes a case movable but not copyable, so the loop
    // below takes the cases by reference.
    struct Case {
        const char* name;
        std::unique_ptr<qenDbCableTray> tray;
        double flaeche, billed;
        const wchar_t* kuerzel;
    };
    // The surfaces are a perimeter times a developed length; 720 is 2 x (300 + 60). The bend uses
    // its outer radius, 200 + 300 = 500, plus legs of 50 + 60; the angle uses twice the width,
    // 600, plus the same legs. The stub's slope spans the full width difference of 100, the
    // reducer's only half of it, 50. The tee adds its branch: 520 x 150, with 520 = 2 x (200 +
    // 60).
    Case cases[] = {
        {"short straight of 0.3 m²", straightTray(500.0, 240.0, 60.0), 0.3, 1.0, L"K"},
        {"stub", typed(eStutzen, {{300, 60}, {200, 60}}, {}), 720.0 * std::sqrt(2.0 * 100.0 * 100.0) / 1e6, 0.0, L""},
        {"bend", typed(eBogen, {{300, 60}, {300, 60}}, {{5, 50.0}, {6, 60.0}, {11, 200.0}, {15, 90.0}}),
         720.0 * (500.0 * pi / 2.0 + 110.0) / 1e6, 1.0, L"BS"},
        {"angle", typed(eWinkel, {{300, 60}, {300, 60}}, {{5, 50.0}, {6, 60.0}, {15, 90.0}}),
         720.0 * (600.0 + 110.0) / 1e6, 1.0, L"WS"},
        {"symmetric reducer", typed(eUebergangSym, {{300, 60}, {200, 60}}, {}),
         720.0 * std::sqrt(100.0 * 100.0 + 50.0 * 50.0) / 1e6, 1.0, L"US"},
        {"offset", typed(eEtage, {{300, 60}, {300, 60}}, {{5, -80.0}}),
         720.0 * std::sqrt(100.0 * 100.0 + 80.0 * 80.0) / 1e6, 1.0, L"ES"},
        {"tee", typed(eTStueck, {{300, 60}, {300, 60}, {200, 60}}, {{9, 150.0}}),
         (720.0 * 100.0 + 520.0 * 150.0) / 1e6, 1.0, L"TG"},
        {"large tee", typed(eTStueck, {{3000, 600}, {3000, 600}, {2000, 600}}, {{9, 1500.0}}),
         (7200.0 * 100.0 + 5200.0 * 1500.0) / 1e6, (7200.0 * 100.0 + 5200.0 * 1500.0) / 1e6, L"TG"},
    };
    for (Case& c : cases) {
        const elektroAufmassEntry e = c.tray->getAufmassDaten(false, 0.0, CString());
        EXPECT_NEAR(e.flaeche, c.flaeche, 1e-12) << c.name;
        // Surfaces below 1 m² are billed as 1 m², except the stub, which is billed as 0. The large
        // tee has 0.72 + 7.8 = 8.52 m² and is billed in full.
        EXPECT_DOUBLE_EQ(e.abrechnungsFlaeche, c.billed) << c.name;
        EXPECT_EQ(e.kuerzel, c.kuerzel) << c.name;
        EXPECT_EQ(e.gewicht, 0.0) << c.name << ": no catalogue, no weight";
    }
    // The surface squares the offset, so the sign of -80 cannot show there. mass[5] is where it
    // must become 80.
    const elektroAufmassEntry offset = typed(eEtage, {{300, 60}, {300, 60}}, {{5, -80.0}})->getAufmassDaten(false, 0.0, {});
    EXPECT_EQ(offset.mass[5], 80.0) << "the offset's size";
    // A type outside 1 to 10 takes off the common fields only.
    const elektroAufmassEntry unknown = typed(static_cast<elektroBauteilTyp>(42), {{300, 60}}, {})->getAufmassDaten(false, 0.0, {});
    // The type itself is one of the common fields: 42 is carried over, while the label and the
    // surface stay empty.
    EXPECT_EQ(unknown.bauteilTyp, 42);
    EXPECT_EQ(unknown.eintrag.bezeichnung, L"");
    EXPECT_EQ(unknown.flaeche, 0.0);
}

TEST_F(CableTrayTakeOff, DividersAndEndCaps)
{
    auto tray = straightTray(2000.0, 300.0, 60.0);
    tray->setParameterDouble(20, 50.0);
    // Parameter 20 gives the divider's height and the tray its length: 2000 x 50 mm is 0.1 m²,
    // counted for one face and billed as 1 m².
    const elektroAufmassEntry web = tray->getLeitblechMassen();
    EXPECT_TRUE(web.istFormteil);
    EXPECT_EQ(web.bauteilTyp, -1);
    EXPECT_EQ(web.mass[0], 2000.0);
    EXPECT_EQ(web.mass[1], 50.0);
    EXPECT_DOUBLE_EQ(web.flaeche, 0.1);
    EXPECT_DOUBLE_EQ(web.abrechnungsFlaeche, 1.0);
    EXPECT_EQ(web.kuerzel, L"TS");
    // The given length of 500 replaces the tray's 2000. This record keeps the height in mass[2]
    // and leaves mass[1] at 0, whereas the one above has it in mass[1].
    const elektroAufmassEntry plate = tray->getTrennblechMassen(false, 500.0);
    EXPECT_EQ(plate.mass[0], 500.0);
    EXPECT_EQ(plate.mass[1], 0.0);
    EXPECT_EQ(plate.mass[2], 50.0);
    EXPECT_EQ(plate.kuerzel, L"TR");

    qenDbCableTrayAnschluss* end = tray->getKanalAnschluss(0);
    // Without the cap flag the call still returns a record, but an empty one, so callers have to
    // look at the surface or the short code.
    const elektroAufmassEntry none = end->getDeckelMassen();
    EXPECT_EQ(none.flaeche, 0.0);
    EXPECT_EQ(none.kuerzel, L"");
    end->setHasDeckel(true);
    const elektroAufmassEntry cap = end->getDeckelMassen();
    // One face of the end's cross-section: 300 x 60 = 18,000 mm², or 0.018 m².
    EXPECT_DOUBLE_EQ(cap.flaeche, 0.018);
    EXPECT_EQ(cap.kuerzel, L"BO");
    EXPECT_EQ(cap.mass[1], 60.0);
    EXPECT_EQ(cap.mass[2], 300.0);
}

TEST_F(CableTrayTakeOff, BillingGroupsEqualityAndAssignment)
{
    // The limit belongs to the lower group: a straight part of exactly 500 is in group 1, one of
    // 500.5 in group 2. Fittings have their own range of groups, and here the number in their text
    // is the group less 6: 8 gives F2, 11 gives F5.
    for (auto [formteil, size, group, text] :
         {std::tuple{false, 500.0, 1, L"L1"}, std::tuple{false, 500.5, 2, L"L2"}, std::tuple{true, 2100.0, 11, L"F5"},
          std::tuple{true, 1000.0, 8, L"F2"}}) {
        elektroAufmassEntry e;
        e.istFormteil = formteil;
        e.mass[8] = size;
        e.mass[7] = 99999.0;  // not looked at
        e.setAbrechnungsGruppe();
        EXPECT_EQ(e.abrechnungsGruppe, group) << size;
        EXPECT_EQ(e.eintrag.abrechnungsText, text) << size;
    }

    auto tray = straightTray(2000.0, 300.0, 60.0);
    elektroAufmassEntry a = tray->getAufmassDaten(false, 0.0, CString());
    elektroAufmassEntry b = a;
    b.eintrag.menge = 3.0;
    b.eintrag.positionsNummer = L"7";
    b.gewicht = 12.0;
    EXPECT_TRUE(a.isEqual(b, true, true)) << "quantity, position number and weight are not compared";
    b.material = L"other";
    // The first flag decides whether the material counts, so the same pair is equal without it and
    // different with it.
    EXPECT_TRUE(a.isEqual(b, false, true));
    EXPECT_FALSE(a.isEqual(b, true, true));
    // The material still differs, so the flag stays false and NaN alone has to make the records
    // unequal. Both sides get it because NaN does not even equal itself.
    b.eintrag.masse[0] = std::nan("");
    a.eintrag.masse[0] = std::nan("");
    EXPECT_FALSE(a.isEqual(b, false, false)) << "NaN is never equal";

    // Unlike the copy construction of b above, assigning to an existing record keeps the target's
    // mass[7], quantity and unit. Both sides start with different values so that a field wrongly
    // copied would show.
    elektroAufmassEntry target;
    target.mass[7] = 5.0;
    target.eintrag.menge = 4.0;
    target.eintrag.einheit = L"m";
    elektroAufmassEntry source = tray->getAufmassDaten(false, 0.0, CString());
    source.mass[7] = 6.0;
    source.eintrag.einheit = L"St.";
    source.eintrag.positionsNummer = L"P1";
    target = source;
    EXPECT_EQ(target.mass[7], 5.0);
    EXPECT_EQ(target.eintrag.menge, 4.0);
    EXPECT_EQ(target.eintrag.einheit, L"m");
    EXPECT_EQ(target.eintrag.positionsNummer, L"P1");
    EXPECT_EQ(target.mass[0], 2000.0);

    // The parts list row does the reverse: it keeps its own position number and takes over the
    // quantity.
    stuecklisteEntry row;
    row.positionsNummer = L"keep";
    stuecklisteEntry other;
    other.positionsNummer = L"new";
    other.menge = 2.0;
    row = other;
    EXPECT_EQ(row.positionsNummer, L"keep");
    EXPECT_EQ(row.menge, 2.0);
}

TEST_F(CableTrayTakeOff, ComponentDataAndPositionNumbers)
{
    const AcDbObjectId record = catalogRecord();
    auto made = straightTray(2000.0, 300.0, 60.0);
    PartAccess::setRecord(*made, record);
    // The drawing owns the tray from here on, so the test reaches it only through its id.
    const AcDbObjectId id = addToModelSpace(made.release());
    AcDbObjectPointer<qenDbCableTray> tray(id, AcDb::kForRead);
    ASSERT_EQ(tray.openStatus(), Acad::eOk);

    std::unique_ptr<qenBauteildaten> headOnly(tray->getBauteilDaten(eBtDataHead));
    ASSERT_TRUE(headOnly);
    const qenBauteildaten empty;
    EXPECT_EQ(headOnly->getBgt(), empty.getBgt()) << "head data alone gives an empty record";
    EXPECT_EQ(headOnly->getHersteller(), L"");
    std::unique_ptr<qenBauteildaten> all(tray->getBauteilDaten(static_cast<enBtDataGetBits>(7)));
    EXPECT_EQ(all->getBgt(), 7);
    EXPECT_EQ(all->getBt(), eArtKanal);
    EXPECT_EQ(all->getBst(), eKabelKanal);
    EXPECT_EQ(all->getArtikelnummer(), L"A1");
    EXPECT_EQ(all->getMMDKzl(), L"MK");
    EXPECT_EQ(all->getDimText(), L"K_300x60");
    EXPECT_DOUBLE_EQ(all->getGewicht(), 0.025 * 144.0 * 7.85) << "the weight place holds the weight";
    EXPECT_EQ(all->getStlMenge(), 1.0);

    EXPECT_EQ(tray->getPositionsNummerFor(CString()), L"");
    // The same tray gets 3 in the duct scope and 12 in the cable-tray scope, so each result below
    // shows which manager was asked. The number is padded to three digits: 3 becomes Pos.003.
    for (auto [scope, number] : {std::pair{L"qenDbDuctPosNr1", 3}, std::pair{L"qenDbCableTrayPosNr1", 12}}) {
        qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(scope), AcDb::kForWrite);
        ASSERT_NE(manager, nullptr);
        manager->numberThisEnt(id, number, 0);
        // The manager was opened for write and is closed before the lookups below have to read it.
        manager->close();
    }
    EXPECT_EQ(tray->getPositionsNummerFor(CString()), L"Pos.012") << "only the cable-tray managers";
    EXPECT_EQ(tray->getPositionsNummerFor(L"qenDbDuctPosNr*"), L"Pos.003");
    // The scope of the last take-off numbers the divider take-offs too.
    tray->getAufmassDaten(false, 0.0, L"qenDbDuctPosNr*");
    EXPECT_EQ(tray->getLeitblechMassen().eintrag.positionsNummer, L"Pos.003");
    // The remark puts "zu Pos. " before the complete number text, which already starts with
    // "Pos.", hence the doubled word.
    EXPECT_EQ(tray->getLeitblechMassen().eintrag.bemerkung, L"zu Pos. Pos.003");
    // The scope outlasts the call that set it, so a final take-off with an empty scope replaces
    // the duct scope.
    tray->getAufmassDaten(false, 0.0, CString());
}
