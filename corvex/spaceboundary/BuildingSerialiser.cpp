/*
 * Collects a building's parts, floors, apartments, rooms and room segments, with materials and
 * component types, in one node tree. The constructor lays out the sections and the add methods
 * append to them. Floors, apartments and building parts get a hash of a name or joined key as id,
 * so a reference is made by building the same key again, without a lookup. The building parts of a
 * floor have to be registered before addFloor is called for it. Lengths are scaled by 0.001, areas
 * by 1e-6 and volumes by 1e-9 on the way in.
 */
#include "corvex/spaceboundary/BuildingSerialiser.h"

#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/ifcexport/ifcLineText.h"
#include "corvex/project/CRoomData.h"

#include <halcore/CHashing.h>
#include <halcore/CNode.h>
#include <win/CRuntime.h>

namespace {

// A leaf of the values, in order.
void leaf(CNode& node, const wchar_t* name, const std::vector<CString>& values)
{
    // Created before the values are looked at, so an empty list still leaves a leaf without
    // values.
    CLeaf* added = node.AddLeaf(CString(name));
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i == 0)
            added->SetFirstValue(values[i]);
        else
            added->SetNextValue(values[i]);
    }
}

// Naming the vector type selects the list version above; passing the plain string on would call
// this overload again.
void leaf(CNode& node, const wchar_t* name, const CString& value) { leaf(node, name, std::vector<CString>{value}); }

// "(roomSegmentId: %d_%d_%d)" after a note.
void note(const wchar_t* level, const wchar_t* text, const BuildingSerialiser::Triple& own)
{
    IfcWorkflowLogger::GetInstance().Write(level, __FILE__, __LINE__, L"%s (roomSegmentId: %s)", text, own.text());
}

}  // namespace

// Space 12, boundary 3 and face 4 give 12_3_4. A segment's Id and the references to other segments
// share this form, so they match as text.
CString BuildingSerialiser::Triple::text() const
{
    CString t;
    t.Format(L"%d_%d_%d", space, boundary, face);
    return t;
}

// -1 means "no id" and stands for an empty text. Otherwise equal texts give equal ids, which the
// references between sections rely on.
int BuildingSerialiser::idOf(const CString& text) { return text.IsEmpty() ? -1 : CHashing::MurmurHash(text); }

// A floor shared by several building parts needs one id for each, so the part's id is appended:
// floor key EG with part 77 hashes EG77, while part -1 hashes EG alone.
int BuildingSerialiser::floorIdOf(const CString& floorKey, int buildingPartId)
{
    if (buildingPartId == -1)
        return idOf(floorKey);
    CString key;
    key.Format(L"%s%i", floorKey.GetString(), buildingPartId);
    return idOf(key);
}

BuildingSerialiser::BuildingSerialiser(const CString& drawingFileName)
    : m_root(std::make_unique<CNode>(CString(L"buildingStructure")))
{
    // Added empty to hold its place ahead of the other leaves; setVersion finds it by name and
    // fills it in.
    m_root->AddLeaf(CString(L"versionNumber"));
    leaf(*m_root, L"drawingFileName", drawingFileName);
    // The section pointers refer to nodes inside the tree that m_root holds and are not to be
    // freed on their own.
    m_properties = m_root->AddChild(CString(L"buildingProperties"));
    m_materials = m_root->AddChild(CString(L"materials"));
    m_componentTypes = m_root->AddChild(CString(L"componentTypes"));
    m_buildingParts = m_root->AddChild(CString(L"buildingParts"));
    m_floors = m_root->AddChild(CString(L"floors"));
    m_apartments = m_root->AddChild(CString(L"apartments"));
    m_rooms = m_root->AddChild(CString(L"rooms"));
    m_roomSegments = m_root->AddChild(CString(L"roomSegments"));
}

BuildingSerialiser::~BuildingSerialiser() = default;

void BuildingSerialiser::setVersion(int version)
{
    if (CLeaf* number = m_root->FindLeaf(CString(L"versionNumber")))
        number->SetFirstValue(ifcNumberText(version));
}

// Values that are not given leave no leaf. A height of 12500 becomes 12.5, an area of 6000000
// becomes 6 and a volume of 3000000000 becomes 3.
void BuildingSerialiser::setBuildingProperties(std::optional<double> maxHeight, std::optional<double> maxLength,
                                               std::optional<double> maxWidth, std::optional<double> outerVolume,
                                               std::optional<double> outerArea)
{
    if (maxHeight)
        leaf(*m_properties, L"maxHeight", ifcRealText(*maxHeight * 0.001));
    if (maxLength)
        leaf(*m_properties, L"maxLength", ifcRealText(*maxLength * 0.001));
    if (maxWidth)
        leaf(*m_properties, L"maxWidth", ifcRealText(*maxWidth * 0.001));
    if (outerArea)
        leaf(*m_properties, L"outerArea", ifcRealText(*outerArea * 1e-6));
    if (outerVolume)
        leaf(*m_properties, L"outerVolume", ifcRealText(*outerVolume * 1e-9));
}

void BuildingSerialiser::addMaterial(CNode* node)
{
    if (node != nullptr)
        m_materials->AddChild(node);
}

// Takes ownership of the node. A composed type moves into the tree whole. Another type is rebuilt,
// its type number turned into a name and its child layers into parallel lists, and the source is
// freed on return.
void BuildingSerialiser::addComponentType(CNode* node)
{
    if (node == nullptr)
        return;
    std::unique_ptr<CNode> source(node);
    if (source->GetStrValue(CString(L"name")).Find(L"ComposedComponentType") >= 0) {
        m_componentTypes->AddChild(source.release());
        return;
    }
    CNode* type = m_componentTypes->AddChild(CString(L"componentType"));
    POSITION pos = source->GetFirstLeafPos();
    while (pos != nullptr) {
        CLeaf* item = source->GetNextLeaf(pos);
        if (item->GetName() != L"type") {
            // Copied into a new leaf, since the source goes away with this call.
            type->AddLeaf(new CLeaf(item->GetName(), item->GetRawData()));
            continue;
        }
        // 37 becomes WINDOW; a number outside the four listed, or text that _wtoi reads as 0,
        // writes no type leaf.
        const int value = _wtoi(item->GetOnlyValue());
        const wchar_t* name = value == 35 ? L"WALL" : value == 36 ? L"DOOR" : value == 37 ? L"WINDOW" : value == 40 ? L"SLAB" : nullptr;
        if (name != nullptr)
            leaf(*type, L"type", CString(name));
    }
    if (source->NrOfChildren() == 0)
        return;
    // Entry i of each list belongs to layer i. Missing values stay as empty entries, since leaving
    // them out would shift the later ones. Thicknesses 175 and 60 become 0.175 and 0.06 in one
    // leaf.
    std::vector<CString> ids, materials, thicknesses, ventilated;
    POSITION child = source->GetFirstChildPos();
    while (child != nullptr) {
        const CNode* layer = source->GetNextChild(child);
        ids.push_back(layer->GetStrValue(CString(L"Id")));
        materials.push_back(layer->GetStrValue(CString(L"materialId")));
        const CString thickness = layer->GetStrValue(CString(L"layerThickness"));
        // _wtof would turn an empty text into 0, so a missing thickness is kept empty instead.
        thicknesses.push_back(thickness.IsEmpty() ? thickness : ifcRealText(_wtof(thickness) * 0.001));
        ventilated.push_back(layer->GetStrValue(CString(L"isVentilated")));
    }
    auto layers = std::make_unique<CNode>(CString(L"layers"));
    leaf(*layers, L"Ids", ids);
    leaf(*layers, L"materialIds", materials);
    leaf(*layers, L"layerThicknesses", thicknesses);
    leaf(*layers, L"isVentilated", ventilated);
    type->AddChild(layers.release());
}

// The name is tested before the insert, so the -1 of an empty name does not enter the set. A
// repeated name fails the insert and is ignored.
void BuildingSerialiser::addBuildingPart(const CString& name)
{
    const int id = idOf(name);
    if (name.IsEmpty() || !m_buildingPartIds.insert(id).second)
        return;
    CNode* part = m_buildingParts->AddChild(CString(L"buildingPart"));
    leaf(*part, L"Id", ifcNumberText(id));
    leaf(*part, L"name", name);
}

// An apartment name may recur in other building parts or floors, so the id covers all three: A1,
// North and EG hash A1NorthEG. addRoom joins them in the same order; both must change together or
// a room's apartmentId no longer matches.
void BuildingSerialiser::addApartment(const CString& name, const CString& buildingPart, const CString& floorKey)
{
    CString key;
    key.Format(L"%s%s%s", name.GetString(), buildingPart.GetString(), floorKey.GetString());
    const int id = idOf(key);
    if (name.IsEmpty() || !m_apartmentIds.insert(id).second)
        return;
    CNode* apartment = m_apartments->AddChild(CString(L"apartment"));
    leaf(*apartment, L"Id", ifcNumberText(id));
    const int floor = floorIdOf(floorKey, idOf(buildingPart));
    if (floor != -1)
        leaf(*apartment, L"floorId", ifcNumberText(floor));
    leaf(*apartment, L"name", name);
}

// Has to run before addFloor for the same key. An empty part name is stored as -1 and leads to a
// floor without a buildingPartId.
void BuildingSerialiser::registerFloorBuildingPart(const CString& floorKey, const CString& buildingPart)
{
    m_floorBuildingParts[floorKey].insert(idOf(buildingPart));
}

// With two registered building parts this writes two floor nodes with the same name and measures
// but different Ids, each matching the floorId that addRoom derives for rooms of that part.
// Without registered parts, one floor takes its Id from the key alone.
void BuildingSerialiser::addFloor(const CString& name, const CString& floorKey, int ceilingThickness, int totalHeight)
{
    auto write = [&](int floorId, int buildingPartId) {
        CNode* floor = m_floors->AddChild(CString(L"floor"));
        if (!floorKey.IsEmpty())
            leaf(*floor, L"Id", ifcNumberText(floorId));
        if (buildingPartId != -1)
            leaf(*floor, L"buildingPartId", ifcNumberText(buildingPartId));
        if (!name.IsEmpty())
            leaf(*floor, L"name", name);
        if (ceilingThickness > 0)
            leaf(*floor, L"ceilingThickness", ifcRealText(ceilingThickness * 0.001));
        if (totalHeight > 0)
            leaf(*floor, L"totalHeight", ifcRealText(totalHeight * 0.001));
    };
    const auto parts = m_floorBuildingParts.find(floorKey);
    if (parts == m_floorBuildingParts.end() || parts->second.empty()) {
        write(idOf(floorKey), -1);
        return;
    }
    for (int part : parts->second)
        write(floorIdOf(floorKey, part), part);
}

// The room's own data is written in any case, its measured values only when known. Floor and
// apartment ids are computed from the room's texts, so those sections may be filled before or
// after the rooms.
void BuildingSerialiser::addRoom(const CString& labelHandle, const CRoomData& roomData, const CString& floorKey,
                                 const RoomValues* roomValues)
{
    CNode* room = m_rooms->AddChild(CString(L"room"));
    leaf(*room, L"Id", roomData.m_ifcGuid);
    leaf(*room, L"roomLabelId", labelHandle);
    const int buildingPart = idOf(roomData.m_buildingPart);
    const int floor = floorIdOf(floorKey, buildingPart);
    if (floor != -1)
        leaf(*room, L"floorId", ifcNumberText(floor));
    CString apartmentKey;
    apartmentKey.Format(L"%s%s%s", roomData.m_apartmentName.GetString(), roomData.m_buildingPart.GetString(),
                        floorKey.GetString());
    const int apartment = idOf(apartmentKey);
    if (apartment != -1)
        leaf(*room, L"apartmentId", ifcNumberText(apartment));
    if (!roomData.m_roomName.IsEmpty())
        leaf(*room, L"name", roomData.m_roomName);
    if (!roomData.m_roomNumber.IsEmpty())
        leaf(*room, L"number", roomData.m_roomNumber);
    const bool known = roomValues != nullptr && roomValues->known;
    if (known && roomValues->signedDistance)
        leaf(*room, L"signedDistanceToGroundSoil", ifcRealText(*roomValues->signedDistance * 0.001));
    leaf(*room, L"roomType", ifcNumberText(roomData.m_roomType));
    // Heating values of zero or less are left out, whereas the cooling values are written as they
    // are.
    if (roomData.m_heatingTemperature > 0.0)
        leaf(*room, L"roomHeatingTemperature", ifcRealText(roomData.m_heatingTemperature));
    leaf(*room, L"roomCoolingTemperature", ifcRealText(roomData.m_coolingTemperature));
    if (roomData.m_heatingLoad > 0.0)
        leaf(*room, L"roomHeatingLoad", ifcRealText(roomData.m_heatingLoad));
    leaf(*room, L"roomCoolingLoad", ifcRealText(roomData.m_coolingLoad));
    if (!known)
        return;
    // Each leaf below carries variant 0 and then variant 1, and that order must agree across them.
    // Areas of 12000000 and 11500000 become 12 and 11.5.
    const AreaVariant* v = roomValues->floor;
    leaf(*room, L"roomArea", {ifcRealText(v[0].area * 1e-6), ifcRealText(v[1].area * 1e-6)});
    leaf(*room, L"hasRectangularShape", {ifcRealText(v[0].rectangular ? 1.0 : 0.0), ifcRealText(v[1].rectangular ? 1.0 : 0.0)});
    leaf(*room, L"roomLength", {ifcRealText(v[0].length * 0.001), ifcRealText(v[1].length * 0.001)});
    leaf(*room, L"roomWidth", {ifcRealText(v[0].width * 0.001), ifcRealText(v[1].width * 0.001)});
    leaf(*room, L"roomVolume", {ifcRealText(roomValues->volume[0] * 1e-9), ifcRealText(roomValues->volume[1] * 1e-9)});
}

// An empty barrier type, barrier location or component type is logged and does not stop the
// segment. A missing space, room id, normal or area list, or an opening without filling, drops it
// with a warning. Invalid ids end the call without a log entry.
void BuildingSerialiser::addRoomSegment(const RoomSegment& segment, const SegmentIds& ids)
{
    if (!ids.valid)
        return;
    // The parenthesis belongs to the search text, so a longer type name with the same beginning
    // does not match.
    const bool opening = segment.barrierType.Find(L"IFCOPENINGELEMENT(") >= 0;
    if (opening)
        note(L"INFO", L"Opening without filling was skipped.", ids.own);
    if (segment.barrierType.IsEmpty())
        note(L"WARNING", L"Empty barrier type detected.", ids.own);
    if (segment.barrierLocation.IsEmpty())
        note(L"WARNING", L"Empty barrier location detected.", ids.own);
    if (segment.componentTypeId == -1)
        note(L"WARNING", L"Empty component type id detected.", ids.own);
    // The normal is tested here because it is dereferenced below without another check.
    const bool valid = ids.own.space != -1 && !segment.roomId.IsEmpty() && segment.normal.has_value() && !opening &&
                       !segment.areas.empty();
    if (!valid) {
        IfcWorkflowLogger::GetInstance().Write(
            L"WARNING", __FILE__, __LINE__,
            L"Room Segment skipped due to invalid RoomSegmentProperties (roomSegmentId: %s)", ids.own.text());
        return;
    }
    CNode* node = m_roomSegments->AddChild(CString(L"roomSegment"));
    leaf(*node, L"Id", ids.own.text());
    if (ids.zoneParent.exists())
        leaf(*node, L"zoneParentSegmentId", ids.zoneParent.text());
    if (!segment.zoneCategory.IsEmpty())
        leaf(*node, L"zoneCategory", segment.zoneCategory);
    leaf(*node, L"segmentCategory", ifcNumberText(segment.segmentCategory));
    if (ids.complement.exists())
        leaf(*node, L"complementRoomSegmentId", ids.complement.text());
    leaf(*node, L"roomId", segment.roomId);
    if (!segment.complementRoomId.IsEmpty())
        leaf(*node, L"complementRoomId", segment.complementRoomId);
    leaf(*node, L"barrierType", segment.barrierType);
    leaf(*node, L"barrierLocation", segment.barrierLocation);
    if (ids.standardParent.exists())
        leaf(*node, L"standardParentSegmentId", ids.standardParent.text());
    leaf(*node, L"normal", {ifcRealText(segment.normal->x), ifcRealText(segment.normal->y), ifcRealText(segment.normal->z)});
    if (segment.componentTypeId != -1)
        leaf(*node, L"componentTypeId", ifcNumberText(segment.componentTypeId));
    // Parallel lists with one entry for each area variant: areas of 2500000 and 0 give
    // hasAreaValue 1 and 0, and area 2.5 and 0.
    std::vector<CString> has, area, rectangular, width, length;
    for (const AreaVariant& v : segment.areas) {
        has.push_back(ifcNumberText(v.area > 0.0 ? 1 : 0));
        area.push_back(ifcRealText(v.area * 1e-6));
        rectangular.push_back(ifcNumberText(v.rectangular ? 1 : 0));
        width.push_back(ifcRealText(v.width * 0.001));
        length.push_back(ifcRealText(v.length * 0.001));
    }
    leaf(*node, L"hasAreaValue", has);
    leaf(*node, L"area", area);
    leaf(*node, L"hasRectangularShape", rectangular);
    leaf(*node, L"width", width);
    leaf(*node, L"length", length);
    if (segment.signedDistance)
        leaf(*node, L"signedDistanceToGroundSoil", ifcRealText(*segment.signedDistance * 0.001));
    // Counts written segments; the skipped ones return earlier.
    ++m_segments;
}

// Writes x and y as given, without bringing the vector to unit length. A zero vector has no
// direction, so it is logged and leaves no trueNorth leaf.
void BuildingSerialiser::setTrueNorth(const AcGeVector3d& vector)
{
    if (vector.isZeroLength()) {
        IfcWorkflowLogger::GetInstance().Write(L"ERROR", __FILE__, __LINE__, CString(L"True north has zero length"));
        return;
    }
    leaf(*m_root, L"trueNorth", {ifcRealText(vector.x), ifcRealText(vector.y)});
}
