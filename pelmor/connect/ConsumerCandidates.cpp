/*
 * Sifts the offered objects down to drainage consumers and later replays them to a visitor. The
 * filter runs in add, so berechnungsTypen must be filled before the first add; with an empty list
 * nothing is accepted. Only ids are kept, and forEach opens each object anew.
 */
#include "pelmor/connect/ConsumerCandidates.h"

#include "pelmor/base/qenDbPipeBaseObject.h"

#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbObjectPointer.h>

#include <algorithm>

namespace DrainageConnect {

ConsumerCandidates::ConsumerCandidates() = default;
ConsumerCandidates::~ConsumerCandidates() = default;

void ConsumerCandidates::add(const AcDbObjectId& id)
{
    AcDbObjectPointer<qenDbConnectedObject> object(id, AcDb::kForRead);
    if (object.openStatus() != Acad::eOk)
        return;
    if (!object->isKindOf(qenDbPipeBaseObject::desc()) && hasMatchingFreeConnection(*object) && id.isValid())
        m_ids.push_back(id);
}

bool ConsumerCandidates::hasMatchingFreeConnection(const qenDbConnectedObject& object) const
{
    const int count = object.getAnschlussCount(false);
    for (int n = 0; n < count; ++n) {
        const QenAnschluss* end = object.getAnschluss(n);
        if (end == nullptr || !end->isFree())
            continue;
        if (std::find(berechnungsTypen.begin(), berechnungsTypen.end(), end->getBerechnungsTyp()) !=
            berechnungsTypen.end())
            return true;
    }
    return false;
}

void ConsumerCandidates::forEach(const Visitor& visitor) const
{
    // Calling an empty std::function would throw, so an empty visitor ends the visit before any
    // object is opened.
    if (!visitor)
        return;
    for (const AcDbObjectId& id : m_ids) {
        AcDbObjectPointer<qenDbConnectedObject> object(id, AcDb::kForRead);
        if (object.openStatus() != Acad::eOk)
            continue;
        // The object stays open for read until the visitor returns, so a visitor that needs write
        // access should collect ids instead.
        if (visitor(*object))
            return;
    }
}

}  // namespace DrainageConnect
