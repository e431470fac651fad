#pragma once
// Insulation thickness tables read from a tree file: the thickness of a named table for a
// nominal size. One process-wide instance.
//
// Tree file: one child of the root per table with the leaves "Name", "Header" (the column
// heads, nominal sizes, ":"-separated) and "Values" (one numeric expression per column, which
// may use the number macro DN, the nominal size). A child lacking a leaf, or whose heads and
// values differ in count, is skipped. A table is found by its name, else by its alternate name
// (every character other than an ASCII letter or digit or one of "äöüß,%" turned into "-").
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>
#include <mfc/CStringArray.h>
#include <mfc/CStringList.h>

#include <mutex>
#include <vector>

class CORVEX_API qenIsoThicknessManager {
public:
    static qenIsoThicknessManager* instance();

    qenIsoThicknessManager(const qenIsoThicknessManager&) = delete;
    qenIsoThicknessManager& operator=(const qenIsoThicknessManager&) = delete;

    // Replaces the tables by those of the file; false, the tables unchanged, when the file gives
    // no tree.
    bool readFromFile(const CString& path);
    // The table names in file order.
    void getThicknessTypes(const CStringList*& names) const;
    // 1 and the thickness of the first column whose head is at least size (the last column when
    // all are smaller); 0, thickness untouched, when no table has the name, the table has no
    // columns or the column's expression gives no value.
    int calcThicknessFor(const CString& name, double size, double& thickness);

    // The alternate name of a table name.
    static CString alternateName(const CString& name);

private:
    qenIsoThicknessManager() = default;

    mutable std::mutex m_mutex;  // the macro DN is process-wide
    CStringList m_names;
    CStringList m_alternateNames;
    std::vector<std::vector<double>> m_heads;
    std::vector<CStringArray> m_values;
};
