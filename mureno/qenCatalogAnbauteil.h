#pragma once
// An attachment part ("ANBAUTEIL"): an accessory offered with products. With an article number it
// names a product of the same catalogue (its reference product) and takes texts, block, bitmap
// and drawings from it.
#include "mureno/qenCatalogItem.h"

#include <mfc/CList.h>
#include <mfc/CTypedPtrList.h>

class qenCatalogProduct;

class MURENO_API qenCatalogAnbauteil : public qenCatalogItem {
    DECLARE_DYNCREATE(qenCatalogAnbauteil)
public:
    qenCatalogAnbauteil();
    ~qenCatalogAnbauteil() override;

    static CRuntimeClass* GetThisClass() { return RUNTIME_CLASS(qenCatalogAnbauteil); }

    // Reads "ARTNR", "DWGNAME", "BLOCKNAME", "ATTNAMEPRODUKT", "ATTNAMEANBAU".
    int setFromNode(CNode* node, const CString& rootDir) override;
    // The stored bitmap, else the reference product's (never the parent's).
    CString getBmpPathName() const override;

    virtual CString getHstName() const;
    virtual CString getBlockname() const;
    virtual CString getDwgBaseName() const;
    virtual int reservedAnbauteil1() { return 0; }
    virtual int reservedAnbauteil2() { return 0; }
    virtual int reservedAnbauteil3() { return 0; }
    virtual int reservedAnbauteil4() { return 0; }
    virtual int reservedAnbauteil5() { return 0; }
    virtual int reservedAnbauteil6() { return 0; }
    virtual int reservedAnbauteil7() { return 0; }
    virtual int reservedAnbauteil8() { return 0; }
    virtual int reservedAnbauteil9() { return 0; }
    virtual int reservedAnbauteil10() { return 0; }

    CString getArtNr() const;
    CString getKtext() const;
    CString getLtext() const;
    CString getDwgText() const;
    CString get3dDwgPathName() const;
    CString getVorneDwgPathName() const;
    CString getLinksDwgPathName() const;
    CString getRechtsDwgPathName() const;
    CString getHintenDwgPathName() const;
    CString getObenDwgPathName() const;
    int has3dDwg() const;
    int hasVorneDwg() const;
    int hasLinksDwg() const;
    int hasRechtsDwg() const;
    int hasHintenDwg() const;
    int hasObenDwg() const;
    CString getAttNameProduct() const;
    CString getAttNameAnbau() const;

    // The next group of the part's own attachment-part children (see qenCatalogProduct).
    int getAnbauteile(CTypedPtrList<CPtrList, qenCatalogAnbauteil*>& list, int& group) const;

    // The first product of the same catalogue with the part's article number, or null.
    qenCatalogProduct* getReferenceProduct() const;

private:
    struct Data;
    std::unique_ptr<Data> m_a;
};
