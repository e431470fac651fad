// The entity tables of the project, spatial structure, elements, relations, materials,
// properties, type objects and units.
#include "corvex/ifcimport/IfcElementRecords.h"
#include "corvex/ifcimport/IfcEnumerationReaders.h"
#include "corvex/ifcimport/IfcMaterialRecords.h"
#include "corvex/ifcimport/IfcRecordTable.h"
#include "corvex/ifcimport/IfcRelationRecords.h"
#include "corvex/ifcimport/IfcRepresentationRecords.h"
#include "corvex/ifcimport/IfcSpatialRecords.h"
#include "corvex/ifcimport/IfcTypeRecords.h"

#include <cmath>

using namespace ifcfield;
namespace E = IfcEnumerationReaders;

namespace {

using Fields = std::vector<IfcField>;

// Appends b to a copy of a, so the shared beginnings below can be extended row by row without
// affecting each other. Each field carries its own argument position, so joining renumbers
// nothing.
Fields join(Fields a, const Fields& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 0 GlobalId, 1 OwnerHistory, 2 Name, 3 Description.
Fields rootFields()
{
    // Each reader casts the record with static_cast to the class that owns the member, so a row
    // may use these fields only if its make step builds a class derived from IfcRoot. The same
    // holds for the wider lists below. OwnerHistory stays a bare number, so reading it loads no
    // owner record.
    return {text(0, &IfcRoot::GlobalId), instanceNumber(1, &IfcRoot::OwnerHistory), text(2, &IfcRoot::Name),
            text(3, &IfcRoot::Description)};
}

// The root fields and 4 ObjectType.
Fields objectFields()
{
    return join(rootFields(), {text(4, &IfcObject::ObjectType)});
}

// The object fields, 5 ObjectPlacement and 6 Representation.
Fields productFields()
{
    // Both references are resolved through the model while the product's fields are read, so
    // closing steps can use the pointers. A record of another class gives null; it does not reject
    // the product.
    return join(objectFields(), {reference(5, &IfcProduct::ObjectPlacement), reference(6, &IfcProduct::Representation)});
}

// The product fields and 7 Tag; arguments special to one element start at 8.
Fields elementFields()
{
    return join(productFields(), {text(7, &IfcElement::Tag)});
}

// The product fields, 7 LongName and 8 CompositionType.
Fields spatialFields()
{
    return join(productFields(), {text(7, &IfcSpatialStructureElement::LongName),
                                  enumeration(8, &IfcSpatialStructureElement::CompositionType, E::compositionType)});
}

// Type objects: the root fields, 4 ApplicableOccurrence, 5 PropertySets, 6 RepresentationMaps, 7 Tag.
Fields typeProductFields()
{
    // The members belong to two classes, so a row using these fields must make a record that
    // derives from both IfcTypeObject and IfcTypeProduct. The rows add their own arguments from 8
    // on.
    return join(rootFields(), {text(4, &IfcTypeObject::ApplicableOccurrence),
                               listOf<IfcPropertySetDefinitionSelect, IfcPropertySetDefinitionSelect>(
                                   5, &IfcTypeObject::PropertySets),
                               list(6, &IfcTypeProduct::RepresentationMaps), text(7, &IfcTypeProduct::Tag)});
}

// Closing step of a storey: takes an elevation the file leaves unset from the placement. The field
// reader has stored DBL_MAX for "$"; with a placement matrix that shifts z by 3000, Elevation
// becomes 3000. An explicit 0 is kept, because the test looks at the argument text and not at the
// number.
bool storeyElevation(IfcParseContext& c, IfcInstance& r)
{
    auto& storey = static_cast<IfcBuildingStorey&>(r);
    // Index 9 exists because the storey row requires ten arguments in both schemas. Without a
    // placement the DBL_MAX stays, so users of Elevation must expect it.
    if (c.args[9] == L"$" && storey.ObjectPlacement != nullptr)
        storey.Elevation = storey.ObjectPlacement->matrix(2, 3);
    return true;
}

// Closing step of the project: derives the length factor from its units. It relies on
// UnitsInContext having been read, and passes null on when that reference gave no record.
bool projectUnits(IfcParseContext&, IfcInstance& r)
{
    auto& project = static_cast<IfcProject&>(r);
    project.lengthUnitFactor = IfcFileModel::lengthUnitFactor(project.UnitsInContext);
    return true;
}

// Closing step of a fills relation. The links are plain assignments made as the relation is
// parsed, so a later relation naming the same opening or filling replaces the pointer on that
// side.
bool linkFilling(IfcParseContext&, IfcInstance& r)
{
    auto& fills = static_cast<IfcRelFillsElement&>(r);
    // An end is null when its record is of another class. Then neither side is linked, but the
    // relation itself is kept.
    if (fills.RelatingOpeningElement != nullptr && fills.RelatedBuildingElement != nullptr) {
        fills.RelatingOpeningElement->filling = fills.RelatedBuildingElement;
        fills.RelatedBuildingElement->filledOpening = fills.RelatingOpeningElement;
    }
    return true;
}

// Closing step of a layer set: layers of 100, 50 and 12.5 add 162.5 to the total. A "$" thickness
// was read as 0 and adds nothing; read as DBL_MAX, like an unset elevation, it would swamp the
// sum.
bool layerSetThickness(IfcParseContext&, IfcInstance& r)
{
    auto& set = static_cast<IfcMaterialLayerSet&>(r);
    // The list reader stores only records that narrowed to IfcMaterialLayer, so there is no null
    // to test for.
    for (const IfcMaterialLayer* layer : set.MaterialLayers)
        set.totalThickness += layer->LayerThickness;
    return true;
}

// Gives the power of ten of an SI prefix as the file writes it, dots included: ".KILO." gives 3
// and ".MILLI." gives -3. "$" and unlisted texts give 0, a factor of 1, so callers cannot tell the
// two apart.
int prefixExponent(std::wstring_view prefix)
{
    static const std::pair<const wchar_t*, int> kPrefixes[] = {
        {L".EXA.", 18},   {L".PETA.", 15}, {L".TERA.", 12},  {L".GIGA.", 9},   {L".MEGA.", 6},  {L".KILO.", 3},
        {L".HECTO.", 2},  {L".DECA.", 1},  {L".DECI.", -1},  {L".CENTI.", -2}, {L".MILLI.", -3}, {L".MICRO.", -6},
        {L".NANO.", -9},  {L".PICO.", -12}, {L".FEMTO.", -15}, {L".ATTO.", -18}};
    for (const auto& [literal, exponent] : kPrefixes)
        if (prefix == literal)
            return exponent;
    return 0;
}

// Reads an SI unit straight from its arguments, as its row lists no fields; the row's count of
// four guards the indexes. UnitType, Prefix and Name are 0 for length, milli and metre. A
// millimetre thus gives 0, 0, 0 with exponent -3, and a plain metre 0, 5, 0 with exponent 0.
bool siUnit(IfcParseContext& c, IfcInstance& r)
{
    auto& unit = static_cast<IfcSIUnit&>(r);
    unit.UnitType = c.args[1] == L".LENGTHUNIT." ? 0 : 4;
    // Code 5 stands for no prefix as well as for prefixes other than milli; prefixExponent tells
    // them apart.
    unit.Prefix = c.args[2] == L".MILLI." ? 0 : 5;
    unit.Name = c.args[3] == L".METRE." ? 0 : 5;
    unit.prefixExponent = prefixExponent(c.args[2]);
    // UnitType 4 lumps angles with the other non-length units, so plane angles and radians get
    // their own flags.
    unit.planeAngleUnit = c.args[1] == L".PLANEANGLEUNIT.";
    unit.radian = c.args[3] == L".RADIAN.";
    return true;
}

// The size of a conversion-based unit: its IFCMEASUREWITHUNIT's value times the size of the
// unit named there.
bool conversionBasedUnit(IfcParseContext& c, IfcInstance& r)
{
    auto& unit = static_cast<IfcConversionBasedUnit&>(r);
    std::vector<std::wstring> args;
    // The row sets no argument count (-1), so the statement is split and counted here. The early
    // returns give true: the unit record is kept with its initial siFactor instead of being
    // rejected.
    IfcFileModel::splitArguments(c.model.getStatement(c.id), args);
    if (args.size() != 4)
        return true;
    unit.UnitType = CString(args[1]);
    unit.Name = CString(args[2]);
    // The measure's statement is read as text here; only the unit it names is loaded as a record.
    const int measureId = IfcFileModel::referenceNumber(args[3]);
    const std::wstring_view measure = c.model.getStatement(measureId);
    if (measure.find(L"IFCMEASUREWITHUNIT(") == std::wstring_view::npos)
        return true;
    std::vector<std::wstring> parts;
    IfcFileModel::splitArguments(measure, parts);
    if (parts.size() != 2)
        return true;
    const double value = toNumber(parts[0], false);
    // The base unit must be complete before its size is used, which lets conversions build on each
    // other. A foot of 0.3048 metres gives 0.3048 * 10^0 = 0.3048, and a yard of 3 feet then gives
    // 3 * 0.3048 = 0.9144. An inch of 25.4 millimetres gives 25.4 * 10^-3 = 0.0254. A base of
    // another class leaves siFactor unchanged.
    IfcInstance* base = c.model.getInstance(IfcFileModel::referenceNumber(parts[1]));
    if (const auto* si = dynamic_cast<const IfcSIUnit*>(base))
        unit.siFactor = value * std::pow(10.0, si->prefixExponent);
    else if (const auto* converted = dynamic_cast<const IfcConversionBasedUnit*>(base))
        unit.siFactor = value * converted->siFactor;
    return true;
}

// Rows of the project, the spatial structure and zones. Field scopes must agree with the two
// argument counts: a zone has 5 arguments in IFC2X3 and 6 in IFC4, so LongName at position 5, the
// sixth, is limited to IFC4. The numeric elevations read "$" as DBL_MAX, which keeps unset apart
// from 0.
const std::vector<IfcEntityRow>& spatialTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The other tables work the same way.
    static const std::vector<IfcEntityRow> rows = {
        {L"IFCPROJECT(", kIfcProject, 9, 9, make<IfcProject>(),
         join(objectFields(), {text(5, &IfcProject::LongName), text(6, &IfcProject::Phase),
                               list(7, &IfcProject::RepresentationContexts), reference(8, &IfcProject::UnitsInContext)}),
         projectUnits},
        {L"IFCSITE(", kIfcSite, 14, 14, make<IfcSite>(),
         join(spatialFields(), {text(9, &IfcSite::RefLatitude), text(10, &IfcSite::RefLongitude),
                                text(11, &IfcSite::RefElevation), text(12, &IfcSite::LandTitleNumber),
                                text(13, &IfcSite::SiteAddress)}),
         nullptr},
        {L"IFCBUILDING(", kIfcBuilding, 12, 12, make<IfcBuilding>(),
         join(spatialFields(), {number(9, &IfcBuilding::ElevationOfRefHeight, true),
                                number(10, &IfcBuilding::ElevationOfTerrain, true),
                                text(11, &IfcBuilding::BuildingAddress)}),
         nullptr},
        {L"IFCBUILDINGSTOREY(", kIfcBuildingStorey, 10, 10, make<IfcBuildingStorey>(),
         join(spatialFields(), {number(9, &IfcBuildingStorey::Elevation, true)}), storeyElevation},
        {L"IFCSPACE(", kIfcSpace, 11, 11, make<IfcSpaceArguments>(),
         join(spatialFields(), {enumeration(9, &IfcSpaceArguments::InteriorOrExteriorSpace, E::internalOrExternal),
                                number(10, &IfcSpaceArguments::ElevationWithFlooring, true)}),
         nullptr},
        {L"IFCZONE(", kIfcZone, 5, 6, make<IfcZone>(),
         join(objectFields(), {text(5, &IfcZone::LongName, IfcSchemaScope::kIfc4Only)}), nullptr},
    };
    return rows;
}

// A building element of predefined type text at 8 in both schemas (9 arguments).
template <class R>
IfcEntityRow textTypedElement(const wchar_t* entity, enIfcInstance kind)
{
    // R must hold PredefinedType as a CString; elements that keep it as an int code have their
    // rows written out with enumeration instead.
    return {entity, kind, 9, 9, make<R>(), join(elementFields(), {text(8, &R::PredefinedType)}), nullptr};
}

// A building element whose predefined type text IFC4 adds at 8 ("$" in IFC2X3).
template <class R>
IfcEntityRow ifc4TypedElement(const wchar_t* entity, enIfcInstance kind)
{
    return {entity, kind, 8, 9, make<R>(),
            join(elementFields(), {text(8, &R::PredefinedType, IfcSchemaScope::kIfc4Only)}), nullptr};
}

// Row of a door or window. IFC2X3 gives 10 arguments and IFC4 gives 13, but height and width stand
// at 8 and 9 in both, so one row serves. Arguments 10 to 12 are not read, and an unset size
// becomes DBL_MAX.
template <class R>
IfcEntityRow filling(const wchar_t* entity, enIfcInstance kind)
{
    return {entity, kind, 10, 13, make<R>(),
            join(elementFields(), {number(8, &R::OverallHeight, true), number(9, &R::OverallWidth, true)}), nullptr};
}

// Rows of the building elements. Slabs and coverings carry their type at 8 in both schemas and
// need no scope; walls and openings have it only in IFC4, so under IFC2X3 the record keeps its
// default. The ninth IFC4 argument of a building element part is counted but not read.
const std::vector<IfcEntityRow>& elementTable()
{
    static const std::vector<IfcEntityRow> rows = {
        {L"IFCWALL(", kIfcWall, 8, 9, make<IfcWallArguments>(),
         join(elementFields(),
              {enumeration(8, &IfcWallArguments::PredefinedType, E::wallType, IfcSchemaScope::kIfc4Only)}),
         nullptr},
        filling<IfcDoorArguments>(L"IFCDOOR(", kIfcDoor),
        filling<IfcWindowArguments>(L"IFCWINDOW(", kIfcWindow),
        {L"IFCOPENINGELEMENT(", kIfcOpeningElement, 8, 9, make<IfcOpeningElementArguments>(),
         join(elementFields(), {enumeration(8, &IfcOpeningElementArguments::PredefinedType, E::openingType,
                                            IfcSchemaScope::kIfc4Only)}),
         nullptr},
        textTypedElement<IfcRoofArguments>(L"IFCROOF(", kIfcRoof),
        {L"IFCSLAB(", kIfcSlab, 9, 9, make<IfcSlabArguments>(),
         join(elementFields(), {enumeration(8, &IfcSlabArguments::PredefinedType, E::slabType)}), nullptr},
        {L"IFCCOVERING(", kIfcCovering, 9, 9, make<IfcCoveringArguments>(),
         join(elementFields(), {enumeration(8, &IfcCoveringArguments::PredefinedType, E::coveringType)}), nullptr},
        textTypedElement<IfcFootingArguments>(L"IFCFOOTING(", kIfcFooting),
        ifc4TypedElement<IfcColumnArguments>(L"IFCCOLUMN(", kIfcColumn),
        ifc4TypedElement<IfcCurtainWallArguments>(L"IFCCURTAINWALL(", kIfcCurtainWall),
        ifc4TypedElement<IfcBeamArguments>(L"IFCBEAM(", kIfcBeam),
        ifc4TypedElement<IfcMemberArguments>(L"IFCMEMBER(", kIfcMember),
        ifc4TypedElement<IfcPlateArguments>(L"IFCPLATE(", kIfcPlate),
        textTypedElement<IfcStairArguments>(L"IFCSTAIR(", kIfcStair),
        textTypedElement<IfcRailingArguments>(L"IFCRAILING(", kIfcRailing),
        textTypedElement<IfcBuildingElementProxyArguments>(L"IFCBUILDINGELEMENTPROXY(", kIfcBuildingElementProxy),
        {L"IFCBUILDINGELEMENTPART(", kIfcBuildingElementPart, 8, 9, make<IfcBuildingElementPart>(), elementFields(),
         nullptr},
    };
    return rows;
}

// Row of a relation with the same argument count in both schemas. The root fields are added here,
// so callers list only positions from 4 on.
template <class R>
IfcEntityRow relation(const wchar_t* entity, enIfcInstance kind, int count, Fields more,
                      std::function<bool(IfcParseContext&, IfcInstance&)> finish = nullptr)
{
    return {entity, kind, count, count, make<R>(), join(rootFields(), more), std::move(finish)};
}

// Rows of the relations. Apart from fills they have no closing step and only gather the records
// they name; IfcParser links those later. A group assignment passes over argument 5 and finds its
// group at 6, hence the count of seven. Containment tests for IfcProduct but stores IfcObject
// pointers, so other records in the list are dropped.
const std::vector<IfcEntityRow>& relationTable()
{
    static const std::vector<IfcEntityRow> rows = {
        relation<IfcRelAggregatesArguments>(L"IFCRELAGGREGATES(", kIfcRelAggregates, 6,
                                            {reference(4, &IfcRelAggregatesArguments::RelatingObject),
                                             list(5, &IfcRelAggregatesArguments::RelatedObjects)}),
        relation<IfcRelContainedInSpatialStructure>(
            L"IFCRELCONTAINEDINSPATIALSTRUCTURE(", kIfcRelContainedInSpatialStructure, 6,
            {listOf<IfcProduct, IfcObject>(4, &IfcRelContainedInSpatialStructure::RelatedElements),
             reference(5, &IfcRelContainedInSpatialStructure::RelatingStructure)}),
        relation<IfcRelVoidsElement>(L"IFCRELVOIDSELEMENT(", kIfcRelVoidsElement, 6,
                                     {reference(4, &IfcRelVoidsElement::RelatingBuildingElement),
                                      reference(5, &IfcRelVoidsElement::RelatedOpeningElement)}),
        relation<IfcRelFillsElement>(L"IFCRELFILLSELEMENT(", kIfcRelFillsElement, 6,
                                     {reference(4, &IfcRelFillsElement::RelatingOpeningElement),
                                      reference(5, &IfcRelFillsElement::RelatedBuildingElement)},
                                     linkFilling),
        relation<IfcRelDefinesByType>(L"IFCRELDEFINESBYTYPE(", kIfcRelDefinesByType, 6,
                                      {list(4, &IfcRelDefinesByType::RelatedObjects),
                                       reference(5, &IfcRelDefinesByType::RelatingType)}),
        relation<IfcRelDefinesByProperties>(L"IFCRELDEFINESBYPROPERTIES(", kIfcRelDefinesByProperties, 6,
                                            {list(4, &IfcRelDefinesByProperties::RelatedObjects),
                                             reference(5, &IfcRelDefinesByProperties::RelatingPropertyDefinition)}),
        relation<IfcRelAssignsToGroup>(L"IFCRELASSIGNSTOGROUP(", kIfcRelAssignsToGroup, 7,
                                       {list(4, &IfcRelAssignsToGroup::RelatedObjects),
                                        reference(6, &IfcRelAssignsToGroup::RelatingGroup)}),
        relation<IfcRelAssociatesMaterial>(L"IFCRELASSOCIATESMATERIAL(", kIfcRelAssociatesMaterial, 6,
                                           {list(4, &IfcRelAssociatesMaterial::RelatedObjects),
                                            reference(5, &IfcRelAssociatesMaterial::RelatingMaterial)}),
        relation<IfcRelSpaceBoundary>(
            L"IFCRELSPACEBOUNDARY(", kIfcRelSpaceBoundary, 9,
            {reference(4, &IfcRelSpaceBoundary::RelatingSpace),
             reference(5, &IfcRelSpaceBoundary::RelatedBuildingElement),
             text(6, &IfcRelSpaceBoundary::ConnectionGeometry),
             enumeration(7, &IfcRelSpaceBoundary::PhysicalOrVirtualBoundary, E::physicalOrVirtual),
             enumeration(8, &IfcRelSpaceBoundary::InternalOrExternalBoundary, E::internalOrExternal)}),
    };
    return rows;
}

// Rows of materials and properties. Apart from the property set, these entities have no root
// fields, so positions start at 0. Layer thickness and offset read "$" as 0, and NominalValue
// stays text.
const std::vector<IfcEntityRow>& materialTable()
{
    static const std::vector<IfcEntityRow> rows = {
        {L"IFCMATERIAL(", kIfcMaterial, 1, 3, make<IfcMaterial>(),
         {text(0, &IfcMaterial::Name), text(1, &IfcMaterial::Description, IfcSchemaScope::kIfc4Only),
          text(2, &IfcMaterial::Category, IfcSchemaScope::kIfc4Only)},
         nullptr},
        {L"IFCMATERIALLIST(", kIfcMaterialList, 1, 1, make<IfcMaterialList>(), {list(0, &IfcMaterialList::Materials)},
         nullptr},
        {L"IFCMATERIALLAYER(", kIfcMaterialLayer, 3, 7, make<IfcMaterialLayer>(),
         {reference(0, &IfcMaterialLayer::Material), number(1, &IfcMaterialLayer::LayerThickness),
          logical(2, &IfcMaterialLayer::IsVentilated), text(3, &IfcMaterialLayer::Name, IfcSchemaScope::kIfc4Only),
          text(4, &IfcMaterialLayer::Description, IfcSchemaScope::kIfc4Only),
          text(5, &IfcMaterialLayer::Category, IfcSchemaScope::kIfc4Only),
          integer(6, &IfcMaterialLayer::Priority, IfcSchemaScope::kIfc4Only)},
         nullptr},
        {L"IFCMATERIALLAYERSET(", kIfcMaterialLayerSet, 2, 3, make<IfcMaterialLayerSet>(),
         {list(0, &IfcMaterialLayerSet::MaterialLayers), text(1, &IfcMaterialLayerSet::LayerSetName),
          text(2, &IfcMaterialLayerSet::Description, IfcSchemaScope::kIfc4Only)},
         layerSetThickness},
        {L"IFCMATERIALLAYERSETUSAGE(", kIfcMaterialLayerSetUsage, 4, 5, make<IfcMaterialLayerSetUsage>(),
         {reference(0, &IfcMaterialLayerSetUsage::ForLayerSet),
          enumeration(1, &IfcMaterialLayerSetUsage::LayerSetDirection, E::layerSetDirection),
          enumeration(2, &IfcMaterialLayerSetUsage::DirectionSense, E::directionSense),
          number(3, &IfcMaterialLayerSetUsage::OffsetFromReferenceLine),
          number(4, &IfcMaterialLayerSetUsage::ReferenceExtent, false, IfcSchemaScope::kIfc4Only)},
         nullptr},
        {L"IFCMATERIALPROPERTIES(", kIfcMaterialProperties, 4, 4, make<IfcMaterialProperties>(),
         {text(0, &IfcMaterialProperties::Name), text(1, &IfcMaterialProperties::Description),
          list(2, &IfcMaterialProperties::Properties), reference(3, &IfcMaterialProperties::Material)},
         nullptr},
        {L"IFCPROPERTYSET(", kIfcPropertySet, 5, 5, make<IfcPropertySet>(),
         join(rootFields(), {list(4, &IfcPropertySet::Properties)}), nullptr},
        {L"IFCPROPERTYSINGLEVALUE(", kIfcPropertySingleValue, 4, 4, make<IfcPropertySingleValue>(),
         {text(0, &IfcPropertySingleValue::Name), text(1, &IfcPropertySingleValue::Description),
          text(2, &IfcPropertySingleValue::NominalValue), reference(3, &IfcPropertySingleValue::Unit)},
         nullptr},
    };
    return rows;
}

// Rows of the type objects. Door styles and door types share one kind, as do window styles and
// window types, so the kind alone does not tell which class a record has. A door style has
// OperationType at 8 and ConstructionType at 9, a window style the reverse; as both are text,
// mixing them up would raise no error.
const std::vector<IfcEntityRow>& typeTable()
{
    static const std::vector<IfcEntityRow> rows = {
        {L"IFCWALLTYPE(", kIfcWallType, 10, 10, make<IfcWallType>(),
         join(typeProductFields(),
              {text(8, &IfcElementType::ElementType), enumeration(9, &IfcWallType::PredefinedType, E::wallType)}),
         nullptr},
        {L"IFCSLABTYPE(", kIfcSlabType, 10, 10, make<IfcSlabType>(),
         join(typeProductFields(),
              {text(8, &IfcElementType::ElementType), enumeration(9, &IfcSlabType::PredefinedType, E::slabType)}),
         nullptr},
        {L"IFCDOORSTYLE(", kIfcDoorType, 12, 12, make<IfcDoorStyle>(),
         join(typeProductFields(), {text(8, &IfcDoorStyle::OperationType), text(9, &IfcDoorStyle::ConstructionType),
                                    logical(10, &IfcDoorStyle::ParameterTakesPrecedence),
                                    logical(11, &IfcDoorStyle::Sizeable)}),
         nullptr},
        {L"IFCDOORTYPE(", kIfcDoorType, 13, 13, make<IfcDoorType>(),
         join(typeProductFields(),
              {text(8, &IfcElementType::ElementType), text(9, &IfcDoorType::PredefinedType),
               text(10, &IfcDoorType::OperationType), logical(11, &IfcDoorType::ParameterTakesPrecedence),
               text(12, &IfcDoorType::UserDefinedOperationType)}),
         nullptr},
        {L"IFCWINDOWSTYLE(", kIfcWindowType, 12, 12, make<IfcWindowStyle>(),
         join(typeProductFields(),
              {text(8, &IfcWindowStyle::ConstructionType), text(9, &IfcWindowStyle::OperationType),
               logical(10, &IfcWindowStyle::ParameterTakesPrecedence), logical(11, &IfcWindowStyle::Sizeable)}),
         nullptr},
        {L"IFCWINDOWTYPE(", kIfcWindowType, 13, 13, make<IfcWindowType>(),
         join(typeProductFields(),
              {text(8, &IfcElementType::ElementType), text(9, &IfcWindowType::PredefinedType),
               text(10, &IfcWindowType::PartitioningType), logical(11, &IfcWindowType::ParameterTakesPrecedence),
               text(12, &IfcWindowType::UserDefinedPartitioningType)}),
         nullptr},
    };
    return rows;
}

// Rows of the units. Derived and monetary units become records with no arguments read, while SI
// and conversion-based units do their reading in the closing step.
const std::vector<IfcEntityRow>& unitTable()
{
    static const std::vector<IfcEntityRow> rows = {
        {L"IFCUNITASSIGNMENT(", kIfcUnitAssignment, 1, 1, make<IfcUnitAssignment>(),
         {list(0, &IfcUnitAssignment::Units)}, nullptr},
        {L"IFCSIUNIT(", kIfcSIUnit, 4, 4, make<IfcSIUnit>(), {}, siUnit},
        {L"IFCDERIVEDUNIT(", kIfcDerivedUnit, -1, -1, make<IfcDerivedUnit>(), {}, nullptr},
        {L"IFCMONETARYUNIT(", kIfcMonetaryUnit, -1, -1, make<IfcMonetaryUnit>(), {}, nullptr},
        {L"IFCCONVERSIONBASEDUNIT(", kIfcConversionBasedUnit, -1, -1, make<IfcConversionBasedUnit>(), {},
         conversionBasedUnit},
    };
    return rows;
}

}  // namespace

// The first call builds all six tables. The table functions are local to this file, so a new table
// must be listed here to be reached from outside.
const std::vector<const std::vector<IfcEntityRow>*>& ifcRecordTables()
{
    static const std::vector<const std::vector<IfcEntityRow>*> tables = {
        &spatialTable(), &elementTable(), &relationTable(), &materialTable(), &typeTable(), &unitTable()};
    return tables;
}
