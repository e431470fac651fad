#pragma once
// The process-wide factory registry of parts-data dictionary classes by data type name (exact
// text). The trade modules construct one static decorator per data type name while they load;
// a later decorator of the same name replaces the entry. Several names may share a factory.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class qenPartsDataDict;

class CORVEX_API qenPartsDataDictDecorator {
public:
    using Factory = qenPartsDataDict* (*)();

    qenPartsDataDictDecorator(Factory factory, const CString& dataTypeName);

    // A new dictionary made by the factory of that name (the caller owns it); null when the
    // name is not registered.
    static qenPartsDataDict* createDict(const CString& dataTypeName);
};
