#pragma once
// The IFC export driver: turns drawing objects into one IFC2X3 file. The caller constructs a
// maker, sets its options, registers it (IfcGiWrapper::setIfcMakerPtr; the destructor withdraws
// a registration of its own) and calls one of:
//   createIfcFile            a selection grouped by attribute type and filtered by trade, with
//                            openings, storeys, systems, types, ports and property sets, written
//                            to the file chosen in a save dialog;
//   createIfcFileForProduct  (product data node, object) pairs written into a given file, each as
//                            one element of the building #29 with the node's property sets.
// Both answer 1 on success, 0 otherwise (lastError says why, except on cancel and on an
// unreadable template). The maker owns the output file of its run and keeps its tables for the
// run (a run's new file starts them afresh); the classification table ("IFCType*.csv" below the classification folder, code page 1252)
// is loaded by every full export and kept; the product road loads it when no run has. Main
// thread only; one export at a time.
#include "corvex/framework/CorvexExport.h"
#include "corvex/ifcexport/ifcPsetDefinition.h"
#include "corvex/ifcexport/ifcSharedItemTable.h"

#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>
#include <mfc/CString.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CNode;
class ifcGraphicalRepresentationDirect;
class ifcOutputFile;
class ifcPointArray;

class CORVEX_API ifcMaker {
public:
    // What becomes of an object by its trade and component (createIfcFile).
    enum Decision { eSkip = 0, eOpening = 1, eOtherObject = 2 };
    // How an opening block is written.
    struct OpeningShape {
        bool round = false;
        bool alongX = false;
        bool originByHalfY = false;
    };
    using PsetMap = std::map<CString, std::vector<PropDescription>>;

    ifcMaker();
    ~ifcMaker();
    ifcMaker(const ifcMaker&) = delete;
    ifcMaker& operator=(const ifcMaker&) = delete;

    int createIfcFile(const AcArray<AcDbObjectId>& objectIds);
    int createIfcFileForProduct(const CString& path, const std::vector<std::pair<const CNode*, AcDbObjectId>>& items);

    // Creates the run's output file from the template, as both exports do first; false (lastError
    // set) when the template is missing, false when it cannot be read.
    bool startFile(const CString& templatePath);

    ifcGraphicalRepresentationDirect* currentRepresentation() const { return m_current; }
    void setCurrentRepresentation(ifcGraphicalRepresentationDirect* representation) { m_current = representation; }
    ifcOutputFile* outputFile() const { return m_file.get(); }
    ifcSharedItemTable& sharedItems() { return m_sharedItems; }
    // Writes an IFCCARTESIANPOINT for each point the shared-item table lacks (nothing without a
    // current representation or an output file).
    void writeUniqueVertices(const std::vector<ifcPointArray*>& lists);

    static Decision decide(bool isTradeA, bool isOpening, bool openingsSelected, bool inList);
    // The opening table: false for a block name it does not hold.
    static bool openingShape(const CString& blockName, OpeningShape& shape);
    // Loads the classification files; false (lastError set) when there is none.
    bool loadClassification();

    // Property sets of one element.
    PsetMap chooseStandardPsets(const CString& entity, const CString& ifcType, const CString& predefinedType,
                                int connectionCount) const;
    std::vector<CString> perConnectionValues(const AcDbObjectId& objectId, const CString& property,
                                             int connectionCount) const;
    void fillStandardPsetValues(const AcDbObjectId& objectId, PsetMap& sets) const;
    void addAttributePsets(const AcDbObjectId& objectId, const CString& typeName, PsetMap& sets) const;
    void addProductDataPsets(const CNode* node, PsetMap& sets) const;
    void writeElementPsets(int element, const AcDbObjectId& objectId, const PsetMap& sets, int connectionCount);
    void writePsetRelations();
    CString toExportUnits(const CString& value, int unit) const;
    static int productValueType(int unit, CString& label);
    static CString productPsetName(const CString& text);

    // Options, set by the caller before an export.
    int includeBlockReferences = 0;
    CString targetApplication;
    std::vector<CString> selectedTrades;
    CString buildingName;
    CString siteName;
    int navisworksMode = 0;
    int exportStandardPsets = 0;
    int productPropertyNamesFromKeys = 0;
    int exportSystems = 0;
    CString loiName;
    int exportAllAttributes = 0;
    int exportAttributePsets = 0;
    // ZEICHNUNGSEINHEIT of the drawing when the maker was made; 1.0 without it.
    double drawingUnit = 1.0;
    CString lastError;

    // The tables of a run, for the caller and tests to look at.
    const std::map<CString, int>& elementTable() const { return m_elements; }
    const std::map<int, std::vector<int>>& propertySetTable() const { return m_propertySets; }
    const std::map<CString, CString>& classificationTable() const { return m_classification; }

private:
    CString templatePath() const;
    int writeOpening(const AcDbObjectId& objectId, const OpeningShape& shape);
    int writeElement(const AcDbObjectId& objectId, const CString& typeName, int representation, const CNode* node,
                     bool isOpening);
    void writePortConnections(const AcDbObjectId& objectId);
    void writeStoreys(const std::vector<int>& allElements);
    void writeSystems();
    void writeTypes();
    int writePset(const AcDbObjectId& objectId, const ifcPsetDefinition& definition);
    static CString recordName(const CString& kind, const AcDbObjectId& recordId);

    ifcGraphicalRepresentationDirect* m_current = nullptr;
    std::unique_ptr<ifcOutputFile> m_file;
    ifcSharedItemTable m_sharedItems;
    std::map<CString, int> m_elements;
    std::map<CString, std::vector<int>> m_storeys;
    std::map<CString, std::vector<int>> m_systems;
    std::map<CString, std::vector<int>> m_types;
    std::map<int, std::vector<int>> m_propertySets;
    std::map<CString, CString> m_classification;
    bool m_classificationLoaded = false;
};
