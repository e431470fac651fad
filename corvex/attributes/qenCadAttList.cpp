/*
 * Builds the rows of an attribute table from a set of drawing objects and writes edited cells back
 * to them. Objects are first sorted by type, then their attribute maps are loaded, then the
 * objects of the checked types pass the value filters, are merged by the grouping columns and are
 * sorted. The setters repeat only the later stages on what the last setFullIdArray() read. Edits
 * go through the attribute manager object by object, and the row is then patched or the rows are
 * built anew. Timing and progress in the first two stages can stop a build early.
 */
#include "corvex/attributes/qenCadAttList.h"

#include "corvex/attributes/qenCadAttMan.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcRxClass.h>
#include <halcore/CHashing.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>
#include <halcore/CTimeTracker.h>
#include <mfc/CCmdTarget.h>
#include <win/SysInfo.h>

#include <algorithm>
#include <cwchar>

namespace {

int tickNow() { return static_cast<int>(GetTickCount()); }

bool isViewport(const AcDbObjectId& id)
{
    const AcRxClass* cls = id.objectClass();
    if (!cls)
        return false;
    // The class name is compared exactly, so a class derived from one of these does not count.
    const CString name = cls->name();
    return name == L"AcDbViewport" || name == L"AcDbViewportTableRecord";
}

// The definition of a column for an object that has none of its own.
qenCadAttDef missingDef(const CString& name)
{
    // An object counts as one; createRowData() adds the further objects of a grouped row to this
    // value.
    if (name == qenCadAttList::kCountParam)
        return qenCadAttDef(name, CString(L"1"), qenCadAttDef::kUnitWholeNumber, true, false, eQenCadAttFmAttribs, 0,
                            false, CString(), false);
    return qenCadAttDef(name, CString(), qenCadAttDef::kUnitText, false, false, eQenCadAttFmAttribs, 0, false,
                        CString(), false);
}

// The object's definition of a column, or the one for an object that has none of its own.
qenCadAttDef columnDef(const qenCadAttDefMap& map, const CString& name)
{
    const auto own = map.find(name);
    return own != map.end() ? own->second : missingDef(name);
}

// The definition with its placeholders resolved for the object: objects whose values show
// differently differ, even where their stored texts are alike ("<IFC_GUID>").
qenCadAttDef resolvedFor(qenCadAttDef definition, const AcDbObjectId& id)
{
    // The definition is a copy, so the stored one keeps its placeholders. The raw form is used
    // because a normal change would mark the copy as modified and parse the text.
    definition.setStrValue(definition.getStrValue(false, true, id), true);
    return definition;
}

// Group key part of one value: its length in front, so that different value sequences never
// give the same key.
void appendKeyPart(CString& key, const CString& value)
{
    // The values "ab" and "c" give "2:ab1:c", while "a" and "bc" give "1:a2:bc"; simply joined,
    // both would be "abc" and fall into one row.
    CString part;
    part.Format(L"%d:", value.GetLength());
    key += part;
    key += value;
}

}  // namespace

std::size_t qenCadAttList::TextHash::operator()(const CString& text) const
{
    return static_cast<std::size_t>(CHashing::MurmurHash31Bit(text));
}

qenCadAttList::qenCadAttList(enOperatingMode mode) : m_mode(mode) {}

// Value filters hold these keys, not the texts themselves, so a set passed to setFilters() has to
// be made with this function.
CString qenCadAttList::valueKey(const CString& text)
{
    if (text.IsEmpty())
        return kEmptyValueKey;
    return CString(L"#") + CHashing::md5(text);
}

// ---- building ----

long qenCadAttList::setFullIdArray(const AcArray<AcDbObjectId>& ids, int budgetMs)
{
    // reReadEntities() passes m_fullIds itself, which must not be copied onto itself.
    if (&ids != &m_fullIds)
        m_fullIds = ids;
    m_budgetMs = budgetMs;
    m_phaseStart = tickNow();

    long result = fillMapOfTypeNamesToEntities();
    // A negative result is the estimated time with its sign turned. The rows then still show the
    // earlier build, while the type table already holds the new, partly read objects.
    if (result < 0)
        return result;
    {
        CTimeTracker timing(L"Params");
        result = fillSetOfParamsAndRenamings();
    }
    if (result < 0)
        return result;
    if (m_mode == eListMode) {
        CTimeTracker timing(L"Props");
        filterFullIdArrayByTypes();
        createRowData();
    }
    // The second stage restarted the clock, so this is the time since that stage ended, not that
    // of the whole call.
    return tickNow() - m_phaseStart;
}

// A budget of -1 switches the time estimate off, so this reading is not stopped for taking too
// long.
void qenCadAttList::reReadEntities() { setFullIdArray(m_fullIds, -1); }

long qenCadAttList::budgetCheck(int done, double factor) const
{
    const int now = tickNow();
    if (done <= 1 || m_budgetMs <= 0)
        return 0;
    const double n = m_fullIds.length();
    // Projects the pace so far onto the full number of objects. With 1000 objects, 10 done in 20
    // ms and a factor of 5, the estimate is 1000 / 10 * 20 * 5 = 10000 ms; a budget of 3000 is
    // exceeded and -10000 is returned. The first object alone gives no estimate.
    const long estimate = static_cast<long>(n / done * (now - m_phaseStart) * factor);
    return estimate > m_budgetMs ? -estimate : 0;
}

void qenCadAttList::reportProgress(int done) const
{
    // Called only from loops over objects of m_fullIds, so the divisor is not zero.
    if (m_target && m_progressReport)
        (m_target->*m_progressReport)((100 * done) / m_fullIds.length() + 1);
}

long qenCadAttList::fillMapOfTypeNamesToEntities()
{
    AcAxDocLock lock;
    m_typesInfo.clear();
    const int n = m_fullIds.length();
    for (int i = 1; i <= n; ++i) {
        const AcDbObjectId id = m_fullIds[i - 1];
        reportProgress(i);
        if (m_mode == eListMode && isViewport(id))
            continue;
        const AcDbObjectId typeObject = qenCadAttMan::getTypeObjectIdFromEnt(id);
        // An object without a type object gets no entry here and so appears in no row, whatever
        // types are checked.
        if (!typeObject.isValid())
            continue;
        CString key, group, subgroup, typeName;
        qenCadAttMan::getTypeInfoFromEnt(id, &key, &group, &subgroup, &typeName, nullptr, nullptr, nullptr);
        // Objects with the same key share one entry and write its names and type object again, so
        // the last one read decides them.
        TypeInfo& info = m_typesInfo[key];
        info.typeKey = key;
        info.group = group;
        info.subgroup = subgroup;
        info.typeName = typeName;
        info.typeObjectId = typeObject;
        info.ids.append(id);
        if (const long overrun = budgetCheck(i, 5.0))
            return overrun;
    }
    const int now = tickNow();
    const int elapsed = now - m_phaseStart;
    m_phaseStart = now;
    // The next stage gets what is left: 3000 ms less 400 ms used leaves 2600. A budget that was
    // off stays off.
    if (m_budgetMs > 0)
        m_budgetMs -= elapsed;
    return elapsed;
}

long qenCadAttList::fillSetOfParamsAndRenamings()
{
    int i = 0;
    for (const auto& entry : m_typesInfo) {
        const AcArray<AcDbObjectId>& ids = entry.second.ids;
        for (int k = 0; k < ids.length(); ++k) {
            ++i;
            reportProgress(i);
            if (m_target && m_cancelQuery && (m_target->*m_cancelQuery)())
                return 0;
            // The map is not used here. The call has the manager build it now, inside the timed
            // and cancellable stage, so that building the rows finds it ready.
            qenCadAttMan::getCadAttributeDefMap(ids[k]);
            if (const long overrun = budgetCheck(i, 1.0))
                return overrun;
        }
    }
    const int now = tickNow();
    const int elapsed = now - m_phaseStart;
    m_phaseStart = now;
    return elapsed;
}

void qenCadAttList::filterFullIdArrayByTypes()
{
    // The ids are collected type by type, within a type in the order read. Rows that no sort key
    // tells apart keep this order.
    m_typeFilteredIds.setLogicalLength(0);
    for (const auto& entry : m_typesInfo) {
        if (m_checkedTypeKeys.count(entry.first) == 0)
            continue;
        const AcArray<AcDbObjectId>& ids = entry.second.ids;
        for (int k = 0; k < ids.length(); ++k)
            m_typeFilteredIds.append(ids[k]);
    }
}

// Property mode shows no rows.
void qenCadAttList::createPropData()
{
    m_rows.clear();
    m_id2RowIndex.clear();
}

void qenCadAttList::rebuildRows()
{
    if (m_mode == eListMode)
        createRowData();
    else
        createPropData();
}

void qenCadAttList::createRowData()
{
    // Value filters of the checked columns.
    std::vector<AcDbObjectId> shown;
    shown.reserve(static_cast<std::size_t>(m_typeFilteredIds.length()));
    for (int k = 0; k < m_typeFilteredIds.length(); ++k) {
        const AcDbObjectId id = m_typeFilteredIds[k];
        bool hidden = false;
        for (const CString& name : m_checkedParamNames) {
            // Only checked columns filter; a filter for a column that is not shown has no effect.
            const auto filter = m_filters.find(name);
            if (filter == m_filters.end())
                continue;
            // A filter lists what to hide: the object is dropped when the key of its displayed,
            // resolved value is in the set. One hit in any checked column is enough.
            if (filter->second.count(valueKey(qenCadAttMan::getStrValue(id, name, true, true)))) {
                hidden = true;
                break;
            }
        }
        if (!hidden)
            shown.push_back(id);
    }

    // Grouped rows need the count column. It is put into the checked names themselves, so the
    // other columns move one to the right and it stays there when the groupers are cleared later.
    if (!m_groupers.empty() &&
        std::find(m_checkedParamNames.begin(), m_checkedParamNames.end(), CString(kCountParam)) ==
            m_checkedParamNames.end())
        m_checkedParamNames.insert(m_checkedParamNames.begin(), CString(kCountParam));

    const CString marker = qenCadAttDef::mixedValueMarker();
    std::vector<RowData> rows;
    std::unordered_map<CString, std::size_t, TextHash> rowOfKey;
    int ungrouped = 0;
    for (const AcDbObjectId& id : shown) {
        CString key;
        bool anyValue = false;
        // Without groupers, or with only empty grouping values, no value is found and the object
        // gets a row of its own. One non-empty value is enough to group, and the empty ones then
        // still count in the key.
        for (const CString& grouper : m_groupers) {
            const CString value = qenCadAttMan::getStrValue(id, grouper, true, true);
            anyValue = anyValue || !value.IsEmpty();
            appendKeyPart(key, value);
        }
        if (!anyValue)  // a row of its own, in a key space no grouped value reaches
            key.Format(L"#%d", ungrouped++);

        // Stays cached while the row is read: only lookups of this object's values happen.
        const qenCadAttDefMap& map = qenCadAttMan::getCadAttributeDefMap(id);
        const auto found = rowOfKey.find(key);
        if (found == rowOfKey.end()) {
            // The first object of a group supplies the cells; later objects are only compared with
            // them.
            RowData row;
            row.attDefs.reserve(m_checkedParamNames.size());
            for (const CString& name : m_checkedParamNames) {
                row.attDefs.push_back(columnDef(map, name));
                row.attDefs.back().isValueValid(id);
            }
            row.ids.append(id);
            rowOfKey.emplace(key, rows.size());
            rows.push_back(std::move(row));
            continue;
        }
        RowData& row = rows[found->second];
        for (std::size_t c = 0; c < m_checkedParamNames.size(); ++c) {
            qenCadAttDef& cell = row.attDefs[c];
            if (m_checkedParamNames[c] == kCountParam) {
                CString count;
                // The cell starts as "1" from the first object, so the third object of a row turns
                // "2" into "3".
                count.Format(L"%d", static_cast<int>(std::wcstol(cell.m_value.GetString(), nullptr, 10)) + 1);
                cell.setStrValue(count, true);
                continue;
            }
            qenCadAttDef own = columnDef(map, m_checkedParamNames[c]);
            // Each side is resolved for its own object, the cell for the first object of the row.
            // A cell that already shows the marker keeps it.
            if (!(resolvedFor(cell, row.ids.first()) == resolvedFor(own, id))) {
                cell.setStrValue(marker, true);
                // With a number unit the marker would be read as 0 when rows are sorted, and would
                // be formatted as a number after a later edit.
                cell.m_unit = qenCadAttDef::kUnitText;
            }
            const bool validSoFar = cell.m_valueValid != 0;
            // A merged cell is valid only while the values of all its objects are; one invalid
            // value settles it for the row.
            cell.setIsValueValid(validSoFar && own.isValueValid(id) == 1);
        }
        row.ids.append(id);
    }
    m_rows = std::move(rows);
    sortRowData();
}

void qenCadAttList::sortRowData()
{
    // Column and direction of every sort key that names a checked column.
    std::vector<std::pair<std::size_t, bool>> keys;
    // A sort key whose column is not checked is passed over but kept, so it works again once the
    // column is back.
    for (const auto& sorter : m_sorters) {
        const auto column = std::find(m_checkedParamNames.begin(), m_checkedParamNames.end(), sorter.first);
        if (column != m_checkedParamNames.end())
            keys.emplace_back(static_cast<std::size_t>(column - m_checkedParamNames.begin()), sorter.second);
    }
    if (!keys.empty()) {
        std::stable_sort(m_rows.begin(), m_rows.end(), [&keys](const RowData& a, const RowData& b) {
            for (const auto& key : keys) {
                if (key.first >= a.attDefs.size() || key.first >= b.attDefs.size())
                    continue;
                const qenCadAttDef& left = a.attDefs[key.first];
                const qenCadAttDef& right = b.attDefs[key.first];
                // The flag is true for ascending order. Rows that compare equal on one key go on
                // to the next, and the stable sort keeps their order if no key decides.
                if (left < right)
                    return key.second;
                if (right < left)
                    return !key.second;
            }
            return false;
        });
    }
    m_id2RowIndex.clear();
    int count = 0;
    for (const RowData& row : m_rows)
        for (int k = 0; k < row.ids.length(); ++k)
            m_id2RowIndex[row.ids[k]] = count++;
}

// ---- setters ----

void qenCadAttList::setCheckedTypeKeys(const std::set<CString>& keys)
{
    m_checkedTypeKeys = keys;
    filterFullIdArrayByTypes();
    rebuildRows();
}

void qenCadAttList::setCheckedParamNames(const std::vector<CString>& names)
{
    const std::vector<CString> previous = m_checkedParamNames;
    // A column that goes away takes its grouper, sort key and filter with it; otherwise it would
    // go on shaping the rows without being seen.
    for (const CString& name : previous)
        if (std::find(names.begin(), names.end(), name) == names.end())
            afterEraseUsedParam(name);
    m_checkedParamNames = names;
    rebuildRows();
}

void qenCadAttList::setFilters(const std::map<CString, std::set<CString>>& filters)
{
    m_filters = filters;
    rebuildRows();
}

void qenCadAttList::setGroupers(const std::set<CString>& groupers)
{
    m_groupers = groupers;
    rebuildRows();
}

void qenCadAttList::setSorters(const std::vector<std::pair<CString, bool>>& sorters)
{
    m_sorters = sorters;
    // The order does not change what the rows hold, so they are not rebuilt. With no sorters left,
    // the rows stay in their last order.
    sortRowData();
}

void qenCadAttList::setCallBackFunctions(CCmdTarget* target, CancelQuery cancelQuery, ProgressReport progressReport)
{
    m_target = target;
    m_cancelQuery = cancelQuery;
    m_progressReport = progressReport;
}

void qenCadAttList::clear()
{
    m_fullIds.setLogicalLength(0);
    m_rows.clear();
    m_checkedTypeKeys.clear();
    m_checkedParamNames.clear();
    m_filters.clear();
    m_groupers.clear();
    m_sorters.clear();
    m_typesInfo.clear();
    m_id2RowIndex.clear();
}

void qenCadAttList::afterEraseUsedParam(const CString& name)
{
    m_groupers.erase(name);
    // Sort keys are pairs of name and direction, so the name has to be looked for with both
    // directions.
    auto sorter = std::find(m_sorters.begin(), m_sorters.end(), std::make_pair(name, true));
    if (sorter == m_sorters.end())
        sorter = std::find(m_sorters.begin(), m_sorters.end(), std::make_pair(name, false));
    if (sorter != m_sorters.end())
        m_sorters.erase(sorter);
    m_filters.erase(name);
}

void qenCadAttList::remove123variants(CString& text)
{
    // "Breite (2)" becomes "Breite"; the trim removes the blank that is left in front of the
    // number.
    text.Replace(L"(1)", L"");
    text.Replace(L"(2)", L"");
    text.Replace(L"(3)", L"");
    text.Trim();
}

// ---- reading ----

qenCadAttDef* qenCadAttList::getAttDefAt(int row, int column)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    std::vector<qenCadAttDef>& defs = m_rows[static_cast<std::size_t>(row)].attDefs;
    if (column < 0 || column >= static_cast<int>(defs.size()))
        return nullptr;
    // The pointer goes into the row storage, so it must not be kept across a rebuild or a sort.
    return &defs[static_cast<std::size_t>(column)];
}

const AcArray<AcDbObjectId>& qenCadAttList::getIdArrayAt(int row, int /*column*/) const
{
    // A static empty array, because the function returns a reference that has to outlive the call.
    static const AcArray<AcDbObjectId> kNone;
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return kNone;
    return m_rows[static_cast<std::size_t>(row)].ids;
}

// ---- editing ----

bool qenCadAttList::changeValue(int row, int column, const CString& value, bool resort)
{
    qenCadAttDef* cell = getAttDefAt(row, column);
    if (!cell)
        return false;
    const AcArray<AcDbObjectId> ids = m_rows[static_cast<std::size_t>(row)].ids;
    const CString marker = qenCadAttDef::mixedValueMarker();
    // Only a row of several objects that shows the marker counts as mixed; the inner changeValue()
    // then treats an empty text as "leave it".
    const bool mixed = ids.length() >= 2 && cell->getStrValue(false, false, AcDbObjectId::kNull).Find(marker) >= 0;

    CString text = value;
    if (qenCadAttDef::isNumberUnit(cell->m_unit))
        text.Replace(L',', L'.');

    qenCadAttDef definition = *cell;
    std::set<CString> typeKeys;
    bool differ = false;
    CString previous;
    for (int k = 0; k < ids.length(); ++k) {
        // A fresh copy for each object, because the inner call strips the unit label and trailing
        // blanks from the text it is given.
        CString objectText = text;
        changeValue(ids[k], definition, objectText, mixed);
        // The definition passes from object to object, and a verdict left in it would be taken
        // over for the next one.
        definition.m_valueValid = qenCadAttDef::kValidityUnknown;
        definition.isValueValid(ids[k]);
        const CString shown = definition.getStrValue(true, true, ids[k]);
        // Comparing neighbours is enough: if the shown values are not all the same, at least one
        // neighbouring pair differs. This happens when one stored text has placeholders that
        // resolve differently.
        if (k > 0 && shown != previous)
            differ = true;
        previous = shown;
        typeKeys.insert(qenCadAttMan::getTypeKeyFromEnt(ids[k]));
    }
    if (differ)
        definition.setStrValue(marker, true);

    // A type-wide value also shows on objects outside this row. The cached maps of all listed
    // objects of the types touched are dropped before the rows are read again; in the other order,
    // the old values would come back.
    if (definition.m_typeWide) {
        for (const CString& key : typeKeys) {
            const auto info = m_typesInfo.find(key);
            if (info == m_typesInfo.end())
                continue;
            for (int k = 0; k < info->second.ids.length(); ++k)
                qenCadAttMan::clearDataCacheFor(info->second.ids[k]);
        }
        // This replaces the rows, so the cell pointer is no longer good afterwards and is not
        // written in this branch.
        rebuildRows();
    } else {
        *cell = definition;
        if (resort)
            sortRowData();
    }
    return true;
}

bool qenCadAttList::changeValue(const AcDbObjectId& object, qenCadAttDef& definition, CString& value, bool mixed)
{
    // "12.5 mm" with the label "mm" becomes "12.5 " and, after the trim, "12.5". The label must be
    // taken from the caller's definition before the object's own one replaces it.
    const CString label = definition.getUnitLabel();
    if (!label.IsEmpty())
        value.Replace(label.GetString(), L"");
    value.TrimRight();

    // An object without a definition of its own keeps the one passed in, which then serves as the
    // new attribute.
    if (const qenCadAttDef* current = qenCadAttMan::getPointer2AttDef(object, definition.m_key, false, true))
        definition = *current;

    if (definition.m_type == eQenCadAttFmAttribs || definition.m_modified || !definition.isReadOnly()) {
        // Leaving a mixed cell empty must not wipe the differing values behind it. An object with
        // an unmodified, non-empty value is skipped, and that counts as success.
        if (value.IsEmpty() && !definition.getStrValue(false, false, object).IsEmpty() && mixed &&
            !definition.m_modified)
            return true;
        definition.setStrValue(value, false);
    } else {
        definition.m_savedValue = definition.getStrValue(false, false, object);
        definition.setStrValue(value, false);
        // Replaces the mark setStrValue() has just set: for a read-only value it stays only where
        // the manager says the live data cannot be modified.
        definition.m_modified = !qenCadAttMan::isLiveDataModifyable(object, definition.m_key);
    }
    return qenCadAttMan::setAttDef(object, definition);
}

// ---- settings ----

void qenCadAttList::writeSettingsToNode(CNode* node) const
{
    if (!node)
        return;
    const auto writeValues = [node](const wchar_t* name, const std::vector<CString>& values) {
        // The leaf is added even for an empty list, so that reading can tell "no columns" from
        // "not stored". The separator is given with the first value, and the value sequence is
        // closed only if one was begun.
        CLeaf* leaf = node->AddLeaf(name);
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (k == 0)
                leaf->SetFirstValue(values[k], L':');
            else
                leaf->SetNextValue(values[k]);
        }
        if (!values.empty())
            leaf->ExitSetValues();
    };
    writeValues(L"types", std::vector<CString>(m_checkedTypeKeys.begin(), m_checkedTypeKeys.end()));
    writeValues(L"params", m_checkedParamNames);
    for (const auto& filter : m_filters) {
        // One leaf per filter: the column name first, then the keys of the hidden values.
        std::vector<CString> values{filter.first};
        values.insert(values.end(), filter.second.begin(), filter.second.end());
        writeValues(L"filter", values);
    }
    std::vector<CString> sorters;
    // Pairs are written flat: column A ascending and B descending become A, 1, B, 0.
    for (const auto& sorter : m_sorters) {
        sorters.push_back(sorter.first);
        CString flag;
        flag.Format(L"%i", sorter.second ? 1 : 0);
        sorters.push_back(flag);
    }
    writeValues(L"sorters", sorters);
    for (const CString& grouper : m_groupers)
        writeValues(L"grouper", {grouper});
}

namespace {

std::vector<CString> leafValues(CLeaf* leaf)
{
    std::vector<CString> values;
    CString value;
    // A missing leaf gives an empty list, so callers can pass the result of a search without
    // testing it.
    if (leaf && leaf->HasValue() && leaf->GetFirstValue(value, L':')) {
        values.push_back(value);
        while (leaf->GetNextValue(value))
            values.push_back(value);
    }
    return values;
}

}  // namespace

bool qenCadAttList::readSettingsFromNode(CNode* node)
{
    if (!node)
        return false;
    m_checkedTypeKeys.clear();
    for (const CString& key : leafValues(node->FindLeaf(L"types")))
        m_checkedTypeKeys.insert(key);

    // Unlike the other settings, the columns stay as they are when their leaf is missing.
    if (CLeaf* params = node->FindLeaf(L"params"))
        m_checkedParamNames = leafValues(params);

    m_filters.clear();
    for (CLeaf* leaf = node->FindLeaf(L"filter"); leaf; leaf = node->FindLeaf(L"filter", leaf)) {
        const std::vector<CString> values = leafValues(leaf);
        // A filter without any keys hides nothing and is not taken over.
        if (values.size() < 2)
            continue;
        m_filters[values[0]] = std::set<CString>(values.begin() + 1, values.end());
    }

    m_sorters.clear();
    const std::vector<CString> sorters = leafValues(node->FindLeaf(L"sorters"));
    // Takes name and flag two at a time; a last name without a flag is ignored.
    for (std::size_t k = 0; k + 1 < sorters.size(); k += 2)
        m_sorters.emplace_back(sorters[k], std::wcstol(sorters[k + 1].GetString(), nullptr, 10) != 0);

    m_groupers.clear();
    for (CLeaf* leaf = node->FindLeaf(L"grouper"); leaf; leaf = node->FindLeaf(L"grouper", leaf)) {
        const std::vector<CString> values = leafValues(leaf);
        if (!values.empty())
            m_groupers.insert(values[0]);
    }

    // The objects are not read again: the new settings are applied to the types and ids already
    // collected.
    filterFullIdArrayByTypes();
    rebuildRows();
    return true;
}
