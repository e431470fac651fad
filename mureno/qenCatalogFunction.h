#pragma once
// A catalogue entry that stands for a command: the function a user interface runs when the
// entry is picked, and its icon. Scanned catalogues end with two of them:
// "INSERT_TO_SCAN_CATALOG" and "CREATE_AND_ADD_TO_SCAN_CATALOG".
#include "mureno/qenCatalogItem.h"

class MURENO_API qenCatalogFunction : public qenCatalogItem {
    DECLARE_DYNCREATE(qenCatalogFunction)
public:
    qenCatalogFunction();
    ~qenCatalogFunction() override;

    static CRuntimeClass* GetThisClass() { return RUNTIME_CLASS(qenCatalogFunction); }

    // Reads "FUNCTION" and "ICON" (the icon lies in the catalogue's "BMP\" folder).
    int setFromNode(CNode* node, const CString& rootDir) override;

    CString getFunctionName() const;
    void setFunctionName(const CString& name);
    CString getIconBmpPathName() const;
    void setIconBmpPathName(const CString& path);

private:
    struct Data;
    std::unique_ptr<Data> m_fn;
};
