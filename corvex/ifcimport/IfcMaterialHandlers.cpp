/*
 * Turns material records into tree nodes and stores each material's tree in a drawing variable
 * named by its Id. Ids are hashes of names or of keys built from names, so the same input gives
 * the same Id again. The handlers build on each other: a usage fills its node as a layer set, a
 * set fills one child per layer, and a layer runs the material handler to store its material. A
 * material list produces the same layer-shaped children without layer data. A record of another
 * type, or a null one, leaves the node unchanged.
 */
#include "corvex/ifcimport/IfcMaterialHandlers.h"

#include "corvex/ifcimport/IfcMaterialRecords.h"
#include "corvex/ifcimport/IfcSpatialRecords.h"
#include "corvex/framework/qenTreeText.h"
#include "halvik/QENTARVARS.h"

#include <halcore/CHashing.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <map>
#include <memory>

namespace IfcMaterialHandlers {

namespace {

CString decimal(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

int hashOf(const CString& text) { return CHashing::MurmurHash(text); }

// A thermal value of the material: its nominal value, empty when it reads as 0 or less.
CString thermalValue(IfcImporter& importer, const IfcMaterial& material, const wchar_t* name)
{
    // The first property with the name decides, even when its value is then rejected. Text that
    // does not start with a number reads as 0 and so gives an empty result.
    for (const int id : material.propertyIds) {
        const auto* property = dynamic_cast<const IfcPropertySingleValue*>(importer.instance(id));
        if (property == nullptr || property->Name != name)
            continue;
        return _wtof(property->NominalValue) > 0.0 ? property->NominalValue : CString();
    }
    return CString();
}

}  // namespace

std::array<IfcImporter::MaterialHandler, 5> table()
{
    return {&material, &materialList, &materialLayer, &materialLayerSet, &materialLayerSetUsage};
}

// The empty string counts as a list with one empty item, because start may equal the length. For
// "12:345" and item "34" the pieces compared are "12" and "345", so the result is false although
// "34" occurs in the text.
bool listContains(const CString& list, const CString& item)
{
    int start = 0;
    const int length = list.GetLength();
    while (start <= length) {
        int end = list.Find(L':', start);
        if (end < 0)
            end = length;
        if (list.Mid(start, end - start) == item)
            return true;
        start = end + 1;
    }
    return false;
}

void addToList(QENTARVARS& vars, const wchar_t* name, const CString& item)
{
    CString list;
    if (!vars.get(name, list, eVarSaveDwgOrCfg)) {
        vars.make(name, item, eVarSaveDwg);
        return;
    }
    if (!listContains(list, item))
        vars.set(name, list + L":" + item, eVarSaveDwgOrCfg);
}

// Reusing an existing leaf lets callers write a provisional Id and replace it later without ending
// up with two Id leaves.
void setLeaf(CNode& node, const wchar_t* name, const CString& value)
{
    CLeaf* leaf = node.FindLeaf(name);
    if (leaf == nullptr)
        leaf = node.AddLeaf(CString(name));
    leaf->SetOnlyValue(value);
}

void setLeaf(CNode& node, const wchar_t* name, int value) { setLeaf(node, name, decimal(value)); }

// Needs the drawing variables, and does nothing without them. Materials with equal names share one
// Id, hence one variable and one list entry.
void material(IfcImporter& importer, IfcInstance* record, CNode& node)
{
    const auto* m = dynamic_cast<const IfcMaterial*>(record);
    if (m == nullptr || importer.vars == nullptr)
        return;
    node.SetName(L"material");
    const int id = hashOf(m->Name);
    setLeaf(node, L"Id", id);
    addToList(*importer.vars, L"IFCMATERIALS", decimal(id));
    setLeaf(node, L"name", m->Name);
    // propertyIds is filled by the material-properties pass of IfcParser, so that pass must have
    // run. All three leaves are written even when a value is empty.
    if (!m->propertyIds.empty()) {
        CNode* properties = node.AddChild(L"properties");
        setLeaf(*properties, L"specificHeatCapacity", thermalValue(importer, *m, L"SpecificHeatCapacity"));
        setLeaf(*properties, L"thermalConductivity", thermalValue(importer, *m, L"ThermalConductivity"));
        setLeaf(*properties, L"massDensity", thermalValue(importer, *m, L"MassDensity"));
    }
    // Must stay last, since the tree is written out as it stands at this moment.
    importer.vars->make_set(decimal(id), writeNodeToString(node), eVarSaveDwg);
}

void materialLayer(IfcImporter& importer, IfcInstance* record, CNode& node)
{
    const auto* layer = dynamic_cast<const IfcMaterialLayer*>(record);
    if (layer == nullptr)
        return;
    node.SetName(L"layer");
    // A lone "$" is the STEP mark for an unset value and counts as no name. The instance number
    // then serves as Id.
    const bool named = !layer->Name.IsEmpty() && layer->Name != L"$";
    setLeaf(node, L"Id", named ? hashOf(layer->Name) : layer->id);
    setLeaf(node, L"name", named ? layer->Name : CString());
    // The scratch node is thrown away. The call is made for the variable it stores and for the Id
    // that links the layer to it.
    CNode scratch;
    material(importer, layer->Material, scratch);
    setLeaf(node, L"materialId", scratch.GetStrValue(L"Id"));
    CString thickness;
    if (layer->LayerThickness > 0.0)
        thickness.Format(L"%f", layer->LayerThickness / importer.lengthUnitFactor());
    setLeaf(node, L"layerThickness", thickness);
    CString ventilated;
    ventilated.Format(L"%i", layer->IsVentilated);
    setLeaf(node, L"isVentilated", ventilated);
}

void materialLayerSet(IfcImporter& importer, IfcInstance* record, CNode& node)
{
    const auto* set = dynamic_cast<const IfcMaterialLayerSet*>(record);
    if (set == nullptr)
        return;
    node.SetName(L"componentType");
    setLeaf(node, L"Id", hashOf(set->LayerSetName));
    setLeaf(node, L"name", set->LayerSetName);
    // Counts how often each material name has occurred in this set, starting anew for every set.
    std::map<CString, int> counts;
    for (IfcMaterialLayer* layer : set->MaterialLayers) {
        CNode* child = node.AddChild(L"layer");
        materialLayer(importer, layer, *child);
        CString tree;
        // Reads back the tree that the material handler has just stored. When there is none, the
        // layer keeps the Id given by materialLayer.
        if (importer.vars == nullptr || !importer.vars->get(child->GetStrValue(L"materialId"), tree, eVarSaveDwg))
            continue;
        const std::unique_ptr<CNode> stored(TreeItems::ReadFromString(tree));
        if (stored == nullptr)
            continue;
        const CString name = stored->GetStrValue(L"name");
        CString key;
        // Two layers of "Brick" get the keys "Brick_1" and "Brick_2", so their Ids are hashed from
        // different texts although the material is the same.
        key.Format(L"%s_%d", name.GetString(), ++counts[name]);
        setLeaf(*child, L"Id", hashOf(key));
    }
}

void materialLayerSetUsage(IfcImporter& importer, IfcInstance* record, CNode& node)
{
    const auto* usage = dynamic_cast<const IfcMaterialLayerSetUsage*>(record);
    if (usage == nullptr)
        return;
    materialLayerSet(importer, usage->ForLayerSet, node);
    setLeaf(node, L"LAYER_SET_DIRECTION", usage->LayerSetDirection);
    setLeaf(node, L"DIRECTION_SENSE", usage->DirectionSense);
    CString key;
    // Reads the layer set's Id before it is replaced below. Set Id 77 with direction 2 and sense 1
    // gives the key "7721", so usages of one set that differ in direction hash different keys.
    key.Format(L"%d%d%d", _wtoi(node.GetStrValue(L"Id")), usage->LayerSetDirection, usage->DirectionSense);
    const int id = hashOf(key);
    setLeaf(node, L"Id", id);
    if (importer.vars != nullptr)
        addToList(*importer.vars, L"IFCMATERIALUSAGE_DEFINITIONS", decimal(id));
}

void materials(IfcImporter& importer, const std::vector<IfcMaterial*>& list, CNode& node)
{
    node.SetName(L"componentType");
    setLeaf(node, L"type", CString());
    // A name already on the node is kept, so a caller can choose it beforehand.
    CString name = node.GetStrValue(L"name");
    if (name.IsEmpty()) {
        name = L"materiallist";
        setLeaf(node, L"name", name);
    }
    CString joined = name;
    std::map<CString, int> counts;
    for (IfcMaterial* m : list) {
        if (m == nullptr)
            continue;
        CNode* child = node.AddChild(L"layer");
        // Gives the child the same leaves as a real layer. Name, thickness and ventilation get no
        // value, as a list has none to offer.
        for (const wchar_t* leaf : {L"Id", L"name", L"materialId", L"layerThickness", L"isVentilated"})
            child->AddLeaf(CString(leaf));
        CNode scratch;
        material(importer, m, scratch);
        setLeaf(*child, L"materialId", scratch.GetStrValue(L"Id"));
        // The Id depends on the order of the materials: "Brick" then "Wood" under the default name
        // hashes "materiallistBrickWood".
        joined += m->Name;
        CString key;
        key.Format(L"%s%d", m->Name.GetString(), ++counts[m->Name]);
        setLeaf(*child, L"Id", hashOf(key));
    }
    setLeaf(node, L"Id", hashOf(joined));
}

void materialList(IfcImporter& importer, IfcInstance* record, CNode& node)
{
    if (const auto* list = dynamic_cast<const IfcMaterialList*>(record))
        materials(importer, list->Materials, node);
}

}  // namespace IfcMaterialHandlers
