#pragma once
// The transition-chain search: a bounded depth-first search over ways built from the cached
// item list of the parts sets (at most 10 items per way, 30,000 steps), then the placement of
// the shortest way's parts from the first connection (and, when the chain must span the
// distance exactly, from both). One object per call of find; lengths inside are millimetres.
#include "pelmor/connect/qenPipeSetItemsList.h"

#include <acad/AcArray.h>
#include <acad/AcGeTol.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <array>
#include <memory>
#include <vector>

class QenAnschluss;
class qenDbConnectedObject;
class qenDbPipeBaseObject;

// The length condition of a chain.
enum enTLFitMode : int {
    eTLFitNone = 0,      // complete once the open end fits
    eTLFitAtLeast = 1,   // at least the distance (a chain with a pipe piece always qualifies)
    eTLFitExact = 2      // exactly the distance, the connections facing each other
};
// The end condition: 1 and 3 put eccentric reducers first, 2 and 3 ask for the axis.
enum enTeFitMode : int { eTeFit0 = 0, eTeFit1 = 1, eTeFit2 = 2, eTeFit3 = 3 };

class PELMOR_API qenPipeUebergangsVerbindungenImp {
public:
    static constexpr int kMaxItems = 10;
    static constexpr int kMaxSteps = 30000;

    struct TrackData {
        AcGeTol tol;
        int index1 = 0, index2 = 0;
        double isoThickness1 = 0.0, isoThickness2 = 0.0;
        const QenAnschluss* connection1 = nullptr;
        const QenAnschluss* connection2 = nullptr;
        const qenDbConnectedObject* object1 = nullptr;
        const qenDbConnectedObject* object2 = nullptr;
        AcDbObjectId* layerId = nullptr;
        AcDbObjectId* isoRecordId1 = nullptr;
        AcDbObjectId* isoRecordId2 = nullptr;
        CString* isoName = nullptr;
        std::vector<std::unique_ptr<qenDbPipeBaseObject>> created;
    };

    qenPipeUebergangsVerbindungenImp();
    ~qenPipeUebergangsVerbindungenImp();
    qenPipeUebergangsVerbindungenImp(const qenPipeUebergangsVerbindungenImp&) = delete;
    qenPipeUebergangsVerbindungenImp& operator=(const qenPipeUebergangsVerbindungenImp&) = delete;

    // 1 with the chain's parts appended to result (or none needed), 0 with the reason in message.
    int find(AcArray<qenDbPipeBaseObject*>& result, QenAnschluss* resultConnection, int& resultIndex,
             CString& message, const double& unit, const qenDbConnectedObject* object1, int index1,
             const QenAnschluss* connection1, const qenDbConnectedObject* object2, int index2,
             const QenAnschluss* connection2, AcDbObjectId& partsSet1, AcDbObjectId& partsSet2,
             enTLFitMode lengthFit, enTeFitMode endFit, int force);

    // The search alone over a given item list (the cached one in find): the target and modes as
    // set below, the open end of connection 1 given here. 1 when a complete way was found.
    struct Target {
        double minPn = 0.0, pn = 0.0, dn = 0.0;
        int pnDependent = 0;
        eVerbindungsTyp type = KeinVerbindungsTyp;
        double requiredLength = 1.7976931348623157e308;
        enTLFitMode lengthFit = eTLFitNone;
        enTeFitMode endFit = eTeFit1;
        double startDepth = 0.0, endDepth = 0.0;
        double unit = 1.0;
    };
    int searchWays(const qenPipeSetItemsList& list, const Target& target, double minPn, double pn, double dn,
                   eVerbindungsTyp type);
    // The ways left after the search, shortest first (null when none).
    const qenPipeWeg* bestWay() const { return m_ways.empty() ? nullptr : m_ways.front().get(); }
    int stepCount() const { return m_stepCount; }
    int wayCount() const { return static_cast<int>(m_ways.size()); }

    // The drawing unit of the running call (process-wide).
    static double unit() { return s_unit; }
    // Rule 6 of checkItem answered from an index of first positions (default) or by scanning
    // every way of the list.
    static void setFirstPositionIndex(bool on) { s_firstPositionIndex = on; }

protected:
    int findVerbindungsWege(const double& minPn, const double& pn, const double& dn, eVerbindungsTyp type);
    int fit(const QenAnschluss* a, const QenAnschluss* b) const;
    int checkItem(qenPipeWeg* way, const qenPipeWegItem* item);

private:
    struct PlaceState;
    bool processConnectionTrack(TrackData& track);
    bool placeTrack(TrackData& track);
    bool placeItem(PlaceState& state, const qenPipeWegItem& item, bool forwards);
    static void startState(PlaceState& state, const TrackData& track, bool second,
                           const std::vector<double>& pipeLengths, const AcGeVector3d& direction,
                           const AcGeVector3d& side);
    int expandWeg(qenPipeWeg* way, double pressureMin, double pressureMax, double dn, eVerbindungsTyp type);
    int acceptItem(qenPipeWeg* way, const qenPipeWegItem* item);
    bool reachesTarget(const qenPipeWegItem* item) const;
    qenPipeWeg* appendWay(std::unique_ptr<qenPipeWeg> way);
    void freeWay(qenPipeWeg* way);
    void freeWays();
    void indexWay(const qenPipeWeg* way, int delta);

    int m_bound = 99999;
    int m_stepCount = 0;
    AcDbObjectId m_partsSet1, m_partsSet2;
    double m_systemPressure = 0.0;
    Target m_target;
    std::vector<std::unique_ptr<qenPipeWeg>> m_ways;
    const qenPipeSetItemsList* m_itemList = nullptr;
    // Per item of the list: how many ways of the list hold it first at each position.
    std::vector<std::array<int, kMaxItems + 2>> m_firstAt;

    static double s_unit;
    static bool s_firstPositionIndex;
};
