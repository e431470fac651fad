#pragma once
// What the end part and the flange share in the catalogue: the parts-list data, the selectable
// nominal widths and the parts-set switch. The flange differs in its PN and second description
// placeholders, its record-based attributes and in testing the connection it is joined at; the
// end part always tests A and takes the insulation found at its partner.
#include "pelmor/app/PelmorModule.h"
#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/base/qenPipeCatalogSteps.h"
#include "pelmor/base/qenPipePartsListText.h"

#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenPartsDataDict.h"

#include <acad/AcDbObjectPointer.h>
#include <halcore/StringFormat.h>

#include <vector>

namespace qenEndPartCatalog {

// classNumber 1060 (end part) or 1050 (flange); kindNumber by the dictionary's kind.
template <class Dict, class Record, class KindNumber>
qenBauteildaten* partsList(const qenDbPipeBaseObject& part, enBtDataGetBits parts, int classNumber, bool flange,
                           KindNumber kindNumber)
{
    auto* root = new qenBauteildaten();
    qenPipeCatalogSteps::Catalogue<Dict, Record> catalogue;
    if (!catalogue.open(part))
        return root;
    auto& set = catalogue.set;
    auto& dict = catalogue.dict;
    auto& record = catalogue.record;

    const std::vector<qenPipeArticle> articles =
        qenPipePartsListText::articles(dict->getHerstellerKuerzel(), record->getRecordText(), 1.0);
    const double weight = record->getRecordValue();
    const double dn = part.getLevel1Value();
    const int sort = static_cast<int>(dn) + 100 * qenPipePartsListText::codeSum(set->getComboSelText());
    using T = qenPipePartsListText;
    std::vector<qenPipePlaceholder> placeholders;
    const QenAnschluss* a = part.getAnschluss(0);
    if (flange)
        placeholders.push_back({L"<PN>", T::number(L"%.1f", a != nullptr ? a->getPn() : 0.0)});
    placeholders.push_back({L"<DN>", T::number(L"%.0f", dn)});
    placeholders.push_back({L"<D>", T::number(L"%.1f", record->outerDiameter)});
    placeholders.push_back({L"<T>", T::number(L"%.2f", record->getNumericValue())});
    placeholders.push_back({L"<KG>", T::number(L"%.3f", weight)});
    placeholders.push_back({L"<1-DESC>", record->getAnsDesc(0)});
    if (flange)
        placeholders.push_back({L"<2-DESC>", record->getAnsDesc(1)});
    const CString unit = pelmorTranslate(L"St.");
    qenPipeCatalogSteps::forEachArticle(*root, articles, [&](qenBauteildaten& entry, const qenPipeArticle& article,
                                                              std::size_t) {
        qenBauteildaten* data = &entry;
        if (parts & eBtDataHead)
            data->setHeadData(3, classNumber, kindNumber(*dict), dict->getHerstellerName());
        if (parts & eBtDataMain) {
            data->setMainData(dict->getHerstellerKuerzel(), article.number, article.quantity, unit, article.quantity,
                              unit, weight);
            data->setBtSort(sort);
        }
        if (parts & eBtDataTexts)
            T::setTexts(*data, *dict, article, placeholders);
    });
    return root;
}

// The level-1 values of the part's dictionary for "QEN_3D_NOMINAL_DIAMETER", after the base's.
template <class Part>
CString nominalWidths(const CString& baseAnswer, const CString& attributeKey, AcDbObjectId objectId)
{
    CString values = baseAnswer;
    AcDbObjectPointer<Part> part(objectId, AcDb::kForRead);
    if (part.openStatus() != Acad::eOk || attributeKey != L"QEN_3D_NOMINAL_DIAMETER")
        return values;
    AcDbObjectPointer<qenPartsDataDict> dict(part->getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return values;
    std::vector<double> levels;
    dict->getL1DataArray(levels);
    return qenPipeCatalogSteps::levelChoices(values, dict->getL1Format(), levels);
}

// The record for the DN after the shared step: null with the message when missing or unfitting.
// tested: the dictionary connection (0 A, 1 E) tested against the reference, -1 none.
template <class Dict>
AcDbObjectId recordFor(AcDbObjectId dictId, double dn, int tested, const QenAnschluss* referenceConnection,
                       const wchar_t* missing, CString& message, bool& opened)
{
    AcDbObjectPointer<Dict> dict(dictId, AcDb::kForRead);
    opened = dict.openStatus() == Acad::eOk;
    if (!opened)
        return AcDbObjectId::kNull;
    AcDbObjectId recordId = dict->getAt(dn);
    if (recordId.isNull())
        message = FormatText(pelmorTranslate(missing), dn);
    return qenPipeCatalogSteps::fitConnectionType(*dict, recordId, tested, referenceConnection, message);
}

// Moves the joined end (index 0 start, 1 end, other: none) onto the reference connection, or
// sideways onto its axis in placement mode 0.
inline void place(qenDbPipeBaseObject& part, const qenPartsSetChangeOptions& options,
                  const QenAnschluss& referenceConnection, int joined)
{
    if (joined == 0 || joined == 1)
        qenPipeCatalogSteps::moveOnto(part, options, referenceConnection,
                                      joined == 0 ? part.startpoint() : part.endpoint());
}

}  // namespace qenEndPartCatalog
