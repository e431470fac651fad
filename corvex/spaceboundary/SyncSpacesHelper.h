#pragma once
// Matches the IFC spaces of the working drawing and of its resolved external reference with the
// room labels before an analysis: a space without a label gets one filled from its IFC
// properties, existing labels are kept (reported once), labels whose space or contour area is
// gone are erased, and spaces whose top faces share a plane and at least 1 m² with a face of
// another space are united into one block "SpaceUnion_<GUID>" with one label.
//
// Only labels of the working drawing that name a room (a non-empty GUID key) are ever erased; a
// label stays while it names, or belongs to, a live contour area. The union threshold is
// 1,000,000 square millimetres in drawing units (times ZEICHNUNGSEINHEIT squared). A union block
// of that name from an earlier run is redefined, never added again.
#include "corvex/spaceboundary/EntIdInfoCollector.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <mfc/CString.h>

#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

class AcDbDatabase;
class QENTARVARS;

class CORVEX_API SyncSpacesHelper {
public:
    using Entry = EntIdInfoCollector::entIdInfo;

    SyncSpacesHelper();
    ~SyncSpacesHelper();
    SyncSpacesHelper(const SyncSpacesHelper&) = delete;
    SyncSpacesHelper& operator=(const SyncSpacesHelper&) = delete;

    void prepareSpacesForAnalysis();
    // A room label for the space at its label point (placed by the reference for a space in an
    // external reference), entered under the key; the null id on failure.
    AcDbObjectId createRoomLabel(const Entry& space, const CString& key);
    // Where a label of the entity goes: the lowest middle of a block reference or mesh, the
    // centroid of a solid's downward face, else the lowest corner of its extents.
    static AcGePoint3d labelPoint(const AcDbObjectId& id);
    // Whether a top face of p and a face of q share a plane and at least threshold of area.
    static bool touches(const AcDbObjectId& p, const AcDbObjectId& q, double threshold);

private:
    struct EntryHash {
        std::size_t operator()(const Entry& e) const { return hashEntIdInfo(e); }
    };
    struct EntryEqual {
        bool operator()(const Entry& a, const Entry& b) const { return cmpEntIdInfo(a, b); }
    };
    using Group = std::unordered_set<Entry, EntryHash, EntryEqual>;

    QENTARVARS* storeOf(AcDbDatabase* database);
    CString text(const AcDbObjectId& id, const wchar_t* name);
    void unite(const std::vector<Entry>& members, double ground, double unit);

    std::map<CString, AcDbObjectId> m_roomLabelByGuid;
    std::map<AcDbDatabase*, std::unique_ptr<QENTARVARS>> m_varsByDatabase;
    std::set<AcDbObjectId> m_unmatchedRoomLabels;
    std::vector<std::shared_ptr<Group>> m_spaceGroups;
    bool m_unionStopped = false;
};
