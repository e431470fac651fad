#pragma once
// The walk apart from the connection builder: from a connection of an object, partner after
// partner (each two-connection part left by its other end), until an object the caller accepts;
// every joint's gap and facing error measured. `walksJoinedTo` wants every joint within 1 mm
// and 2 degrees.
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbObjectPointer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace pelmortest {

// What a walk met: the worst joint by gap and by facing error, and where.
struct JointWalk {
    std::string fault;  // empty when the walk reached an accepted object
    double largestGap = 0.0;
    double largestFacing = 0.0;  // radians
    int gapStep = -1, facingStep = -1;

    // The joint at the end: its gap and facing error taken in; false, with the fault, when the
    // end is free or its partner or the partner's connection is missing.
    bool measure(const QenAnschluss& end, int step, const std::string& where)
    {
        if (end.isFree()) {
            fault = where + " is free";
            return false;
        }
        AcDbObjectPointer<qenDbConnectedObject> next(end.getConBauteilId(), AcDb::kForRead);
        if (next.openStatus() != Acad::eOk) {
            fault = where + ": the partner does not open";
            return false;
        }
        const QenAnschluss* other = next->getAnschluss(end.getConAnsNr());
        if (other == nullptr) {
            fault = where + ": the partner has no connection " + std::to_string(end.getConAnsNr());
            return false;
        }
        take(end.getPosition().distanceTo(other->getPosition()), largestGap, gapStep, step);
        take(end.getNormal().angleTo(-other->getNormal()), largestFacing, facingStep, step);
        return true;
    }

private:
    // A value that is not a number stays the worst.
    static void take(double value, double& largest, int& at, int step)
    {
        if (std::isnan(largest))
            return;
        if (std::isnan(value) || value > largest) {
            largest = value;
            at = step;
        }
    }
};

inline JointWalk walkJoints(const AcDbObjectId& start, int leave,
                            const std::function<bool(const qenDbConnectedObject&)>& reached, int maxSteps = 20)
{
    JointWalk walk;
    AcDbObjectId at = start;
    for (int step = 0; step < maxSteps; ++step) {
        const std::string where = "step " + std::to_string(step) + ": ";
        AcDbObjectPointer<qenDbConnectedObject> object(at, AcDb::kForRead);
        if (object.openStatus() != Acad::eOk) {
            walk.fault = where + "does not open";
            return walk;
        }
        const QenAnschluss* end = object->getAnschluss(leave);
        if (end == nullptr) {
            walk.fault = where + "no connection " + std::to_string(leave);
            return walk;
        }
        if (!walk.measure(*end, step, where + "connection " + std::to_string(leave)))
            return walk;
        AcDbObjectPointer<qenDbConnectedObject> next(end->getConBauteilId(), AcDb::kForRead);
        if (reached(*next))
            return walk;
        leave = end->getConAnsNr() == 0 ? 1 : 0;
        at = next->objectId();
    }
    walk.fault = "not reached in " + std::to_string(maxSteps) + " steps";
    return walk;
}

inline ::testing::AssertionResult walksJoinedTo(const AcDbObjectId& start, int leave,
                                                const std::function<bool(const qenDbConnectedObject&)>& reached,
                                                int maxSteps = 20)
{
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    const JointWalk walk = walkJoints(start, leave, reached, maxSteps);
    if (!walk.fault.empty())
        return ::testing::AssertionFailure() << walk.fault;
    if (!(walk.largestGap < 1.0))
        return ::testing::AssertionFailure() << "step " << walk.gapStep << ": gap " << walk.largestGap;
    if (!(walk.largestFacing < 2.0 * kDegree))
        return ::testing::AssertionFailure() << "step " << walk.facingStep << ": angle "
                                             << walk.largestFacing / kDegree << " degrees";
    return ::testing::AssertionSuccess();
}

}  // namespace pelmortest
