#pragma once
// The process-wide factory registry of parts-data dictionary classes by data type name (exact
// text). The trade modules construct one static decorator per data type name while they load;
// the latest living decorator of a name answers. Several names may share a factory. A decorator
// takes itself out when it goes (its module unloads), so that no name leads into code that is
// gone and an earlier decorator of the name, still loaded, answers again.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class qenPartsDataDict;

class CORVEX_API qenPartsDataDictDecorator {
public:
    using Factory = qenPartsDataDict* (*)();

    qenPartsDataDictDecorator(Factory factory, const CString& dataTypeName);
    ~qenPartsDataDictDecorator();
    qenPartsDataDictDecorator(const qenPartsDataDictDecorator&) = delete;
    qenPartsDataDictDecorator& operator=(const qenPartsDataDictDecorator&) = delete;

    // A new dictionary made by the factory of that name (the caller owns it); null when the
    // name is not registered.
    static qenPartsDataDict* createDict(const CString& dataTypeName);

private:
    Factory m_factory;
    CString m_name;
};
