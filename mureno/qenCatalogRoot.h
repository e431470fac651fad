#pragma once
// The top of a loaded catalogue: the manufacturer node of a product tree file ("HERSTELLER") or
// the scanned top folder of a scanned catalogue ("ScanRoot"). Products below it fall back on
// its keys.
#include "mureno/qenCatalogItem.h"

class MURENO_API qenCatalogRoot : public qenCatalogItem {
    DECLARE_DYNCREATE(qenCatalogRoot)
public:
    qenCatalogRoot();
    ~qenCatalogRoot() override;

    static CRuntimeClass* GetThisClass() { return RUNTIME_CLASS(qenCatalogRoot); }

    // Reads "TREE-HERSTELLERKUERZEL" and "MMD-HERSTELLERKUERZEL" (both stay in the node); an
    // empty one of the two takes the other's value.
    int setFromNode(CNode* node, const CString& rootDir) override;
    int setFromDir(const CString& dir) override;
    // A root is never built from a drawing file.
    int setFromFile(const CString& file) override;

    // The catalogue key (the catalogue's id once the manager has loaded the tree).
    virtual CString getCatKzl() const;
    // The manufacturer code in the material database.
    virtual CString getMMDKzl() const;
    // The root folder, ending with '\'.
    virtual CString getRootPath() const;
    // The manufacturer's name: the root's translated name.
    virtual CString getHstName() const;
    virtual int reservedRoot1() { return 0; }
    virtual int reservedRoot2() { return 0; }
    virtual int reservedRoot3() { return 0; }
    virtual int reservedRoot4() { return 0; }
    virtual int reservedRoot5() { return 0; }
    virtual int reservedRoot6() { return 0; }
    virtual int reservedRoot7() { return 0; }
    virtual int reservedRoot8() { return 0; }
    virtual int reservedRoot9() { return 0; }
    virtual int reservedRoot10() { return 0; }

    void setCatKzl(const CString& key);
    // Trade code from the catalogue's module key: 2 "LKANAL", 3 "3D_PIPING", 4 "STAHLBAU",
    // 5 "BADPLANUNG", 6 "3D_BEFESTIGUNG", -1 otherwise.
    int bgt() const;
    void setBgt(int tradeCode);
    int isScanned() const;
    void setIsScanned(int scanned);

private:
    struct Data;
    std::unique_ptr<Data> m_r;
};
