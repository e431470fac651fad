/*
 * Picks the template tee out of a test case by opening each inner object in turn and keeping at
 * most one of them open.
 */
#include "pelmor/connect/TestTools.h"

#include "pelmor/fittings/qenDbTStueck.h"

#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/TestToolsAuswahlrahmen.h"

#include <acad/AcDbObjectPointer.h>

#include <cwchar>

namespace TestTools {

qenDbTStueck* getTStueck(const TestToolsAuswahlrahmen& testfall)
{
    qenDbTStueck* found = nullptr;
    testfall.forEachInnerObjectId([&](const AcDbObjectId& id) {
        qenDbTStueck* tee = nullptr;
        if (acdbOpenObject(tee, id, AcDb::kForRead) != Acad::eOk || tee == nullptr)
            return;
        // The class name is compared because the typed open also accepts classes derived from
        // qenDbTStueck, which are not wanted here.
        bool allFree = std::wcscmp(tee->isA()->name(), L"qenDbTStueck") == 0;
        for (int i = 0; allFree && i < tee->getAnschlussCount(false); ++i) {
            const QenAnschluss* end = tee->getAnschlussAt(i);
            allFree = end != nullptr && end->isFree();
        }
        if (!allFree) {
            tee->close();
            return;
        }
        // A later match replaces the earlier one, which must be closed here because the caller
        // receives only the last.
        if (found != nullptr)
            found->close();
        found = tee;
    });
    return found;
}

}  // namespace TestTools
