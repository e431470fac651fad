/*
 * Writes elements, proxies, ports, systems and storeys as single lines of the export file. Each
 * constructor encodes the texts into the inherited fields, and write assembles them into the
 * argument order of the entity. The number is taken first, so the placement, shape or group lines
 * written on the way get higher numbers yet stand earlier in the file. Fields left at "$" go out
 * as unset values, and callers may change the public ones between construction and write.
 */
#include "corvex/ifcexport/ifcElementRecords.h"

#include "corvex/ifcexport/IfcStringConverter.h"
#include "corvex/ifcexport/ifcLineText.h"
#include "corvex/ifcexport/ifcPlacementWriters.h"
#include "corvex/ifcexport/ifcRelationRecords.h"
#include "corvex/ifcexport/ifcRepresentationWriters.h"

#include <cfloat>
#include <cwchar>

namespace {

// Keeps a malformed enumeration out of the line: ".ELEMENT." and "$" pass unchanged, while
// "ELEMENT" without its dots gives the fallback.
CString enumerationOr(const CString& text, const wchar_t* fallback)
{
    return text == L"$" || ifcIsEnumeration(text) ? text : CString(fallback);
}

// Writes the placement lines at once and answers the bare number as text; the '#' is added where
// the entity line is put together.
CString placementOf(ifcOutputFile& file, const AcGeMatrix3d& matrix)
{
    return ifcNumberText(ifcLocalPlacementArgs().write(file, matrix));
}

CString shapeOf(ifcOutputFile& file, int shapeRepresentation)
{
    return ifcNumberText(ifcProductDefinitionShapeArgs().write(file, shapeRepresentation));
}

}  // namespace

ifcElementObject::ifcElementObject(const CString& type, const AcDbObjectId& objectId, const CString& nameText,
                                   const CString& descriptionText, const CString& objectTypeText, const CString& tagText)
    : ifcVisibleObject(objectId), typeName(type)
{
    name = IfcStringConverter::autoencode(nameText);
    description = IfcStringConverter::autoencode(descriptionText);
    objectType = IfcStringConverter::autoencode(objectTypeText);
    tag = tagText.IsEmpty() ? CString(L"$") : tagText;
}

int ifcElementObject::write(ifcOutputFile& file, int shapeRepresentation, const AcGeMatrix3d& placement)
{
    // Taken before the placement and shape are written, because each of those takes numbers of its
    // own from the same file.
    const int n = takeNumber(file);
    const CString guid = claimGuid(file, guidKey);
    file.guidTable[n] = guid;
    objectPlacement = placementOf(file, placement);
    representation = shapeOf(file, shapeRepresentation);
    // The entity name test knows capitals only, so a name such as "IfcWall" has to be upper-cased
    // first or it would end up as a proxy.
    typeName.MakeUpper();
    const bool proxy = !ifcIsEntityName(typeName);
    // The proxy line carries one argument more than the general element line, the composition
    // type, hence the additional "$" before the closing bracket. Without it the argument count
    // would not fit the entity.
    line = L"#" + number + L" = " + (proxy ? CString(L"IFCBUILDINGELEMENTPROXY") : typeName) + L"(" + guid + L", " +
           ownerHistory + L", " + name + L", " + description + L", " + objectType + L", #" + objectPlacement + L", #" +
           representation + L", " + tag + (proxy ? L", $);" : L");");
    file.addLine(line);
    return n;
}

ifcBuildingElementProxy::ifcBuildingElementProxy(const AcDbObjectId& objectId, const CString& nameText,
                                                 const CString& tagText, const CString& objectTypeText,
                                                 const CString& descriptionText)
    : ifcVisibleObject(objectId)
{
    name = IfcStringConverter::autoencode(nameText);
    objectType = IfcStringConverter::autoencode(objectTypeText);
    description = IfcStringConverter::autoencode(descriptionText);
    tag = tagText.IsEmpty() ? CString(L"$") : tagText;
}

int ifcBuildingElementProxy::write(ifcOutputFile& file, int shapeRepresentation)
{
    const int n = takeNumber(file);
    const CString guid = claimGuid(file, guidKey);
    file.guidTable[n] = guid;
    // A default-constructed matrix is the identity.
    objectPlacement = placementOf(file, AcGeMatrix3d());
    representation = shapeOf(file, shapeRepresentation);
    line = L"#" + number + L" = IFCBUILDINGELEMENTPROXY(" + guid + L", " + ownerHistory + L", " + name + L", " +
           description + L", " + objectType + L", #" + objectPlacement + L", #" + representation + L", " + tag + L", " +
           enumerationOr(compositionType, L"$") + L");";
    file.addLine(line);
    return n;
}

ifcDistributionPort::ifcDistributionPort(const CString& key, const CString& nameText, const CString& descriptionText,
                                         const CString& tagText, const CString& direction)
    : ifcVisibleObject(key), flowDirection(direction)
{
    name = IfcStringConverter::autoencode(nameText);
    description = IfcStringConverter::autoencode(descriptionText);
    tag = tagText.IsEmpty() ? CString(L"$") : tagText;
}

int ifcDistributionPort::write(ifcOutputFile& file)
{
    const int n = takeNumber(file);
    const CString guid = claimGuid(file, guidKey);
    file.guidTable[n] = guid;
    // An unset value must stay a bare "$", since "#$" is no reference: "$" stays "$", and "41"
    // becomes "#41".
    const auto ref = [](const CString& text) { return text == L"$" ? text : L"#" + text; };
    line = L"#" + number + L" = IFCDISTRIBUTIONPORT(" + guid + L", " + ownerHistory + L", " + name + L", " +
           description + L", " + objectType + L", " + ref(objectPlacement) + L", " + ref(representation) + L", " +
           enumerationOr(flowDirection, L"$") + L");";
    file.addLine(line);
    return n;
}

ifcSystem::ifcSystem(const CString& key, const CString& nameText, const CString& descriptionText) : ifcVisibleObject(key)
{
    name = IfcStringConverter::autoencode(nameText);
    description = IfcStringConverter::autoencode(descriptionText);
}

int ifcSystem::write(ifcOutputFile& file, const std::vector<int>& members, const CString& relatedObjectsType)
{
    const int n = takeNumber(file);
    const CString guid = claimGuid(file, guidKey);
    file.guidTable[n] = guid;
    // The assignment refers to the system by n although the system's own line follows later.
    // Exchange files allow such forward references, so only the number has to exist by now.
    ifcRelAssignsToGroup(L"$", L"$").write(file, members, relatedObjectsType, n);
    line = L"#" + number + L" = IFCSYSTEM(" + guid + L", " + ownerHistory + L", " + name + L", " + description + L", " +
           systemObjectType + L");";
    file.addLine(line);
    return n;
}

ifcBuildingStorey::ifcBuildingStorey(const CString& nameText, const CString& key, const CString& descriptionText,
                                     const double* elevationValue)
    : ifcVisibleObject(key)
{
    name = IfcStringConverter::autoencode(nameText);
    description = IfcStringConverter::autoencode(descriptionText);
    // The null test stands first so that a missing value is never dereferenced.
    elevation = elevationValue == nullptr || *elevationValue == DBL_MAX ? CString(L"$") : ifcRealText(*elevationValue);
}

int ifcBuildingStorey::write(ifcOutputFile& file)
{
    const int n = takeNumber(file);
    AcGeMatrix3d placement;
    // The translation is read back from the elevation text, so placement and attribute agree after
    // rounding: 3.1234567 is written as 3.123457, and the storey is placed at 3.123457 as well. It
    // also means that an elevation text changed after construction moves the placement.
    if (elevation != L"$")
        placement.setToTranslation(AcGeVector3d(0.0, 0.0, std::wcstod(elevation.GetString(), nullptr)));
    objectPlacement = placementOf(file, placement);
    const CString guid = claimGuid(file, guidKey);
    file.guidTable[n] = guid;
    // Placement is a bare number and gets its '#' here, whereas representation is inserted as it
    // stands, so a reference stored there needs its own '#'.
    line = L"#" + number + L" = IFCBUILDINGSTOREY(" + guid + L", " + ownerHistory + L", " + name + L", " +
           description + L", " + objectType + L", #" + objectPlacement + L", " + representation + L", " + longName +
           L", " + enumerationOr(compositionType, L".ELEMENT.") + L", " + elevation + L");";
    file.addLine(line);
    return n;
}
