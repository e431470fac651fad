// Writes the reader's IFC4 fixture with IFC++ (its model knows IFC4 only): the model that
// initIfcModel starts (project, units in metres, context, a site and a building of its own), a site, a building, two storeys, walls, a
// slab, a door in an opening, a space, materials with a layer set, names with umlauts.
//   ifcpp_writer <file.ifc>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBuilding.h>
#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcElementCompositionEnum.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLocalPlacement.h>
#include <ifcpp/IFC4/include/IfcMaterial.h>
#include <ifcpp/IFC4/include/IfcMaterialLayer.h>
#include <ifcpp/IFC4/include/IfcMaterialLayerSet.h>
#include <ifcpp/IFC4/include/IfcNonNegativeLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelAssociatesMaterial.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelFillsElement.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcSite.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/model/BuildingGuid.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/writer/WriterSTEP.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Every helper below inserts into this one model through put(), so main() must create it before
// the first call.
shared_ptr<BuildingModel> model;
int guidCount = 0;

// Inserts the entity and hands the same pointer back, so creating and registering fit in one
// expression. The attributes are filled in afterwards on that shared object, which works because
// the model is written only at the end of main(). Labels, GlobalIds and measures are attribute
// values, not instances, and do not go through here.
template <class T>
shared_ptr<T> put(shared_ptr<T> entity)
{
    model->insertEntity(entity);
    return entity;
}

shared_ptr<IfcGloballyUniqueId> guid()
{
    // The counter makes each id distinct and the padding brings it to the 22 characters a GlobalId
    // needs. The first call gives "1Qentar1" followed by 14 times "y". As "y" is no digit, 1 and
    // 11 cannot pad to the same text.
    std::wstring g = L"1Qentar" + std::to_wstring(++guidCount);
    g.resize(22, L'y');
    return std::make_shared<IfcGloballyUniqueId>(g);
}

shared_ptr<IfcLabel> label(const std::wstring& text)
{
    return std::make_shared<IfcLabel>(text);
}

// Makes a chain of three instances: point, axes, placement. The coordinates are relative to the
// parent, and a null parent makes the placement absolute. No directions are set, so the axes stay
// parallel to the parent's.
shared_ptr<IfcLocalPlacement> place(const shared_ptr<IfcLocalPlacement>& parent, double x, double y, double z)
{
    auto point = put(std::make_shared<IfcCartesianPoint>());
    for (double v : {x, y, z})
        point->m_Coordinates.push_back(std::make_shared<IfcLengthMeasure>(v));
    auto axes = put(std::make_shared<IfcAxis2Placement3D>());
    axes->m_Location = point;
    auto placement = put(std::make_shared<IfcLocalPlacement>());
    placement->m_PlacementRelTo = parent;
    placement->m_RelativePlacement = axes;
    return placement;
}

// Works for types with a GlobalId, a name and a placement. Ids are numbered in the order of the
// calls, so a product added in between shifts the ids of all later ones.
template <class T>
shared_ptr<T> product(const std::wstring& name, const shared_ptr<IfcLocalPlacement>& placement)
{
    auto p = put(std::make_shared<T>());
    p->m_GlobalId = guid();
    p->m_Name = label(name);
    p->m_ObjectPlacement = placement;
    return p;
}

// Sets the GlobalId only; the caller has to fill in both ends of the relation.
template <class T>
shared_ptr<T> relation()
{
    auto r = put(std::make_shared<T>());
    r->m_GlobalId = guid();
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " file.ifc\n";
        return 2;
    }
    model = std::make_shared<BuildingModel>();
    model->initIfcModel();
    // The project exists only once initIfcModel() has run; it is renamed here, not created.
    shared_ptr<IfcProject> project = model->getIfcProject();
    project->m_Name = label(L"Haus Nord \u00c4");

    const auto element = std::make_shared<IfcElementCompositionEnum>(IfcElementCompositionEnum::ENUM_ELEMENT);
    auto sitePlace = place(nullptr, 0, 0, 0);
    auto site = product<IfcSite>(L"Grundst\u00fcck", sitePlace);
    site->m_CompositionType = element;
    auto buildingPlace = place(sitePlace, 0, 0, 0);
    auto building = product<IfcBuilding>(L"Geb\u00e4ude", buildingPlace);
    building->m_CompositionType = element;
    // Both storeys are placed relative to the building, not to each other. The height 2800 must
    // agree with the elevation set in the loop below, where i = 1 gives 1 * 2800.0.
    std::vector<shared_ptr<IfcLocalPlacement>> storeyPlaces = {place(buildingPlace, 0, 0, 0),
                                                               place(buildingPlace, 0, 0, 2800)};
    std::vector<shared_ptr<IfcBuildingStorey>> storeys;
    for (int i = 0; i < 2; ++i) {
        storeys.push_back(product<IfcBuildingStorey>(i == 0 ? L"Erdgescho\u00df" : L"Dachgeschoss", storeyPlaces[i]));
        storeys.back()->m_CompositionType = element;
        storeys.back()->m_Elevation = std::make_shared<IfcLengthMeasure>(i * 2800.0);
    }
    std::vector<shared_ptr<IfcWall>> walls;
    // i / 2 puts walls 0 and 1 on the lower storey and walls 2 and 3 on the upper one; the
    // contain() calls below must use the same split. The x offsets run from 0 to 3000.
    for (int i = 0; i < 4; ++i)
        walls.push_back(product<IfcWall>(L"Wand " + std::to_wstring(i) + L" \u00f6", place(storeyPlaces[i / 2], i * 1000.0, 0, 0)));
    auto slab = product<IfcSlab>(L"Bodenplatte", place(storeyPlaces[0], 0, 0, 0));
    // Opening and door share the same offset of 500 and are both placed relative to the storey,
    // not to the wall, so moving one means moving the other.
    auto opening = product<IfcOpeningElement>(L"\u00d6ffnung", place(storeyPlaces[0], 500, 0, 0));
    auto door = product<IfcDoor>(L"T\u00fcr", place(storeyPlaces[0], 500, 0, 0));
    door->m_OverallHeight = std::make_shared<IfcPositiveLengthMeasure>(2010.0);
    std::vector<shared_ptr<IfcSpace>> spaces = {product<IfcSpace>(L"Flur", place(storeyPlaces[0], 0, 0, 0)),
                                                product<IfcSpace>(L"B\u00fcro", place(storeyPlaces[1], 0, 0, 0))};

    auto brick = put(std::make_shared<IfcMaterial>());
    brick->m_Name = label(L"Ziegel");
    auto insulation = put(std::make_shared<IfcMaterial>());
    insulation->m_Name = label(L"D\u00e4mmung");
    auto layerSet = put(std::make_shared<IfcMaterialLayerSet>());
    layerSet->m_LayerSetName = label(L"Au\u00dfenwand");
    // The order of the pairs becomes the order of the layers in the set: 175 of brick, then 120 of
    // insulation, 295 in total.
    for (const auto& [material, thickness] : {std::pair{brick, 175.0}, std::pair{insulation, 120.0}}) {
        auto layer = put(std::make_shared<IfcMaterialLayer>());
        layer->m_Material = material;
        layer->m_LayerThickness = std::make_shared<IfcNonNegativeLengthMeasure>(thickness);
        layerSet->m_MaterialLayers.push_back(layer);
    }

    // The parameters have the common base type, so that project, site, building, storeys and
    // spaces can all be passed. The calls build the tree from the project down to one space per
    // storey.
    auto aggregate = [](shared_ptr<IfcObjectDefinition> whole, std::vector<shared_ptr<IfcObjectDefinition>> parts) {
        auto r = relation<IfcRelAggregates>();
        r->m_RelatingObject = whole;
        r->m_RelatedObjects = parts;
    };
    aggregate(project, {site});
    aggregate(site, {building});
    aggregate(building, {storeys[0], storeys[1]});
    aggregate(storeys[0], {spaces[0]});
    aggregate(storeys[1], {spaces[1]});
    // Physical elements are contained in a storey, while the spaces, being spatial structure
    // themselves, were aggregated above. The opening is left out of both lists: it belongs to its
    // wall through the voids relation.
    auto contain = [](shared_ptr<IfcBuildingStorey> storey, std::vector<shared_ptr<IfcProduct>> elements) {
        auto r = relation<IfcRelContainedInSpatialStructure>();
        r->m_RelatingStructure = storey;
        r->m_RelatedElements = elements;
    };
    contain(storeys[0], {walls[0], walls[1], slab, door});
    contain(storeys[1], {walls[2], walls[3]});
    // Two relations link wall 0 to the opening and the opening to the door; the door never refers
    // to the wall directly.
    auto voids = relation<IfcRelVoidsElement>();
    voids->m_RelatingBuildingElement = walls[0];
    voids->m_RelatedOpeningElement = opening;
    auto fills = relation<IfcRelFillsElement>();
    fills->m_RelatingOpeningElement = opening;
    fills->m_RelatedBuildingElement = door;
    auto associate = relation<IfcRelAssociatesMaterial>();
    associate->m_RelatingMaterial = layerSet;
    for (const auto& wall : walls)
        associate->m_RelatedObjects.push_back(wall);

    // The header gets a fixed name, so it does not depend on the path given on the command line.
    model->initFileHeader(L"ifcpp-ifc4.ifc");
    std::stringstream stream;
    WriterSTEP writer;
    writer.writeModelToStream(stream, model);
    std::ofstream out(argv[1], std::ios::binary);
    out << stream.str();
    // If the file could not be opened, the stream is in a failed state and the result is 1, as
    // distinct from 2 for wrong usage.
    return out ? 0 : 1;
}
