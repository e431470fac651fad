#pragma once
// The result of one space-boundary analysis: the engine's area-geometry object and room
// partition, the maps between engine indices and IFC GUIDs, and the drawing objects that carry
// those GUIDs in the working drawing and in its resolved external references (one
// drawing-variables store per database, found on first use and kept).
//
// Persistence (drawing variables of the working drawing): "RBX_AnalyseResultMaps" holds the tree
// text (UTF-8, ':' separator) of a root "RBX_AnalyseResultMaps" with the children
// "SpaceIdxToComponentGuid" (one leaf per entry, named "%d" by the engine index, valued by the
// GUID) and "SpaceGuidToSpaceIdx" (named by the GUID, valued by the index), in key order;
// "RBX_AnalyseResultGeometry" and "RBX_AnalyseResultProperties" hold the engine's JSON of the two
// objects. Writing needs all three texts and writes nothing otherwise; reading changes nothing
// unless all three variables are there and read (children by their names, by position when a
// name is missing).
//
// Coordinates handed out are the engine's times the scale (|scale| <= 1e-10 counts as 1); points
// with |x| or |y| above 10,000,000 are dropped.
#include "corvex/spaceboundary/BoundaryExporterData.h"
#include "corvex/spaceboundary/RombexWrapper.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <map>
#include <memory>
#include <vector>

class AcDbDatabase;
class QENTARVARS;

class CORVEX_API RombexAnalyseResult {
public:
    using VarsByDatabase = std::map<AcDbDatabase*, std::unique_ptr<QENTARVARS>>;

    explicit RombexAnalyseResult(double scale = 1.0);
    ~RombexAnalyseResult();
    RombexAnalyseResult(const RombexAnalyseResult&) = delete;
    RombexAnalyseResult& operator=(const RombexAnalyseResult&) = delete;

    bool serialiseAnalyseResult();
    bool deserialiseAnalyseResult();

    // Appends the boundaries of the space; false (nothing appended) when the GUID is not an
    // analysed space. Faces of segment category 20 or 40 and faces without normal are left out.
    bool collectGeometryOfSpaceObject(const CString& spaceGuid, const BoundaryExporterData::ComponentVariants& variants,
                                      std::vector<BoundaryExporterData::Boundary>& boundaries) const;

    // "IFC_GUID"; for a contour area without one, the GUID in the room data of its label, else
    // in its own room data; empty otherwise.
    CString getEntityGuid(const AcDbObjectId& id) const;
    // "IFC_ENTITY"; empty when absent.
    CString getIfcEntityName(const AcDbObjectId& id) const;
    // The drawing object of the GUID (of the component GUID of the engine index); null when none.
    AcDbObjectId getObjectId(const CString& guid) const;
    AcDbObjectId getObjectId(int index) const;
    // The database of the resolved external reference met last in model space; null when none.
    AcDbDatabase* getXRefDb() const;

    // The store of the database (null for a null or an unscanned database).
    QENTARVARS* getVarsForDatabase(AcDbDatabase* database) const;
    const VarsByDatabase& getVarsByDatabase() const;
    // A deep copy of the room partition.
    RBX::RoomsPartitionWrapper getRoomsPartition() const;
    const RBX::RoomsPartitionWrapper& geometry() const;
    const RBX::RoomsPartitionWrapper& partition() const;
    const std::map<int, CString>& componentGuidByIndex() const;
    const std::map<CString, int>& spaceIndexByGuid() const;
    // Takes an analysis over (deep copies of both objects, copies of both maps).
    void setAnalysisResult(const RBX::RoomsPartitionWrapper& geometry, const RBX::RoomsPartitionWrapper& partition,
                           const std::map<int, CString>& componentGuidByIndex,
                           const std::map<CString, int>& spaceIndexByGuid);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
