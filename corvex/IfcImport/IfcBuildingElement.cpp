/*
 * Keeps one node of an imported building tree with its children, the ids of its part objects and
 * its material, and turns object ids into handle text separated by colons.
 */
#include "corvex/IfcImport/IfcBuildingElement.h"

#include "halvik/qenDbIdUtil.h"

#include <halcore/CNode.h>

namespace {

CString handleText(AcDbObjectId id) { return handleStringFromObjId(id, false); }

}  // namespace

IfcBuildingElement::IfcBuildingElement(int instanceId, int kind, AcDbObjectId storeyId, int parentKind)
    : storeyId(storeyId), instanceId(instanceId), parentKind(parentKind), kind(kind)
{
    partObjectIds.setGrowLength(8);
    children.reserve(8);
}

IfcBuildingElement::~IfcBuildingElement() = default;

void IfcBuildingElement::addChild(IfcBuildingElement* node)
{
    if (node != nullptr)
        children.emplace_back(node);
}

void IfcBuildingElement::addRelatedHandle(AcDbObjectId id)
{
    relatedHandles += handleText(id) + L":";
}

CString IfcBuildingElement::aggregatedHandles() const
{
    // Null ids are left out. Handles 1A and 2B give ":1A:2B:", so each handle has a colon on both
    // sides; without handles the text stays empty.
    CString text;
    for (const AcDbObjectId& id : partObjectIds)
        if (!id.isNull())
            text += handleText(id) + L":";
    return text.IsEmpty() ? text : L":" + text;
}

void IfcBuildingElement::setMaterial(CNode* node)
{
    materialNode.reset(node);
    // Emptied first, so a null node leaves no key of the previous material behind.
    materialKey.Empty();
    if (node != nullptr) {
        // Going through a number normalises the text: "007" becomes "7".
        materialKey.Format(L"%d", _wtoi(node->GetStrValue(L"Id")));
    }
}
