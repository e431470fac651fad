#pragma once
// The five material handlers of the IFC import, by material kind: IfcMaterial (0),
// IfcMaterialList (1), IfcMaterialLayer (2), IfcMaterialLayerSet (3) and
// IfcMaterialLayerSetUsage (4). Each fills a tree node from its record and keeps the material
// trees and lists in the drawing variables of the importer's drawing: IFCMATERIALS (the
// material ids), one variable per material id, and IFCMATERIALUSAGE_DEFINITIONS (the keys of
// layer-set usages). Lists are ":"-joined; an item is added once, compared as a whole item.
#include "corvex/ifcimport/IfcImporter.h"

#include <array>
#include <vector>

class IfcMaterial;
class QENTARVARS;

namespace IfcMaterialHandlers {

// The handlers in kind order.
CORVEX_API std::array<IfcImporter::MaterialHandler, 5> table();

CORVEX_API void material(IfcImporter& importer, IfcInstance* record, CNode& node);
CORVEX_API void materialList(IfcImporter& importer, IfcInstance* record, CNode& node);
CORVEX_API void materialLayer(IfcImporter& importer, IfcInstance* record, CNode& node);
CORVEX_API void materialLayerSet(IfcImporter& importer, IfcInstance* record, CNode& node);
CORVEX_API void materialLayerSetUsage(IfcImporter& importer, IfcInstance* record, CNode& node);
// A list of materials handled as a material list (a single material is wrapped into one).
CORVEX_API void materials(IfcImporter& importer, const std::vector<IfcMaterial*>& list, CNode& node);

// Whether the ":"-joined list holds the item as a whole item.
CORVEX_API bool listContains(const CString& list, const CString& item);
// Adds the item to the list variable: created in the drawing with the item when missing,
// extended with ":" and the item (read and written through store 2) unless it holds it.
CORVEX_API void addToList(QENTARVARS& vars, const wchar_t* name, const CString& item);
// Sets the leaf's only value, adding the leaf when missing.
CORVEX_API void setLeaf(CNode& node, const wchar_t* name, const CString& value);
CORVEX_API void setLeaf(CNode& node, const wchar_t* name, int value);

}  // namespace IfcMaterialHandlers
