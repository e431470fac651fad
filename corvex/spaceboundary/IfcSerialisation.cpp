/*
 * Turns one analysis of a building's rooms into the serialiser's tree and writes that tree as
 * ':'-separated text. The start method holds the result in m_result for the run and calls four
 * passes whose order matters: faces, then the drawings' stored data, then room labels, then
 * floors. The face pass leaves values per room GUID in m_roomValues for the room pass, and may add
 * composed component types to a variable store that the next pass reads. The free helpers
 * translate the engine's flagged values, index lists and codes into optionals, vectors and texts.
 */
#include "corvex/spaceboundary/IfcSerialisation.h"

#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/spaceboundary/EntIdInfoCollector.h"
#include "corvex/spaceboundary/RombexAnalyseResult.h"
#include "corvex/spaceboundary/RombexLibrary.h"
#include "corvex/spaceboundary/SpaceBoundaryText.h"
#include "corvex/framework/qenTreeText.h"
#include "corvex/project/CRoomData.h"
#include "corvex/project/FrameworkHelpers.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenGeschossRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>
#include <win/CRuntime.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Variable holding a ':'-separated list of keys, each of which names another variable with the
// tree of one component type. composedComponentType appends to the list and drawingData walks it.
constexpr const wchar_t* kUsage = L"IFCMATERIALUSAGE_DEFINITIONS";

bool contains(const CString& text, const wchar_t* part) { return text.Find(part) >= 0; }

CString textOf(const RombexText& text) { return spaceboundary::wideOf(text.chars, text.length); }

// An unset engine value becomes nullopt, so callers can tell it from a real 0.
std::optional<int> optional(const RombexOptionalInt& v)
{
    return v.valid ? std::optional<int>(v.value) : std::nullopt;
}

std::optional<double> optional(const RombexOptionalDouble& v)
{
    return v.valid ? std::optional<double>(v.value) : std::nullopt;
}

std::vector<int> listOf(const RombexIndexList& list)
{
    return list.count > 0 ? std::vector<int>(list.indices, list.indices + list.count) : std::vector<int>();
}

BuildingSerialiser::Triple tripleOf(const RombexIdTriple& t) { return {t.space, t.boundary, t.face}; }

BuildingSerialiser::AreaVariant variantOf(const RombexAreaVariant& v)
{
    return {v.area, v.width, v.length, v.rectangular != 0};
}

// Ground code 10 outranks the barrier code: ground 10 with barrier 20 gives "Ground", while
// barrier 20 with another or no ground code gives "External". Without a barrier code, a ground
// value other than 10 gives "Unknown"; with neither value the text is empty.
CString barrierLocation(RombexObject* partition, int face)
{
    const std::optional<int> ground = optional(RBX::lib::rombex_getFacePropertyGroundSoilCategory(partition, face));
    const std::optional<int> barrier =
        optional(RBX::lib::rombex_getFacePropertyBarrierComponentCategory(partition, face));
    if (ground && *ground == 10)
        return L"Ground";
    if (barrier) {
        switch (*barrier) {
        case 10: return L"Internal";
        case 20: return L"External";
        case 30: return L"InternalDummy";
        default: return L"Unknown";
        }
    }
    return ground ? CString(L"Unknown") : CString();
}

// An empty text means that the engine has no value or an unlisted code; code 0 is a value of its
// own and gives "None".
CString zoneCategory(RombexObject* partition, int face)
{
    const std::optional<int> zone = optional(RBX::lib::rombex_getFacePropertyZoneCategory(partition, face));
    if (!zone)
        return CString();
    switch (*zone) {
    case 0: return L"None";
    case 1: return L"Zone1";
    case 2: return L"Zone2";
    case 3: return L"Zone3";
    case 4: return L"Zone4";
    case 5: return L"ZoneOverTwoMeters";
    case 6: return L"ZoneUnderTwoMeters";
    case -1: return L"Parent";
    default: return CString();
    }
}

// The text of a variable of the store (empty when it is missing).
CString variable(QENTARVARS* vars, const CString& name)
{
    CString text;
    if (vars == nullptr || !vars->get(name, text, eVarSaveDwg))
        text.Empty();
    return text;
}

CString fileNameOf(AcDbDatabase* database)
{
    const ACHAR* path = nullptr;
    if (database == nullptr || database->getFilename(path) != Acad::eOk || path == nullptr)
        return CString();
    CString name(path);
    // The later of the two separators ends the folder part: in "C:\jobs/house.dwg" they stand at 2
    // and 7, so the name starts at 8. Without either, both searches give -1 and the whole text is
    // the name.
    const int cut = std::max(name.ReverseFind(L'\\'), name.ReverseFind(L'/'));
    return cut >= 0 ? name.Mid(cut + 1) : name;
}

}  // namespace

// Reads a variable attached to one object from the store of the object's own database, so objects
// of external references are looked up in their own drawing. A null id, a missing store and a
// missing variable all give an empty text.
CString IfcSerialisation::attribute(const AcDbObjectId& id, const wchar_t* name)
{
    QENTARVARS* vars = id.isNull() ? nullptr : m_result->getVarsForDatabase(id.database());
    CString text;
    if (vars == nullptr || !vars->get(name, text, eVarSaveObject, id))
        text.Empty();
    return text;
}

// A null result leaves the text as it was. The result is only borrowed: m_result points to it
// while the passes run and is reset at the end, so the methods that read it must run between those
// two points.
void IfcSerialisation::start(RombexAnalyseResult* result, CString& text)
{
    if (result == nullptr)
        return;
    m_result = result;
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    BuildingSerialiser serialiser(fileNameOf(working));
    {
        const RBX::RoomsPartitionWrapper copy = result->getRoomsPartition();
        serialiser.setVersion(RBX::lib::rombex_getVersion());
    }
    RombexObject* partition = result->partition().get();
    serialiser.setBuildingProperties(optional(RBX::lib::rombex_getContainerPropertyMaxHeight(partition)),
                                     optional(RBX::lib::rombex_getContainerPropertyMaxLength(partition)),
                                     optional(RBX::lib::rombex_getContainerPropertyMaxWidth(partition)),
                                     optional(RBX::lib::rombex_getContainerPropertyOuterVolume(partition)),
                                     optional(RBX::lib::rombex_getContainerPropertyOuterArea(partition)));
    roomSegments(serialiser, partition);
    drawingData(serialiser);
    rooms(serialiser);
    // Comes after rooms, which tells the serialiser what building parts use a floor key, so that
    // these are registered when the floors are added.
    floors(serialiser);
    serialiser.root().WriteToString(text, false, false, false, 0, L':');
    m_result = nullptr;
}

// Walks spaces, their boundaries and the faces of each boundary, and writes one segment per face
// that passes three tests: valid ids, a category other than 20 and 40, and a room GUID that
// m_result maps to an object. The face count logged beforehand can therefore exceed the number of
// segments written.
void IfcSerialisation::roomSegments(BuildingSerialiser& serialiser, RombexObject* partition)
{
    CLogger& log = IfcWorkflowLogger::GetInstance();
    log.Write(L"INFO", __FILE__, __LINE__, L"Number of analysed spaces in space boundary properties container: %d",
              RBX::lib::rombex_getTotalNumberOfSpaces(partition));
    log.Write(L"INFO", __FILE__, __LINE__,
              L"Number of analysed boundaries in space boundary properties container: %d",
              RBX::lib::rombex_getTotalNumberOfBoundaries(partition));
    log.Write(L"INFO", __FILE__, __LINE__, L"Number of created room segments: %d",
              RBX::lib::rombex_getTotalNumberOfFaces(partition));
    std::set<CString> seen;
    for (int s : listOf(RBX::lib::rombex_getSpacesIndices(partition))) {
        const RombexAreaVariants floor = RBX::lib::rombex_getSpacePropertyFloorAreaVariants(partition, s);
        const CString guid = textOf(RBX::lib::rombex_getSpacePropertyGuid(partition, s));
        for (int b : listOf(RBX::lib::rombex_getRombexIndices(partition, s))) {
            for (int f : listOf(RBX::lib::rombex_getBoundaryFacesIndices(partition, b))) {
                const RombexRoomAndComponentIds ids = RBX::lib::rombex_getFacePropertyRoomAndComponentIds(partition, f);
                if (!ids.valid)
                    continue;
                const std::optional<int> category =
                    optional(RBX::lib::rombex_getFacePropertyRoomSegmentCategory(partition, f));
                if (!category || *category == 20 || *category == 40)
                    continue;
                if (m_result->getObjectId(guid).isNull())
                    continue;
                BuildingSerialiser::RoomSegment segment;
                segment.roomId = guid;
                // The four id triples have a fixed order: own face, standard parent, zone parent,
                // complement. A complement with space -1 does not exist, and its room id stays
                // empty.
                if (ids.triples[3].space != -1)
                    segment.complementRoomId =
                        textOf(RBX::lib::rombex_getSpacePropertyGuid(partition, ids.triples[3].space));
                segment.barrierType = barrierType(partition, f);
                segment.barrierLocation = barrierLocation(partition, f);
                segment.zoneCategory = zoneCategory(partition, f);
                const RombexOptionalVector normal = RBX::lib::rombex_getFacePropertyNormal(partition, f);
                if (normal.valid)
                    segment.normal = AcGeVector3d(normal.x, normal.y, normal.z);
                segment.signedDistance = optional(RBX::lib::rombex_getFacePropertySignedDistanceToGroundSoil(partition, f));
                const RombexAreaVariants areas = RBX::lib::rombex_getFacePropertyAreaVariants(partition, f);
                if (areas.valid)
                    for (int i = 0; i < areas.count; ++i)
                        segment.areas.push_back(variantOf(areas.variants[i]));
                segment.segmentCategory = *category;
                // Needs the barrier type found above, because a composed type stores it and its
                // layer order can depend on it.
                segment.componentTypeId = componentTypeId(partition, f, *category, segment.barrierType);
                BuildingSerialiser::SegmentIds segmentIds;
                segmentIds.valid = true;
                segmentIds.own = tripleOf(ids.triples[0]);
                segmentIds.standardParent = tripleOf(ids.triples[1]);
                segmentIds.zoneParent = tripleOf(ids.triples[2]);
                segmentIds.complement = tripleOf(ids.triples[3]);
                // Room values are gathered once per GUID, at a written face. The insert stands
                // last in the condition, so a space with fewer than two floor variants does not
                // mark its GUID as seen. A room without a written segment gets no entry here, and
                // rooms then passes null for it.
                if (floor.valid && floor.count >= 2 && seen.insert(guid).second)
                    m_roomValues[guid] = roomValuesOf(partition, s, guid);
                serialiser.addRoomSegment(segment, segmentIds);
            }
        }
    }
}

// The result stays unknown when fewer than two floor variants exist or when exactly one volume is
// given. A missing volume list is accepted and leaves both volumes at 0 for the step below.
BuildingSerialiser::RoomValues IfcSerialisation::roomValuesOf(RombexObject* partition, int space, const CString& guid)
{
    BuildingSerialiser::RoomValues values;
    const RombexAreaVariants floor = RBX::lib::rombex_getSpacePropertyFloorAreaVariants(partition, space);
    const RombexDoubleList volumes = RBX::lib::rombex_getSpacePropertyVolumeVariants(partition, space);
    if (!floor.valid || floor.count < 2 || (volumes.valid && volumes.count > 0 && volumes.count < 2))
        return values;
    values.known = true;
    values.floor[0] = variantOf(floor.variants[0]);
    values.floor[1] = variantOf(floor.variants[1]);
    values.signedDistance = optional(RBX::lib::rombex_getSpacePropertySignedDistanceToGroundSoil(partition, space));
    if (volumes.valid && volumes.count >= 2) {
        values.volume[0] = volumes.values[0];
        values.volume[1] = volumes.values[1];
    }
    // A first volume of 0 counts as not supplied, so the "roomVolume" leaf of the room object's
    // stored properties replaces it; the second variant is not touched. If the tree or the leaf is
    // missing, the volume remains 0.
    if (values.volume[0] == 0.0) {
        const std::unique_ptr<CNode> properties(
            TreeItems::ReadFromString(attribute(m_result->getObjectId(guid), L"IFCPROPERTIES")));
        if (properties) {
            double volume = 0.0;
            if (CLeaf* leaf = properties->FindLeaf(CString(L"roomVolume")))
                leaf->GetFirstValue(volume);
            values.volume[0] = volume;
        }
    }
    return values;
}

// The filling of an opening is taken to be the first handle among its related objects, resolved in
// the opening's own database. Without handles the id is null.
AcDbObjectId IfcSerialisation::fillingOf(const AcDbObjectId& opening)
{
    const std::vector<CString> handles = spaceboundary::listOf(attribute(opening, L"RELATED_OBJECT_HANDLES"), L":");
    if (handles.empty())
        return AcDbObjectId::kNull;
    return objIdFromHandleString(handles.front(), opening.database(), nullptr, false);
}

// Picks the object that represents a face, by category. For 10 and 1000 it is the first component
// with an entity name that is not an opening. For 30 it is the filling of the first opening that
// has one. Another category, or no match, gives a null id.
AcDbObjectId IfcSerialisation::barrierObject(int category, const std::vector<int>& components)
{
    std::vector<AcDbObjectId> objects;
    for (int index : components)
        objects.push_back(m_result->getObjectId(index));
    if (category == 10 || category == 1000) {
        for (const AcDbObjectId& id : objects) {
            const CString name = m_result->getIfcEntityName(id);
            if (!name.IsEmpty() && !contains(name, L"IFCOPENINGELEMENT("))
                return id;
        }
        return AcDbObjectId::kNull;
    }
    if (category != 30)
        return AcDbObjectId::kNull;
    for (const AcDbObjectId& id : objects) {
        if (!contains(m_result->getIfcEntityName(id), L"IFCOPENINGELEMENT("))
            continue;
        const AcDbObjectId filling = fillingOf(id);
        if (!filling.isNull())
            return filling;
    }
    // With no filled opening, the last component is returned if it is an opening itself. For a
    // wall followed by openings A and B, the result is B's filling if only B has one, and B itself
    // if neither has.
    if (!objects.empty() && contains(m_result->getIfcEntityName(objects.back()), L"IFCOPENINGELEMENT("))
        return objects.back();
    return AcDbObjectId::kNull;
}

// Classifies a face by the entity name of the object that barrierObject selects. An empty text
// means that no category, object or name was found; "Unknown" means that there is an object but
// its entity is none of the listed kinds.
CString IfcSerialisation::barrierType(RombexObject* partition, int face)
{
    CLogger& log = IfcWorkflowLogger::GetInstance();
    const std::optional<int> category = optional(RBX::lib::rombex_getFacePropertyRoomSegmentCategory(partition, face));
    if (!category) {
        log.Write(L"ERROR", __FILE__, __LINE__, L"No room segment category found for face with idx %d", face);
        return CString();
    }
    const RombexRoomAndComponentIds ids = RBX::lib::rombex_getFacePropertyRoomAndComponentIds(partition, face);
    std::vector<int> components;
    for (int i = 0; ids.valid && i < ids.pairCount; ++i)
        components.push_back(ids.pairs[i].component);
    const AcDbObjectId object = barrierObject(*category, components);
    if (object.isNull()) {
        log.Write(L"ERROR", __FILE__, __LINE__, L"Could not find an object id for face with idx %d", face);
        return CString();
    }
    const CString name = m_result->getIfcEntityName(object);
    if (name.IsEmpty())
        return CString();
    // The bracket is part of the search text so that a longer entity name does not match:
    // "IFCWALL(" is not found in "IFCWALLSTANDARDCASE(", which therefore needs its own test.
    if (contains(name, L"IFCWALL(") || contains(name, L"IFCWALLSTANDARDCASE("))
        return L"WALL";
    if (contains(name, L"IFCDOOR("))
        return L"DOOR";
    if (contains(name, L"IFCWINDOW(") || contains(name, L"IFCCURTAINWALL("))
        return L"WINDOW";
    if (contains(name, L"IFCOPENINGELEMENT("))
        return L"IFCOPENINGELEMENT(";
    if (contains(name, L"IFCSLAB(") || contains(name, L"IFCROOF("))
        return L"SLAB";
    log.Write(L"ERROR", __FILE__, __LINE__, L"Could not determine barrier type for component with handle %s",
              handleStringFromObjId(object, false));
    return L"Unknown";
}

// Takes the type id from the material of the first paired component. If that gives no id or names
// a material list, or if several different components make up the face, a composed type is asked
// for; when there is none, the first id stands, even if it is -1.
int IfcSerialisation::componentTypeId(RombexObject* partition, int face, int category, const CString& barrierType)
{
    const RombexRoomAndComponentIds ids = RBX::lib::rombex_getFacePropertyRoomAndComponentIds(partition, face);
    if (!ids.valid || ids.pairCount <= 0)
        return -1;
    AcDbObjectId object = m_result->getObjectId(ids.pairs[0].component);
    // An opening's material is that of the element filling it. Without a filling the object is
    // null, attribute returns an empty text and the id becomes -1.
    if (category == 30 && contains(m_result->getIfcEntityName(object), L"IFCOPENINGELEMENT("))
        object = fillingOf(object);
    const CString material = attribute(object, L"RELATED_MATERIAL");
    int id = material.IsEmpty() ? -1 : _wtoi(material);
    bool composed = id == -1;
    if (!composed && !object.isNull()) {
        // A material list names no component type of its own.
        const std::unique_ptr<CNode> type(
            TreeItems::ReadFromString(variable(m_result->getVarsForDatabase(object.database()), material)));
        composed = type && type->GetStrValue(CString(L"name")) == L"materiallist";
    }
    std::set<int> components;
    // The set counts distinct components: pairs with components 7 and 7 count as one, while 7 and
    // 9 count as two and make the face composed.
    for (int i = 0; i < ids.pairCount; ++i)
        components.insert(ids.pairs[i].component);
    composed = composed || components.size() > 1;
    if (composed) {
        const int own = composedComponentType(partition, face, barrierType);
        if (own != -1)
            id = own;
    }
    return id;
}

// Returns the engine's hash of the layer composition as the type id and stores a definition under
// that key if the list has none yet, so faces with the same hash share one definition. Returns -1
// and stores nothing for categories other than 10 and 1000, or when ids, hash, thicknesses or the
// store are missing.
int IfcSerialisation::composedComponentType(RombexObject* partition, int face, const CString& barrierType)
{
    const std::optional<int> category = optional(RBX::lib::rombex_getFacePropertyRoomSegmentCategory(partition, face));
    const RombexRoomAndComponentIds ids = RBX::lib::rombex_getFacePropertyRoomAndComponentIds(partition, face);
    if (!category || (*category != 10 && *category != 1000) || !ids.valid || ids.pairCount <= 0)
        return -1;
    const std::optional<int> hash = optional(RBX::lib::rombex_getFacePropertyLayersCompositionsHash(partition, face));
    const RombexDoubleList thicknessList = RBX::lib::rombex_getFacePropertyLayersThicknesses(partition, face);
    if (!hash || !thicknessList.valid)
        return -1;
    QENTARVARS* vars = m_result->getVarsForDatabase(m_result->getXRefDb());
    if (vars == nullptr)
        return -1;
    std::vector<CString> materials =
        spaceboundary::listOf(textOf(RBX::lib::rombex_getFacePropertyLayersMaterialsIds(partition, face)), L";");
    std::vector<double> thicknesses(thicknessList.values, thicknessList.values + thicknessList.count);
    const RombexOptionalVector normal = RBX::lib::rombex_getFacePropertyNormal(partition, face);
    // A slab face whose normal is (0, 0, 1) makes an angle of 0 with the z axis and has its layers
    // reversed; (0, 0, -1) gives pi and keeps the order. The small tolerance still admits a right
    // angle despite rounding. Both lists are turned together, so with equal lengths each material
    // keeps its thickness.
    if (barrierType == L"SLAB" && normal.valid &&
        AcGeVector3d(normal.x, normal.y, normal.z).angleTo(AcGeVector3d::kZAxis, AcGeVector3d::kXAxis) <=
            M_PI / 2.0 + 1e-12) {
        std::reverse(materials.begin(), materials.end());
        std::reverse(thicknesses.begin(), thicknesses.end());
    }
    const int id = *hash;
    // A hash handled before needs no second look at the store; it enters this set only at the end
    // of the method.
    if (m_composedIds.count(id) > 0)
        return id;
    CString names;
    if (!vars->get(kUsage, names, eVarSaveDwg)) {
        names.Empty();
        vars->make(kUsage, names, eVarSaveDwg);
    }
    CString key;
    key.Format(L"%d", id);
    const std::vector<CString> known = spaceboundary::listOf(names, L":");
    // The store may already hold this key, and its definition is then left as it is. Whole list
    // entries are compared, so key 12 is not mistaken for a part of 123.
    if (std::find(known.begin(), known.end(), key) == known.end()) {
        CNode type(CString(L"componentType"));
        CString name;
        name.Format(L"ComposedComponentType_%d", id);
        type.AddLeaf(CString(L"Id"))->SetFirstValue(key);
        type.AddLeaf(CString(L"type"))->SetFirstValue(barrierType);
        type.AddLeaf(CString(L"name"))->SetFirstValue(name);
        CNode* layers = type.AddChild(CString(L"layers"));
        CLeaf* layerIds = layers->AddLeaf(CString(L"Ids"));
        CLeaf* materialIds = layers->AddLeaf(CString(L"materialIds"));
        CLeaf* layerThicknesses = layers->AddLeaf(CString(L"layerThicknesses"));
        CLeaf* ventilated = layers->AddLeaf(CString(L"isVentilated"));
        // The longer list sets the number of layers and the shorter one is padded: three materials
        // with two thicknesses give a third layer of 0.000000. Thicknesses are divided by 1000, so
        // 240 becomes 0.240000.
        const std::size_t count = std::max(materials.size(), thicknesses.size());
        for (std::size_t i = 0; i < count; ++i) {
            CString number, thickness;
            number.Format(L"%d", static_cast<int>(i + 1));
            thickness.Format(L"%f", i < thicknesses.size() ? thicknesses[i] / 1000.0 : 0.0);
            const CString material = i < materials.size() ? materials[i] : CString();
            // The first value starts each leaf and later ones are appended, so one position in all
            // four leaves describes the same layer. The ventilation value is empty but still
            // written, which keeps the positions aligned.
            if (i == 0) {
                layerIds->SetFirstValue(number);
                materialIds->SetFirstValue(material);
                layerThicknesses->SetFirstValue(thickness);
                ventilated->SetFirstValue(CString());
            } else {
                layerIds->SetNextValue(number);
                materialIds->SetNextValue(material);
                layerThicknesses->SetNextValue(thickness);
                ventilated->SetNextValue(CString());
            }
        }
        vars->make_set(key, writeNodeToString(type), eVarSaveDwg);
        // The key joins the list after its tree has been stored. The list "12:57" and key 98
        // become "12:57:98"; an empty list becomes the key alone, without a leading ':'.
        vars->make_set(kUsage, names.IsEmpty() ? key : names + L":" + key, eVarSaveDwg);
    }
    m_composedIds.insert(id);
    return id;
}

void IfcSerialisation::drawingData(BuildingSerialiser& serialiser)
{
    for (const auto& [database, store] : m_result->getVarsByDatabase()) {
        QENTARVARS* vars = store.get();
        CString north;
        if (vars->get(L"IFCTRUENORTH", north, eVarSaveDwg)) {
            // The text holds x and y; a missing part counts as 0, so "0.5" alone gives (0.5, 0,
            // 0).
            const std::vector<CString> xy = spaceboundary::listOf(north, L":");
            serialiser.setTrueNorth(AcGeVector3d(xy.size() > 0 ? _wtof(xy[0]) : 0.0, xy.size() > 1 ? _wtof(xy[1]) : 0.0,
                                                 0.0));
        }
        for (const CString& name : spaceboundary::listOf(variable(vars, L"IFCMATERIALS"), L":")) {
            const CString tree = variable(vars, name);
            if (!tree.IsEmpty())
                serialiser.addMaterial(TreeItems::ReadFromString(tree));
        }
        for (const CString& name : spaceboundary::listOf(variable(vars, kUsage), L":")) {
            const CString tree = variable(vars, name);
            CNode* type = tree.IsEmpty() ? nullptr : TreeItems::ReadFromString(tree);
            if (type == nullptr)
                continue;
            // FindLeaf yields one leaf at a time, so the loop repeats until it finds no more of
            // that name before the type is handed over.
            for (const wchar_t* dropped : {L"LAYER_SET_DIRECTION", L"DIRECTION_SENSE"})
                while (CLeaf* leaf = type->FindLeaf(CString(dropped)))
                    type->DeleteLeaf(leaf);
            // Ownership passes to the serialiser here, so the node must not be used or deleted
            // afterwards.
            serialiser.addComponentType(type);
        }
    }
}

void IfcSerialisation::rooms(BuildingSerialiser& serialiser)
{
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    const EntIdInfoCollector::entIdInfos entries = EntIdInfoCollector::collectEntIdInfos();
    for (const EntIdInfoCollector::entIdInfo& label : EntIdInfoCollector::collectRoomLabels(entries)) {
        const CString handle = handleStringFromObjId(label.objectId, false);
        CRoomData room;
        if (!room.ReadFromBlockRef(label.objectId)) {
            IfcWorkflowLogger::GetInstance().Write(L"ERROR", __FILE__, __LINE__,
                                                   L"No RoomData for RoomLabel found (Handle: %s)!", handle);
            continue;
        }
        const AcDbObjectId object = m_result->getObjectId(room.m_ifcGuid);
        const CString layer = qenLayerUtil::getLayername(label.objectId);
        AcDbObjectId storey, plant, trade, planType, component, medium;
        // Of the ids that the layer name resolves to, only the storey is used. A layer without one
        // leads to the error branch below, which costs the apartment entry but not the room.
        qenFrameworkManager::getObjectIds(layer, storey, plant, trade, planType, component, medium,
                                          label.objectId.database());
        AcDbObjectPointer<qenGeschossRecord> record(storey, AcDb::kForRead);
        if (!storey.isNull() && record.openStatus() == Acad::eOk) {
            const CString floorKey = record->getDictkuerzel();
            record.close();
            serialiser.registerFloorBuildingPart(floorKey, room.m_buildingPart);
            serialiser.addApartment(room.m_apartmentName, room.m_buildingPart, floorKey);
        } else {
            IfcWorkflowLogger::GetInstance().Write(L"ERROR", __FILE__, __LINE__, L"No Floor found from Layer %s",
                                                   layer);
        }
        serialiser.addBuildingPart(room.m_buildingPart);
        // This key comes from the layer of the room's own object, whereas the apartment above uses
        // the floor of the label's layer. If the GUID maps to no object, the key stays empty.
        CString floorKey;
        if (!object.isNull())
            FrameworkHelpers::DecomposeLayerPartDKey(qenLayerUtil::getLayername(object), 0, floorKey,
                                                     object.database() ? object.database() : working);
        const auto values = m_roomValues.find(room.m_ifcGuid);
        serialiser.addRoom(handle, room, floorKey, values == m_roomValues.end() ? nullptr : &values->second);
    }
}

// Reads the floor dictionary of the working drawing only; floors kept in external references are
// not added.
void IfcSerialisation::floors(BuildingSerialiser& serialiser)
{
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* dict = qenGeschossManager::instance()->getDict(working, AcDb::kForRead);
    if (dict == nullptr)
        return;
    std::vector<AcDbObjectId> ids;
    AcDbDictionaryIterator* it = dict->newIterator();
    for (; it != nullptr && !it->done(); it->next())
        ids.push_back(it->objectId());
    delete it;
    // The ids are collected first so that the dictionary is closed before the records are opened
    // one by one.
    dict->close();
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<qenGeschossRecord> record(id, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk)
            continue;
        serialiser.addFloor(record->getBezeichnung(), record->getDictkuerzel(), record->getDeckenstaerke(),
                            record->getHoehe());
    }
}
