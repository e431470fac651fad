#pragma once
// The "buildingStructure" tree: building properties, materials, component types, building
// parts, floors, apartments, rooms and room segments, as a tree of the common run-time library
// written with ':' between values.
//
// Root "buildingStructure": leaves "versionNumber", "drawingFileName", one "trueNorth" (x, y) per
// setTrueNorth; children in this order: "buildingProperties", "materials", "componentTypes",
// "buildingParts", "floors", "apartments", "rooms", "roomSegments". Lengths are written in metres
// (source millimetres times 0.001), areas in m² (1e-6), volumes in m³ (1e-9), reals "%f",
// integers "%i". Ids are 32-bit MurmurHash values of texts (-1 for an empty text): a building
// part hashes its name, a floor its floor key ("%s%i" of key and building-part id when written
// per building part), an apartment "%s%s%s" of its name, building part and floor key.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CNode;
class CRoomData;

class CORVEX_API BuildingSerialiser {
public:
    struct AreaVariant {
        double area = 0.0;
        double width = 0.0;
        double length = 0.0;
        bool rectangular = false;
    };
    // The analysed values of a room (engine units: millimetres).
    struct RoomValues {
        bool known = false;
        AreaVariant floor[2];
        std::optional<double> signedDistance;
        double volume[2] = {0.0, 0.0};
    };
    // An engine id triple {space, boundary, face}; it exists when its space is not -1.
    struct Triple {
        int space = -1;
        int boundary = -1;
        int face = -1;
        bool exists() const { return space != -1; }
        CString text() const;
    };
    struct SegmentIds {
        bool valid = false;
        Triple own, standardParent, zoneParent, complement;
    };
    // One room segment: a face of an analysed room.
    struct RoomSegment {
        CString roomId;
        CString complementRoomId;
        CString barrierType;
        CString barrierLocation;
        CString zoneCategory;
        std::optional<AcGeVector3d> normal;
        std::optional<double> signedDistance;
        std::vector<AreaVariant> areas;
        int segmentCategory = -1;
        int componentTypeId = -1;
    };

    explicit BuildingSerialiser(const CString& drawingFileName);
    ~BuildingSerialiser();
    BuildingSerialiser(const BuildingSerialiser&) = delete;
    BuildingSerialiser& operator=(const BuildingSerialiser&) = delete;

    void setVersion(int version);
    void setBuildingProperties(std::optional<double> maxHeight, std::optional<double> maxLength,
                               std::optional<double> maxWidth, std::optional<double> outerVolume,
                               std::optional<double> outerArea);
    // Takes the node over (null is ignored).
    void addMaterial(CNode* node);
    // Takes the node over (null is ignored): a composed type as it is, another one rewritten
    // (its integer "type" as "WALL", "DOOR", "WINDOW" or "SLAB", its layer children as a "layers"
    // node of one value per layer).
    void addComponentType(CNode* node);
    void addBuildingPart(const CString& name);
    void addApartment(const CString& name, const CString& buildingPart, const CString& floorKey);
    void registerFloorBuildingPart(const CString& floorKey, const CString& buildingPart);
    // Heights in millimetres.
    void addFloor(const CString& name, const CString& floorKey, int ceilingThickness, int totalHeight);
    void addRoom(const CString& labelHandle, const CRoomData& roomData, const CString& floorKey,
                 const RoomValues* roomValues);
    void addRoomSegment(const RoomSegment& segment, const SegmentIds& ids);
    void setTrueNorth(const AcGeVector3d& vector);

    const CNode& root() const { return *m_root; }
    int roomSegmentCount() const { return m_segments; }

    // The id of a text (-1 for an empty one) and the floor id of a key and building-part id.
    static int idOf(const CString& text);
    static int floorIdOf(const CString& floorKey, int buildingPartId);

private:
    std::unique_ptr<CNode> m_root;
    CNode* m_properties = nullptr;
    CNode* m_materials = nullptr;
    CNode* m_componentTypes = nullptr;
    CNode* m_buildingParts = nullptr;
    CNode* m_floors = nullptr;
    CNode* m_apartments = nullptr;
    CNode* m_rooms = nullptr;
    CNode* m_roomSegments = nullptr;
    std::set<int> m_apartmentIds;
    std::set<int> m_buildingPartIds;
    std::map<CString, std::set<int>> m_floorBuildingParts;
    int m_segments = 0;
};
