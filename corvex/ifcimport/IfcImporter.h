#pragma once
// Turns one IFC file into one new drawing file. The caller sets the option flags, then calls
// startImporting with the IFC file, the drawing to create and the element kinds chosen (107:
// every kind without an entry of its own). The importer copies the template "Default.dwt" of
// the data folder beside the drawing, reads the copy as a side database, prepares the
// project-structure records and variables, parses the file, walks project, site, building,
// storeys, spaces and contained elements, makes one drawing object per element (geometry,
// layer, attributes, properties, materials), records storeys, reports its findings into the
// drawing and saves it as the drawing named, written beside it and renamed over it only once
// complete (a drawing already there is kept as its ".bak"): a failed import leaves a drawing
// already there untouched. Esc released during the import cancels it.
//
// The importer owns database, vars and parser once startImporting made them. Main thread only.
#include "corvex/ifcimport/IfcBuildingElement.h"
#include "corvex/ifcimport/IfcImportReport.h"
#include "corvex/ifcimport/enIfcInstance.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVector3d.h>
#include <halcore/CFilePath.h>
#include <mfc/CString.h>

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class AcDb3dSolid;
class AcDbBlockTableRecord;
class AcDbDatabase;
class AcDbEntity;
class CNode;
class CWaitMessage;
class IfcBuildingStorey;
class IfcInstance;
class IfcObject;
class IfcParser;
class IfcProduct;
class IfcProject;
class IfcRepresentationItem;
class IfcSpatialStructureElement;
class QENTARVARS;

class CORVEX_API IfcImporter {
public:
    // A material handler: fills the node from the material record.
    using MaterialHandler = void (*)(IfcImporter& importer, IfcInstance* material, CNode& node);

    IfcImporter();
    ~IfcImporter();
    IfcImporter(const IfcImporter&) = delete;
    IfcImporter& operator=(const IfcImporter&) = delete;

    // The whole import: 1 success (or an outcome that only needs resultText), 0 failure.
    int startImporting(const CFilePath& ifcFile, const CFilePath& dwgFile, const AcArray<enIfcInstance>& kinds);

    // 108 no; the kinds chosen and the site yes; other kinds with an entry of their own no;
    // the rest when 107 was chosen.
    bool isKindSelected(int kind) const;
    // The cancel test (the owner's text gets the cancel text when it fires).
    static bool checkCancel(CString& textOwner);
    static void pumpMessages();

    // Layer of an object from the component of the kind and the storey record (Part of the
    // element data).
    void assignLayer(AcDbObjectId objectId, int kind, AcDbObjectId storeyRecordId);
    // Attributes, properties, materials, handles, face direction and layer data of the element.
    void writeElementData(IfcBuildingElement& node);

    // Geometry.
    AcDbObjectId makeProductGeometry(const IfcProduct& product, AcDbObjectIdArray& ids);
    void placeObject(AcDbObjectId objectId, const IfcProduct& product);
    AcDbObjectId makeOpeningBody(AcDbObjectId objectId);
    // The outline of the reference's block (cached per block) in the reference's coordinates.
    AcGePoint3dArray blockOutlineOf(AcDbObjectId referenceId);
    AcGeVector3d normalOfObject(AcDbObjectId objectId);
    static double volumeOfObject(AcDbObjectId objectId);

    // Findings (the point is always "no position").
    void addFinding(int kind, int type, const CString& idText, AcDbObjectId objectId = AcDbObjectId::kNull);

    CString resultText;
    IfcImportReport report;
    int importedCount = 0;
    int noProgressWindow = 0;
    int zonesAsApartments = 0;
    int importZones = 0;
    AcDbDatabase* database = nullptr;
    QENTARVARS* vars = nullptr;
    AcDbBlockTableRecord* modelSpace = nullptr;
    IfcParser* parser = nullptr;
    IfcProject* project = nullptr;
    double groundLevel;
    std::unordered_map<int, AcDbObjectId> instanceObjects;
    std::map<AcDbObjectId, AcGePoint3dArray> blockOutlines;
    std::array<MaterialHandler, 5> materialHandlers;
    int cancelled = 0;
    int zonesFound = 0;

    // The project's length units per millimetre (1 before parsing).
    double lengthUnitFactor() const;
    // The record of an instance number in the parsed model; null without one.
    IfcInstance* instance(int id) const;
    // The entity name of the kind ("IFCWALL()"), "UNKNOWN_INSTANCE" without one.
    CString kindName(int kind) const;

private:
    // Drawing steps.
    void importBuilding();
    AcDbObjectId createStorey(const IfcBuildingStorey* storey, double nextLevel, double previousLevel, int number);
    bool importContainedElements(const IfcSpatialStructureElement& spatial, bool lastStorey, AcDbObjectId storeyId);
    void adjustTopStorey(const IfcBuildingElement& node, bool lastStorey);
    bool importSpace(IfcBuildingElement& node);
    bool importElement(IfcBuildingElement& node);
    bool combineParts(IfcBuildingElement& node);
    void importOpenings(IfcBuildingElement& node);
    // The drawing's end: reports, model space closed, saved over the target, input released.
    int finish();
    // Leaves startImporting: the workflow log stopped, the side file removed.
    int leave(int result);

    // Element data.
    CString elementProperties(const IfcProduct& product) const;
    CString spaceProperties(const IfcProduct& space, AcDbObjectId objectId);
    bool assignMaterial(IfcBuildingElement& node);
    void writeFaceAndLayerData(IfcBuildingElement& node, const IfcProduct& product);

    // Geometry steps.
    int dispatchRepresentation(const std::vector<IfcRepresentationItem*>& items, const CString& type,
                               AcDbObjectIdArray& ids, bool solidWanted);
    int makeExtrusion(const IfcRepresentationItem* item, AcDbObjectIdArray& ids);
    int makeFaceModel(const IfcRepresentationItem* item, AcDbObjectIdArray& ids, bool solidWanted, bool& madeSolid);
    int makeFaceSet(const IfcRepresentationItem* item, AcDbObjectIdArray& ids, bool& madeSolid);
    int makeMappedItem(const IfcRepresentationItem* item, AcDbObjectIdArray& ids);
    AcDbObjectId makeBooleanResult(const IfcRepresentationItem* item, bool& isHalfSpace);
    AcDbObjectId makeClippingResult(const IfcRepresentationItem* item);
    AcDbObjectId applyHalfSpace(const IfcRepresentationItem* halfSpace, int operation, AcDbObjectId target);
    AcDbObjectId makeBlockOfObjects(const AcDbObjectIdArray& ids, const CString& name);
    AcDbObjectId addToModelSpace(AcDbEntity* entity);
    // The true colour and transparency of the item's style; false without one.
    bool styleColourOf(const IfcRepresentationItem* item, AcDbEntity& entity) const;

    std::vector<enIfcInstance> m_kinds;
    CString m_sideFile;    // the copy of the template the drawing is built in
    CString m_targetFile;  // dwgFile
    bool m_structureText = false;  // resultText tells of a missing building or structure
    std::unique_ptr<CWaitMessage> m_progress;
};
