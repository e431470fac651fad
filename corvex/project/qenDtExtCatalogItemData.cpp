/*
 * Reads how a catalogue product is to be inserted, from a tree-file node or from variables stored
 * in a product drawing, and answers queries with inheritance along the catalogue tree. Each object
 * keeps only what its own source stated; an empty text or a negative number marks a value as
 * unset. The getters start at the object itself and climb through parentData until a set value
 * turns up, then fall back to a default. Reading therefore must leave unknown values unset, or it
 * would cut off what the ancestors provide.
 */
#include "corvex/project/qenDtExtCatalogItemData.h"

#include "corvex/framework/CorvexModule.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbDatabase.h>
#include <acad/acutPrint.h>
#include <halcore/CNode.h>
#include <halcore/CTranslationManager.h>
#include <mureno/qenCatalogItem.h>
#include <mureno/qenCatalogProduct.h>

#include <memory>

IMPLEMENT_DYNCREATE(qenDtExtCatalogItemData, qenAppExtCatalogData)

namespace {

struct KeyBit {
    const wchar_t* key;
    int bit;
};

// Each position is a separate power of two, so several can be joined in one number.
constexpr KeyBit kEinbaulagen[] = {
    {L"BODEN", 1},        {L"DECKE", 2},          {L"BODENAUFBAU", 4},    {L"ABHANGDECKE", 8},
    {L"WAND", 16},        {L"VOR_WAND", 32},      {L"ANBAU", 64},         {L"EINBAU", 128},
    {L"UEBER_KHOEHE", 256}, {L"UNTER_KHOEHE", 512}, {L"FREI", 1024},      {L"AXIAL", 2048},
};

// These are consecutive numbers, not bits: X_PLUS is 3, which is not BODEN joined with DECKE. Only
// one can be held at a time.
constexpr KeyBit kBauteillagen[] = {
    {L"BODEN", 1},  {L"DECKE", 2},   {L"X_PLUS", 3},    {L"Y_PLUS", 4},
    {L"X_MINUS", 5}, {L"Y_MINUS", 6}, {L"ANS0_PLUS", 7}, {L"ANS0_MINUS", 8},
};

constexpr KeyBit kProductClasses[] = {
    {L"GGERAET", 100},  {L"GERAET", 200},  {L"KANAL", 1000},  {L"EKANAL", 1010},
    {L"ROHRE", 1020},   {L"SCHRAUB", 1021}, {L"ARMATUR", 2020}, {L"BEFEST", 2025},
    {L"FITTING", 2030}, {L"BTZUB", 2040},  {L"BTSONST", 100000},
};

// All twelve position bits (4095) without BODENAUFBAU (4) and ABHANGDECKE (8), the same two that
// possibleBit refuses: 4095 - 12 = 4083.
constexpr int kAlle = 4083;
// Twenty bits set except 128, so EINBAU is the one listed position that is not possible by
// default.
constexpr int kDefaultMoeglicheEinbaulagen = 0xFFF7F;

template <size_t N>
int lookup(const KeyBit (&table)[N], const CString& key)
{
    for (const KeyBit& entry : table)
        if (key == entry.key)
            return entry.bit;
    // No table holds a negative number, so -1 cannot be mistaken for an entry.
    return -1;
}

// Bits a "MOEGLICHE_EINBAU_LAGEN" value may name: every position but BODENAUFBAU, ABHANGDECKE.
int possibleBit(const CString& key)
{
    if (key == L"BODENAUFBAU" || key == L"ABHANGDECKE")
        return -1;
    return lookup(kEinbaulagen, key);
}

// Leaves by exact name (the tree's own search ignores case).
const CLeaf* findLeafExact(const CNode* node, const wchar_t* name)
{
    POSITION pos = node->GetFirstLeafPos();
    while (pos != nullptr) {
        const CLeaf* leaf = node->GetNextLeaf(pos);
        if (leaf != nullptr && leaf->GetName() == name)
            return leaf;
    }
    return nullptr;
}

CString valueAt(const CLeaf* leaf, int index)
{
    CString value;
    if (!leaf->GetValue(index, value))
        value.Empty();
    return value;
}

}  // namespace

const qenDtExtCatalogItemData* qenDtExtCatalogItemData::parentData() const
{
    // The search asks for this object's own runtime class, which is what the cast relies on.
    return static_cast<const qenDtExtCatalogItemData*>(getFirstTypedExtDataToRoot(GetRuntimeClass()));
}

CString qenDtExtCatalogItemData::inheritedText(CString qenDtExtCatalogItemData::*own, const CString& fallback) const
{
    // Empty means unset, so an item cannot blank out a text that an ancestor defines.
    for (const qenDtExtCatalogItemData* data = this; data != nullptr; data = data->parentData())
        if (!(data->*own).IsEmpty())
            return data->*own;
    return fallback;
}

CString qenDtExtCatalogItemData::inheritedInsName(CString ItemData::*own) const
{
    for (const qenDtExtCatalogItemData* data = this; data != nullptr; data = data->parentData())
        if (!(data->m_itemData.*own).IsEmpty())
            return data->m_itemData.*own;
    return CString();
}

int qenDtExtCatalogItemData::inheritedNumber(int qenDtExtCatalogItemData::*own, int fallback) const
{
    // Zero counts as a set value and ends the climb; only negative numbers are passed over.
    for (const qenDtExtCatalogItemData* data = this; data != nullptr; data = data->parentData())
        if (data->*own >= 0)
            return data->*own;
    return fallback;
}

CString qenDtExtCatalogItemData::getAcadCommand() const
{
    return inheritedText(&qenDtExtCatalogItemData::m_acadCommand, CString());
}
CString qenDtExtCatalogItemData::getProductClass() const
{
    return inheritedText(&qenDtExtCatalogItemData::m_productClass, CString(L"GERAET"));
}
CString qenDtExtCatalogItemData::getProductType() const
{
    return inheritedText(&qenDtExtCatalogItemData::m_productType, CString());
}
CString qenDtExtCatalogItemData::getProductSubType() const
{
    return inheritedText(&qenDtExtCatalogItemData::m_productSubType, CString());
}
CString qenDtExtCatalogItemData::getTecInsNameHz() const { return inheritedInsName(&ItemData::hz); }
CString qenDtExtCatalogItemData::getTecInsNameTw() const { return inheritedInsName(&ItemData::tw); }
CString qenDtExtCatalogItemData::getTecInsNameAw() const { return inheritedInsName(&ItemData::aw); }
CString qenDtExtCatalogItemData::getTecInsNameGas() const { return inheritedInsName(&ItemData::gas); }
CString qenDtExtCatalogItemData::getTecInsNameLuft() const { return inheritedInsName(&ItemData::luft); }

int qenDtExtCatalogItemData::getBauteillage() const
{
    return inheritedNumber(&qenDtExtCatalogItemData::m_bauteillage, 1);
}
int qenDtExtCatalogItemData::getDefaultEinbaulage() const
{
    return inheritedNumber(&qenDtExtCatalogItemData::m_defaultEinbaulage, 1);
}
int qenDtExtCatalogItemData::getMoeglicheEinbaulagen() const
{
    return inheritedNumber(&qenDtExtCatalogItemData::m_moeglicheEinbaulagen, kDefaultMoeglicheEinbaulagen);
}

int qenDtExtCatalogItemData::inUrsprung() const { return (m_itemData.flags & 4) != 0 ? 1 : 0; }

int qenDtExtCatalogItemData::getProductClassID() const { return getProductClassID(getProductClass()); }

int qenDtExtCatalogItemData::getProductClassID(const CString& productClass)
{
    const int id = lookup(kProductClasses, productClass);
    return id < 0 ? 10000 : id;
}

int qenDtExtCatalogItemData::postSetFromNode(CNode* node, const CString& rootDir)
{
    if (node == nullptr)
        return 1;
    // Value indexes start at 1. A missing leaf leaves the member as it was.
    if (const CLeaf* leaf = findLeafExact(node, L"ACAD_CMD"))
        m_acadCommand = valueAt(leaf, 1);
    if (const CLeaf* leaf = findLeafExact(node, L"PRODUKT_TYP")) {
        CString v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = valueAt(leaf, i + 1);
        m_productClass = v[0];
        m_productType = v[1];
        // The sub-type may be left out. If the third value begins with "H_" it is already the
        // first insertion name, and the five names are v[2] to v[6]; otherwise the third value is
        // the sub-type and the names are v[3] to v[7]. Eight values cover both layouts.
        const int first = v[2].Left(2) == L"H_" ? 2 : 3;
        m_productSubType = first == 2 ? CString() : v[2];
        m_itemData.hz = v[first];
        m_itemData.tw = v[first + 1];
        m_itemData.aw = v[first + 2];
        m_itemData.gas = v[first + 3];
        m_itemData.luft = v[first + 4];
    }
    if (const CLeaf* leaf = findLeafExact(node, L"BAUTEIL_LAGE")) {
        const int lage = lookup(kBauteillagen, valueAt(leaf, 1));
        // An unknown name changes nothing, so the number can still come from an ancestor.
        if (lage > 0)
            m_bauteillage = lage;
    }
    if (const CLeaf* leaf = findLeafExact(node, L"DEFAULT_EINBAU_LAGE")) {
        const int bit = lookup(kEinbaulagen, valueAt(leaf, 1));
        if (bit > 0)
            m_defaultEinbaulage = bit;
    }
    if (const CLeaf* leaf = findLeafExact(node, L"MOEGLICHE_EINBAU_LAGEN")) {
        // Values apply from left to right, so their order matters: "ALLE", "-WAND" gives 4083 - 16
        // = 4067, while "-WAND", "ALLE" gives 4083. Unknown names are skipped. If no name counts,
        // 0 is stored, and that is a set value which hides the ancestors' positions.
        int set = 0;
        const int count = leaf->GetValueCount();
        for (int i = 1; i <= count; ++i) {
            const CString value = valueAt(leaf, i);
            if (value == L"ALLE") {
                set = kAlle;
            } else if (value.Left(1) == L"-") {
                const int bit = possibleBit(value.Mid(1));
                if (bit > 0)
                    set &= ~bit;
            } else {
                const int bit = possibleBit(value);
                if (bit > 0)
                    set |= bit;
            }
        }
        m_moeglicheEinbaulagen = set;
    }
    // Without a default of its own the item takes its lowest possible position, isolated by x &
    // -x: WAND and VOR_WAND give 48, and 48 & -48 = 16, WAND. Both leaves must have been read by
    // now.
    if (m_defaultEinbaulage < 0 && m_moeglicheEinbaulagen > 0)
        m_defaultEinbaulage = m_moeglicheEinbaulagen & -m_moeglicheEinbaulagen;
    // Comes after PRODUKT_TYP because this leaf wins: it replaces all five names, with empty text
    // where a value is missing.
    if (const CLeaf* leaf = findLeafExact(node, L"TEC_INSERTNAME")) {
        m_itemData.hz = valueAt(leaf, 1);
        m_itemData.tw = valueAt(leaf, 2);
        m_itemData.aw = valueAt(leaf, 3);
        m_itemData.gas = valueAt(leaf, 4);
        m_itemData.luft = valueAt(leaf, 5);
    }
    return 1;
}

int qenDtExtCatalogItemData::postSetFromFile(const CString& file)
{
    qenCatalogItem* item = getMyQenCatalogItem();
    if (item == nullptr || !item->IsKindOf(RUNTIME_CLASS(qenCatalogProduct)))
        return 0;
    auto* product = static_cast<qenCatalogProduct*>(item);
    // A database that is to receive a drawing through readDwgFile must be created without the
    // default content, hence the false; the true keeps it apart from any document.
    auto db = std::make_unique<AcDbDatabase>(false, true);
    if (db->readDwgFile(file.GetString(), AcDbDatabase::kForReadAndReadShare, false) != Acad::eOk) {
        const CString text = CTranslationManager::GetInstance()->GetDataText(
            CString(L"Datei \"%s\" \nkann nicht gelesen werden. Wahrscheinlich ist Sie gerade geöffnet."),
            pCorvexTranslation);
        acutPrintf(text.GetString(), file.GetString());
        return 0;
    }
    // Declared after the database it works on, and so destroyed before it.
    QENTARVARS vars(db.get());
    const auto text = [&vars](const wchar_t* name) {
        CString value;
        if (!vars.get(name, value, eVarSaveDwg))
            value.Empty();
        return value;
    };
    // The second name is tried only if the first is absent. With neither present the target keeps
    // what it had, for instance a value from the tree file.
    const auto either = [&vars](const wchar_t* first, const wchar_t* second, CString& target) {
        CString value;
        if (vars.get(first, value, eVarSaveDwg) || vars.get(second, value, eVarSaveDwg))
            target = value;
    };
    // Key, manufacturer name and the three texts are overwritten even with empty text, whereas
    // article number and name below keep their earlier value when the drawing has none.
    product->setMMDKzl(text(L"BAUTEIL_HERSTELLER_KZL"));
    product->setHstName(text(L"BAUTEIL_HERSTELLER_NAME"));
    const CString artNr = text(L"BAUTEIL_ARTIKELNUMMER");
    if (!artNr.IsEmpty())
        product->setArtNr(artNr);
    const CString name = text(L"BAUTEIL_BEZEICHNUNG");
    if (!name.IsEmpty())
        product->setName(name);
    product->setKText(text(L"BAUTEIL_KTEXT"));
    product->setLText(text(L"BAUTEIL_LTEXT"));
    product->setDwgText(text(L"BAUTEIL_DWGTEXT"));
    int flags = 0;
    if (vars.get(L"BAUTEIL_FLAGS", flags, eVarSaveDwg))
        m_itemData.flags = flags;
    either(L"BAUTEIL_CLASS", L"BAUTEIL_TYP", m_productClass);
    either(L"BAUTEIL_TYPE", L"BAUTEIL_SUBTYP", m_productType);
    either(L"BAUTEIL_SUBTYPE", L"BAUTEIL_SUBSUBTYP", m_productSubType);
    return 1;
}
