#pragma once
// The table model of an attribute list: rows are drawing objects (or groups of them), columns
// are attribute parameters, each cell a qenCadAttDef with value, unit and validity. The list keeps
// no values of its own: it reads them through the attribute manager and writes edits back
// through it. The caller hands it objects (setFullIdArray) and chooses the checked types, the
// columns, value filters, groupers and sort keys; each setter rebuilds what depends on it. The
// objects of a grouped row share a cell where their values agree with placeholders resolved;
// elsewhere the cell holds the mixed-value marker.
//
// Property mode builds the types info only, no rows. A build can be given a time budget in
// milliseconds: an extrapolated overrun ends it early with the negative estimate, leaving the
// types info built so far and the rows untouched. Main thread only.
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class CCmdTarget;
class CNode;
class CWorksheet;

class CORVEX_API qenCadAttList {
public:
    enum enOperatingMode : std::int32_t {
        eListMode = 0,
        ePropertyMode = 1,
    };

    // The objects of one type key, with the type's texts as the attribute manager gives them.
    struct TypeInfo {
        CString typeKey;
        CString group;
        CString subgroup;
        CString typeName;
        AcDbObjectId typeObjectId;
        AcArray<AcDbObjectId> ids;
    };

    // One definition per checked parameter, in column order; the objects the row stands for.
    struct RowData {
        std::vector<qenCadAttDef> attDefs;
        AcArray<AcDbObjectId> ids;
    };

    struct TextHash {
        std::size_t operator()(const CString& text) const;
    };

    using CancelQuery = bool (CCmdTarget::*)();
    using ProgressReport = void (CCmdTarget::*)(int);
    using TypesInfo = std::unordered_map<CString, TypeInfo, TextHash>;

    // The count column of grouped rows and the data-exchange id.
    static constexpr const wchar_t* kCountParam = L"QEN_CNT_GROUPED_ELEMENTS";
    static constexpr const wchar_t* kDataExchangeIdParam = L"QEN_DATA_EXCHANGE_ID";
    // Value keys of the filters.
    static constexpr const wchar_t* kEmptyValueKey = L"#LEER";

    explicit qenCadAttList(enOperatingMode mode);

    // Replaces the objects (unless ids is the list's own array) and builds; a negative estimate
    // when the budget would be overrun, else the milliseconds of the last build phase.
    long setFullIdArray(const AcArray<AcDbObjectId>& ids, int budgetMs);
    void reReadEntities();
    void setCheckedTypeKeys(const std::set<CString>& keys);
    // Drops sorter, grouper and filter of every column that is no longer checked.
    void setCheckedParamNames(const std::vector<CString>& names);
    void setFilters(const std::map<CString, std::set<CString>>& filters);
    void setGroupers(const std::set<CString>& groupers);
    void setSorters(const std::vector<std::pair<CString, bool>>& sorters);
    void setCallBackFunctions(CCmdTarget* target, CancelQuery cancelQuery, ProgressReport progressReport);
    // Empties everything but the type-filtered ids.
    void clear();

    // Null when row or column is out of range.
    qenCadAttDef* getAttDefAt(int row, int column);
    // The row's ids; one shared empty array for a row out of range.
    const AcArray<AcDbObjectId>& getIdArrayAt(int row, int column) const;

    enOperatingMode getOperatingMode() const { return m_mode; }
    const std::set<CString>& getCheckedTypeKeys() const { return m_checkedTypeKeys; }
    const std::vector<CString>& getCheckedParamNames() const { return m_checkedParamNames; }
    const std::map<CString, std::set<CString>>& getFilters() const { return m_filters; }
    const std::set<CString>& getGroupers() const { return m_groupers; }
    const std::vector<std::pair<CString, bool>>& getSorters() const { return m_sorters; }
    const AcArray<AcDbObjectId>& getFullIdArray() const { return m_fullIds; }
    const AcArray<AcDbObjectId>& getTypeFilteredIdArray() const { return m_typeFilteredIds; }
    const std::vector<RowData>& getRowDataVec() const { return m_rows; }
    const TypesInfo& getTypesInfo() const { return m_typesInfo; }
    const std::unordered_map<AcDbObjectId, int>& getId2RowIndexMap() const { return m_id2RowIndex; }

    // Writes the text to every object of the cell; false for a cell out of range.
    bool changeValue(int row, int column, const CString& value, bool resort);
    // Writes the text to one object; mixed: the cell showed differing values.
    bool changeValue(const AcDbObjectId& object, qenCadAttDef& definition, CString& value, bool mixed);

    bool readSettingsFromNode(CNode* node);
    void writeSettingsToNode(CNode* node) const;

    // Spreadsheet exchange: one sheet "QENTAR", row 1 the checked parameter names, a row per list
    // row. The export writes a private temporary workbook and moves it over the target only
    // when it is complete ("path" gets ".xlsx" unless its extension is one); second is not used.
    bool exportToExcel(const CString& path, const CString& second);
    // Writes the workbook's values to the objects of the same data-exchange id. A cell that reads
    // as the export writes it for its object now is left alone (an unedited workbook changes
    // nothing); the mixed-value marker is never written, and a row whose id is the marker (a group
    // of differing ids) is not taken.
    bool importFromExcel(const CString& path);
    // The cell's value as text; a floating-point value with six decimals.
    CString ReadStringFromExcel(CWorksheet& worksheet, long row, long column);

    // The filter key of a value text: "#LEER" or "#" and its MD5 digest.
    static CString valueKey(const CString& text);

protected:
    long fillMapOfTypeNamesToEntities();
    long fillSetOfParamsAndRenamings();
    void filterFullIdArrayByTypes();
    void createRowData();
    void createPropData();
    void sortRowData();
    void afterEraseUsedParam(const CString& name);
    static void remove123variants(CString& text);

private:
    // A negative estimate when the build would overrun its budget, else 0.
    long budgetCheck(int done, double factor) const;
    void reportProgress(int done) const;
    void rebuildRows();

    enOperatingMode m_mode;
    std::set<CString> m_checkedTypeKeys;
    std::vector<CString> m_checkedParamNames;
    std::map<CString, std::set<CString>> m_filters;
    std::set<CString> m_groupers;
    std::vector<std::pair<CString, bool>> m_sorters;
    AcArray<AcDbObjectId> m_fullIds;
    AcArray<AcDbObjectId> m_typeFilteredIds;
    std::vector<RowData> m_rows;
    TypesInfo m_typesInfo;
    std::unordered_map<AcDbObjectId, int> m_id2RowIndex;
    CCmdTarget* m_target = nullptr;
    CancelQuery m_cancelQuery = nullptr;
    ProgressReport m_progressReport = nullptr;
    int m_budgetMs = 0;
    int m_phaseStart = 0;
};
