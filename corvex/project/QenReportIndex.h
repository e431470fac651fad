#pragma once
// Where to look for a report equal to a new one (QenReportDict::addReport): the positions in the
// container's array of the reports of a group, text and type, by the cell of their point (cells two
// point tolerances wide, so that an equal point lies in the same or a neighbouring cell) and
// by their object ids. It answers candidates in array order, which the caller compares as before;
// it is valid for the database change stamp it was kept at and the tolerance it was built with.
// Transient: nothing of it is filed.
#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <mfc/CString.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

class QenReportRecord;

class QenReportIndex {
public:
    // Whether the index answers at that stamp (and the current tolerance).
    bool holds(std::uint64_t stamp) const;
    // Forgets every report.
    void clear();
    // The report at that array position (positions added in ascending order).
    void add(int position, const QenReportRecord& report);
    void add(int position, const CString& group, const CString& text, int type, const AcDbObjectIdArray& ids,
             const AcGePoint3d& point);
    // Marks the index as describing the container at stamp.
    void keep(std::uint64_t stamp);
    // The positions of the reports that may equal one of these fields, ascending.
    std::vector<int> candidates(const CString& group, const CString& text, int type, const AcDbObjectIdArray& ids,
                                const AcGePoint3d& point) const;

private:
    struct Cell {
        std::int64_t x = 0, y = 0, z = 0;
    };
    static std::size_t textKey(const CString& group, const CString& text, int type);
    static std::size_t idsKey(std::size_t text, const AcDbObjectIdArray& ids);
    static std::size_t cellKey(std::size_t text, const Cell& cell);
    // False for a point too far out (or not finite) to have a cell.
    bool cellOf(const AcGePoint3d& point, Cell& cell) const;

    bool m_kept = false;
    std::uint64_t m_stamp = 0;
    double m_tol = 0.0;
    std::unordered_map<std::size_t, std::vector<int>> m_byText;  // every report of a text key
    std::unordered_map<std::size_t, std::vector<int>> m_byCell;  // by text key and point cell
    std::unordered_map<std::size_t, std::vector<int>> m_far;     // by text key, points without cell
    std::unordered_map<std::size_t, std::vector<int>> m_byIds;   // by text key and the object ids
};
