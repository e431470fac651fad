/*
 * Builds the context with empty arrays and frees what its product records hold, both on clearing
 * and on destruction.
 */
#include "tSetupInfo.h"

#include "SelectionList.h"

tSetupInfo::tSetupInfo()
{
    documents.SetSize(0, 8);
    additionalLibFolders.SetSize(0, 8);
    products.SetSize(0, 8);
    selection.SetSize(0, 8);
}

tSetupInfo::~tSetupInfo()
{
    ClearProducts();
}

void tSetupInfo::ClearProducts()
{
    // RemoveAll would drop the records without freeing the arrays behind their pointers, so they
    // are released first.
    for (INT_PTR i = 0; i < products.GetSize(); ++i)
        products[i].Release();
    products.RemoveAll();
    selection.RemoveAll();
}

void tProductInfo::Release()
{
    // Noted before the pointer is cleared; a second Release then deletes nothing.
    const bool hadFeatures = features != nullptr;
    delete licences;
    delete regions;
    delete features;
    licences = nullptr;
    regions = nullptr;
    features = nullptr;
    if (hadFeatures)
        DeleteSelectionList(name);
}

tSetupInfo& GetSetupInfo()
{
    static tSetupInfo info;
    return info;
}
