#pragma once
// The walk apart from the connection builder: from a connection of an object, partner after
// partner (each two-connection part left by its other end), until an object the caller accepts;
// every joint meets within 1 mm and faces its partner within 2 degrees.
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbObjectPointer.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace pelmortest {

inline ::testing::AssertionResult walksJoinedTo(const AcDbObjectId& start, int leave,
                                                const std::function<bool(const qenDbConnectedObject&)>& reached,
                                                int maxSteps = 20)
{
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    AcDbObjectId at = start;
    for (int step = 0; step < maxSteps; ++step) {
        std::ostringstream where;
        where << "step " << step << ": ";
        AcDbObjectPointer<qenDbConnectedObject> object(at, AcDb::kForRead);
        if (object.openStatus() != Acad::eOk)
            return ::testing::AssertionFailure() << where.str() << "does not open";
        const QenAnschluss* end = object->getAnschluss(leave);
        if (end == nullptr)
            return ::testing::AssertionFailure() << where.str() << "no connection " << leave;
        if (end->isFree())
            return ::testing::AssertionFailure() << where.str() << "connection " << leave << " is free";
        AcDbObjectPointer<qenDbConnectedObject> next(end->getConBauteilId(), AcDb::kForRead);
        if (next.openStatus() != Acad::eOk)
            return ::testing::AssertionFailure() << where.str() << "the partner does not open";
        const QenAnschluss* other = next->getAnschluss(end->getConAnsNr());
        if (other == nullptr)
            return ::testing::AssertionFailure() << where.str() << "the partner has no connection " << end->getConAnsNr();
        const double gap = end->getPosition().distanceTo(other->getPosition());
        if (!(gap < 1.0))
            return ::testing::AssertionFailure() << where.str() << "gap " << gap;
        const double angle = end->getNormal().angleTo(-other->getNormal());
        if (!(angle < 2.0 * kDegree))
            return ::testing::AssertionFailure() << where.str() << "angle " << angle / kDegree << " degrees";
        if (reached(*next))
            return ::testing::AssertionSuccess();
        leave = end->getConAnsNr() == 0 ? 1 : 0;
        at = next->objectId();
    }
    return ::testing::AssertionFailure() << "not reached in " << maxSteps << " steps";
}

}  // namespace pelmortest
