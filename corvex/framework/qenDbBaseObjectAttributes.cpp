// How a building-services entity describes itself: its attribute definitions, its list summary
// and its position number in a numbering scope.
#include "corvex/framework/qenDbBaseObject.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/annotation/qenDbNumberManager.h"
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/acutPrint.h>
#include <halcore/CTranslationManager.h>
#include <halcore/StringFormat.h>
#include <mfc/CStringList.h>

#include <array>
#include <memory>

namespace {

// Unit code handed to the weight definition; the other definitions built here keep the text unit.
constexpr std::int32_t kUnitWeight = 4001;
// The scopes of the position numbers: this prefix followed by the scope digit.
constexpr const wchar_t* kPosNrScopePattern = L"qenDbDuctPosNr*";
// Zero-based index of the character right after the 14 letters of the prefix. A changed prefix
// length needs a changed index, or posNrIndex reads the wrong character.
constexpr int kPosNrScopeDigit = 14;

// Indexed by the zero-based connection number. The array takes its size from kConnections, so
// raising that constant without adding keys here leaves null pointers at the end.
constexpr std::array<const wchar_t*, qenPartsDataDictRecord::kConnections> kConnectorKeys = {
    L"QEN_CONNECTOR1_DESCRIPTION:1-DESC", L"QEN_CONNECTOR2_DESCRIPTION:2-DESC",
    L"QEN_CONNECTOR3_DESCRIPTION:3-DESC", L"QEN_CONNECTOR4_DESCRIPTION:4-DESC"};
// Position numbers A, B and C.
constexpr std::array<const wchar_t*, 3> kPosNrKeys = {L"QEN_POSITION_NUMBER_A:QEN_ITEM_NUMBER1:POSNR",
                                                      L"QEN_POSITION_NUMBER_B:QEN_ITEM_NUMBER2:POSNR2",
                                                      L"QEN_POSITION_NUMBER_C:QEN_ITEM_NUMBER3:POSNR3"};

qenCadAttDef definition(const wchar_t* key, const CString& value, std::int32_t unit = qenCadAttDef::kUnitText)
{
    return qenCadAttDef(CString(key), value, unit, false, false, eQenCadAttBuiltIn, 0, false, CString(), false);
}

CString translate(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(CString(text), pCorvexTranslation);
}

// The position number of scope digit: 0 and 1 are A, 2 is B, 3 is C; -1 for other scopes.
int posNrIndex(const CString& scope)
{
    // Reads one character only: "qenDbDuctPosNr2" gives 2. A scope that ends with the prefix has
    // no character there and counts as 0.
    const int digit = scope.GetLength() > kPosNrScopeDigit ? scope.GetAt(kPosNrScopeDigit) - L'0' : 0;
    // A character that is no digit falls back to A instead of being rejected.
    if (digit < 0 || digit > 9)
        return 0;
    // Digit 3 gives index 2, the last entry of kPosNrKeys; 4 to 9 give -1, which callers must test
    // before indexing.
    return digit <= 1 ? 0 : digit <= 3 ? digit - 1 : -1;
}

AcDbDatabase* workingDatabase()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

// The entity's formatted number in the scope of db; empty without the scope's manager.
CString formattedNumber(AcDbDatabase* db, const CString& scope, const AcDbObjectId& entityId, bool& found)
{
    // Tells a scope without a manager from a manager whose number is empty, since both return an
    // empty string.
    found = false;
    qenDbNumberManager* manager = db != nullptr ? qenDbNumberManager::getInstanceFor(db, scope, false) : nullptr;
    if (manager == nullptr)
        return CString();
    found = true;
    // The text is held in a local so that the manager can be closed before returning.
    const CString number = manager->getFormattedNumber(entityId);
    manager->close();
    return number;
}

}  // namespace

// Builds the list in three steps: article data, connector texts, position numbers. Definitions are
// only appended, so entries already in the list stay in front.
int qenDbBaseObject::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    // The component record belongs to this call and is deleted at the end of the if/else. The base
    // class answers null, so an entity class without its own getBauteilDaten takes the else
    // branch.
    if (const std::unique_ptr<qenBauteildaten> data(getBauteilDaten(eBtDataAll)); data != nullptr) {
        definitions.push_back(definition(L"QEN_MANUFACTURER:MANU:HERSTELLER", data->getHersteller()));
        definitions.push_back(definition(L"QEN_ARTICLE_NUMBER:ARTNR:ARTIKELNR", data->getArtikelnummer()));
        definitions.push_back(definition(L"QEN_SHORT_DESCRIPTION:S-DESCR:KURZTEXT", data->getKurzText()));
        definitions.push_back(definition(L"QEN_LONG_DESCRIPTION:L-DESCR", data->getLangText()));
        definitions.push_back(definition(L"QEN_DIMENSIONS_DESCRIPTION:DIM_DESCR", data->getDimText()));
        definitions.push_back(definition(L"QEN_ITEM_NUMBER_DESCRIPTION:IN_DESCR", data->getPosText()));
        // Two decimals are always written, so a weight of 12.5 becomes "12.50".
        definitions.push_back(definition(L"QEN_3D_WEIGHT", sformat(L"%.2f", data->getGewicht()), kUnitWeight));
    } else {
        // Without a component record only these three texts are offered; there is no long text,
        // dimensions, item number text or weight.
        definitions.push_back(definition(L"QEN_MANUFACTURER:MANU:HERSTELLER", getHerstellerName()));
        definitions.push_back(definition(L"QEN_ARTICLE_NUMBER:ARTNR:ARTIKELNR", getArtikelNummer()));
        definitions.push_back(definition(L"QEN_SHORT_DESCRIPTION:S-DESCR:KURZTEXT", getKurztext()));
    }

    // If the part record can't be opened, the connector definitions are left out and no blank ones
    // replace them.
    if (AcDbObjectPointer<qenPartsDataDictRecord> record(getPartRecId(), AcDb::kForRead);
        record.openStatus() == Acad::eOk) {
        for (int connection = 0; connection < qenPartsDataDictRecord::kConnections; ++connection)
            if (const CString desc = record->getAnsDesc(connection); !desc.IsEmpty())
                definitions.push_back(definition(kConnectorKeys[static_cast<std::size_t>(connection)], desc));
    }

    CStringList scopes;
    qenDbNumberManager::hasNumbers(CString(kPosNrScopePattern), objectId(), scopes);
    // Remembers which of the keys A, B and C got a definition, so that the last loop can fill in
    // the others.
    std::array<bool, kPosNrKeys.size()> appended{};
    for (POSITION pos = scopes.GetHeadPosition(); pos != nullptr;) {
        const CString& scope = scopes.GetNext(pos);
        bool found = false;
        const CString number = formattedNumber(workingDatabase(), scope, objectId(), found);
        const int index = posNrIndex(scope);
        // Scopes with digits 4 to 9 have no key. When the manager is missing, the key stays
        // unmarked and gets a blank value below.
        if (!found || index < 0)
            continue;
        definitions.push_back(definition(kPosNrKeys[static_cast<std::size_t>(index)], number));
        appended[static_cast<std::size_t>(index)] = true;
    }
    // Blank definitions keep all three position number keys in the list, even for an entity
    // without numbers.
    for (std::size_t i = 0; i < kPosNrKeys.size(); ++i)
        if (!appended[i])
            definitions.push_back(definition(kPosNrKeys[i], CString()));
    return 1;
}

void qenDbBaseObject::summaryInfo(QenDesc* desc) const
{
    assertReadEnabled();
    if (desc == nullptr)
        return;
    const AcRxClass* cls = isA();
    // Prefers the DXF name and falls back to the class name, because a class may have been
    // registered without a DXF name.
    const wchar_t* kind = cls == nullptr ? L"" : cls->dxfName() != nullptr ? cls->dxfName() : cls->name();
    acutPrintf(L"\n        %20s\n", kind);
    desc->stream(translate(L"Bauteil-Typ"), getName());

    // The parts dictionary takes precedence over the entity's own manufacturer text. Its name is
    // listed even when empty, whereas the entity's own text is listed only when it has content.
    if (AcDbObjectPointer<qenPartsDataDict> dict(getPartDictId(), AcDb::kForRead); dict.openStatus() == Acad::eOk)
        desc->stream(translate(L"Hersteller"), dict->getHerstellerName());
    else if (const CString manufacturer = getHerstellerName(); !manufacturer.IsEmpty())
        desc->stream(translate(L"Hersteller"), manufacturer);

    // Same precedence as for the manufacturer: an open part record supplies both lines, and the
    // entity's own texts are used only when it can't be opened.
    if (AcDbObjectPointer<qenPartsDataDictRecord> record(m_partRecId, AcDb::kForRead);
        record.openStatus() == Acad::eOk) {
        desc->stream(translate(L"Artikel-Nr."), record->getRecordText());
        desc->stream(translate(L"Kurztext"), record->getStlText());
    } else {
        if (const CString article = getArtikelNummer(); !article.IsEmpty())
            desc->stream(translate(L"Artikel-Nr."), article);
        if (const CString shortText = getKurztext(); !shortText.IsEmpty())
            desc->stream(translate(L"Kurztext"), shortText);
    }

    if (const CString number = getPositionsNummerFor(CString()); !number.IsEmpty())
        desc->stream(translate(L"Positions-Nummer"), number);
}

CString qenDbBaseObject::getPositionsNummerFor(const CString& scopeSuffix) const
{
    // Required by formattedNumber but not used here: a missing manager and an empty number look
    // the same to the caller.
    bool found = false;
    return formattedNumber(databaseToUse(), scopeSuffix, objectId(), found);
}
