// Take-off, parts list, data row, attributes, summary and keyed values of inline equipment.
#include "DuctTakeOffTestSupport.h"
#include "EquipmentTestSupport.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenIsoDictRec.h"

#include <acad/acutPrint.h>

#include <memory>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

using namespace equipmenttest;

namespace {

// Connection lines of n ends of height × width (rectangular), end i at x = 500·i.
std::vector<CString> rectFrameEnds(int n, double height, const std::vector<double>& widths)
{
    std::vector<CString> lines;
    // widths is read without a bounds check, so it needs at least n entries. The ends share height
    // and rotation and differ in x and width alone; end 2 sits at x = 1000.
    for (int i = 0; i < n; ++i)
        lines.emplace_back(qenmfc::format(L"2;;%g;0;0;0;0;0;1;;;;;;EXT;1;;%g;%g", 500.0 * i, height,
                                          widths[static_cast<std::size_t>(i)]));
    return lines;
}

}  // namespace

// equipment() builds a part that belongs to no database and is owned by the returned pointer,
// which is enough for the reporting getters. A test that needs a resident part adds it to model
// space itself, and anyObject() supplies a real id where some object has to be referenced.
class EquipmentReportingTest : public DuctTakeOffTest {
protected:
    // The end lines go in first, then the type, and recalcGeometry() comes last so that it works
    // on both. Texts, insulation and connectors are set by the tests afterwards.
    std::unique_ptr<qenDbVariant> equipment(int typ, const std::vector<CString>& ends)
    {
        auto v = std::make_unique<qenDbVariant>();
        v->inputGraphics(ends, eDispRepNone);
        v->setBauteilTyp(typ);
        v->recalcGeometry();
        return v;
    }

    AcDbObjectId anyObject()
    {
        auto* iso = new qenIsoDictRec();
        AcDbObjectId id;
        EXPECT_EQ(db->addAcDbObject(id, iso), Acad::eOk);
        // Once added, the record belongs to the database but is still open, so it is closed here
        // and not deleted.
        iso->close();
        return id;
    }
};

TEST_F(EquipmentReportingTest, AGrilleHasNoLengthNorInsulationButItsArticleAndConnectors)
{
    auto grille = equipment(1000, rectEnds(300.0, 400.0, 200.0));
    ASSERT_EQ(grille->getBauteilGroup(), 100);
    // A thickness is set on purpose: the isoDicke of 0 expected below then comes from the take-off
    // of this type and not from an unset value.
    grille->setIsoDicke(50.0);
    grille->setMMDKuerzel(L"MMD");
    grille->setHerstellerName(L"USER");
    grille->setArtikelNummer(L"G-1");
    grille->setKurztext(L"Gitter 400x200");
    const AcDbObjectId connector = anyObject();
    // End 1 gets a connector and end 0 none, so the two verbinderId checks also prove that the
    // entry keeps the order of the ends.
    grille->getKanalAnschluss(1)->setRecIdVerbinder(connector);

    const kanalAufmassEntry e = grille->getAufmassDaten(L"SCOPE");
    EXPECT_EQ(qenDbDuct::s_numberingScope, L"SCOPE") << "the scope is stored";
    EXPECT_FALSE(e.ohneFlaeche);
    EXPECT_TRUE(e.formstueck);
    // The part is 300 long and 200 high, yet its take-off reports 0 for both sizes. The parts list
    // further down does give dimA = 200 for the same part.
    EXPECT_EQ(e.stueckliste.dimL, 0.0);
    EXPECT_EQ(e.stueckliste.dimA, 0.0);
    EXPECT_EQ(e.isoDicke, 0.0);
    EXPECT_EQ(e.isoFlaeche, 0.0);
    EXPECT_EQ(e.stueckliste.herstellerKuerzel, L"MMD");
    EXPECT_EQ(e.stueckliste.herstellerName, L"USER") << "the take-off keeps USER";
    EXPECT_EQ(e.stueckliste.artikel, L"G-1");
    EXPECT_EQ(e.stueckliste.stlText, L"Gitter 400x200");
    EXPECT_EQ(e.stueckliste.bauteilTyp, 1000);
    EXPECT_EQ(e.stueckliste.dimText, L"K_400x200");
    EXPECT_TRUE(e.verbinderId[0].isNull());
    EXPECT_EQ(e.verbinderId[1], connector);
    // The scope is static and outlives the test, so it is emptied here; otherwise later tests
    // would start with "SCOPE" still set.
    qenDbDuct::s_numberingScope.Empty();

    const stuecklisteEntry s = grille->getStuecklisteDaten(CString());
    EXPECT_EQ(s.herstellerName, L"") << "the parts list drops USER";
    EXPECT_EQ(s.bauteilTyp, 100) << "the group";
    EXPECT_EQ(s.dimA, 200.0);
    EXPECT_EQ(s.dimB, 400.0);
    EXPECT_EQ(s.dimL, 0.0);
}

TEST_F(EquipmentReportingTest, ASilencerCarriesLengthSizesAndInsulationSurface)
{
    auto silencer = equipment(1101, rectEnds(1000.0, 600.0, 400.0));
    const AcDbObjectId iso = isoRecord(L"Mineralwolle 50", L"MW", 20.0);
    silencer->setIsoRecordId(iso);
    silencer->setIsoDicke(50.0);
    const kanalAufmassEntry e = silencer->getAufmassDaten(CString());
    EXPECT_TRUE(e.ohneFlaeche);
    EXPECT_EQ(e.stueckliste.dimL, 1000.0);
    EXPECT_EQ(e.stueckliste.dimA, 400.0);
    EXPECT_EQ(e.stueckliste.dimB, 600.0);
    // Square metres of the insulation's outer side: 50 on either side turn 600 × 400 into 700 ×
    // 500, the perimeter is 2 · (0.7 + 0.5) = 2.4 m, and the length is 1 m. The bare casing would
    // give 2.0.
    EXPECT_NEAR(e.isoFlaeche, 2.4, 1e-9);
    EXPECT_NEAR(e.isoAbrechnungsFlaeche, 2.4, 1e-9);
    EXPECT_EQ(e.isoName, L"Mineralwolle 50");
    EXPECT_EQ(e.isoKurzName, L"MW");
    // Thickness in metres times the 20 of the insulation record times the surface, which makes
    // 2.4.
    EXPECT_NEAR(e.isoGewicht, 0.05 * 20.0 * 2.4, 1e-9);

    // Thickness 0 with a record: no surface, the names still set.
    silencer->setIsoDicke(0.0);
    // The entry is held by value, so e keeps its old figures and a second call is needed to see
    // the new thickness.
    const kanalAufmassEntry bare = silencer->getAufmassDaten(CString());
    EXPECT_EQ(bare.isoFlaeche, 0.0);
    EXPECT_EQ(bare.isoAbrechnungsFlaeche, 0.0);
    EXPECT_EQ(bare.isoName, L"Mineralwolle 50");
    EXPECT_EQ(bare.isoKurzName, L"MW");
}

TEST_F(EquipmentReportingTest, ACombinationFrameListsEnd0HeightAndTheOtherWidths)
{
    // The ends share height 300, which becomes dimA. The widths of ends 1 to 3 fill dimB to dimD,
    // and the 400 of end 0 appears in none of them.
    auto frame = equipment(1704, rectFrameEnds(4, 300.0, {400.0, 500.0, 600.0, 700.0}));
    ASSERT_EQ(frame->getBauteilGroup(), 113);
    const stuecklisteEntry s = frame->getStuecklisteDaten(CString());
    EXPECT_EQ(s.dimA, 300.0);
    EXPECT_EQ(s.dimB, 500.0);
    EXPECT_EQ(s.dimC, 600.0);
    EXPECT_EQ(s.dimD, 700.0);
    EXPECT_EQ(s.dimL, 0.0);
}

TEST_F(EquipmentReportingTest, APartsListLengthIsMillimetresInAMetreDrawing)
{
    // A fan 1000 mm long drawn in metres: 1 drawing unit.
    auto fan = equipment(1050, roundEnds(1.0, 0.25));
    // The factor counts drawing units per millimetre, so a length is divided by it: 1.0 / 0.001 =
    // 1000. That division may round, hence the tolerance in the two checks below.
    fan->setObjZeinh(0.001);
    EXPECT_NEAR(fan->getStuecklisteDaten(CString()).dimL, 1000.0, 1e-9);
    EXPECT_NEAR(fan->getAufmassDaten(CString()).stueckliste.dimL, 1000.0, 1e-9);
    auto mm = equipment(1050, roundEnds(1000.0, 250.0));
    EXPECT_EQ(mm->getStuecklisteDaten(CString()).dimL, 1000.0) << "a millimetre drawing is unchanged";
    EXPECT_EQ(mm->getStuecklisteDaten(CString()).dimD, 250.0);
}

TEST_F(EquipmentReportingTest, TheDataRowHas23FieldsAndTheComponentDataOnlyTheHead)
{
    auto silencer = equipment(1101, rectEnds(1000.0, 600.0, 400.0));
    silencer->setKurztext(L"Kulisse\n1000");
    EXPECT_EQ(silencer->getDatenformatZeile(2, 1, CString()), L"") << "only format 1";
    const CString row = silencer->getDatenformatZeile(1, 3, CString());
    // Eight leading fields, ten empty ones, four empty quoted ones and the text make 23. The third
    // field is the 3 passed in the call, height 400 stands before width 600, and the line break in
    // the text has become a blank so that the row stays on one line.
    EXPECT_EQ(row, CString(L"\"\";\"KSD\";3;1000;400;600;0;0;;;;;;;;;;;\"\";\"\";\"\";\"\";\"Kulisse 1000\""));

    // The caller owns the returned object, so it goes straight into a unique_ptr.
    std::unique_ptr<qenBauteildaten> data(silencer->getBauteilDaten(eBtDataAll));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getBgt(), 2);
    EXPECT_EQ(data->getBt(), 103);
    EXPECT_EQ(data->getBst(), 1101);
    EXPECT_EQ(data->getArtikelnummer(), L"") << "only the head data";
}

TEST_F(EquipmentReportingTest, SizesFromTwelveVariantPartsAndTheTypeLast)
{
    auto fan = equipment(1050, roundEnds(1000.0, 250.0));
    // Keys and definitions are returned in the same order, so an index counted from the back means
    // the same attribute in both.
    auto keysOf = [&]() {
        std::vector<qenCadAttDef> defs;
        EXPECT_EQ(fan->getCadAttDefs(defs), 1);
        std::vector<std::wstring> keys;
        for (const qenCadAttDef& d : defs)
            keys.emplace_back(d.m_key.GetString());
        return std::pair{keys, defs};
    };
    // Twelve parts separated by colons. The first, second and twelfth give L, A and W; the zeros
    // and the non-numeric x give no attribute.
    fan->setVariantMasse(L"1000:250:0:x:0:0:0:0:0:0:0:90");
    auto [keys, defs] = keysOf();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), L"TYP");
    EXPECT_EQ(defs.back().m_value, qenDbVariant::bauteilTypString(1050));
    // The three keys just before TYP. Keys further forward are left unchecked, and the range needs
    // at least four keys.
    const std::vector<std::wstring> dims(keys.end() - 4, keys.end() - 1);
    EXPECT_EQ(dims, (std::vector<std::wstring>{L"QEN_3D_DIM_L", L"QEN_3D_DIM_A", L"QEN_3D_DIM_W"}));
    EXPECT_EQ(defs[defs.size() - 2].m_unit, 23001);
    EXPECT_EQ(defs[defs.size() - 4].m_value, L"1000.0000000000");

    fan->setVariantMasse(L"1000:250:0:0:0:0:0:0:0:0:90");
    auto [fewer, unused] = keysOf();
    // rfind with start position 0 can match only at the beginning, so this tests for the prefix.
    for (const std::wstring& key : fewer)
        EXPECT_EQ(key.rfind(L"QEN_3D_DIM_", 0), std::wstring::npos) << "eleven parts give no sizes: " << key;
}

TEST_F(EquipmentReportingTest, KeyedValuesOfEquipment)
{
    auto made = equipment(1101, rectEnds(1000.0, 600.0, 400.0));
    // release() gives up the pointer because the drawing owns the part from here on; made is empty
    // afterwards.
    const AcDbObjectId id = addToModelSpace(made.release());
    AcDbObjectPointer<qenDbVariant> v(id, AcDb::kForWrite);
    ASSERT_EQ(v.openStatus(), Acad::eOk);
    CString name = L"KSD-1";
    // Values travel by address, and the variable's type has to suit the key: CString for 2, double
    // for 100, 300 and 314, int for 15. The result is 1 when the key was served and 0 when not.
    EXPECT_EQ(v->setArbitraryData(static_cast<qenArbData::enWhat>(2), &name), 1);
    CString text;
    EXPECT_EQ(v->getArbitraryData(static_cast<qenArbData::enWhat>(2), &text), 1);
    EXPECT_EQ(text, L"KSD-1");
    double a = 0.0;
    EXPECT_EQ(v->getArbitraryData(static_cast<qenArbData::enWhat>(300), &a), 1);
    EXPECT_EQ(a, 400.0);
    double l = 0.0;
    EXPECT_EQ(v->getArbitraryData(static_cast<qenArbData::enWhat>(314), &l), 1);
    EXPECT_EQ(l, 1000.0);
    double written = 3.0;
    EXPECT_EQ(v->setArbitraryData(static_cast<qenArbData::enWhat>(300), &written), 0) << "sizes are not written";
    double x = 7.0;
    // Key 100 is known but has no value yet: the call returns 0 and still overwrites x, from 7 to
    // 0. The unknown key 999 below also returns 0 but leaves its variable alone.
    EXPECT_EQ(v->getArbitraryData(static_cast<qenArbData::enWhat>(100), &x), 0);
    EXPECT_EQ(x, 0.0);
    x = 1.5;
    EXPECT_EQ(v->setArbitraryData(static_cast<qenArbData::enWhat>(100), &x), 1);
    double back = 0.0;
    EXPECT_EQ(v->getArbitraryData(static_cast<qenArbData::enWhat>(100), &back), 1);
    EXPECT_EQ(back, 1.5);
    int flag = 1;
    EXPECT_EQ(v->setArbitraryData(static_cast<qenArbData::enWhat>(15), &flag), 1);
    // Reset before reading, so that the 1 checked below must come from the part.
    flag = 0;
    EXPECT_EQ(v->getArbitraryData(static_cast<qenArbData::enWhat>(15), &flag), 1);
    EXPECT_EQ(flag, 1);
    double untouched = 9.0;
    EXPECT_EQ(v->getArbitraryData(static_cast<qenArbData::enWhat>(999), &untouched), 0);
    EXPECT_EQ(untouched, 9.0);
}

TEST_F(EquipmentReportingTest, TheSummaryListsWeightsAndTheTotal)
{
    const HMODULE ui = LoadLibraryA(QEN_FAKE_CORVEXUI_MODULE);
    ASSERT_NE(ui, nullptr);
    CorvexUiWrapper::unregister();
    auto silencer = equipment(1101, rectEnds(1000.0, 600.0, 400.0));
    silencer->setIsoRecordId(isoRecord(L"Mineralwolle 50", L"MW", 20.0));
    // No other weight is set here, so the total printed below equals this value, shown with two
    // decimals as 2.50.
    silencer->setIsoGewicht(2.5);
    QenDesc desc;
    // The recorded command line is shared, so earlier output is dropped before the summary writes
    // to it.
    qenacad::commandLine().clear();
    silencer->summaryInfo(&desc);
    const std::wstring text = qenacad::commandLine().text();
    EXPECT_NE(text.find(L"Mineralwolle 50"), std::wstring::npos);
    EXPECT_NE(text.find(L"Verbinder Eingang"), std::wstring::npos);
    EXPECT_NE(text.find(L"Gesamtgewicht kg"), std::wstring::npos);
    EXPECT_NE(text.find(L"Gesamtgewicht kg    : real2:2.50"), std::wstring::npos) << text;
    // The wrapper lets go before the module is unloaded, so that it is not left bound to code that
    // is gone.
    CorvexUiWrapper::unregister();
    FreeLibrary(ui);
}
