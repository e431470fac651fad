#pragma once
// The importer's node for one IFC element on its way into the drawing: the element's instance
// and kind, the storey record it lies in, the kind of the aggregate it is a part of (108 for a
// top-level element), the objects made for its parts before they are combined, the final
// object, its children (openings of a wall, fillings of an opening, bounding elements of a
// space), the handles of related objects, its material description and the simplified opening
// body. A node owns its children and its material tree.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <memory>
#include <vector>

class CNode;

class CORVEX_API IfcBuildingElement {
public:
    IfcBuildingElement(int instanceId, int kind, AcDbObjectId storeyId, int parentKind);
    ~IfcBuildingElement();
    IfcBuildingElement(const IfcBuildingElement&) = delete;
    IfcBuildingElement& operator=(const IfcBuildingElement&) = delete;

    // Takes ownership of the child.
    void addChild(IfcBuildingElement* node);
    // Appends the object's handle and ":" to relatedHandles.
    void addRelatedHandle(AcDbObjectId id);
    // ":" then each handle of a non-null part object followed by ":"; empty without one.
    CString aggregatedHandles() const;
    // Keeps the tree (replacing an earlier one); materialKey becomes its leaf "Id" as "%d".
    void setMaterial(CNode* node);

    AcDbObjectIdArray partObjectIds;
    AcDbObjectId objectId;
    AcDbObjectId storeyId;
    std::vector<std::unique_ptr<IfcBuildingElement>> children;
    int instanceId;
    int parentKind;
    int kind;
    CString relatedHandles;
    CString materialKey;
    std::unique_ptr<CNode> materialNode;
    AcDbObjectId openingBodyId;
};
