#pragma once
// The pipe layouter: lays a meander or a spiral route in a plane outline (2D points in
// millimetres, no holes), from a supply point to a return point, at a spacing with a wall
// offset. The route's points are handed out as heap objects owned by the library: they stay
// valid until the next layout and are freed by it (the caller frees nothing).
//
// The route is laid by CRohrweg (spiral or meander, the direction 0 turning the spiral clockwise,
// 1 counter-clockwise) and handed out without its two end points, from the point next to the
// supply point to the point next to the return point: the caller joins it to both. Holes handed
// over are kept clear like the outline's own edges. Outlines of fewer than three points, a
// spacing not above 0, a negative wall offset or an outline where no route fits give no route.
//
// Each call's inputs are kept (lastCall) so that callers' tests can see what they handed over.
#include <lorvane/CDebugging.h>
#include <lorvane/LorvaneExport.h>
#include <lorvane/qenBasePoint2d.h>

#include <mfc/CArray.h>
#include <mfc/CTypedPtrArray.h>

#include <vector>

using qenBasePoint2dArray = CTypedPtrArray<CPtrArray, qenBasePoint2d*>;

class LORVANE_API CAusleger {
public:
    enum EAuslegeart { eSchnecke = 0, eMaeander = 1 };
    enum EAuslegesystem { eSystem0 = 0, eSystem1 = 1, eSystem2 = 2 };
    enum EMaeanderSchlaufeRichtung { eRechts = 0, eLinks = 1 };

    // What one call handed over (points copied).
    struct Call {
        std::vector<qenBasePoint2d> contour;
        std::vector<std::vector<qenBasePoint2d>> holes;
        int art = 0;
        int system = 0;
        int richtung = 0;
        qenBasePoint2d vorlauf;
        qenBasePoint2d ruecklauf;
        double abstand = 0.0;
        double second = 0.0;
        double wallOffset = 0.0;
        bool debugging = false;
    };

    // Fills out with the route (emptied first); answers its point count.
    static int legeAus(qenBasePoint2dArray& out, const qenBasePoint2dArray& contour,
                       const CArray<qenBasePoint2dArray*, qenBasePoint2dArray*>* holes, EAuslegeart art, EAuslegesystem system,
                       EMaeanderSchlaufeRichtung richtung, const qenBasePoint2d& vorlauf,
                       const qenBasePoint2d& ruecklauf, double abstand, double second, double wallOffset,
                       CDebugging* debugging);

    // The inputs of the last call and the number of calls since load (or since resetCalls).
    static const Call& lastCall();
    static int callCount();
    static void resetCalls();
};
