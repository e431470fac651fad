// What the import writes about its elements: entity and GlobalId attributes, layer-set usages
// and material lists in drawing variables, missing materials, shared material keys, spaces in
// zones, doors' directions and the component layer.
#include "IfcImportFixture.h"

#include "corvex/ifcimport/IfcMaterialHandlers.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenLayerPartSeeding.h"

#include <halcore/CHashing.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <cstdlib>

namespace {

// Builds the text under which the import files a material or layer: the hash of its name in
// decimal. It is formatted as a signed number, so a key may begin with a minus.
CString hashText(const wchar_t* text)
{
    CString s;
    s.Format(L"%d", CHashing::MurmurHash(text));
    return s;
}

// The tests add statements to the model text, run the import and then read the drawing. Object
// lookups such as objectOf work only after run(), because the import fills the map behind them.
class IfcImportElementDataTest : public IfcImportTest {
protected:
    // The environment belongs to the whole process. Without the reset, a test that runs later
    // would still see the install folder of the last test here.
    void TearDown() override
    {
        ::unsetenv("QEN_INSTALL_FOLDER");
        IfcImportTest::TearDown();
    }
    // Needs skeleton() first, because the storey is hung under the building whose id that call
    // sets, and the products must already have their numbers.
    int inStorey(const std::vector<int>& products)
    {
        const int eg = m.storey(L"EG", 0.0);
        m.aggregate(m.buildingId, {eg});
        m.contain(eg, products);
        return eg;
    }
    // Two layers of "Ziegel" (115 and 175) in a set "Aussenwand" used along AXIS2, positive.
    int ziegelUsage()
    {
        // Both layers name the same material instance, so the tests can tell what is keyed by
        // layer from what is keyed by material. The thicknesses add up to 290, the thickness of
        // the walls that use it.
        const int ziegel = m.add(L"IFCMATERIAL('Ziegel')");
        const int l1 = m.add(L"IFCMATERIALLAYER(" + IfcModelText::ref(ziegel) + L",115.,.F.)");
        const int l2 = m.add(L"IFCMATERIALLAYER(" + IfcModelText::ref(ziegel) + L",175.,.F.)");
        const int set = m.add(L"IFCMATERIALLAYERSET((" + IfcModelText::ref(l1) + L"," + IfcModelText::ref(l2) + L"),'Aussenwand')");
        return m.add(L"IFCMATERIALLAYERSETUSAGE(" + IfcModelText::ref(set) + L",.AXIS2.,.POSITIVE.,0.)");
    }
    void associate(const std::vector<int>& products, int material)
    {
        // The running statement number goes into the GlobalId's name, so that several associations
        // in one model do not use the same name.
        m.add(L"IFCRELASSOCIATESMATERIAL(" + IfcModelText::guid(L"mat" + std::to_wstring(m.next)) + L",$,$,$," +
              IfcModelText::refs(products) + L"," + IfcModelText::ref(material) + L")");
    }
    // The argument is the name of a drawing variable, whose value is the tree written as text. The
    // caller owns the tree and has to check it for null before use.
    std::unique_ptr<CNode> treeOf(const CString& variable) const
    {
        return std::unique_ptr<CNode>(TreeItems::ReadFromString(drawingVar(variable)));
    }
};

TEST_F(IfcImportElementDataTest, AWallCarriesItsEntityAndGlobalId)
{
    skeleton();
    const int w = m.wall(L"wall", 4000, 300, 3000, m.buildingPlacement);
    inStorey({w});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(attribute(objectOf(w), L"IFC_ENTITY"), CString(L"IFCWALL()"));
    EXPECT_EQ(attribute(objectOf(w), L"IFC_GUID"), guidText(L"wall"));
}

TEST_F(IfcImportElementDataTest, ALayerSetUsageOfTwoZiegelLayers)
{
    skeleton();
    const int w = m.wall(L"wall", 4000, 290, 3000, m.buildingPlacement);
    associate({w}, ziegelUsage());
    inStorey({w});
    EXPECT_EQ(run(), 1);
    // The wall itself stores just a key. The key names a drawing variable that holds the layer
    // tree, so the data is reached in two steps.
    const CString key = objectVar(objectOf(w), L"RELATED_MATERIAL");
    ASSERT_NE(key, CString(L"<missing>"));
    const auto tree = treeOf(key);
    ASSERT_NE(tree, nullptr) << drawingVar(key).GetString();
    EXPECT_EQ(tree->GetName(), CString(L"componentType"));
    // The direction is the number of the axis, 2 for AXIS2, and the sense is 0 for POSITIVE.
    EXPECT_EQ(tree->GetStrValue(L"LAYER_SET_DIRECTION"), CString(L"2"));
    EXPECT_EQ(tree->GetStrValue(L"DIRECTION_SENSE"), CString(L"0"));
    EXPECT_EQ(tree->GetStrValue(L"type"), CString(L"35"));
    std::vector<CString> ids;
    POSITION pos = tree->GetFirstChildPos();
    while (pos != nullptr)
        ids.push_back(tree->GetNextChild(pos)->GetStrValue(L"Id"));
    ASSERT_EQ(ids.size(), 2u);
    // A layer's id is the hash of the material name with an underscore and its position counted
    // from 1. That keeps two layers of one material apart, while LAYERMATERIALIDS below repeats
    // the plain material hash for both.
    EXPECT_EQ(ids[0], hashText(L"Ziegel_1"));
    EXPECT_EQ(ids[1], hashText(L"Ziegel_2"));
    EXPECT_EQ(objectVar(objectOf(w), L"LAYERTHICKNESSES"), CString(L"115.000000;175.000000;"));
    EXPECT_EQ(objectVar(objectOf(w), L"LAYERMATERIALIDS"), hashText(L"Ziegel") + L";" + hashText(L"Ziegel") + L";");
    EXPECT_EQ(objectVar(objectOf(w), L"normal"), CString(L"0.000000;1.000000;0.000000;"));
    EXPECT_TRUE(IfcMaterialHandlers::listContains(drawingVar(L"IFCMATERIALUSAGE_DEFINITIONS"), key));
    // Two layers use the material, but the drawing's list names it once.
    EXPECT_EQ(drawingVar(L"IFCMATERIALS"), hashText(L"Ziegel"));
}

TEST_F(IfcImportElementDataTest, ASlabOfBetonGetsAMaterialList)
{
    skeleton();
    const int slab = m.product(L"IFCSLAB", L"slab", m.placement(m.buildingPlacement, 0, 0, 0),
                               m.shape(L"SweptSolid", {m.box(5000, 5000, 200)}), L",.FLOOR.");
    // A bare IFCMATERIAL has no layers of its own. The import still stores a tree, named
    // "materiallist" with one child, whose id is the hash of the name and the position without an
    // underscore.
    associate({slab}, m.add(L"IFCMATERIAL('Beton')"));
    inStorey({slab});
    EXPECT_EQ(run(), 1);
    const auto tree = treeOf(objectVar(objectOf(slab), L"RELATED_MATERIAL"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetStrValue(L"name"), CString(L"materiallist"));
    ASSERT_EQ(tree->NrOfChildren(), 1);
    POSITION pos = tree->GetFirstChildPos();
    const CNode* layer = tree->GetNextChild(pos);
    EXPECT_EQ(layer->GetStrValue(L"Id"), hashText(L"Beton1"));
    EXPECT_EQ(layer->GetStrValue(L"materialId"), hashText(L"Beton"));
    EXPECT_EQ(drawingVar(L"IFCMATERIALS"), hashText(L"Beton"));
    // The material's own tree lies in a drawing variable named by its hash, the same text that
    // stands in IFCMATERIALS and in the layer's materialId.
    const auto material = treeOf(hashText(L"Beton"));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetName(), CString(L"material"));
    EXPECT_EQ(objectVar(objectOf(slab), L"LAYERTHICKNESSES"), CString(L"<missing>"))
        << "a slab's normal (Z) is not parallel to a list's (no) direction";
}

TEST_F(IfcImportElementDataTest, MissingMaterialIsAFindingForAWallNotForAColumn)
{
    skeleton();
    const int w = m.wall(L"wall", 4000, 300, 3000, m.buildingPlacement);
    const int c = m.product(L"IFCCOLUMN", L"column", m.placement(m.buildingPlacement, 0, 0, 0),
                            m.shape(L"SweptSolid", {m.box(300, 300, 3000)}));
    inStorey({w, c});
    EXPECT_EQ(run(), 1);
    // This has to stop the test on failure, because the lines below read the texts and the finding
    // stored under the same kind.
    ASSERT_TRUE(hasFinding(5));
    const CString detail = importer.report.detailTexts[5];
    EXPECT_GE(detail.Find(guidText(L"wall")), 0);
    EXPECT_EQ(detail.Find(guidText(L"column")), -1);
    EXPECT_EQ(importer.report.findings[5].type, 2);
}

TEST_F(IfcImportElementDataTest, TwoWallsOfOneUsageShareTheirKeyVariable)
{
    skeleton();
    const int a = m.wall(L"wallA", 4000, 290, 3000, m.buildingPlacement);
    const int b = m.wall(L"wallB", 4000, 290, 3000, m.buildingPlacement, 5000);
    associate({a, b}, ziegelUsage());
    inStorey({a, b});
    EXPECT_EQ(run(), 1);
    const CString key = objectVar(objectOf(a), L"RELATED_MATERIAL");
    EXPECT_EQ(objectVar(objectOf(b), L"RELATED_MATERIAL"), key);
    const CString list = drawingVar(L"IFCMATERIALUSAGE_DEFINITIONS");
    EXPECT_EQ(list.Find(key), list.ReverseFind(L':') < 0 ? 0 : list.Find(key)) << list.GetString();
    int count = 0;
    // Moves on by the key's length after each hit, so occurrences are counted without overlap; the
    // search ends when Find returns -1.
    for (int start = 0; (start = list.Find(key, start)) >= 0; start += key.GetLength())
        ++count;
    EXPECT_EQ(count, 1) << "the key is listed once: " << list.GetString();
}

TEST_F(IfcImportElementDataTest, AListAddsAWholeItemEvenWhenItIsPartOfAnother)
{
    QENTARVARS vars(db);
    // The digits 12 lie inside 4123, so a plain substring search would take the new item for one
    // already listed. Items have to be compared whole, between the colons.
    vars.make(L"IFCMATERIALS", CString(L"4123"), eVarSaveDwg);
    IfcMaterialHandlers::addToList(vars, L"IFCMATERIALS", L"12");
    IfcMaterialHandlers::addToList(vars, L"IFCMATERIALS", L"4123");
    IfcMaterialHandlers::addToList(vars, L"IFCMATERIALS", L"12");
    CString list;
    ASSERT_TRUE(vars.get(L"IFCMATERIALS", list, eVarSaveDwg));
    EXPECT_EQ(list, CString(L"4123:12"));
    // The first entry of a list that does not exist yet is stored without a separator, and a
    // negative key is kept with its sign.
    IfcMaterialHandlers::addToList(vars, L"IFCMATERIALUSAGE_DEFINITIONS", L"-7");
    ASSERT_TRUE(vars.get(L"IFCMATERIALUSAGE_DEFINITIONS", list, eVarSaveDwg));
    EXPECT_EQ(list, CString(L"-7"));
}

TEST_F(IfcImportElementDataTest, ASpaceInTwoZonesGetsFindingEightAndTheFirstZone)
{
    skeleton();
    const int eg = m.storey(L"EG", 0.0);
    m.aggregate(m.buildingId, {eg});
    // The space's Name '1.01' is expected back as the room number and its LongName as the room
    // name. run() narrows each character to one byte, so the ü reaches the file as the single byte
    // FC.
    const int space = m.add(L"IFCSPACE(" + IfcModelText::guid(L"room") + L",$,'1.01',$,$," +
                            IfcModelText::ref(m.placement(m.buildingPlacement, 0, 0, 0)) + L"," +
                            IfcModelText::ref(m.shape(L"SweptSolid", {m.box(4000, 3000, 2500)})) + L",'Küche',.ELEMENT.,.INTERNAL.,$)");
    m.aggregate(eg, {space});
    const int z1 = m.add(L"IFCZONE(" + IfcModelText::guid(L"zone1") + L",$,'Wohnung 1',$,$)");
    const int z2 = m.add(L"IFCZONE(" + IfcModelText::guid(L"zone2") + L",$,'Brandabschnitt',$,$)");
    for (const int z : {z1, z2})
        m.add(L"IFCRELASSIGNSTOGROUP(" + IfcModelText::guid(L"grp" + std::to_wstring(z)) + L",$,$,$,(" + IfcModelText::ref(space) +
              L"),$," + IfcModelText::ref(z) + L")");
    // Has to be set before run(), since the assignment of zones happens during the import.
    importer.importZones = 1;
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(hasFinding(8));
    EXPECT_GE(importer.report.detailTexts[8].Find(guidText(L"room")), 0);
    EXPECT_FALSE(hasFinding(9)) << "zones were found";
    const std::unique_ptr<CNode> properties(TreeItems::ReadFromString(objectVar(objectOf(space), L"IFCPROPERTIES")));
    ASSERT_NE(properties, nullptr);
    // Both zones claim the room, and the one that comes first in the file gives the building part
    // its name; the conflict is reported as finding 8.
    EXPECT_EQ(properties->GetStrValue(L"buildingPartName"), CString(L"Wohnung 1"));
    EXPECT_EQ(properties->GetStrValue(L"QEN_ROOM_NAME"), CString(L"Küche"));
    EXPECT_EQ(properties->GetStrValue(L"QEN_ROOM_NUMBER"), CString(L"1.01"));
    EXPECT_NEAR(_wtof(properties->GetStrValue(L"roomVolume")), 4000.0 * 3000 * 2500, 1.0);
    EXPECT_EQ(objectVar(objectOf(space), L"normal"), CString(L"<missing>")) << "no face direction for spaces";
}

TEST_F(IfcImportElementDataTest, ADoorGetsANormalButNoLayerData)
{
    skeleton();
    const int wall = m.wall(L"wall", 4000, 300, 3000, m.buildingPlacement);
    // The opening is 320 deep and starts 10 in front of the wall, so it passes through the 300
    // thick wall with 10 to spare on both sides.
    const int opening = m.product(L"IFCOPENINGELEMENT", L"opening", m.placement(m.buildingPlacement, 1000, -10, 0),
                                  m.shape(L"SweptSolid", {m.box(900, 320, 2100)}));
    const int door = m.product(L"IFCDOOR", L"door", m.placement(m.buildingPlacement, 1000, 0, 0),
                               m.shape(L"SweptSolid", {m.box(900, 50, 2100)}), L",2100.,900.");
    m.add(L"IFCRELVOIDSELEMENT('voidsxxxxxxxxxxxxxxxxx',$,$,$," + IfcModelText::ref(wall) + L"," + IfcModelText::ref(opening) + L")");
    m.add(L"IFCRELFILLSELEMENT('fillsxxxxxxxxxxxxxxxxx',$,$,$," + IfcModelText::ref(opening) + L"," + IfcModelText::ref(door) + L")");
    // The door shares the wall's layer set on purpose: even with a material assigned, it must not
    // receive layer thicknesses.
    associate({wall, door}, ziegelUsage());
    inStorey({wall, door});
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(hasFinding(3)) << "the door fills an opening";
    const AcDbObjectId id = objectOf(door);
    ASSERT_FALSE(id.isNull());
    EXPECT_NE(objectVar(id, L"normal"), CString(L"<missing>"));
    EXPECT_EQ(objectVar(id, L"LAYERTHICKNESSES"), CString(L"<missing>"));
    EXPECT_EQ(objectVar(id, L"CONTAINS_CURVED_GEOMETRY"), CString(L"<missing>"));
    // The wall relates its opening, the opening its door.
    EXPECT_EQ(objectVar(objectOf(wall), L"RELATED_OBJECT_HANDLES"), handleStringFromObjId(objectOf(opening), false) + L":");
    EXPECT_EQ(objectVar(objectOf(opening), L"RELATED_OBJECT_HANDLES"), handleStringFromObjId(id, false) + L":");
}

TEST_F(IfcImportElementDataTest, AWallLandsOnTheWallComponentOfItsStorey)
{
    // A template that holds the trade, the medium and the wall component.
    const std::filesystem::path install = folder / "install";
    std::filesystem::create_directories(install / "Data" / "Templates");
    {
        // The rows and the layer mask go into the test's own drawing, which is then saved as the
        // default template. The import finds it through the environment variable, so saving and
        // setting both have to come before run().
        auto* trades = qenGewerkeManager::instance();
        addRow(trades, L"A", L"AR");
        addRow(qenMedienManager::instance(), L"$OHNE$", L"");
        FrameworkHelpers::appendKomponente(L"Wände", L"WÄNDE", L"WAND", 7, AcDb::kLnWt050, db);
        setLayerMask(L"<<GG>>_<<KKKK>>");
        ASSERT_EQ(db->saveAs((install / "Data" / "Templates" / "Default.dwt").wstring().c_str()), Acad::eOk);
    }
    ::setenv("QEN_INSTALL_FOLDER", install.c_str(), 1);
    skeleton();
    const int w = m.wall(L"wall", 4000, 300, 3000, m.buildingPlacement);
    inStorey({w});
    EXPECT_EQ(run(), 1) << importer.resultText.GetString();
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, objectOf(w), AcDb::kForRead), Acad::eOk);
    const CString layer = entity->layer();
    entity->close();
    AcDbObjectId storey, plant, trade, planType, component, medium;
    // Takes the layer name apart again into the objects it was built from. The lookups use the
    // import's database, because ids from the test's own drawing would not match the ones found
    // there.
    ASSERT_TRUE(qenFrameworkManager::getObjectIds(layer, storey, plant, trade, planType, component, medium, importer.database))
        << layer.GetString();
    EXPECT_EQ(component, qenKomponentenManager::instance()->getAtDictkuerzel(L"WÄNDE", importer.database)) << layer.GetString();
    EXPECT_FALSE(component.isNull());
    EXPECT_EQ(storey, qenGeschossManager::instance()->getAtNummer(0, importer.database));
}

}  // namespace
