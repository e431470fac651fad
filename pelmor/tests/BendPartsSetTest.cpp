// The bend and the catalogue: weight by angle, flexible-pipe bends in metres, article sets, the
// attribute list, the selectable values and the parts-set switch.
#include "PelmorTestFixture.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBauteildaten.h"

#include <qentest/TestEnv.h>
#include <vorimo/CMatManager.h>

#include <memory>

namespace {

// A variable bend of the DN: weight 2 kg (for 90 degrees), angles 0 to 180, the bend radius.
std::wstring bend(const wchar_t* name, double dn, double radius = 150.0)
{
    // The cast to int keeps the article number at B100, where to_wstring of a double would write
    // B100.000000. Outer diameter 114.3 and wall 3.6 stay the same for every DN, so leaves made
    // here differ only in name, article, DN and radius.
    return std::wstring(L"  ") + name + L"=B" + std::to_wstring(static_cast<int>(dn)) + L"::" + std::to_wstring(dn) +
           L":114.3:3.6:2:0:0:180:" + std::to_wstring(radius) + L":0:0:0:0:0:0:0:0:0:0:0:A:E\n";
}

// The texts in angle brackets are placeholders filled in per part, and the bars in LtextFormat let
// a test check each field by its place. DimtextFormat holds plain text, which comes back
// unchanged.
const wchar_t* const kFormats = L" HstName=Hersteller\n HstKzl=HK\n KtextFormat=<ARTICLE>\n"
                                L" LtextFormat=<ARTICLE>|<KG>|<ANG>|<DN>|<D>|<T>|<ARTNR>|<1-DESC><2-DESC>\n"
                                L" PlFormat=<KG>\n DimtextFormat=ohne\n";

}  // namespace

// Follows a bend from catalogue text to parts list: enterBends() stores the set and returns its
// first record, place() puts a bend of that record into the drawing, and listOf() reads the list
// data back. The helpers pass object ids and leave nothing open, so each step can open what it
// needs.
class BendPartsSetTest : public PelmorTest {
protected:
    void TearDown() override
    {
        // The article data is static and outlives a test. Left loaded, the HK articles would fill
        // <ARTICLE> in a test that expects it empty.
        CMatManager::UnloadAll();
        PelmorTest::TearDown();
    }

    // A set "BENDS" of one bend dictionary (header lines added); the first record.
    AcDbObjectId enterBends(const std::wstring& leaves, const std::wstring& header = L"")
    {
        std::vector<AcDbObjectId> dicts;
        const AcDbObjectId set =
            enterSet(db, L"BENDS", {{L"Boegen rawData", pelmortest::catalogue(kFormats + header, leaves)}}, &dicts);
        {
            // The inner block closes the set again before the dictionary's record is looked up.
            AcDbObjectPointer<qenPartsSet> open(set, AcDb::kForWrite);
            open->setComboSelText(L"A");
        }
        dictId = dicts[0];
        return recordAt(dictId, 0);
    }

    AcDbObjectId place(const AcDbObjectId& record, double angle)
    {
        auto* part = new qenDbBogen();
        EXPECT_EQ(part->setDataWithStartPoint(record, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                              AcGeVector3d::kYAxis, angle),
                  1);
        const AcDbObjectId id = append(part);
        part->close();
        return id;
    }

    static std::unique_ptr<qenBauteildaten> listOf(AcDbObjectId id)
    {
        AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForRead);
        // The part closes on return while the list lives on, owned by the caller.
        return std::unique_ptr<qenBauteildaten>(part->getBauteilDaten(eBtDataAll));
    }

    AcDbObjectId dictId;
};

TEST_F(BendPartsSetTest, AVariableBendWeighsByItsAngle)
{
    // The record's 2 kg stand for 90 degrees, so 45 degrees weigh 2 x 45 / 90 = 1 kg.
    const AcDbObjectId id = place(enterBends(bend(L"R1", 100)), pelmortest::kPi / 4.0);
    const auto data = listOf(id);
    EXPECT_EQ(data->getPosText(), L"1.000") << "45 degrees of a 2 kg record";
    EXPECT_EQ(data->getLangText(), L"|1.000|45|100|114.3|3.60|B100|AE") << "no article known: <ARTICLE> empty";
    EXPECT_EQ(data->getDimText(), L"ohne");
    EXPECT_DOUBLE_EQ(data->getGewicht(), 1.0);
    EXPECT_DOUBLE_EQ(data->getStlMenge(), 1.0);
    EXPECT_EQ(data->getStlEinheit(), L"St.");
    EXPECT_EQ(data->getBt(), 1020);
    EXPECT_EQ(data->getBtSort(), 45 + 1000 + 100 * 65);

    std::vector<qenCadAttDef> list;
    AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForRead);
    EXPECT_EQ(part->getCadAttDefs(list), 1);
    // Guards the index size() - 4 below.
    ASSERT_GE(list.size(), 4u);
    const qenCadAttDef& angle = list.back();
    EXPECT_EQ(angle.m_key, L"QEN_3D_ANGLE:DEG");
    EXPECT_EQ(angle.m_unit, 23001);
    EXPECT_NEAR(std::wcstod(angle.m_value.GetString(), nullptr), 45.0, 1e-9);
    EXPECT_EQ(list[list.size() - 2].m_key, L"QEN_3D_NOMINAL_DIAMETER:DN");
    // The material entry may be absent. TYP is then third from the end instead of fourth, so its
    // place is worked out from what is found.
    const bool material = list[list.size() - 3].m_key == L"QEN_3D_MATERIAL:MATERIAL";
    EXPECT_EQ(list[list.size() - (material ? 4 : 3)].m_key, L"TYP");
}

TEST_F(BendPartsSetTest, AFlexiblePipeBendListsItsArcInMetres)
{
    // ISFLEX switches the quantity from pieces to arc length: 500 x pi / 2 = 785.398 mm, listed as
    // 0.785398 m.
    const AcDbObjectId id = place(enterBends(bend(L"R1", 100, 500.0), L" ISFLEX=1\n"), pelmortest::kPi / 2.0);
    const auto data = listOf(id);
    EXPECT_NEAR(data->getStlMenge(), 0.785398, 1e-6);
    EXPECT_EQ(data->getStlEinheit(), L"m");
    EXPECT_EQ(data->getBt(), 1010);
}

TEST_F(BendPartsSetTest, AnArticleSetGivesTheRootAndAChildPerFurtherMember)
{
    // The ROW line replaces article B100 by two M1 and one M2. CODE HK matches HstKzl in the
    // header, and the file has to be loaded before the list is built.
    qentest::writeFile("drive/Mmd/hk.mmd", "QENMMD\t1\nCODE\tHK\n"
                                           "ART\tB100\tBogen\n"
                                           "ART\tM1\tKurz M1\tLang M1\n"
                                           "ART\tM2\tKurz M2\tLang M2\n"
                                           "SETS\tArtikelSetGruppen\n"
                                           "ROW\tB100;M1*2;M2\n");
    ASSERT_EQ(CMatManager::loadMMDFileAndGetKuerzel(L"C:\\MMD\\hk.mmd", false), L"HK");
    const AcDbObjectId id = place(enterBends(bend(L"R1", 100, 500.0), L" ISFLEX=1\n"), pelmortest::kPi / 2.0);
    auto data = listOf(id);
    std::vector<qenBauteildaten*> all;
    data->getBauteilDatenWithChilds(all);
    // The root already belongs to data, so only the further member needs an owner. It is taken
    // before the ASSERT, which would otherwise leave the test without freeing it.
    std::unique_ptr<qenBauteildaten> child(all.size() > 1 ? all[1] : nullptr);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->getArtikelnummer(), L"M1");
    EXPECT_NEAR(all[0]->getStlMenge(), 2.0 * 0.785398, 1e-6) << "member quantity x arc length";
    EXPECT_EQ(all[0]->getKurzText(), L"Kurz M1");
    // Eight characters cover "Lang M1" and the bar, so the article's long text has filled
    // <ARTICLE>.
    EXPECT_EQ(all[0]->getLangText().Left(8), L"Lang M1|");
    EXPECT_EQ(child->getArtikelnummer(), L"M2");
    EXPECT_EQ(child->getKurzText(), L"Kurz M2");
    EXPECT_EQ(child->getBt(), 1010);
    EXPECT_NEAR(child->getStlMenge(), 0.785398, 1e-6);
}

TEST_F(BendPartsSetTest, TheDictionaryOffersItsWidthsAndAMissingOneIsNamed)
{
    const AcDbObjectId record = enterBends(bend(L"R1", 100) + bend(L"R2", 125));
    const AcDbObjectId id = place(record, pelmortest::kPi / 4.0);
    {
        AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForRead);
        const CString widths = part->getPossibleAttributeValues(L"QEN_3D_NOMINAL_DIAMETER", id);
        EXPECT_GE(widths.Find(L"100||"), 0);
        // This also proves that 125 is listed: a missing text gives -1, which is below the
        // position of 100.
        EXPECT_GT(widths.Find(L"125||"), widths.Find(L"100||"));
    }

    AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForWrite);
    // A loose connection that carries only a DN is enough, since matchDimensions takes the size
    // from it.
    QenAnschluss theirs;
    theirs.setDn(80.0);
    qenPartsSetChangeOptions options;
    options.matchDimensions = 1;
    CString message;
    // The set has 100 and 125 but no 80. The call returns 0, names the wanted DN and angle, and
    // leaves the record as it was.
    EXPECT_EQ(part->changePartsSetFrom(options, part.object(), &theirs, message), 0);
    EXPECT_EQ(message, L"Kein Bogen mit passender Dimension (DN 80/45.0°) vorhanden.");
    EXPECT_EQ(part->getPartRecId(), record);
    EXPECT_EQ(part->changePartsSetFrom(options, part.object(), nullptr, message), 0) << "take DN needs the connection";

    // DN 125 exists: the bend takes its record and keeps its reference point.
    const AcGePoint3d before = part->getBezugPoint();
    theirs.setDn(125.0);
    EXPECT_EQ(part->changePartsSetFrom(options, part.object(), &theirs, message), 1);
    EXPECT_DOUBLE_EQ(part->dn(), 125.0);
    EXPECT_TRUE(part->getBezugPoint().isEqualTo(before));
}
