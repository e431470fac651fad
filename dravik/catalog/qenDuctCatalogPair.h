#pragma once
// The class members shared by the dictionary and record classes of a duct catalogue family:
// registration with its row's DXF names, the destructors and the record layout. The
// constructors stay with the family (they bind size names and set formats), except for pairs
// whose dictionary only gives its first levels the millimetre display format
// (`QEN_DUCT_MM_PAIR_MEMBERS`).
#include "dravik/catalog/qenDuctCatalogFamily.h"
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <halcore/qenUnits.h>

#define QEN_DUCT_CATALOG_PAIR(DICT)                                                                \
    QEN_RX_DXF_DEFINE_MEMBERS(DICT, qenPartsDataDict, qenDuctCatalogFamily::of(L## #DICT).dictDxfName, \
                              dravikAppDescription())                                              \
    QEN_RX_DXF_DEFINE_MEMBERS(DICT##Record, qenPartsDataDictRecord,                                \
                              qenDuctCatalogFamily::of(L## #DICT).recordDxfName, dravikAppDescription()) \
    DICT::~DICT() = default;                                                                       \
    DICT##Record::~DICT##Record() = default;                                                       \
    const qenDuctRecordLayout& DICT##Record::layout() const { return recordLayout(); }

// "%.20g " and the millimetre label for the first count levels.
inline void qenDuctMmLevelFormats(std::array<CString, 4>& formats, int count)
{
    const CString format = CString(L"%.20g ") + qenUnits::getUnitLabel(eUnitMm, false, false);
    for (int i = 0; i < count && i < 4; ++i)
        formats[static_cast<std::size_t>(i)] = format;
}

#define QEN_DUCT_MM_PAIR_MEMBERS(DICT, MM_LEVELS)                                                  \
    DICT::DICT() : qenDuctDataDict(qenDuctCatalogFamily::of(L## #DICT))                            \
    {                                                                                              \
        qenDuctMmLevelFormats(m_levelFormats, (MM_LEVELS));                                        \
    }                                                                                              \
    QEN_DUCT_CATALOG_PAIR(DICT)

// Tests of the type text (the catalogue variant) that choose a leaf layout.
namespace qenDuctVariant {
inline bool always(const CString&) { return true; }
inline bool hasV2(const CString& type) { return type.Find(L"V2") >= 0; }
inline bool hasV3(const CString& type) { return type.Find(L"V3") >= 0; }
inline bool noV2(const CString& type) { return !hasV2(type); }
inline bool onlyV2(const CString& type) { return hasV2(type) && !hasV3(type); }
inline bool flat(const CString& type) { return hasV2(type) || hasV3(type); }
inline bool tree(const CString& type) { return !flat(type); }
}  // namespace qenDuctVariant
