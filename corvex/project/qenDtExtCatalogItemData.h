#pragma once
// The base library's data on a catalogue item: how a product is inserted (product class, type
// and sub-type, Bauteillage, installation positions, host command, one insertion name per
// trade). Read from the item's tree-file node and from a product drawing's variables; every
// getter answers the item's own value, else the nearest ancestor's of this class, else a default.
#include "corvex/framework/CorvexExport.h"

#include <mureno/qenAppExtCatalogData.h>

class CORVEX_API qenDtExtCatalogItemData : public qenAppExtCatalogData {
    DECLARE_DYNCREATE(qenDtExtCatalogItemData)
public:
    ~qenDtExtCatalogItemData() override = default;

    static CRuntimeClass* GetThisClass() { return RUNTIME_CLASS(qenDtExtCatalogItemData); }

    int preSetFromNode(CNode* node, const CString& rootDir) override { return 1; }
    int preSetFromDir(const CString& dir) override { return 1; }
    int preSetFromFile(const CString& file) override { return 1; }
    // Reads ACAD_CMD, PRODUKT_TYP, BAUTEIL_LAGE, DEFAULT_EINBAU_LAGE, MOEGLICHE_EINBAU_LAGEN,
    // TEC_INSERTNAME (exact leaf names); answers 1.
    int postSetFromNode(CNode* node, const CString& rootDir) override;
    int postSetFromDir(const CString& dir) override { return 0; }
    // Products only: the drawing's BAUTEIL_* variables; 0 when not a product or unreadable.
    int postSetFromFile(const CString& file) override;

    CString getAcadCommand() const;
    CString getProductClass() const;  // "GERAET" by default
    CString getProductType() const;
    CString getProductSubType() const;
    CString getTecInsNameHz() const;
    CString getTecInsNameTw() const;
    CString getTecInsNameAw() const;
    CString getTecInsNameGas() const;
    CString getTecInsNameLuft() const;
    int getBauteillage() const;           // 1 by default
    int getDefaultEinbaulage() const;     // 1 by default
    int getMoeglicheEinbaulagen() const;  // 0xFFF7F by default
    // Bit value 4 of this item's own flags; not inherited.
    int inUrsprung() const;

    int getProductClassID() const;
    // Exact comparison; 10000 for any text not in the table.
    static int getProductClassID(const CString& productClass);

protected:
    qenDtExtCatalogItemData() = default;

private:
    struct ItemData {
        int flags = 0;
        CString hz, tw, aw, gas, luft;
    };

    const qenDtExtCatalogItemData* parentData() const;
    CString inheritedText(CString qenDtExtCatalogItemData::*own, const CString& fallback) const;
    CString inheritedInsName(CString ItemData::*own) const;
    int inheritedNumber(int qenDtExtCatalogItemData::*own, int fallback) const;

    CString m_acadCommand;
    CString m_productClass;
    CString m_productType;
    CString m_productSubType;
    int m_bauteillage = -1;
    int m_moeglicheEinbaulagen = -1;
    int m_defaultEinbaulage = -1;
    ItemData m_itemData;
};
