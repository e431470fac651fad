/*
 * Collects what the import learns about one element: children, handles of related and part
 * objects, and material.
 */
#include "corvex/ifcimport/IfcBuildingElement.h"

#include "halvik/qenDbIdUtil.h"

#include <halcore/CNode.h>

IfcBuildingElement::IfcBuildingElement(int instanceId, int kind, AcDbObjectId storeyId, int parentKind)
    : storeyId(storeyId), instanceId(instanceId), parentKind(parentKind), kind(kind)
{
    partObjectIds.setGrowLength(8);
    children.reserve(8);
}

// Defined here because deleting materialNode needs the complete CNode, which the header only
// declares.
IfcBuildingElement::~IfcBuildingElement() = default;

void IfcBuildingElement::addChild(IfcBuildingElement* node)
{
    if (node != nullptr)
        children.emplace_back(node);
}

void IfcBuildingElement::addRelatedHandle(AcDbObjectId id)
{
    relatedHandles += handleStringFromObjId(id, false) + L":";
}

CString IfcBuildingElement::aggregatedHandles() const
{
    CString text;
    for (const AcDbObjectId& id : partObjectIds)
        if (!id.isNull())
            text += handleStringFromObjId(id, false) + L":";
    // Handles 1A and 2B give ":1A:2B:", so each has a colon on both sides.
    return text.IsEmpty() ? text : L":" + text;
}

void IfcBuildingElement::setMaterial(CNode* node)
{
    materialNode.reset(node);
    materialKey.Empty();
    if (node != nullptr) {
        // Going through an integer normalises the text: "007" becomes "7".
        materialKey.Format(L"%d", _wtoi(node->GetStrValue(L"Id")));
    }
}
