#pragma once
// What the IFC import tells the user afterwards: the short and detail texts of the twelve
// finding kinds (0 to 11), the findings met (the first of a kind keeps its report type, object
// and point; every GlobalId given is appended to the kind's detail), and the GlobalIds of the
// elements that gave no drawing object, one list per element category plus one for all other
// kinds. write puts everything into the report container of a drawing: the not-imported
// categories in table order, then the findings in ascending kind.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <mfc/CString.h>

#include <array>
#include <map>
#include <vector>

class AcDbDatabase;

class CORVEX_API IfcImportReport {
public:
    // One finding: the first occurrence of its kind.
    struct Finding {
        int type = 0;
        AcDbObjectId objectId;
        AcGePoint3d point;
    };
    // A not-imported category: its display name and its element kinds.
    struct Category {
        const wchar_t* name;
        std::vector<int> kinds;
    };

    static constexpr int kCategoryCount = 11;

    // The text maps filled with the translated texts.
    IfcImportReport();

    // The text stored under the kind; empty when there is none.
    static CString lookupStringByIndex(const std::map<int, CString>& texts, int kind);

    // Records the finding (the first of a kind keeps type, object and point) and appends a
    // non-empty id text and CR LF to the kind's detail.
    void addFinding(int kind, int type, const CString& idText, AcDbObjectId objectId, const AcGePoint3d& point);
    // Adds the GlobalId to the list of the kind's category (or of the other kinds).
    void addNotImported(int kind, const CString& globalId);

    // The reports into the drawing's container; false when it cannot be opened for write.
    bool write(AcDbDatabase* database) const;

    // The categories in table order.
    static const std::array<Category, kCategoryCount>& categories();

    std::map<int, CString> shortTexts;
    std::map<int, CString> detailTexts;
    std::map<int, Finding> findings;
    std::array<std::vector<CString>, kCategoryCount> notImported;
    std::vector<CString> notImportedOthers;
};
