// What a net component says about itself: keyed values, its bill-of-materials record, its
// attribute definitions and the adoption of a neighbour's properties.
#include "corvex/display/qenDbNetComponent.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBauteildaten.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <halcore/CNode.h>
#include <halcore/CTranslationManager.h>
#include <halcore/StringFormat.h>
#include <halcore/TreeItems.h>

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Serves fixed German texts from this code as well as texts read out of product data, so the
// lookup key can be free text.
CString translate(const CString& text)
{
    return CTranslationManager::GetInstance()->GetDataText(text, pCorvexTranslation);
}

// How a code of the keyed value channel is kept.
enum class WhatKind { kText, kInt, kIntThroughObject, kDouble, kShortText, kManufacturer, kArticle, kNoText,
                      // Codes of kind kNoText and kNoValue are recognised but never stored: a read
                      // clears the target and returns 0, a write returns 0. kOther hands the code
                      // to the base class.
                      kNoValue, kOther };

// Both ends of a range are inclusive, so {16, 16} matches the single code 16.
bool inRanges(int code, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& [from, to] : ranges)
        if (code >= from && code <= to)
            return true;
    return false;
}

// The getter and the setter both classify through this function, which keeps them agreed on the
// type behind the untyped data pointer. The ranges do not overlap, and gaps such as 15 or 102 fall
// through to kOther.
WhatKind whatKind(int code)
{
    if (inRanges(code, {{1, 5}, {9, 13}, {16, 16}, {110, 111}, {327, 337}, {620, 622}, {627, 627}}))
        return WhatKind::kText;
    if (inRanges(code, {{6, 8}, {600, 600}, {602, 606}, {616, 616}, {624, 625}, {718, 718}, {723, 724}}))
        return WhatKind::kInt;
    if (code == 400 || code == 401)
        return WhatKind::kIntThroughObject;
    // Neighbouring codes may differ in type: 717 and 719 are doubles while 718 between them is an
    // int, so widening a range here can change how an existing code is read.
    if (inRanges(code, {{100, 101}, {103, 105}, {200, 204}, {207, 216}, {309, 314}, {317, 326}, {420, 423},
                        {500, 503}, {601, 601}, {607, 607}, {623, 623}, {626, 626}, {700, 707}, {710, 717},
                        {719, 722}, {725, 725}}))
        return WhatKind::kDouble;
    // Codes 14, 17 and 18 are not kept under a WHAT_ name; they go through the component's own
    // accessors.
    switch (code) {
    case 14: return WhatKind::kShortText;
    case 17: return WhatKind::kManufacturer;
    case 18: return WhatKind::kArticle;
    case 608: case 610: case 613: return WhatKind::kNoText;
    case 609: case 611: case 612: case 614: case 615: return WhatKind::kNoValue;
    default: return WhatKind::kOther;
    }
}

// Code 601 becomes "WHAT_601". The name is the storage key for reading and writing alike, so a
// changed format would no longer find values stored under the old one.
CString whatName(int code) { return sformat(L"WHAT_%d", code); }

// The value in the object's store: set, else made.
template <class T>
int storeOnObject(QENTARVARS* vars, const CString& name, const T& value, const AcDbObject* object)
{
    if (vars == nullptr)
        return 0;
    // The text overload of set takes an additional argument before the object, hence the
    // compile-time split.
    if constexpr (std::is_same_v<T, CString>) {
        if (vars->set(name, value, 0, object))
            return 1;
    } else {
        if (vars->set(name, value, object))
            return 1;
    }
    // Reached only when set returned zero. The result is reduced to 1 or 0, which setArbitraryData
    // passes on unchanged.
    return vars->make(name, value, object) != 0 ? 1 : 0;
}

// The shortest text that reads back as the same double.
CString shortest(double value)
{
    char buffer[64];
    // to_chars writes no terminating zero, so the string is built from the range up to result.ptr.
    // It ignores the locale: 2.5 gives "2.5" with a point, and 16.0 gives "16".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CString(std::string(buffer, result.ptr).c_str());
}

// Main data of a "ProductData" node: quantities and units with the given defaults, weight 0.
void readMainData(const CNode& node, qenBauteildaten& data, double quantity, const CString& unit,
                  const CString& partsUnit)
{
    // Both units come from the same key, as do both quantities; the units can differ only through
    // their defaults. An entry without "Mengeneinheit" therefore gets the translated unit in one
    // place and the translated partsUnit in the other.
    const CString poslEinheit = translate(node.GetStrLeafValue(CString(), L"Mengeneinheit", 1, L':', unit));
    const double poslMenge = node.GetDblLeafValue(CString(), L"Menge", 1, L':', quantity);
    const CString stlEinheit = translate(node.GetStrLeafValue(CString(), L"Mengeneinheit", 1, L':', partsUnit));
    const double stlMenge = node.GetDblLeafValue(CString(), L"Menge", 1, L':', quantity);
    const CString artikel = node.GetStrLeafValue(CString(), L"Artikelnummer", 1, L':', CString());
    const CString mmdKzl = node.GetStrLeafValue(CString(), L"MmdKzl", 1, L':', CString());
    // The parts list pair (stl) goes before the position pair (posl) here, the reverse of the
    // reading order above. The two pairs have the same types, so the compiler would not notice a
    // swap.
    data.setMainData(mmdKzl, artikel, stlMenge, stlEinheit, poslMenge, poslEinheit, 0.0);
}

void readTextData(const CNode& node, qenBauteildaten& data)
{
    const CString kurz = translate(node.GetStrLeafValue(CString(), L"Kurztext", 1, L':', CString()));
    const CString lang = translate(node.GetStrLeafValue(CString(), L"Langtext", 1, L':', CString()));
    // The short text fills the first and the third slot, as it does for a component without
    // product data.
    data.setTextData(kurz, lang, kurz, CString());
}

}  // namespace

// ---- keyed values ---------------------------------------------------------------------------

int qenDbNetComponent::getArbitraryData(qenArbData::enWhat what, void* data) const
{
    // The caller must pass a pointer to the type that whatKind implies: CString, int, double, or a
    // 64-bit integer for kNoValue. A return of 1 means a value was delivered; 0 means the target
    // was reset or, with a null pointer, not touched.
    const int code = static_cast<int>(what);
    const WhatKind kind = whatKind(code);
    // This comes before the null check, so for a foreign code the base class also decides what a
    // null pointer means.
    if (kind == WhatKind::kOther)
        return qenDbMediumObject::getArbitraryData(what, data);
    if (data == nullptr)
        return 0;
    QENTARVARS* vars = GetQeNtarVarsPtr();
    const CString name = whatName(code);
    switch (kind) {
    case WhatKind::kText: {
        auto& text = *static_cast<CString*>(data);
        text.Empty();
        if (vars != nullptr && vars->get(name, text, this))
            return 1;
        // Cleared a second time so that a failed get cannot leave a partial text with the caller.
        text.Empty();
        return 0;
    }
    case WhatKind::kInt:
    case WhatKind::kIntThroughObject: {
        auto& value = *static_cast<int*>(data);
        value = 0;
        if (vars != nullptr && vars->get(name, value, this))
            return 1;
        value = 0;
        return 0;
    }
    case WhatKind::kDouble: {
        auto& value = *static_cast<double*>(data);
        value = 0.0;
        if (vars != nullptr && vars->get(name, value, this))
            return 1;
        value = 0.0;
        return 0;
    }
    case WhatKind::kShortText: *static_cast<CString*>(data) = getKurztext(); return 1;
    case WhatKind::kManufacturer: *static_cast<CString*>(data) = getHerstellerName(); return 1;
    case WhatKind::kArticle: *static_cast<CString*>(data) = getArtikelNummer(); return 1;
    case WhatKind::kNoText: static_cast<CString*>(data)->Empty(); return 0;
    // Writes eight bytes, so a plain int behind this pointer would be overrun.
    case WhatKind::kNoValue: *static_cast<std::int64_t*>(data) = 0; return 0;
    case WhatKind::kOther: break;
    }
    return 0;
}

// Mirrors getArbitraryData with the same pointer types. The store kinds return what storeOnObject
// reports, while the three accessor kinds return 1 as soon as the setter has been called.
int qenDbNetComponent::setArbitraryData(qenArbData::enWhat what, void* data)
{
    const int code = static_cast<int>(what);
    const WhatKind kind = whatKind(code);
    if (kind == WhatKind::kOther)
        return qenDbMediumObject::setArbitraryData(what, data);
    if (data == nullptr || kind == WhatKind::kNoText || kind == WhatKind::kNoValue)
        return 0;
    QENTARVARS* vars = GetQeNtarVarsPtr();
    const CString name = whatName(code);
    switch (kind) {
    case WhatKind::kText: return storeOnObject(vars, name, *static_cast<const CString*>(data), this);
    case WhatKind::kInt:
    case WhatKind::kIntThroughObject: return storeOnObject(vars, name, *static_cast<const int*>(data), this);
    case WhatKind::kDouble: return storeOnObject(vars, name, *static_cast<const double*>(data), this);
    case WhatKind::kShortText: setKurztext(*static_cast<const CString*>(data)); return 1;
    case WhatKind::kManufacturer: setHerstellerName(*static_cast<const CString*>(data)); return 1;
    case WhatKind::kArticle: setArtikelNummer(*static_cast<const CString*>(data)); return 1;
    default: return 0;
    }
}

CString qenDbNetComponent::getName() const
{
    CString name;
    if (!getNamedData(CString(L"NAME"), name))
        name.Empty();
    return name;
}

// ---- bill of materials ------------------------------------------------------------------------

qenBauteildaten* qenDbNetComponent::getBauteilDaten(enBtDataGetBits parts) const
{
    // The caller owns the returned record and must delete it; changePartsSetFrom does so through a
    // unique_ptr. Until release the local pointer frees it on an early exit.
    auto data = std::make_unique<qenBauteildaten>();
    // The insulation is attached whatever bits are asked for, and as a copy, because the record
    // gets its own child while the original stays with the component.
    if (const qenBauteildaten* insulation = insulationData())
        data->addChild(new qenBauteildaten(*insulation));
    if (parts & eBtDataHead)
        data->setHeadData(getBauteilGruppenTyp(), m_bauteilClass, m_bauteilTyp, translate(getHerstellerName()));

    CString productData;
    if (QENTARVARS* vars = GetQeNtarVarsPtr(); vars == nullptr || !vars->get(CString(L"ProductData"), productData, this))
        productData.Empty();
    // A null root stands for two cases, no stored product data and a text that yields no tree.
    // Both take the fallback from the component's own fields.
    const std::unique_ptr<CNode> root(productData.IsEmpty() ? nullptr : TreeItems::ReadFromString(productData));
    if (root == nullptr) {
        const CString unit = translate(CString(L"St."));
        // In the fallback the quantity is one piece and the weight comes from getGewicht, whereas
        // the tree route passes a weight of 0.
        if (parts & eBtDataMain)
            data->setMainData(getMMDKuerzel(), getArtikelNummer(), 1.0, unit, 1.0, unit, getGewicht());
        if (parts & eBtDataTexts) {
            const CString kurz = translate(getKurztext());
            data->setTextData(kurz, CString(), kurz, CString());
        }
        return data.release();
    }

    if (parts & eBtDataMain)
        readMainData(*root, *data, 1.0, CString(), CString(L"Stck"));
    if (parts & eBtDataTexts)
        readTextData(*root, *data);
    if (const CNode* accessories = root->FindChild(CString(L"Accessories"))) {
        // GetNextChild advances pos before the node is tested, so the continue below cannot loop
        // on the same node.
        for (POSITION pos = accessories->GetFirstChildPos(); pos != nullptr;) {
            const CNode* accessory = accessories->GetNextChild(pos);
            if (accessory == nullptr || accessory->GetName().CompareNoCase(L"Accessory") != 0)
                continue;
            auto child = std::make_unique<qenBauteildaten>();
            // An accessory shares the component's group type but carries a fixed class and type
            // and its own manufacturer.
            if (parts & eBtDataHead)
                child->setHeadData(getBauteilGruppenTyp(), 100000, -1,
                                   translate(accessory->GetStrLeafValue(CString(), L"HstName", 1, L':', CString())));
            // The default quantity is 0 here, not 1 as for the component itself: an accessory
            // without "Menge" is listed with no pieces.
            if (parts & eBtDataMain)
                readMainData(*accessory, *child, 0.0, CString(), CString());
            if (parts & eBtDataTexts)
                readTextData(*accessory, *child);
            data->addChild(child.release());
        }
    }
    return data.release();
}

// ---- attributes -----------------------------------------------------------------------------

int qenDbNetComponent::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    // The base class fills the list first and the built-in definitions are appended behind its
    // entries.
    qenDbMediumObject::getCadAttDefs(definitions);
    auto add = [&](const wchar_t* key, const CString& value, std::int32_t unit, bool readOnly) {
        definitions.emplace_back(CString(key), value, unit, readOnly, false, eQenCadAttBuiltIn, 0, false, CString(),
                                 false);
    };
    // The pointer closes the block at the end of this if. A block that cannot be opened just
    // leaves out BLOCK_NAME.
    if (AcDbBlockTableRecordPointer block(m_koerperDetailId, AcDb::kForRead); block.openStatus() == Acad::eOk) {
        std::wstring name;
        block->getName(name);
        add(L"BLOCK_NAME", CString(name.c_str()), qenCadAttDef::kUnitText, true);
    }
    // Components with no ends or with more than two get no nominal diameter or pressure here,
    // since one value could not describe them.
    if (m_anschluesse.size() == 1 || m_anschluesse.size() == 2) {
        // The first end with a positive diameter supplies both values, then the loop stops. With
        // diameters 0 and 50 the result is "50".
        for (const auto& end : m_anschluesse) {
            if (end->getDn() <= 0.0)
                continue;
            add(L"QEN_3D_NOMINAL_DIAMETER", sformat(L"%.0f", end->getDn()), 81001, false);
            if (end->istGeometriePnAbhaengig()) {
                const double pn = end->getPn();
                const double minPn = end->getMinPn();
                // A minimum of 6 and a pressure of 16 give "6-16"; a minimum of 0 or 16 gives just
                // "16".
                const CString value = minPn != pn && minPn != 0.0 ? shortest(minPn) + L"-" + shortest(pn) : shortest(pn);
                add(L"QEN_3D_NOMINAL_PRESSURE", value, qenCadAttDef::kUnitText, false);
            }
            break;
        }
    }
    return 1;
}

// ---- adopting a neighbour's properties -------------------------------------------------------

int qenDbNetComponent::changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                          QenAnschluss* referenceConnection, CString& message)
{
    assertWriteEnabled();
    setChanged();
    if (options.matchDimensions != 0) {
        message = translate(CString(L"Dimensionsänderung konnte nicht übernommen werden."));
        return 0;
    }
    // These three options read from the neighbour's connection, so they need one. Copying the
    // insulation alone works with just the reference object.
    const bool adoptsAtEnd = options.copyInsulationThickness != 0 || options.copyPressure != 0 ||
                             options.copyReference != 0;
    if (!((!adoptsAtEnd || referenceConnection != nullptr) && reference != nullptr))
        return 0;
    // The number of our end as the neighbour's connection records it, or -1 without a connection.
    // The lookup may yield null, so own is tested before each use.
    const int partner = referenceConnection != nullptr ? referenceConnection->getConAnsNr() : -1;
    QenAnschluss* own = getAnschluss(partner);

    if (options.copyPressure != 0 && referenceConnection != nullptr) {
        // With a flange of PN 10 on our side and PN 16 on the neighbour's, the adoption stops
        // here.
        if (own != nullptr && own->getVerbindungsTyp() == Flanschverbindung &&
            referenceConnection->getPn() > own->getPn()) {
            message = translate(CString(L"Flansch-Druckstufe konnte nicht übernommen werden."));
            return 0;
        }
        const double pressure = referenceConnection->getSystemDruck();
        // All ends are checked before the first one is written, so a refusal leaves no mix of old
        // and new pressures. At 16, flanges of PN 25 and PN 10 are refused because of the second.
        for (const auto& end : m_anschluesse) {
            if (end->getVerbindungsTyp() == Flanschverbindung && end->getPn() < pressure) {
                message = translate(CString(L"Systemdruckstufe ist zu hoch für die Flanschverbindungen."));
                return 0;
            }
        }
        for (const auto& end : m_anschluesse)
            end->setSystemDruck(pressure);
    }

    if (options.copyReference != 0 && referenceConnection != nullptr && own != nullptr && (partner == 0 || partner == 1)) {
        if (const qenDbConnectedObject* parent = qenDbConnectedObject::cast(referenceConnection->getParent())) {
            // own->getConAnsNr() points back to the neighbour's end. The reference edge read there
            // is relative to the neighbour's axes, so it is converted to ours before being set.
            const auto bezug = static_cast<enBezugType>(parent->getBezugAt(own->getConAnsNr()));
            setBezugAt(partner, qenBezug::translate(referenceConnection->getXVec(), referenceConnection->getYVec(),
                                                    own->getXVec(), own->getYVec(), bezug));
        }
    }

    if (isEinbauteil() != 0) {
        const qenDbConnectedObject* connected = qenDbConnectedObject::cast(reference);
        if (options.copyInsulation != 0 && connected != nullptr)
            setIsoRecordId(connected->getIsoRecordId());
        if (options.copyInsulationThickness != 0 && connected != nullptr)
            setIsoDicke(connected->isoDicke());
    }

    // From here on only the position is at stake; a return of 1 keeps the properties adopted so
    // far. A component of class 200 or below stays put beside a duct or a neighbour of higher
    // class: with 150 against 200 it does not move.
    if (m_bauteilClass <= 200) {
        const AcRxClass* cls = reference->isA();
        if (cls != nullptr && cls->dxfName() != nullptr && CString(cls->dxfName()) == L"QENDBDUCT")
            return 1;
        const std::unique_ptr<qenBauteildaten> head(reference->getBauteilDaten(eBtDataHead));
        if (head == nullptr || head->getBt() > m_bauteilClass)
            return 1;
    }

    if (referenceConnection == nullptr || (partner != 0 && partner != 1))
        return 1;
    const AcGePoint3d own0 = partner == 0 ? startpoint() : endpoint();
    // Joining puts our end exactly on the neighbour's connection point.
    if (options.joinToConnection != 0) {
        translateBy(referenceConnection->getPosition() - own0);
    } else {
        // Without joining, the component moves only sideways onto the connection's axis. With the
        // axis along X through the origin and our end at (5, 2, 0), it moves by (0, -2, 0) and
        // keeps its distance of 5.
        const AcGeLine3d axis(referenceConnection->getPosition(), referenceConnection->getNormal());
        translateBy(axis.closestPointTo(own0) - own0);
    }
    return 1;
}
