/*
 * Holds the table of standard property sets and copies the rows of one set into a definition
 * object. The constructor looks the set up by name and turns each row into a PropDescription,
 * adding the default key from a second table that goes by property name alone. The second
 * constructor bypasses both tables and takes the properties as given. The values stay empty and
 * the connection count is merely stored, so filling in values and repeating properties per
 * connection is left to the user of the object.
 */
#include "corvex/ifcexport/ifcPsetDefinition.h"

#include <map>

namespace {

// One property as it stands in the table. The pointers refer to string literals, which live as
// long as the program, so nothing has to be freed.
struct PropRow {
    const wchar_t* name;
    // An empty key means that the table names no attribute for this property, which is
    // nevertheless part of the set.
    const wchar_t* attributeKey;
    // A code of ifcTypedValue::make. It decides how the value text is checked and written: 8 makes
    // a positive length of it, 10 accepts nothing but the three logical literals.
    int valueType;
    // A mark for whoever writes the set. Nothing here multiplies the row: with three connections
    // NominalDiameter is still a single PropDescription.
    bool perConnection;
};

// A set with its properties; their order here is the order in which the constructor adds them.
struct SetRow {
    const wchar_t* set;
    std::vector<PropRow> properties;
};

// Lets the last column of the rows below be read without counting fields; a plain false marks a
// single value for the whole element.
constexpr bool kEach = true;

// The standard property sets: property, attribute giving the value, value type, per connection.
const std::vector<SetRow>& standardSets()
{
    // Built on the first call and shared from then on; being const, it can be handed out by
    // reference. The type belongs to the property within its set and not to the name: Length has
    // code 8 for duct and pipe segments but 1 for silencers, and EndStyleTreatment has 4 for pipe
    // segments but 9 for pipe fittings. Changing one row therefore leaves properties of the same
    // name elsewhere untouched.
    static const std::vector<SetRow> sets = {
        {L"Pset_DistributionFlowElementCommon", {{L"Reference", L"", 6, false}}},
        {L"Pset_ManufacturerTypeInformation",
         {{L"ArticleNumber", L"QEN_ARTICLE_NUMBER", 6, false},
          {L"ModelReference", L"", 9, false},
          {L"ModelLabel", L"", 9, false},
          {L"Manufacturer", L"QEN_MANUFACTURER", 9, false},
          {L"ProductionYear", L"", 9, false}}},
        {L"Pset_FlowSegmentDuctSegment",
         {{L"MaterialThickness", L"QEN_3D_WALL_THICKNESS", 8, false},
          {L"InteriorRoughnessCoefficient", L"", 8, false},
          {L"HasLiner", L"", 10, false},
          {L"Length", L"QEN_3D_LENGTH", 8, false},
          {L"Color", L"", 9, false}}},
        {L"Pset_FlowSegmentPipeSegment",
         {{L"InteriorRoughnessCoefficient", L"", 8, false},
          {L"Length", L"QEN_3D_LENGTH", 8, false},
          {L"Color", L"", 9, false},
          {L"Gradient", L"", 14, false},
          {L"InvertElevation", L"", 1, false}}},
        {L"Pset_FlowFittingDuctFitting",
         {{L"AbsoluteRoughnessFactor", L"", 8, false}, {L"HasLiner", L"", 10, false}, {L"Color", L"", 9, false}}},
        {L"Pset_FlowFittingPipeFitting", {{L"InteriorRoughnessCoefficient", L"", 8, false}, {L"Color", L"", 9, false}}},
        {L"Pset_DuctSegmentTypeCommon",
         {{L"Shape", L"", 12, false},
          {L"Material", L"QEN_3D_MATERIAL", 15, false},
          {L"MaterialThickness", L"QEN_3D_WALL_THICKNESS", 8, false},
          {L"WorkingPressure", L"", 3, false},
          {L"UnitWeight", L"UWEIGHT", 0, false},
          {L"PressureRange", L"QEN_3D_NOMINAL_PRESSURE", 3, false},
          {L"TemperatureRange", L"", 11, false},
          {L"LongitudinalSeam", L"", 4, false},
          {L"Length", L"QEN_3D_LENGTH", 8, false},
          {L"NominalDiameterOrWidth", L"QEN_3D_NOMINAL_DIAMETER", 8, kEach},
          {L"NominalHeight", L"QEN_3D_DIM_B", 8, kEach},
          {L"EndStyleTreatment", L"", 4, kEach},
          {L"Reinforcement", L"", 9, false},
          {L"ReinforcementSpacing", L"", 8, false}}},
        {L"Pset_DuctFittingTypeCommon",
         {{L"SubType", L"", 4, false},
          {L"Material", L"QEN_3D_MATERIAL", 15, false},
          {L"MaterialThickness", L"QEN_3D_WALL_THICKNESS", 8, false},
          {L"PressureClass", L"", 3, false},
          {L"UnitWeight", L"UWEIGHT", 0, false},
          {L"PressureRange", L"QEN_3D_NOMINAL_PRESSURE", 3, false},
          {L"TemperatureRange", L"", 11, false},
          {L"NominalDiameterOrWidth", L"QEN_3D_NOMINAL_DIAMETER", 8, kEach},
          {L"NominalHeight", L"QEN_3D_DIM_B", 8, kEach},
          {L"EndStyleTreatment", L"", 4, kEach}}},
        {L"Pset_PipeSegmentTypeCommon",
         {{L"Material", L"QEN_3D_MATERIAL", 15, false},
          {L"WorkingPressure", L"", 3, false},
          {L"UnitWeight", L"UWEIGHT", 0, false},
          {L"PressureRange", L"QEN_3D_NOMINAL_PRESSURE", 3, false},
          {L"TemperatureRange", L"", 11, false},
          {L"NominalDiameter", L"QEN_3D_NOMINAL_DIAMETER", 8, kEach},
          {L"InnerDiameter", L"IND", 8, kEach},
          {L"OuterDiameter", L"QEN_3D_DIAMETER", 8, kEach},
          {L"EndStyleTreatment", L"", 4, kEach}}},
        {L"Pset_PipeFittingTypeCommon",
         {{L"SubType", L"", 9, false},
          {L"Material", L"QEN_3D_MATERIAL", 15, false},
          {L"PressureClass", L"", 3, false},
          {L"UnitWeight", L"UWEIGHT", 0, false},
          {L"PressureRange", L"QEN_3D_NOMINAL_PRESSURE", 3, false},
          {L"TemperatureRange", L"", 11, false},
          {L"NominalDiameter", L"QEN_3D_NOMINAL_DIAMETER", 8, kEach},
          {L"InnerDiameter", L"IND", 8, kEach},
          {L"OuterDiameter", L"QEN_3D_DIAMETER", 8, kEach},
          {L"EndStyleTreatment", L"", 9, kEach},
          {L"FittingLossFactor", L"", 5, false}}},
        {L"Pset_PipeSegmentTypeGutter", {{L"Slope", L"", 2, false}, {L"FlowRating", L"", 13, false}}},
        {L"Pset_DuctSilencerTypeCommon",
         {{L"Shape", L"", 12, false},
          {L"HydraulicDiameter", L"", 1, false},
          {L"Length", L"QEN_3D_LENGTH", 1, false},
          {L"Weight", L"QEN_3D_WEIGHT", 0, false},
          {L"AirFlowRange", L"", 13, false},
          {L"WorkingPressureRange", L"QEN_3D_NOMINAL_PRESSURE", 3, false},
          {L"TemperatureRange", L"", 11, false},
          {L"HasExteriorInsulation", L"", 10, false}}},
        {L"Pset_FlowControllerDamper", {{L"SizingMethod", L"", 12, false}}},
        {L"Pset_FlowControllerFlowMeter", {{L"Purpose", L"", 12, false}}},
        {L"Pset_DamperTypeCommon",
         {{L"Operation", L"", 12, false},
          {L"Orientation", L"", 12, false},
          {L"BladeMaterial", L"", 15, false},
          {L"BladeThickness", L"", 8, false},
          {L"SealMaterial", L"", 15, false},
          {L"BladeAction", L"", 12, false},
          {L"BladeShape", L"", 12, kEach},
          {L"BladeEdge", L"", 12, kEach},
          {L"NumberofBlades", L"", 7, kEach},
          {L"FaceArea", L"", 26, kEach},
          {L"MaximumAirFlowRate", L"", 13, false},
          {L"TemperatureRange", L"", 11, false},
          {L"MaximumWorkingPressure", L"", 3, false},
          {L"TemperatureRating", L"", 11, false},
          {L"TorqueRange", L"", 26, false},
          {L"NominalAirFlowRate", L"", 13, false},
          {L"OpenPressureDrop", L"", 3, false},
          {L"LeakageFullyClosed", L"", 13, false},
          {L"LossCoefficientCurve", L"", 26, false},
          {L"LeakageCurve", L"", 26, false},
          {L"RegeneratedSoundCurve", L"", 26, false},
          {L"FrameType", L"", 9, false},
          {L"FrameDepth", L"", 8, false},
          {L"FrameMaterial", L"", 15, false},
          {L"FrameThickness", L"", 8, false},
          {L"CloseOffRating", L"", 3, false}}},
        {L"Pset_ProvisionForVoid",
         {{L"Width", L"DB_WIDTH", 8, false},
          {L"Height", L"DB_HEIGTH", 8, false},
          {L"Diameter", L"DB_DIAMETER", 8, false},
          {L"Depth", L"DB_DEPTH", 8, false},
          {L"Shape", L"DB_SHAPE", 9, false},
          {L"System", L"DB_SYSTEM", 9, false}}},
    };
    return sets;
}

}  // namespace

// Looks at the name only, whatever set it comes from. The result can differ from the attributeKey
// of a row: Material has QEN_3D_MATERIAL in the sets but is not listed here, so its default key is
// empty.
CString ifcPsetDefinition::defaultKeyOf(const CString& propertyName)
{
    // Keys that also occur in the set table, DB_HEIGTH with its spelling included, are matched as
    // text, so a change must be made in both places. The names with an empty key give the same
    // answer as names that are not listed.
    static const std::map<CString, CString> names = {
        {L"Width", L"DB_WIDTH"},
        {L"Height", L"DB_HEIGTH"},
        {L"Diameter", L"DB_DIAMETER"},
        {L"Depth", L"DB_DEPTH"},
        {L"Shape", L"DB_SHAPE"},
        {L"System", L"DB_SYSTEM"},
        {L"ArticleNumber", L"QEN_ARTICLE_NUMBER"},
        {L"Manufacturer", L"QEN_MANUFACTURER"},
        {L"MaterialThickness", L"QEN_3D_WALL_THICKNESS"},
        {L"Length", L"QEN_3D_LENGTH"},
        {L"Reference", L""},
        {L"ModelReference", L""},
        {L"ModelLabel", L""},
        {L"ProductionYear", L""},
        {L"InteriorRoughnessCoefficient", L""},
        {L"HasLiner", L""},
        {L"Color", L""},
        {L"Gradient", L""},
        {L"InvertElevation", L""},
    };
    // find leaves the map as it is, whereas operator[] would insert missing names and does not
    // compile on a const map.
    const auto found = names.find(propertyName);
    return found != names.end() ? found->second : CString();
}

// An unknown set name is no error: the loop finds nothing and properties stays empty, which a
// caller can test for. The count is stored unchecked.
ifcPsetDefinition::ifcPsetDefinition(const CString& setName, int count) : name(setName), connectionCount(count)
{
    for (const SetRow& set : standardSets()) {
        if (CString(set.set) != setName)
            continue;
        for (const PropRow& row : set.properties) {
            // A new object for each row, so value starts out empty and nothing carries over from
            // the row before.
            PropDescription property;
            property.name = row.name;
            property.defaultKey = defaultKeyOf(property.name);
            property.attributeKey = row.attributeKey;
            property.valueType = row.valueType;
            property.perConnection = row.perConnection;
            properties.push_back(property);
        }
        // Set names occur once in the table, so the search can end at the first match.
        break;
    }
}

// Copies the list even when setName is a standard set; neither table is consulted. The caller has
// to fill in the keys and types itself: a valueType left alone is 4, which make writes as IFCTEXT.
ifcPsetDefinition::ifcPsetDefinition(const CString& setName, int count, const std::vector<PropDescription>& given)
    : properties(given), name(setName), connectionCount(count)
{
}
