// The property sets of exported elements: the standard sets an element gets, their values from
// the object's attributes, the attribute and product-data sets, and their writing.
#include "corvex/ifcexport/ifcMaker.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/attributes/qenCadLOINMan.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/ifcexport/ifcDefinitionRecords.h"
#include "corvex/ifcexport/ifcLineText.h"
#include "corvex/ifcexport/ifcOutputFile.h"
#include "corvex/ifcexport/ifcPropertyValueRecords.h"
#include "corvex/ifcexport/ifcRelationRecords.h"

#include <halcore/CNode.h>
#include <halcore/CSharedParamDescriptions.h>
#include <halcore/CTranslationManager.h>
#include <halcore/qenUnits.h>

#include <cmath>
#include <cwchar>

namespace {

// True also when the part stands at the very start, because Find gives 0 there and a negative
// number only when nothing matches.
bool contains(const CString& text, const wchar_t* part) { return text.Find(part) >= 0; }

// The whole text read as a number (blanks around it allowed).
bool readsAsNumber(const CString& text, double& value)
{
    // Blanks are removed at both ends so that the end test below has to allow only the terminator.
    CString trimmed = text;
    trimmed.Trim();
    // On blank text value stays as the caller set it. The later failures may leave a partial
    // number in it, so callers use it only after true.
    if (trimmed.IsEmpty())
        return false;
    wchar_t* end = nullptr;
    value = std::wcstod(trimmed.GetString(), &end);
    // The parse must reach the end of the text: "12.5" is a number, while "12 mm" stops at the
    // blank and is refused. The finite test also refuses "inf", "nan" and numbers too large for a
    // double.
    return end != nullptr && *end == L'\0' && std::isfinite(value);
}

// Value types written as a measure of a number.
bool isMeasure(int valueType)
{
    // writePset asks this before it splits a value such as "20-80" into two bounds. A type not
    // listed here keeps its dash as plain text.
    switch (valueType) {
    case 0: case 1: case 2: case 3: case 8: case 11: case 13: case 14:
        return true;
    default:
        return valueType >= 16 && valueType <= 25;
    }
}

// The tolerance is absolute, which is enough for the drawing units compared in toExportUnits, the
// smallest of them being 0.001.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-9; }

CString sharedDescription(const CString& key)
{
    return CSharedParamDescriptions::getDescription(key, true, true);
}

// Without a translation manager the text comes back unchanged, so callers need no fallback of
// their own.
CString dataText(const CString& text)
{
    const CTranslationManager* manager = CTranslationManager::GetInstance();
    return manager != nullptr ? manager->GetDataText(text, pCorvexTranslation) : text;
}

}  // namespace

// Picks sets by substrings of the three names and returns them with the property lists that
// ifcPsetDefinition gives for count. Values from the object's attributes come later, through
// fillStandardPsetValues. An entity or type that no branch knows gives an empty map, without even
// the two common sets.
ifcMaker::PsetMap ifcMaker::chooseStandardPsets(const CString& entity, const CString& type, const CString& predefined,
                                                int count) const
{
    PsetMap result;
    if (exportStandardPsets == 0 || (entity.IsEmpty() && type.IsEmpty()))
        return result;
    // The list starts with the sets shared by all branches. It reaches the result only at the end
    // of the method, so an early return drops these two as well.
    std::vector<CString> names = {L"Pset_DistributionFlowElementCommon", L"Pset_ManufacturerTypeInformation"};
    const bool hasType = contains(type, L"Type");
    // Adds at most one set, that of the first part found in predefined, so the order of the
    // choices decides between overlapping parts.
    auto firstOf = [&](std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> choices) {
        for (const auto& [part, set] : choices)
            if (contains(predefined, part)) {
                names.push_back(set);
                return;
            }
    };
    if (contains(entity, L"Segment")) {
        if (contains(type, L"Duct")) {
            names.push_back(L"Pset_FlowSegmentDuctSegment");
            if (hasType)
                names.push_back(L"Pset_DuctSegmentTypeCommon");
        } else if (contains(type, L"Pipe")) {
            names.push_back(L"Pset_FlowSegmentPipeSegment");
            if (hasType) {
                names.push_back(L"Pset_PipeSegmentTypeCommon");
                if (contains(predefined, L"Gutter"))
                    names.push_back(L"Pset_PipeSegmentTypeGutter");
            }
        } else {
            return result;
        }
    } else if (contains(entity, L"Fitting")) {
        if (contains(type, L"Duct")) {
            names.push_back(L"Pset_FlowFittingDuctFitting");
            if (hasType)
                names.push_back(L"Pset_DuctFittingTypeCommon");
        } else if (contains(type, L"Pipe")) {
            names.push_back(L"Pset_FlowFittingPipeFitting");
            if (hasType)
                names.push_back(L"Pset_PipeFittingTypeCommon");
        } else {
            return result;
        }
    } else if (contains(entity, L"Controller")) {
        if (contains(type, L"Damper")) {
            names.push_back(L"Pset_FlowControllerDamper");
            if (hasType) {
                names.push_back(L"Pset_DamperTypeCommon");
                // "FireSmoke" has to stand before "SmokeDamper": a predefined type
                // "FireSmokeDamper" contains both, and the reverse order would give it the set for
                // smoke dampers. It does not contain "FireDamper", so that entry may come earlier.
                firstOf({{L"Control", L"Pset_DamperTypeControlDamper"},
                         {L"FireDamper", L"Pset_DamperTypeFireDamper"},
                         {L"FireSmoke", L"Pset_DamperTypeFireSmokeDamper"},
                         {L"SmokeDamper", L"Pset_DamperTypeSmokeDamper"}});
            }
        } else if (contains(type, L"FlowMeter")) {
            names.push_back(L"Pset_FlowControllerFlowMeter");
            if (hasType) {
                names.push_back(L"Pset_FlowMeterTypeCommon");
                firstOf({{L"Energy", L"Pset_FlowMeterTypeEnergyMeter"},
                         {L"Gas", L"Pset_FlowMeterTypeGasMeter"},
                         {L"Oil", L"Pset_FlowMeterTypeOilMeter"},
                         {L"Water", L"Pset_FlowMeterTypeWaterMeter"}});
            }
        } else {
            return result;
        }
    } else {
        return result;
    }
    // The map orders the sets by name, so the order in which names were collected does not carry
    // over to the file.
    for (const CString& name : names)
        result[name] = ifcPsetDefinition(name, count).properties;
    return result;
}

// Converts a number whose unit code lies in 1000 to 3999 to the unit the export uses for its group
// of a thousand codes. Codes outside that range and text that is no plain number come back
// untouched, so descriptive values survive.
CString ifcMaker::toExportUnits(const CString& value, int unit) const
{
    double number = 0.0;
    if (unit < 1000 || unit >= 4000 || !readsAsNumber(value, number))
        return value;  // 81001 is a length in the file's unit already
    // Codes below 2000 follow the drawing unit: 1001 for 0.001, 1004 for 1.0 and 1003 for 0.1.
    // With another drawing unit the target stays the source unit, and the number keeps its scale.
    int to = unit;
    if (unit < 2000) {
        if (near(drawingUnit, 0.001))
            to = 1001;
        else if (near(drawingUnit, 1.0))
            to = 1004;
        else if (near(drawingUnit, 0.1))
            to = 1003;
    } else {
        // The other two groups have fixed targets whatever the drawing unit is: 2005 would go to
        // 2001, and 3005 to 3001.
        to = unit < 3000 ? 2001 : 3001;
    }
    return ifcRealText(qenUnits::unitTrans(number, static_cast<enUnit>(unit), static_cast<enUnit>(to)));
}

// Builds the list that writePset writes for a property with one value per connection. The property
// name selects the attributes to read. The list never exceeds count, and an unknown name, a null
// object or missing attributes give an empty list, for which writePset writes no property.
std::vector<CString> ifcMaker::perConnectionValues(const AcDbObjectId& objectId, const CString& property,
                                                   int count) const
{
    std::vector<CString> values;
    if (objectId.isNull())
        return values;
    qenCadAttDefMap& definitions = qenCadAttMan::getCadAttributeDefMap(objectId);
    // False means that the object has no such attribute, and value is then left alone. An
    // attribute that exists with empty text still answers true, so callers test for emptiness
    // separately.
    auto valueOf = [&](const wchar_t* key, CString& value) {
        const auto found = definitions.find(key);
        if (found == definitions.end())
            return false;
        value = toExportUnits(found->second.getStrValue(false, true, objectId), found->second.m_unit);
        return true;
    };
    // Drops empty texts and anything beyond count, so the list can end up shorter than the number
    // of connections.
    auto append = [&](const CString& value) {
        if (static_cast<int>(values.size()) < count && !value.IsEmpty())
            values.push_back(value);
    };
    auto repeat = [&](const CString& value) {
        for (int i = 0; i < count; ++i)
            values.push_back(value);
    };
    // Prefers the values of the single ends and falls back to the one value of the whole object
    // only when no end gave anything. With count 3 and only the whole value "100", the list
    // becomes "100" three times.
    auto fromEnds = [&](std::initializer_list<const wchar_t*> keys, const wchar_t* whole) {
        CString value;
        for (const wchar_t* key : keys)
            if (valueOf(key, value))
                append(value);
        if (values.empty() && valueOf(whole, value) && !value.IsEmpty())
            repeat(value);
    };
    CString value;
    if (property == L"NominalDiameterOrWidth") {
        // The width is read only when the nominal diameter attribute is missing altogether. One
        // that exists but is empty leaves the list empty.
        if (valueOf(L"QEN_3D_NOMINAL_DIAMETER", value)) {
            if (!value.IsEmpty())
                repeat(value);
        } else if (valueOf(L"QEN_3D_DIM_A", value)) {
            repeat(value);
        }
    } else if (property == L"NominalHeight") {
        if (valueOf(L"QEN_3D_DIM_B", value))
            repeat(value);
    } else if (property == L"NominalDiameter") {
        fromEnds({L"QEN_3D_NOMINAL_DIAMETER1", L"QEN_3D_NOMINAL_DIAMETER2", L"QEN_3D_NOMINAL_DIAMETER3",
                  L"QEN_3D_NOMINAL_DIAMETER4"},
                 L"QEN_3D_NOMINAL_DIAMETER");
    } else if (property == L"OuterDiameter") {
        fromEnds({L"1-D", L"2-D", L"3-D", L"4-D"}, L"QEN_3D_DIAMETER");
    } else if (property == L"InnerDiameter") {
        double wall = 0.0;
        // An inner diameter can only be derived from a wall thickness, so a missing, unreadable or
        // zero one ends with an empty list instead of repeating the outer diameter.
        if (!valueOf(L"QEN_3D_WALL_THICKNESS", value) || !readsAsNumber(value, wall) || wall == 0.0)
            return values;
        for (const wchar_t* key : {L"1-D", L"2-D", L"3-D", L"4-D"}) {
            double outer = 0.0;
            // Both numbers have passed through toExportUnits in valueOf, so lengths are subtracted
            // in the same unit. The wall counts on both sides: 114.3 outside with a wall of 3.6
            // gives 107.1. An end with diameter zero is skipped.
            if (static_cast<int>(values.size()) < count && valueOf(key, value) && readsAsNumber(value, outer) &&
                outer != 0.0)
                values.push_back(ifcRealText(outer - 2.0 * wall));
        }
        double outer = 0.0;
        if (values.empty() && valueOf(L"QEN_3D_DIAMETER", value) && readsAsNumber(value, outer))
            repeat(ifcRealText(outer - 2.0 * wall));
    }
    // A value repeated for no connections stays an empty list.
    if (static_cast<int>(values.size()) > count)
        values.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    return values;
}

// Fills the sets from chooseStandardPsets in place. Here attributeKey is a real key into the
// object's attributes. A property without a key, or whose attribute the object lacks, keeps the
// value it came with, and writePset leaves it out if that is empty.
void ifcMaker::fillStandardPsetValues(const AcDbObjectId& objectId, PsetMap& sets) const
{
    if (objectId.isNull())
        return;
    qenCadAttDefMap& definitions = qenCadAttMan::getCadAttributeDefMap(objectId);
    for (auto& [name, properties] : sets) {
        for (PropDescription& property : properties) {
            if (property.attributeKey.IsEmpty())
                continue;
            const auto found = definitions.find(property.attributeKey);
            // The value is converted here, before writing, since writePset passes it on without
            // looking at units.
            if (found != definitions.end())
                property.value = toExportUnits(found->second.getStrValue(false, true, objectId), found->second.m_unit);
        }
    }
}

// Adds the object's own attributes as text properties, grouped by the set that the LOIN manager
// names for each key. Sets already in the map are extended, not replaced.
void ifcMaker::addAttributePsets(const AcDbObjectId& objectId, const CString& typeName, PsetMap& sets) const
{
    if (exportAttributePsets == 0 || objectId.isNull())
        return;
    const qenCadLOINMan& loin = qenCadLOINMan::instance();
    int level = -1;
    // The two options being equal means no filter by level, and level stays -1. Otherwise only
    // attributes active in the level named loiName pass.
    if (exportAllAttributes != exportAttributePsets) {
        const std::vector<CString>& levels = loin.getAvailableLOIs();
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (levels[i] == loiName) {
                level = static_cast<int>(i);
                break;
            }
        // A level name that is not in the list adds nothing at all, rather than falling back to
        // every attribute.
        if (level < 0)
            return;
    }
    qenCadAttDefMap& definitions = qenCadAttMan::getCadAttributeDefMap(objectId);
    for (auto& [key, definition] : definitions) {
        // An alias copy is passed over so that it does not appear as a property of its own.
        if (definition.m_aliasCopy)
            continue;
        const CString set = loin.getParamPset(key);
        // Attributes of these three groups stay out of the export even when all attributes are
        // asked for.
        if (set == L"AutoCAD" || set == L"QENTAR old" || set == L"QENTAR internal")
            continue;
        if (level >= 0 && !loin.isParamActiveInLOI(typeName, key, level))
            continue;
        PropDescription property;
        property.name = loin.getParamDesc(key, eDescLong);
        // In these properties attributeKey carries the translated description that goes into the
        // written line, not a key. They must therefore not depend on fillStandardPsetValues, which
        // looks attributes up by that field.
        property.attributeKey = dataText(sharedDescription(key));
        property.valueType = 4;
        property.value = definition.getStrValue(true, true, objectId);
        if (property.value.IsEmpty())
            continue;
        const CString label = definition.getUnitLabel();
        // The unit goes behind the description because the value is written as text: "Length" with
        // label "mm" becomes "Length[mm]".
        if (!label.IsEmpty())
            property.attributeKey += L"[" + label + L"]";
        // An attribute without a set name is dropped here, as there is no set to write it into.
        if (!set.IsEmpty())
            sets[set].push_back(property);
    }
}

// Maps the unit code of a product attribute to the value type written for it. Three codes are
// special and leave label empty; any other code gives type 5 and the unit's label, which the
// caller appends to the description.
int ifcMaker::productValueType(int unit, CString& label)
{
    label.Empty();
    if (unit == 1000001)
        return 4;
    if (unit == 1000002)
        return 7;
    if (unit != 1000003)
        label = qenUnits::getUnitLabel(static_cast<enUnit>(unit), true, false);
    return 5;
}

// Compares the first three characters, case included, so "HT_POWER" belongs to "QENTAR Heating"
// while "ht_power" matches nothing. An unknown prefix gives an empty name.
CString ifcMaker::productPsetName(const CString& text)
{
    static const std::pair<const wchar_t*, const wchar_t*> names[] = {
        {L"BA_", L"QENTAR Building"}, {L"HT_", L"QENTAR Heating"},     {L"CO_", L"QENTAR Cooling"},
        {L"PW_", L"QENTAR Potable"},  {L"WW_", L"QENTAR Waste"},       {L"GS_", L"QENTAR Gas"},
        {L"VE_", L"QENTAR Ventilation"}, {L"PR_", nullptr},            {L"3D_", L"QENTAR 3D Geometry"},
    };
    const CString prefix = text.Left(3);
    for (const auto& [head, set] : names)
        if (prefix == head)
            return set != nullptr ? CString(set)
                                  : (pCorvexTranslation != nullptr ? pCorvexTranslation->TranslateText(L"Produktdaten")
                                                                   : CString(L"Produktdaten"));
    return CString();
}

// Reads the attributes under Metadata/Attributes of the product node, then a few leaves of the
// node itself for the common set. Properties are appended, so running it twice with the same node
// and map would double the attribute part.
void ifcMaker::addProductDataPsets(const CNode* node, PsetMap& sets) const
{
    if (node == nullptr)
        return;
    for (POSITION m = node->GetFirstChildPos(); m != nullptr;) {
        const CNode* metadata = node->GetNextChild(m);
        // Names are compared without case, and the loops go on after a match, so several Metadata
        // or Attributes nodes all contribute.
        if (metadata == nullptr || metadata->GetName().CompareNoCase(L"Metadata") != 0)
            continue;
        for (POSITION a = metadata->GetFirstChildPos(); a != nullptr;) {
            const CNode* attributes = metadata->GetNextChild(a);
            if (attributes == nullptr || attributes->GetName().CompareNoCase(L"Attributes") != 0)
                continue;
            for (POSITION p = attributes->GetFirstChildPos(); p != nullptr;) {
                const CNode* attribute = attributes->GetNextChild(p);
                if (attribute == nullptr)
                    continue;
                const CString key = attribute->GetName();
                CString description = sharedDescription(key);
                // The key stands in for a missing description, so the property always has readable
                // text unless the key itself is empty.
                if (description.IsEmpty())
                    description = key;
                CString label;
                const int valueType = productValueType(attribute->GetIntLeafValue(CString(), L"unit"), label);
                if (!label.IsEmpty()) {
                    CString withUnit;
                    withUnit.Format(L"%s [%s]", description.GetString(), label.GetString());
                    description = withUnit;
                }
                PropDescription property;
                property.valueType = valueType;
                property.value = attribute->GetStrValue(L"value");
                // The option swaps the two texts: one becomes the property's name and the other
                // its description, so neither is lost.
                property.name = productPropertyNamesFromKeys != 0 ? key : description;
                property.attributeKey = productPropertyNamesFromKeys != 0 ? description : key;
                sets[productPsetName(description)].push_back(property);
            }
        }
    }
    // The common set is built once per map. A second product node for the same element leaves the
    // first one's manufacturer and article data in place.
    if (sets.count(L"QENTAR Common") != 0)
        return;
    static const std::pair<const wchar_t*, const wchar_t*> common[] = {
        {L"QEN_MANUFACTURER", L"HstName"},
        {L"QEN_SHORT_DESCRIPTION", L"Kurztext"},
        {L"QEN_LONG_DESCRIPTION", L"Langtext"},
        {L"QEN_ARTICLE_NUMBER", L"Artikelnummer"},
    };
    std::vector<PropDescription> properties;
    for (const auto& [key, leaf] : common) {
        PropDescription property;
        property.name = key;
        property.attributeKey = sharedDescription(key);
        if (property.attributeKey.IsEmpty())
            property.attributeKey = key;
        property.valueType = 4;
        property.value = node->GetStrValue(leaf);
        // Only leaves with text are kept. The set is stored even when none has any; writePset then
        // finds nothing to write and returns -1.
        if (!property.value.IsEmpty())
            properties.push_back(property);
    }
    sets[L"QENTAR Common"] = properties;
}

// Writes one line per usable property, then the set that refers to them, and returns the set's
// number or -1. It uses the output file without testing it, so the caller must have made sure that
// there is one, as writeElementPsets does.
int ifcMaker::writePset(const AcDbObjectId& objectId, const ifcPsetDefinition& definition)
{
    ifcOutputFile& file = *outputFile();
    std::vector<int> numbers;
    for (const PropDescription& property : definition.properties) {
        // This comes before the kind of property is looked at, so a per-connection property also
        // needs a value of its own to be written.
        if (property.value.IsEmpty() || property.valueType == 26)
            continue;
        int number = -1;
        // The search starts at the second character so that a leading minus sign is not taken for
        // the dash of a range. "-5-10" splits at index 2 into -5 and 10, and "-5" alone has no
        // dash.
        const int dash = property.value.Find(L'-', 1);
        double lower = 0.0, upper = 0.0;
        // The order of the branches matters: the enumeration type wins over the per-connection
        // list, and a range is tried only after the special kinds are ruled out.
        if (property.valueType == 12) {
            number = ifcPropertyEnumeratedValueArgs(property.name, property.attributeKey)
                         .write(file, property.value, property.valueType);
        } else if (property.perConnection) {
            const std::vector<CString> list = perConnectionValues(objectId, property.name, definition.connectionCount);
            if (list.empty())
                continue;
            CStringArray values;
            for (const CString& value : list)
                values.Add(value);
            number = ifcPropertyListValueArgs(property.name, property.attributeKey).write(file, values, property.valueType);
        } else if (property.valueType == 15) {
            // Both halves must read as numbers, which keeps "1e-5" a single value: its left half
            // "1e" is no complete number.
            number = ifcPropertyReferenceValueArgs(property.name, property.attributeKey)
                         .write(file, property.value, property.valueType);
        } else if (dash > 0 && isMeasure(property.valueType) && readsAsNumber(property.value.Left(dash), lower) &&
                   readsAsNumber(property.value.Mid(dash + 1), upper)) {
            // A range only where both bounds are whole numbers of a measure.
            number = ifcPropertyBoundedValueArgs(property.name, property.attributeKey)
                         .write(file, property.value.Mid(dash + 1), property.value.Left(dash), property.valueType);
        } else {
            number = ifcPropertySingleValueArgs(property.name, property.attributeKey)
                         .write(file, property.value, property.valueType);
        }
        // A record that answers -1 has no line to refer to, so its number must not enter the set.
        if (number != -1)
            numbers.push_back(number);
    }
    // A set without properties is not written, and the element then gets no relation to it.
    if (numbers.empty())
        return -1;
    return ifcPropertySet(definition.name, L"$").write(file, numbers);
}

// Writes the sets of one element and remembers which element uses which set. The relations
// themselves wait for writePsetRelations, so that elements sharing a set number end up in one
// relation.
void ifcMaker::writeElementPsets(int element, const AcDbObjectId& objectId, const PsetMap& sets, int connectionCount)
{
    if (outputFile() == nullptr || element <= 0)
        return;
    for (const auto& [name, properties] : sets) {
        const int set = writePset(objectId, ifcPsetDefinition(name, connectionCount, properties));
        if (set != -1)
            m_propertySets[set].push_back(element);
    }
}

// Has to run after the last writeElementPsets, because elements added later would miss their
// relation, and before the file is closed. The map is not emptied, so a second call would write
// the relations again.
void ifcMaker::writePsetRelations()
{
    if (outputFile() == nullptr)
        return;
    for (const auto& [set, elements] : m_propertySets)
        ifcRelDefinesByProperties().write(*outputFile(), elements, set);
}
