#pragma once
// Feeds the architecture of the working drawing (what the IFC import made) into the three engine
// objects of the space-boundary analysis: spaces go to the rooms object (every face its own
// boundary), components and their openings to the components object (one boundary per object),
// the site to the container object. Objects are classified by their "IFC_ENTITY": "IFCSPACE("
// a space (exported when a room label carries its GUID and the room is not to be skipped),
// "IFCSITE(" the site, "IFCWINDOW(", "IFCDOOR(" and "IFCCURTAINWALL(" fillings (never on their
// own), any other name a component; objects without one are room contours when they are contour
// areas.
//
// Each object is exported at most once per exporter. Vertex coordinates are the drawing's
// (transformed by the entry's transform, a block's offset included) divided by the unit divisor.
// Ids are 31-bit hashes of the object's GUID, a key vector and its occurrence count, so one
// drawing order gives the same ids in every run. Boundary owners are kept per engine object, so
// the layer properties of an owner go to the object its boundary belongs to.
//
// The shape walkers (solids and surfaces through their B-rep, subdivision meshes, blocks whose
// entities are walked or exported as objects of their own when they carry "FmAttribs",
// aggregates through their "AGGREGATED_OBJECT_HANDLES") write vertices, cut-outs, faces and
// boundaries. Log lines go to the IFC workflow log.
#include "corvex/spaceboundary/EntIdInfoCollector.h"
#include "corvex/spaceboundary/RombexWrapper.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGeTol.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class AcBrBrep;
class AcDb3dSolid;
class AcDbDatabase;
class AcDbExtents;
class AcDbSubDMesh;
class CRoomData;
class QENTARVARS;
class RombexAnalyseResult;

class CORVEX_API BoundaryExporterImpl {
public:
    using Entry = EntIdInfoCollector::entIdInfo;
    using Indices = std::vector<int>;
    static constexpr int kSettingsCount = 23;

    // |unitDivisor|, below 1e-6 taken as 1.
    explicit BoundaryExporterImpl(double unitDivisor);
    ~BoundaryExporterImpl();
    BoundaryExporterImpl(const BoundaryExporterImpl&) = delete;
    BoundaryExporterImpl& operator=(const BoundaryExporterImpl&) = delete;

    // The result whose GUID and attribute lookups the export uses (not owned; null: an own one).
    void setAnalyseResult(RombexAnalyseResult* result);
    // Collects the entries and room labels and exports every entry in order; true when the
    // rooms and the components object each hold a space.
    bool exportAllObjects();
    // Classifies the object and exports it; true when a space was added.
    bool exportObject(const Entry& entry);
    // The layer properties of every boundary owner ("NORMAL", "LAYERTHICKNESSES",
    // "LAYERMATERIALIDS"), added to the owner's engine object.
    void addBoundaryProperties();

    // Room contours (contour areas of a room or shaft, without IFC data): the outline extruded,
    // cut under the slabs and roofs of the IFC drawing referenced over it, or at its storey's
    // height; the room's boundary indices in the rooms object (empty when it cannot be built).
    // The contour's GUID goes into its room data only when commitRoomGuids is called.
    Indices roomContourToBoundaries(const Entry& entry);
    // Copies the contour area's "IFC_GUID" into the room data of its label (else its own) and
    // leaves that room data in roomData; false for another area or when nothing was written.
    bool writeRoomGuid(const AcDbObjectId& object, CRoomData& roomData);
    // Writes the GUIDs the room contours of a run prepared.
    void commitRoomGuids();
    // The outline's region (holes taken out) extruded by 1,000,000 upwards; null on failure.
    static AcDb3dSolid* extrudeRoomContour(const AcDbObjectId& object);
    // Slabs and roofs ("IFCSLAB(", "IFCROOF(") of the database's model space over the extents
    // (moved to the storey's base with the room's storey-height flag), in model-space order.
    AcDbObjectIdArray slabsAbove(const AcDbExtents& extents, const CRoomData& roomData, AcDbDatabase* database);
    // Lowers the solid's top (in engine units): at storey base + storey height + height offset
    // with the flag, else under each downward face of the slabs, else storey height above its
    // bottom; true when the top came down.
    bool clipRoomSolid(AcDb3dSolid& solid, const AcDbObjectIdArray& slabs, const CRoomData& roomData);

    // The shape of the object as faces (oneBoundary: joined into one boundary, whose index is
    // answered) or boundaries (each face its own); empty for a processed or unusable object.
    Indices shapeToBoundaries(const Entry& entry, RBX::RombexWrapper& object, const AcGeVector3d& reference,
                              bool oneBoundary, bool allFaces);
    // The point transformed and divided by the unit divisor, added as a vertex.
    int addVertexOf(const AcGeMatrix3d& transform, RBX::RombexWrapper& object, const AcGePoint3d& point);

    RBX::RombexWrapper& rooms() { return m_rooms; }
    RBX::RombexWrapper& components() { return m_components; }
    RBX::RombexWrapper& container() { return m_container; }
    const std::vector<double>& settings() const { return m_settings; }
    double unitDivisor() const { return m_unitDivisor; }
    const std::map<int, CString>& componentGuids() const { return m_componentGuids; }
    const std::map<CString, int>& roomIndices() const { return m_roomIndices; }
    const std::vector<CString>& roomsToSkip() const { return m_roomsToSkip; }

private:
    enum class IdKind { Face, Cutout, Boundary };
    enum class EngineObject { Rooms, Components, Container, Other };
    using OwnerKey = std::pair<EngineObject, int>;

    RombexAnalyseResult& result();
    EngineObject which(const RBX::RombexWrapper& object) const;
    QENTARVARS* varsOf(const AcDbObjectId& id);
    // The object attribute as text; false when it is missing (or not a text).
    bool attribute(const AcDbObjectId& id, const wchar_t* name, CString& text);
    bool hasAttribute(const AcDbObjectId& id, const wchar_t* name);

    int nextId(IdKind kind, const AcGeVector3d& key);
    int spaceId() const;
    int faceCategory(const AcGeVector3d& normal, const AcGeVector3d& reference) const;
    bool passes(const AcGeVector3d& normal, const AcGeVector3d& reference, bool allFaces) const;

    bool exportSpace(const Entry& entry);
    bool exportComponent(const Entry& entry);
    bool exportSite(const Entry& entry);
    bool exportRoomContour(const Entry& entry);
    // The room data of the contour (its label's, else its own) with the GUID set; false when the
    // area is no room or shaft. target: where it is written, changed: whether a write is due.
    bool prepareRoomGuid(const AcDbObjectId& object, CRoomData& roomData, AcDbObjectId& target, bool& onLabel,
                         bool& changed);
    // Drawing units per millimetre of the working drawing.
    static double drawingUnit();
    std::vector<Entry> openingsOf(const Entry& component);
    AcGeVector3d referenceDirection(const Entry& entry);
    void addComponentProperties(const AcDbObjectId& id, int space);
    void addRoomProperties(const AcDbObjectId& id, int space);
    // Adds the object's GUID (8-bit) and answers the GUID the engine gives back.
    CString addGuid(RBX::RombexWrapper& object, const AcDbObjectId& id, int space);

    // Walkers: the indices before the boundary of a one-boundary export is made.
    Indices shapeItems(const Entry& entry, RBX::RombexWrapper& object, const AcGeVector3d& reference,
                       bool oneBoundary, bool allFaces);
    Indices aggregateWalk(const Entry& entry, const CString& handles, RBX::RombexWrapper& object,
                          const AcGeVector3d& reference, bool oneBoundary, bool allFaces);
    Indices blockWalk(const Entry& entry, RBX::RombexWrapper& object, const AcGeVector3d& reference, bool oneBoundary,
                      bool allFaces);
    Indices classWalk(const Entry& entry, RBX::RombexWrapper& object, const AcGeVector3d& reference, bool oneBoundary,
                      bool allFaces);
    Indices brepWalk(const Entry& entry, const AcBrBrep& brep, RBX::RombexWrapper& object,
                     const AcGeVector3d& reference, bool oneBoundary, bool allFaces);
    Indices meshWalk(const Entry& entry, const AcDbSubDMesh& mesh, RBX::RombexWrapper& object,
                     const AcGeVector3d& reference, bool oneBoundary, bool allFaces);
    // Adds the face with its category and, unless oneBoundary, its boundary; the index of what
    // the walk answers (face or boundary), -1 when the engine refused it.
    int addFace(RBX::RombexWrapper& object, const AcGeVector3d& normal, const std::vector<int>& vertices,
                const std::vector<int>& cutouts, const AcGeVector3d& reference, bool oneBoundary);

    double m_unitDivisor = 1.0;
    AcGeTol m_tol;
    std::vector<double> m_settings;
    RBX::RombexWrapper m_rooms;
    RBX::RombexWrapper m_components;
    RBX::RombexWrapper m_container;
    CString m_keyPrefix;
    std::map<int, int> m_faceIds, m_cutoutIds, m_boundaryIds;
    std::set<AcDbObjectId> m_processed;
    std::set<AcDbObjectId> m_walking;  // objects being walked (breaks cycles of aggregates)
    std::map<OwnerKey, AcDbObjectId> m_boundaryOwners;
    std::map<CString, AcDbObjectId> m_roomLabels;
    std::map<AcDbObjectId, Entry> m_entries;
    std::vector<CString> m_roomsToSkip;
    std::map<int, CString> m_componentGuids;
    std::map<CString, int> m_roomIndices;
    struct PendingGuid {
        AcDbObjectId target;
        bool onLabel = false;
        std::shared_ptr<CRoomData> data;
    };
    std::vector<PendingGuid> m_pendingGuids;
    RombexAnalyseResult* m_result = nullptr;
    std::unique_ptr<RombexAnalyseResult> m_ownResult;
};
