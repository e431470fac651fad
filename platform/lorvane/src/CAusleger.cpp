/*
 * Turns the caller's pointer arrays into the input of CRohrweg, has the route laid there and hands
 * out its inner points as pointers into storage kept here. The record of the last call, the call
 * counter and those points are function-local statics shared by all callers, so layouts must not
 * overlap.
 */
#include <lorvane/CAusleger.h>

#include <lorvane/CRohrweg.h>

#include <memory>

namespace {

using Route = std::vector<qenBasePoint2d>;

CAusleger::Call& theCall()
{
    static CAusleger::Call call;
    return call;
}

int& theCallCount()
{
    static int count = 0;
    return count;
}

// The points handed out by the last layout.
std::vector<std::unique_ptr<qenBasePoint2d>>& handedOut()
{
    static std::vector<std::unique_ptr<qenBasePoint2d>> points;
    return points;
}

Route copyOf(const qenBasePoint2dArray& points)
{
    Route route;
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        // Null pointers are skipped, so an outline can end up with fewer points than the array
        // has.
        if (const qenBasePoint2d* p = points.GetAt(i))
            route.push_back(*p);
    }
    return route;
}

}  // namespace

int CAusleger::legeAus(qenBasePoint2dArray& out, const qenBasePoint2dArray& contour,
                       const CArray<qenBasePoint2dArray*, qenBasePoint2dArray*>* holes, EAuslegeart art,
                       EAuslegesystem system, EMaeanderSchlaufeRichtung richtung, const qenBasePoint2d& vorlauf,
                       const qenBasePoint2d& ruecklauf, double abstand, double second, double wallOffset,
                       CDebugging* debugging)
{
    Call& call = theCall();
    call = Call();
    call.contour = copyOf(contour);
    if (holes != nullptr) {
        // A null hole becomes an empty one, which keeps the hole indices equal to the caller's.
        for (INT_PTR i = 0; i < holes->GetSize(); ++i)
            call.holes.push_back(holes->GetAt(i) != nullptr ? copyOf(*holes->GetAt(i)) : Route());
    }
    call.art = art;
    call.system = system;
    call.richtung = richtung;
    call.vorlauf = vorlauf;
    call.ruecklauf = ruecklauf;
    call.abstand = abstand;
    call.second = second;
    call.wallOffset = wallOffset;
    call.debugging = debugging != nullptr;
    ++theCallCount();

    out.RemoveAll();
    // Frees the points of the previous layout, even when this call then gives no route.
    handedOut().clear();
    // The negated comparisons also refuse NaN, which abstand <= 0.0 would let through.
    if (call.contour.size() < 3 || !(abstand > 0.0) || !(wallOffset >= 0.0))
        return 0;
    CRohrweg::Eingabe in;
    in.umriss = call.contour;
    in.loecher = call.holes;
    in.vorlauf = vorlauf;
    in.ruecklauf = ruecklauf;
    in.abstand = abstand;
    in.wandAbstand = wallOffset;
    in.muster = art == eMaeander ? CRohrweg::eMaeander : CRohrweg::eSchnecke;
    in.imUhrzeigersinn = richtung == eRechts;
    Route route = CRohrweg::lege(in);
    // Both ends are cut off below, so three points are the least that leave one to hand out.
    if (route.size() < 3)
        return 0;
    // The caller joins the route to its supply and return points.
    route.erase(route.begin());
    route.pop_back();
    for (const qenBasePoint2d& p : route) {
        // Each point has its own allocation: when the vector grows, only the owners move and the
        // pointers already in out stay valid.
        handedOut().push_back(std::make_unique<qenBasePoint2d>(p));
        out.Add(handedOut().back().get());
    }
    return static_cast<int>(out.GetSize());
}

const CAusleger::Call& CAusleger::lastCall() { return theCall(); }
int CAusleger::callCount() { return theCallCount(); }
void CAusleger::resetCalls()
{
    theCall() = Call();
    theCallCount() = 0;
}
