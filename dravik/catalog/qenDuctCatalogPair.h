#pragma once
// The shared definitions of a catalogue pair whose dictionary gives its first levels the
// millimetre display format: class registration of both classes from the family row, the
// dictionary's constructor and row, and the record's layout query. The record's own constructor
// binds its size names and sets its defaults.
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <halcore/qenUnits.h>

// "%.20g " and the millimetre label for the first count levels.
inline void qenDuctMmLevelFormats(std::array<CString, 4>& formats, int count)
{
    const CString format = CString(L"%.20g ") + qenUnits::getUnitLabel(eUnitMm, false, false);
    for (int i = 0; i < count && i < 4; ++i)
        formats[static_cast<std::size_t>(i)] = format;
}

#define QEN_DUCT_MM_PAIR_MEMBERS(DICT, MM_LEVELS)                                                  \
    QEN_RX_DXF_DEFINE_MEMBERS(DICT, qenPartsDataDict, qenDuctCatalogFamily::of(L## #DICT).dictDxfName, \
                              dravikAppDescription())                                              \
    QEN_RX_DXF_DEFINE_MEMBERS(DICT##Record, qenPartsDataDictRecord,                                \
                              qenDuctCatalogFamily::of(L## #DICT).recordDxfName, dravikAppDescription()) \
    DICT::DICT() : qenDuctDataDict(qenDuctCatalogFamily::of(L## #DICT))                            \
    {                                                                                              \
        qenDuctMmLevelFormats(m_levelFormats, (MM_LEVELS));                                        \
    }                                                                                              \
    DICT::~DICT() = default;                                                                       \
    const qenDuctCatalogFamily& DICT::family() const                                               \
    {                                                                                              \
        static const qenDuctCatalogFamily& row = qenDuctCatalogFamily::of(L## #DICT);              \
        return row;                                                                                \
    }                                                                                              \
    DICT##Record::~DICT##Record() = default;                                                       \
    const qenDuctRecordLayout& DICT##Record::layout() const { return recordLayout(); }
