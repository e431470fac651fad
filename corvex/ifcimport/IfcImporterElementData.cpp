// What the import writes about each element: layer, attributes, properties, materials,
// handles, face direction and layer data.
#include "corvex/ifcimport/IfcImporter.h"

#include "corvex/ifcimport/IfcElementRecords.h"
#include "corvex/ifcimport/IfcMaterialHandlers.h"
#include "corvex/ifcimport/IfcMaterialRecords.h"
#include "corvex/ifcimport/IfcProfileRecords.h"
#include "corvex/ifcimport/IfcRelationRecords.h"
#include "corvex/ifcimport/IfcRepresentationRecords.h"
#include "corvex/ifcimport/IfcSolidRecords.h"
#include "corvex/ifcimport/IfcSpatialRecords.h"
#include "corvex/ifcimport/IfcTypeRecords.h"
#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/framework/qenTreeText.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbEntity.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <memory>

using IfcMaterialHandlers::setLeaf;

namespace {

// Picks the component key that assignLayer looks up for the layer name. Several kinds may share a
// key, as walls and curtain walls do, and a kind without a case falls to the general key at the
// end, so a null return can't happen.
const wchar_t* componentKeyOf(int kind)
{
    switch (kind) {
    case kIfcSpace:
        return L"RAUMKONT";
    case kIfcWall:
    case kIfcCurtainWall:
        return L"WÄNDE";
    case kIfcDoor:
        return L"TÜREN";
    case kIfcWindow:
        return L"FENSTER";
    case kIfcOpeningElement:
        return L"IFCÖFFNUNGEN";
    case kIfcRoof:
        return L"DACH";
    case kIfcSlab:
        return L"DECKEN";
    case kIfcColumn:
        return L"STÜTZEN";
    case kIfcBeam:
    case kIfcMember:
        return L"UNTERZUG";
    default:
        return L"ZEICHNEN";
    }
}

bool setAttribute(AcDbObjectId objectId, const wchar_t* key, const CString& value)
{
    return qenCadAttMan::setAttDef(objectId, qenCadAttDef(key, value, 1000001, false, false, eQenCadAttFmAttribs, 0,
                                                          false, CString(), false));
}

// The text made here is read back with TreeItems::ReadFromString in assignMaterial, so a change of
// the format or of the ':' must still parse there.
CString plainText(const CNode& node)
{
    CString text;
    node.WriteToString(text, false, false, false, 0, L':');
    return text;
}

// The first non-empty ThermalTransmittance of the "Common" property sets.
CString thermalTransmittanceOf(const std::vector<const IfcPropertySet*>& sets)
{
    // The list may hold null entries, because the callers push the result of a cast unchecked. The
    // name test is a case-sensitive search at any position: "Pset_WallCommon" matches at index 9.
    for (const IfcPropertySet* set : sets) {
        if (set == nullptr || set->Name.Find(L"Common") < 0)
            continue;
        for (const IfcProperty* property : set->Properties) {
            const auto* single = dynamic_cast<const IfcPropertySingleValue*>(property);
            // A property without a value doesn't end the search, so a later set can still supply
            // one.
            if (single != nullptr && single->Name == L"ThermalTransmittance" && !single->NominalValue.IsEmpty())
                return single->NominalValue;
        }
    }
    return CString();
}

// The body representation of the product: "Body", or "Reference" for an opening.
const IfcShapeRepresentation* bodyOf(const IfcProduct& product)
{
    // A product without a representation ends here too, since a cast of null gives null.
    const auto* shape = dynamic_cast<const IfcProductDefinitionShape*>(product.Representation);
    if (shape == nullptr)
        return nullptr;
    // The order of the representations decides: for an opening that has both "Body" and
    // "Reference", whichever is listed first is returned.
    for (const IfcRepresentation* r : shape->Representations) {
        const auto* s = dynamic_cast<const IfcShapeRepresentation*>(r);
        if (s != nullptr && (s->RepresentationIdentifier == L"Body" ||
                             (product.kind == kIfcOpeningElement && s->RepresentationIdentifier == L"Reference")))
            return s;
    }
    return nullptr;
}

// Writes six decimals and a semicolon after each coordinate, the last included: (0, 0, 1) becomes
// "0.000000;0.000000;1.000000;".
CString vectorText(const AcGeVector3d& v)
{
    CString text;
    text.Format(L"%f;%f;%f;", v.x, v.y, v.z);
    return text;
}

}  // namespace

// Builds the layer name from the storey record, a fixed trade and medium, and the component of the
// kind; the null id fills the places that have no record. An object that can't be opened for
// writing keeps its layer, without a message.
void IfcImporter::assignLayer(AcDbObjectId objectId, int kind, AcDbObjectId storeyRecordId)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, objectId, AcDb::kForWrite) != Acad::eOk)
        return;
    const AcDbObjectId none;
    const AcDbObjectId trade = qenGewerkeManager::instance()->getAtDictkuerzel(L"A", database);
    const AcDbObjectId medium = qenMedienManager::instance()->getAtDictkuerzel(L"$OHNE$", database);
    const AcDbObjectId component = qenKomponentenManager::instance()->getAtDictkuerzel(componentKeyOf(kind), database);
    const CString layer = qenFrameworkManager::getLayername(&storeyRecordId, &none, &trade, &none, &component, &medium,
                                                            true, false, database);
    // An empty name leaves the entity on the layer it has.
    if (!layer.IsEmpty())
        entity->setLayer(layer, true);
    // The entity stays open for writing until this call, so a return added further up must close
    // it too, or later opens of the object fail.
    entity->close();
}

// Looks for the thermal transmittance in the element's own property sets first and in those of its
// types after that, so a value at the element overrides one at the type. The result is empty when
// neither has one, and writeElementData then stores no IFCPROPERTIES.
CString IfcImporter::elementProperties(const IfcProduct& product) const
{
    std::vector<const IfcPropertySet*> sets;
    for (const int id : product.propertyRelationIds)
        if (const auto* relation = dynamic_cast<const IfcRelDefinesByProperties*>(instance(id)))
            sets.push_back(dynamic_cast<const IfcPropertySet*>(relation->RelatingPropertyDefinition));
    CString value = thermalTransmittanceOf(sets);
    if (value.IsEmpty()) {
        for (const int id : product.typeIds) {
            const auto* type = dynamic_cast<const IfcTypeObject*>(instance(id));
            if (type == nullptr)
                continue;
            std::vector<const IfcPropertySet*> typeSets;
            for (const IfcPropertySetDefinitionSelect* s : type->PropertySets)
                typeSets.push_back(dynamic_cast<const IfcPropertySet*>(s));
            // Types are asked in the order of their ids, and the first one with a value ends the
            // loop.
            value = thermalTransmittanceOf(typeSets);
            if (!value.IsEmpty())
                break;
        }
    }
    if (value.IsEmpty())
        return CString();
    CNode tree(L"IFCPROPERTIES");
    setLeaf(tree, L"ThermalTransmittance", value);
    return plainText(tree);
}

// Needs the finished drawing object, because the volume is measured on it and not read from the
// record. Besides returning the text it may add a finding and set zonesFound.
CString IfcImporter::spaceProperties(const IfcProduct& space, AcDbObjectId objectId)
{
    const auto* spatial = dynamic_cast<const IfcSpatialStructureElement*>(&space);
    CNode tree(L"IFCPROPERTIES");
    setLeaf(tree, L"QEN_ROOM_NAME", spatial != nullptr ? spatial->LongName : CString());
    setLeaf(tree, L"QEN_ROOM_NUMBER", space.Name);
    const double volume = volumeOfObject(objectId);
    CLeaf* leaf = tree.AddLeaf(CString(L"roomVolume"));
    // -1.0 stands for a volume that could not be determined; the leaf is then added without a
    // value.
    if (volume != -1.0)
        leaf->SetFirstValue(volume);
    // Only the first group counts. With the groups 41 and 57 a finding is added and the name comes
    // from 41, provided that record is a zone.
    if (!space.groupIds.empty() && importZones) {
        if (space.groupIds.size() > 1)
            addFinding(8, 1, space.GlobalId);
        if (const auto* zone = dynamic_cast<const IfcZone*>(instance(space.groupIds.front()))) {
            setLeaf(tree, zonesAsApartments ? L"apartmentName" : L"buildingPartName", zone->Name);
            zonesFound = 1;
        }
    }
    const CString text = plainText(tree);
    if (text.IsEmpty())
        IfcWorkflowLogger::GetInstance().Write(L"WARNING", "IfcImport/IfcImporter", 888,
                                               L"No Properties found for ifc Element (Guid: %s)", space.GlobalId);
    return text;
}

// Builds a tree for each material record of the element, stores it in the drawing under its Id and
// hands it to the node. Must run after IFCPROPERTIES was written to the object, because the
// thermal transmittance is taken from there.
bool IfcImporter::assignMaterial(IfcBuildingElement& node)
{
    const auto* product = dynamic_cast<const IfcProduct*>(instance(node.instanceId));
    if (product == nullptr)
        return false;
    CString typeName;
    if (!product->typeIds.empty())
        if (const auto* type = dynamic_cast<const IfcTypeObject*>(instance(product->typeIds.front())))
            typeName = type->Name;
    for (const int id : product->materialIds) {
        IfcInstance* record = instance(id);
        // This also drops an id without a record, as the cast of null is null.
        if (dynamic_cast<IfcMaterialSelect*>(record) == nullptr)
            continue;
        auto tree = std::make_unique<CNode>();
        if (!typeName.IsEmpty())
            setLeaf(*tree, L"name", typeName);
        // A single material is passed as a list of one. For the other records the kind itself is
        // the index into materialHandlers, so the kinds let through by the range test must have
        // values from 0 to 4, in the order of that table.
        if (auto* single = dynamic_cast<IfcMaterial*>(record))
            IfcMaterialHandlers::materials(*this, {single}, *tree);
        else if (record->kind >= kIfcMaterial && record->kind <= kIfcMaterialLayerSetUsage)
            materialHandlers[record->kind](*this, record, *tree);
        // A tree that got no Id has no key to be stored under, so it is discarded and the next
        // record is tried.
        const CString idText = tree->GetStrValue(L"Id");
        if (idText.IsEmpty())
            continue;
        CString properties;
        if (!node.objectId.isNull() && vars->get(L"IFCPROPERTIES", properties, eVarSaveObject, node.objectId)) {
            const std::unique_ptr<CNode> parsed(TreeItems::ReadFromString(properties));
            if (parsed != nullptr) {
                const double u = _wtof(parsed->GetStrValue(L"ThermalTransmittance"));
                // _wtof gives 0 for missing or non-numeric text, so this test drops those along
                // with a real zero; "0.24" is added as 0.24.
                if (u > 0.0)
                    tree->AddLeaf(CString(L"thermalTransmittance"))->SetFirstValue(u);
            }
        }
        // The tree has to be written before the next line, since release leaves the pointer null
        // and passes ownership to the node.
        vars->make(idText, writeNodeToString(*tree), eVarSaveDwg);
        node.setMaterial(tree.release());
    }
    return node.materialNode != nullptr;
}

// The order of the steps matters: attributes come first because the opening's GUID is derived from
// them, then the properties that assignMaterial reads, then the material whose stored tree
// writeFaceAndLayerData loads at the end.
void IfcImporter::writeElementData(IfcBuildingElement& node)
{
    const auto* product = dynamic_cast<const IfcProduct*>(instance(node.instanceId));
    if (product == nullptr)
        return;
    setAttribute(node.objectId, L"IFC_ENTITY", kindName(product->kind));
    setAttribute(node.objectId, L"IFC_GUID", product->GlobalId);
    if (!node.openingBodyId.isNull()) {
        setAttribute(node.openingBodyId, L"IFC_ENTITY", L"IFCOPENINGELEMENT()");
        // Reads back the GUID set on the element just above, giving "OpeningFor_" plus that GUID,
        // or "OpeningFor_Unknown" if it is empty.
        CString guid = qenCadAttMan::getStrValue(node.objectId, L"IFC_GUID", true, true);
        CString openingGuid;
        openingGuid.Format(L"OpeningFor_%s", guid.IsEmpty() ? L"Unknown" : guid.GetString());
        setAttribute(node.openingBodyId, L"IFC_GUID", openingGuid);
        CString handles;
        // Links the opening body to its element by handle, enclosed in colons: handle 2F gives
        // ":2F:".
        handles.Format(L":%s:", handleStringFromObjId(node.objectId, false).GetString());
        vars->make_set(L"RELATED_OBJECT_HANDLES", handles, eVarSaveObject, node.openingBodyId);
    }

    // Spaces and building elements have properties of their own kind; for other products, such as
    // the site, the text stays empty and nothing is stored.
    if (!node.objectId.isNull()) {
        CString text;
        if (product->kind == kIfcSpace)
            text = spaceProperties(*product, node.objectId);
        else if (dynamic_cast<const IfcElement*>(product) != nullptr)
            text = elementProperties(*product);
        if (!text.IsEmpty() && vars->make_set(L"IFCPROPERTIES", text, eVarSaveObject, node.objectId) == 0)
            IfcWorkflowLogger::GetInstance().Write(L"ERROR", "IfcImport/IfcImporter", 849,
                                                   L"Could not append IFCPROPERTIES to buiding element (Handle: %s)",
                                                   handleStringFromObjId(node.objectId, false));
    }

    // assignMaterial has already stored the tree, but without the element's kind. The kind is
    // added here, so the tree is written again under the material key and the key is entered in
    // the list of definitions.
    if (assignMaterial(node) && node.materialNode->GetName() == L"componentType") {
        setLeaf(*node.materialNode, L"type", product->kind);
        vars->make_set(node.materialKey, writeNodeToString(*node.materialNode), eVarSaveDwg);
        IfcMaterialHandlers::addToList(*vars, L"IFCMATERIALUSAGE_DEFINITIONS", node.materialKey);
    }

    if (const CString aggregated = node.aggregatedHandles(); !aggregated.IsEmpty())
        vars->make_set(L"AGGREGATED_OBJECT_HANDLES", aggregated, eVarSaveObject, node.objectId);
    if (!node.relatedHandles.IsEmpty())
        vars->make_set(L"RELATED_OBJECT_HANDLES", node.relatedHandles, eVarSaveObject, node.objectId);
    // A missing material is reported for these five kinds alone; other elements without one pass
    // silently.
    if (node.materialKey.IsEmpty()) {
        const int k = product->kind;
        if (k == kIfcWall || k == kIfcDoor || k == kIfcWindow || k == kIfcRoof || k == kIfcSlab)
            addFinding(5, 2, product->GlobalId);
    } else {
        vars->make_set(L"RELATED_MATERIAL", node.materialKey, eVarSaveObject, node.objectId);
    }
    writeFaceAndLayerData(node, *product);
}

// Works in stages that end early for some kinds: the mark for curved geometry, then the face
// normal, then the layer lists and a normal corrected by the layer direction. An early return
// after the second stage leaves the measured normal in place.
void IfcImporter::writeFaceAndLayerData(IfcBuildingElement& node, const IfcProduct& product)
{
    const int kind = product.kind;
    const IfcShapeRepresentation* body = bodyOf(product);
    if (kind != kIfcDoor && kind != kIfcWindow && body != nullptr &&
        (body->RepresentationType == L"SweptSolid" || body->RepresentationType == L"SolidModel")) {
        for (const IfcRepresentationItem* item : body->Items) {
            const auto* extrusion = dynamic_cast<const IfcExtrudedAreaSolid*>(item);
            // One extrusion with an arc in its profile is enough to mark the whole element.
            if (extrusion != nullptr && extrusion->SweptArea != nullptr && extrusion->SweptArea->hasArcs()) {
                vars->make_set(L"CONTAINS_CURVED_GEOMETRY", 1, eVarSaveObject, node.objectId);
                break;
            }
        }
    }
    if (kind == kIfcSpace)
        return;
    const AcGeVector3d normal = normalOfObject(node.objectId);
    vars->make_set(L"normal", vectorText(normal), eVarSaveObject, node.objectId);
    // The opening body keeps this measured normal; the correction at the end is written to the
    // element alone.
    if (!node.openingBodyId.isNull())
        vars->make_set(L"normal", vectorText(normal), eVarSaveObject, node.openingBodyId);
    if (kind == kIfcSite || kind == kIfcDoor || kind == kIfcWindow || kind == kIfcOpeningElement ||
        node.materialKey.IsEmpty())
        return;
    CString stored;
    if (!vars->get(node.materialKey, stored, eVarSaveDwg))
        return;
    const std::unique_ptr<CNode> tree(TreeItems::ReadFromString(stored));
    if (tree == nullptr)
        return;
    // Starts as the identity, so without a swept position and a placement the axes below are the
    // world axes.
    AcGeMatrix3d system;
    if (body != nullptr && body->RepresentationType == L"SweptSolid" && !body->Items.empty())
        if (const auto* swept = dynamic_cast<const IfcExtrudedAreaSolid*>(body->Items.front());
            swept != nullptr && swept->Position != nullptr)
            system = swept->Position->matrix;
    // The placement stands on the left, so the solid's own position is applied first and the
    // product's placement after it. Swapping the factors would turn the axes wrongly once both
    // contain a rotation.
    if (product.ObjectPlacement != nullptr)
        system = product.ObjectPlacement->matrix * system;
    AcGePoint3d origin;
    AcGeVector3d axes[3];
    system.getCoordSystem(origin, axes[0], axes[1], axes[2]);
    const int setDirection = tree->GetIntLeafValue(CString(), L"LAYER_SET_DIRECTION");
    AcGeVector3d direction(0.0, 0.0, 0.0);
    // The stored direction counts from 1 and the array from 0. With identity axes, direction 2
    // gives (0, 1, 0), and a DIRECTION_SENSE of 1 turns that into (0, -1, 0). Values outside 1 to
    // 3 leave the vector zero.
    if (setDirection >= 1 && setDirection <= 3)
        direction = axes[setDirection - 1];
    if (tree->GetIntLeafValue(CString(), L"DIRECTION_SENSE") == 1)
        direction = -direction;
    AcGeVector3d chosen = normal;
    // Opposite vectors count as parallel too: a normal of (0, 1, 0) and a direction of (0, -1, 0)
    // pass, and the element then gets (0, -1, 0). If the layers run across another axis than the
    // normal, the measured normal stays and no layer lists are written.
    if (normal.isZeroLength() || normal.isParallelTo(direction)) {
        CString thicknesses, materialIds;
        POSITION pos = tree->GetFirstChildPos();
        while (pos != nullptr) {
            // GetNextChild moves pos on before the name is tested, so skipping a child that isn't
            // a layer can't stall the loop.
            const CNode* layer = tree->GetNextChild(pos);
            if (layer->GetName() != L"layer")
                continue;
            // Both lists grow together, so entries at the same place belong to the same layer: 115
            // with material 12 and 60 with material 15 give "115.000000;60.000000;" and "12;15;".
            thicknesses.AppendFormat(L"%f;", _wtof(layer->GetStrValue(L"layerThickness")));
            materialIds.AppendFormat(L"%d;", _wtoi(layer->GetStrValue(L"materialId")));
        }
        vars->make_set(L"LAYERTHICKNESSES", thicknesses.IsEmpty() ? CString(L"Unknown") : thicknesses, eVarSaveObject,
                       node.objectId);
        vars->make_set(L"LAYERMATERIALIDS", materialIds.IsEmpty() ? CString(L"Unknown") : materialIds, eVarSaveObject,
                       node.objectId);
        chosen = direction;
    }
    // Replaces the normal written earlier in this method, now with the sign of the layer direction
    // where the two were parallel.
    vars->make_set(L"normal", vectorText(chosen), eVarSaveObject, node.objectId);
}
