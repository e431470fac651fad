#pragma once
// Property-set definitions of the IFC export: the standard IFC2X3 sets as one table (per set its
// properties with the attribute that gives the value, the value type of ifcTypedValue::make and
// whether the property carries one value per connection), and the sets the export assembles
// from attributes or product data. A set unknown to the table has no properties.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

#include <vector>

struct CORVEX_API PropDescription {
    CString name;
    // The attribute key of the fixed name table for name (empty when it has none).
    CString defaultKey;
    // The attribute giving the value; written as the property's description.
    CString attributeKey;
    CString value;
    int valueType = 4;
    bool perConnection = false;
};

class CORVEX_API ifcPsetDefinition {
public:
    // The standard set of that name (case-sensitive).
    ifcPsetDefinition(const CString& name, int connectionCount);
    ifcPsetDefinition(const CString& name, int connectionCount, const std::vector<PropDescription>& properties);

    // The attribute key the fixed name table gives a property name; empty when it has none.
    static CString defaultKeyOf(const CString& propertyName);

    std::vector<PropDescription> properties;
    CString name;
    int connectionCount = 0;
};
