#pragma once
// The IFC parser driver: reads a file into its model (IfcFileModel), then walks the relation
// records once, kind by kind, and copies what each relation says into the records it relates
// (children, contents, openings, space boundaries, numbers of property, type, group and material
// relations, style numbers), so that the importer can walk the building from the project down.
// The user can cancel between relations (Esc, IfcCancelCheck); a cancelled parse gives null with
// a non-zero status and the cancel text in errorText. A malformed relation is skipped and logged
// (workflow log); the pass goes on.
#include "corvex/ifcimport/IfcFileModel.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGeVector2d.h>
#include <mfc/CString.h>

#include <memory>
#include <unordered_map>
#include <vector>

class IfcProject;

class CORVEX_API IfcParser {
public:
    IfcParser();
    ~IfcParser();
    IfcParser(const IfcParser&) = delete;
    IfcParser& operator=(const IfcParser&) = delete;

    // Reads the file and links its relations; the project record (owned by the model), or null
    // when the file cannot be read, the user cancelled, or there is no readable project.
    IfcProject* parse(const CString& filePath, const std::vector<enIfcInstance>& requestedKinds);
    // The same for a text in memory.
    IfcProject* parseText(std::wstring text, const std::vector<enIfcInstance>& requestedKinds);

    // The model of the last parse; null before.
    IfcFileModel* model() const { return m_model.get(); }
    // The x and y of the true north of the project's last "Model" context: its TrueNorth, else
    // the Y axis of its world coordinate system; (0, 0) without one or for null.
    static AcGeVector2d trueNorthOf(const IfcProject* project);

    CString errorText;  // the last stop reason; empty while all is well
    int status = 0;     // non-zero after the user cancelled
    std::vector<enIfcInstance> requestedKinds;
    // Display names of the element kinds: the entity name with "()" ("IFCWALL()").
    std::unordered_map<int, CString> kindNames;

private:
    // The passes over the model just read, then the project.
    IfcProject* linkAndFinish();
    // Runs the cancel test into status; true when the parse must stop.
    bool cancelled();
    // Each pass walks one relation index array; false when it was cancelled.
    bool aggregatesPass();
    bool containmentPass();
    bool fillsPass();
    bool voidsPass();
    bool materialPropertiesPass();
    bool propertyDefinitionsPass();
    bool groupAssignmentsPass();
    bool typeDefinitionsPass();
    bool spaceBoundariesPass();
    bool materialAssociationsPass();
    bool styledItemsPass();

    std::unique_ptr<IfcFileModel> m_model;
};
