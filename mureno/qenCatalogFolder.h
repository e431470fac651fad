#pragma once
// A grouping level of a catalogue ("GRUPPE", and "ScanDir" for a scanned sub-folder) with an
// optional long text.
#include "mureno/qenCatalogItem.h"

class MURENO_API qenCatalogFolder : public qenCatalogItem {
    DECLARE_DYNCREATE(qenCatalogFolder)
public:
    qenCatalogFolder();
    ~qenCatalogFolder() override;

    static CRuntimeClass* GetThisClass() { return RUNTIME_CLASS(qenCatalogFolder); }

    // Long text from the leaves "LTEXT" (values joined by "\r\n") and from a child node "LTEXT"
    // (the first value of each of its leaves; the child node is consumed).
    int setFromNode(CNode* node, const CString& rootDir) override;
    int setFromDir(const CString& dir) override;
    int setFromFile(const CString& file) override;

    virtual CString getLtext() const;
    virtual int reservedFolder1() { return 0; }
    virtual int reservedFolder2() { return 0; }
    virtual int reservedFolder3() { return 0; }
    virtual int reservedFolder4() { return 0; }
    virtual int reservedFolder5() { return 0; }
    virtual int reservedFolder6() { return 0; }
    virtual int reservedFolder7() { return 0; }
    virtual int reservedFolder8() { return 0; }
    virtual int reservedFolder9() { return 0; }
    virtual int reservedFolder10() { return 0; }

private:
    struct Data;
    std::unique_ptr<Data> m_f;
};
