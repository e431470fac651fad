#pragma once
// A product of a catalogue ("PRODUKT", and "ScanFile" for a drawing of a scanned catalogue): an
// article with its number, the drawings of its 3D block and five views, block name, texts and
// the manufacturer code of the material database.
//
// Drawing paths are the catalogue root folder R and the drawing base name D: "R3D\D",
// "RVorne\V_D", "RLinks\L_D", "RRechts\R_D", "RHinten\H_D", "ROben\O_D".
#include "mureno/qenCatalogItem.h"

#include <mfc/CList.h>
#include <mfc/CTypedPtrList.h>

class qenCatalogAnbauteil;

class MURENO_API qenCatalogProduct : public qenCatalogItem {
    DECLARE_DYNCREATE(qenCatalogProduct)
public:
    qenCatalogProduct();
    ~qenCatalogProduct() override;

    static CRuntimeClass* GetThisClass() { return RUNTIME_CLASS(qenCatalogProduct); }

    // Reads "ARTNR", "DWGNAME", "BLOCKNAME", "KTEXT", "LTEXT" (and a child node "LTEXT"). A drawing
    // name that leaves the catalogue folder is dropped. 0 without a catalogue root above.
    int setFromNode(CNode* node, const CString& rootDir) override;
    // A product is never built from a folder.
    int setFromDir(const CString& dir) override;
    // A scanned drawing: article number and block name are the file's base name, the drawing
    // base name its path relative to the scanned folder.
    int setFromFile(const CString& file) override;
    // The first reachable of: the stored bitmap, the 3D drawing's ".bmp", the same in "\Bmp\"
    // instead of "\3D\", the material database's bitmap; else the parent's.
    CString getBmpPathName() const override;

    virtual CString getArtNr() const;
    // Own short (long) text translated, else the material database's text of the article.
    virtual CString getKtext() const;
    virtual CString getLtext() const;
    virtual CString getDwgText() const;
    virtual CString getMMDKzl() const;
    virtual CString getHstName() const;
    virtual CString getBlockname() const;
    virtual CString getDwgBaseName(bool withExtension) const;
    virtual CString get3dDwgPathName() const;
    virtual CString getVorneDwgPathName() const;
    virtual CString getLinksDwgPathName() const;
    virtual CString getRechtsDwgPathName() const;
    virtual CString getHintenDwgPathName() const;
    virtual CString getObenDwgPathName() const;
    virtual int has3dDwg() const;
    virtual int hasVorneDwg() const;
    virtual int hasLinksDwg() const;
    virtual int hasRechtsDwg() const;
    virtual int hasHintenDwg() const;
    virtual int hasObenDwg() const;
    virtual int reservedProduct1() { return 0; }
    virtual int reservedProduct2() { return 0; }
    virtual int reservedProduct3() { return 0; }
    virtual int reservedProduct4() { return 0; }
    virtual int reservedProduct5() { return 0; }
    virtual int reservedProduct6() { return 0; }
    virtual int reservedProduct7() { return 0; }
    virtual int reservedProduct8() { return 0; }
    virtual int reservedProduct9() { return 0; }
    virtual int reservedProduct10() { return 0; }

    void setArtNr(const CString& value);
    void setDwgBaseName(const CString& value);
    void setBlockName(const CString& value);
    void setKText(const CString& value);
    void setLText(const CString& value);
    void setDwgText(const CString& value);
    void setHstName(const CString& value);
    void setMMDKzl(const CString& value);

    // The next group of attachment parts (those of the parent, then the product's own). group
    // goes in as the last group handed out (0 at the start) and comes back as the group listed:
    // the smallest group index above it. 1 when list holds parts, else 0.
    int getAnbauteile(CTypedPtrList<CPtrList, qenCatalogAnbauteil*>& list, int& group) const;

private:
    struct Data;
    std::unique_ptr<Data> m_p;
};
