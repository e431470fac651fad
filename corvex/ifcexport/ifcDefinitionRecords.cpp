/*
 * Builds the lines of property sets and type objects. The constructors encode the texts and settle
 * the guidKey or the enumeration, and write then takes a number, claims a GlobalId, enters it in
 * guidTable and appends the line. A property set first looks itself up in the file's reuseTable,
 * so its property lines must have been written, and their digests recorded, before write is
 * called.
 */
#include "corvex/ifcexport/ifcDefinitionRecords.h"

#include "corvex/ifcexport/IfcStringConverter.h"
#include "corvex/ifcexport/ifcLineText.h"

ifcPropertySet::ifcPropertySet(const CString& nameText, const CString& descriptionText)
{
    name = IfcStringConverter::autoencode(nameText);
    description = IfcStringConverter::autoencode(descriptionText);
}

int ifcPropertySet::write(ifcOutputFile& file, const std::vector<int>& properties)
{
    CString key;
    // The digests are joined in the order given, so the same properties listed in another order
    // make another key.
    for (int p : properties)
        if (const CString* digest = file.findGuid(p))
            key += *digest;
    // The set's own texts belong to it: sets of equal properties but other names stay apart.
    guidKey = key + L"|" + name + L"|" + description;
    const CString guid = getGuid(file);
    const auto found = file.reuseTable.find(guid);
    if (found != file.reuseTable.end())
        return found->second;
    // The number is taken only after the lookup has failed, so a reused set leaves no gap in the
    // numbering.
    const int n = takeNumber(file);
    const CString written = claimGuid(file, CString());
    file.guidTable[n] = written;
    file.reuseTable[guid] = n;
    line = L"#" + number + L" = IFCPROPERTYSET(" + written + L", " + ownerHistory + L", " + name + L", " + description +
           L", (" + ifcRefList(properties, L", ") + L"));";
    file.addLine(line);
    return n;
}

ifcTypeObject::ifcTypeObject(const CString& type, const CString& predefined, const CString& nameText,
                             const CString& descriptionText, const CString& tagText)
    : tag(tagText.IsEmpty() ? CString(L"$") : tagText), typeName(type)
{
    name = IfcStringConverter::autoencode(nameText);
    description = IfcStringConverter::autoencode(descriptionText);
    // For example "DOOR" becomes ".DOOR.", while ".DOOR." is kept as given. Whether the result is
    // a proper enumeration is tested only in write.
    if (predefined.IsEmpty())
        predefinedType = L".NOTDEFINED.";
    else if (predefined.Find(L'.') < 0)
        predefinedType = L"." + predefined + L".";
    else
        predefinedType = predefined;
    guidKey = type + predefined + nameText;
}

int ifcTypeObject::write(ifcOutputFile& file)
{
    const int n = takeNumber(file);
    const CString guid = claimGuid(file, guidKey);
    file.guidTable[n] = guid;
    typeName.MakeUpper();
    CString entity = typeName;
    CString predefined = ifcIsEnumeration(predefinedType) ? predefinedType : CString(L".NOTDEFINED.");
    // Upper-casing has to come before this test, which accepts capitals only. The fallback entity
    // also drops the predefined type, since that value belonged to the rejected type name.
    if (!ifcIsEntityName(entity)) {
        entity = L"IFCBUILDINGELEMENTPROXYTYPE";
        predefined = L".NOTDEFINED.";
    }
    line = L"#" + number + L" = " + entity + L"(" + guid + L", " + ownerHistory + L", " + name + L", " + description +
           L", " + applicableOccurrence + L", " + hasPropertySets + L", " + representationMaps + L", " + tag + L", " +
           elementType + L", " + predefined + L");";
    file.addLine(line);
    return n;
}
