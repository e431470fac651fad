/*
 * Follows partner links from one connected object to the next and calls a visitor on each while it
 * is open. traversePathGeneral holds the loop and the stop rules; traversePath hands it a visitor
 * that records each object in the Result and also stops where the connection count is not 2. One
 * object is closed before its partner is opened.
 */
#include "corvex/framework/ConnectedLinksTraversal.h"

#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbHandle.h>

#include <unordered_set>

namespace ConnectedLinksTraversal {

namespace {

struct HandleHash {
    std::size_t operator()(const AcDbHandle& handle) const noexcept
    {
        return std::hash<unsigned long long>{}(static_cast<unsigned long long>(handle));
    }
};

}  // namespace

void traversePathGeneral(AcDbObjectId startId, int startIndex, const Visitor& visitor)
{
    std::unordered_set<AcDbHandle, HandleHash> visited;
    AcDbObjectId currentId = startId;
    int index = startIndex;
    while (!currentId.isNull() && index != kUndefined) {
        if (!visited.insert(currentId.handle()).second)
            return;
        qenDbConnectedObject* object = nullptr;
        if (acdbOpenObject(object, currentId, AcDb::kForRead) != Acad::eOk || object == nullptr)
            return;
        const QenAnschluss* end =
            index >= 0 && index < object->getAnschlussCount(false) ? object->getAnschlussAt(index) : nullptr;
        if (end == nullptr) {
            object->virtualClose();
            return;
        }
        // Copied while the object is open: the step after virtualClose works with these values and
        // no longer with end.
        const AcDbObjectId partnerId = end->getConBauteilId();
        const int partnerNumber = end->getConAnsNr();
        if (visitor && visitor(object, index)) {
            object->virtualClose();
            return;
        }
        object->virtualClose();

        qenDbConnectedObject* partner = nullptr;
        if (acdbOpenObject(partner, partnerId, AcDb::kForRead) != Acad::eOk || partner == nullptr)
            return;
        const int partnerCount = partner->getAnschlussCount(false);
        partner->virtualClose();
        // A partner with a single connection ends the walk here, before the visitor sees it,
        // because there is no other connection to leave by.
        if (partnerNumber < 0 || partnerNumber >= partnerCount || partnerCount < 2)
            return;
        currentId = partnerId;
        // Entered at 0 it leaves by 1; entered at 1 or 2 it leaves by 0.
        index = partnerNumber == 0 ? 1 : 0;
    }
}

Result traversePath(AcDbObjectId startId, int startIndex, const Visitor& visitor)
{
    Result result;
    int entryIndex = kUndefined;
    traversePathGeneral(startId, startIndex, [&](qenDbConnectedObject* object, int index) {
        if (object == nullptr)
            return true;
        const int count = object->getAnschlussCount(false);
        const QenAnschluss* end = index >= 0 && index < count ? object->getAnschlussAt(index) : nullptr;
        if (end == nullptr)
            return true;
        result.objectId = object->objectId();
        result.exitIndex = index;
        result.entryIndex = entryIndex;
        result.connectionCount = count;
        // The object is recorded before this test, so a branch with three connections is still the
        // Result's last object.
        if ((visitor && visitor(object, index)) || count != 2)
            return true;
        // The partner's own connection number becomes the entry index of the next recorded object.
        entryIndex = end->getConAnsNr();
        return false;
    });
    return result;
}

}  // namespace ConnectedLinksTraversal
