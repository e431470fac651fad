/*
 * Writes the relation lines that tie elements, groups, ports, property sets and types together by
 * number. Each write takes its number, settles guidKey, claims a GUID with it, and then builds the
 * line from head plus its own references. The keys of the port relations come from the GUIDs the
 * file holds for the related records, so those records must be written beforehand.
 */
#include "corvex/ifcexport/ifcRelationRecords.h"

#include "corvex/ifcexport/IfcStringConverter.h"
#include "corvex/ifcexport/ifcElementRecords.h"
#include "corvex/ifcexport/ifcLineText.h"

namespace {

// Encodes both texts for direct pasting by head. Relations whose constructors do not call this
// keep the name and description that the record already has.
void setNames(ifcRoot& record, const CString& name, const CString& description)
{
    record.name = IfcStringConverter::autoencode(name);
    record.description = IfcStringConverter::autoencode(description);
}

// Builds the part the relations have in common and leaves the bracket open after a comma, so the
// caller must add the remaining arguments and the closing ");". record.number has to be set, hence
// takeNumber comes first.
CString head(const ifcRoot& record, const CString& entity, const CString& guid)
{
    return L"#" + record.number + L" = " + entity + L"(" + guid + L", " + record.ownerHistory + L", " + record.name +
           L", " + record.description + L", ";
}

}  // namespace

int ifcRelAggregates::write(ifcOutputFile& file, const std::vector<int>& related)
{
    const int n = takeNumber(file);
    // The relating object is fixed at #29, given here as text and below as a number; the two must
    // stay equal.
    relatingObject = L"29";
    setKeyFromTable(file, 29, related);
    const CString guid = claimGuid(file, guidKey);
    line = head(*this, L"IFCRELAGGREGATES", guid) + L"#" + relatingObject + L",(" + ifcRefList(related, L",") + L"));";
    file.addLine(line);
    return n;
}

ifcRelAssignsToGroup::ifcRelAssignsToGroup(const CString& nameText, const CString& descriptionText)
{
    setNames(*this, nameText, descriptionText);
}

int ifcRelAssignsToGroup::write(ifcOutputFile& file, const std::vector<int>& related, const CString& objectsType,
                                int group)
{
    const int n = takeNumber(file);
    relatingGroup = ifcNumberText(group);
    // Accepts "$" or an enumeration value; any other text becomes "$", so that it cannot spoil the
    // line.
    relatedObjectsType = objectsType == L"$" || ifcIsEnumeration(objectsType) ? objectsType : CString(L"$");
    setKeyFromTable(file, group, related);
    const CString guid = claimGuid(file, guidKey);
    line = head(*this, L"IFCRELASSIGNSTOGROUP", guid) + L"(" + ifcRefList(related, L", ") + L"), " + relatedObjectsType +
           L", #" + relatingGroup + L");";
    file.addLine(line);
    return n;
}

ifcRelConnectsPorts::ifcRelConnectsPorts(const CString& first, const CString& second, const CString& nameText,
                                         const CString& descriptionText)
    : text1(first), text2(second)
{
    setNames(*this, nameText, descriptionText);
}

// Writes a port with its element relation for each side, the second call with the elements
// swapped, and then joins the two ports. This relation's number and GUID are taken before the
// nested ones.
int ifcRelConnectsPorts::write(ifcOutputFile& file, int element1, int element2)
{
    const int n = takeNumber(file);
    const CString* g1 = file.findGuid(element1);
    const CString* g2 = file.findGuid(element2);
    if (g1 && g2)
        guidKey = *g2 + *g1;
    const CString guid = claimGuid(file, guidKey);
    ifcRelConnectsPortsToElement first(L"$", L"$");
    first.write(file, element1, element2);
    relatingPort = first.relatingPort;
    ifcRelConnectsPortsToElement second(L"$", L"$");
    second.write(file, element2, element1);
    relatedPort = second.relatingPort;
    line = head(*this, L"IFCRELCONNECTSPORTS", guid) + L"#" + relatingPort + L", #" + relatedPort + L", " +
           realizingElement + L");";
    file.addLine(line);
    return n;
}

ifcRelConnectsPortsToElement::ifcRelConnectsPortsToElement(const CString& nameText, const CString& descriptionText)
{
    setNames(*this, nameText, descriptionText);
}

int ifcRelConnectsPortsToElement::write(ifcOutputFile& file, int element, int other)
{
    const int n = takeNumber(file);
    const CString* ge = file.findGuid(element);
    const CString* go = file.findGuid(other);
    // For an element with GUID A and a neighbour with B the key is "BPortToA", and for the other
    // end "APortToB", which keeps the two ports of a connection apart.
    const CString portKey = ge && go ? *go + L"PortTo" + *ge : CString();
    ifcDistributionPort port(portKey, L"$", L"$", L"$", L"$");
    const int p = port.write(file);
    relatingPort = ifcNumberText(p);
    const CString* gp = file.findGuid(p);
    if (ge && gp)
        guidKey = *ge + *gp;
    const CString guid = claimGuid(file, guidKey);
    // Makes this relation's GUID available under its own number.
    file.guidTable[n] = guid;
    relatedElement = ifcNumberText(element);
    line = head(*this, L"IFCRELCONNECTSPORTTOELEMENT", guid) + L"#" + relatingPort + L", #" + relatedElement + L");";
    file.addLine(line);
    return n;
}

ifcRelContainedInSpatialStructure::ifcRelContainedInSpatialStructure(const CString& nameText,
                                                                     const CString& descriptionText)
{
    setNames(*this, nameText, descriptionText);
}

// Joins its references with "," while the group, property and type relations use ", "; the
// separator is part of the written text.
int ifcRelContainedInSpatialStructure::write(ifcOutputFile& file, const std::vector<int>& elements, int structure)
{
    const int n = takeNumber(file);
    relatingStructure = ifcNumberText(structure);
    setKeyFromTable(file, structure, elements);
    const CString guid = claimGuid(file, guidKey);
    line = head(*this, L"IFCRELCONTAINEDINSPATIALSTRUCTURE", guid) + L"(" + ifcRefList(elements, L",") + L"), #" +
           relatingStructure + L");";
    file.addLine(line);
    return n;
}

// The caller must pass at least one object, since IFC requires a related set to have a member; the
// list is not checked here.
int ifcRelDefinesByProperties::write(ifcOutputFile& file, const std::vector<int>& objects, int propertySet)
{
    const int n = takeNumber(file);
    relatingPropertyDefinition = ifcNumberText(propertySet);
    setKeyFromTable(file, propertySet, objects);
    const CString guid = claimGuid(file, guidKey);
    line = head(*this, L"IFCRELDEFINESBYPROPERTIES", guid) + L"(" + ifcRefList(objects, L", ") + L"), #" +
           relatingPropertyDefinition + L");";
    file.addLine(line);
    return n;
}

int ifcRelDefinesByType::write(ifcOutputFile& file, const std::vector<int>& objects, int type)
{
    const int n = takeNumber(file);
    relatingType = ifcNumberText(type);
    // The key is set from the type and its objects together and must be in place before claimGuid
    // uses it.
    setKeyFromTable(file, type, objects);
    const CString guid = claimGuid(file, guidKey);
    line = head(*this, L"IFCRELDEFINESBYTYPE", guid) + L"(" + ifcRefList(objects, L", ") + L"), #" + relatingType +
           L");";
    file.addLine(line);
    return n;
}
