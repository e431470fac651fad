/*
 * Reads the connection types of fitting and pipe from their dictionaries, allows for records used
 * in reverse, and tests one type of the fitting against both pipe ends. If a dictionary does not
 * open the answer is false, the same as for a fitting that runs with the pipe. Nothing is
 * modified.
 */
#include "pelmor/connect/FittingOrientation.h"

#include "pelmor/partsdata/qenDbBogenDataDict.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/partsdata/qenDbTStueckDataDict.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/QenAnschlussBauteilData.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbObjectPointer.h>

bool fittingRunsAgainstPipe(const qenDbRohr& pipe, const AcDbObjectId& recordId, bool isBend,
                            bool switchedRecordUsage)
{
    const AcDbObjectId fittingDictId = ownerIdFrom(recordId);
    eVerbindungsTyp a, e;
    if (isBend) {
        AcDbObjectPointer<qenDbBogenDataDict> dict(fittingDictId, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            return false;
        a = dict->getVerbindungstypAt(0);
        e = dict->getVerbindungstypAt(1);
    } else {
        AcDbObjectPointer<qenDbTStueckDataDict> dict(fittingDictId, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            return false;
        a = dict->getVerbindungstypAt(0);
        e = dict->getVerbindungstypAt(1);
    }
    AcDbObjectPointer<qenDbRohrDataDict> pipeDict(pipe.getPartDictId(), AcDb::kForRead);
    if (pipeDict.openStatus() != Acad::eOk)
        return false;
    const eVerbindungsTyp ap = pipeDict->getVerbindungstypAt(0), ep = pipeDict->getVerbindungstypAt(1);
    const bool pipeSwitched = pipe.getSwitchedRecordUsage() != 0;
    const eVerbindungsTyp s = isBend && switchedRecordUsage ? e : a;
    // A switched pipe swaps its types: with types (A, B) its end counts as A instead of B.
    const eVerbindungsTyp pipeEnd = pipeSwitched ? ap : ep;
    const eVerbindungsTyp pipeStart = pipeSwitched ? ep : ap;
    // Equal types cannot tell the fitting's ends apart, so the fall decides; a horizontal pipe
    // counts as not falling.
    if (a == e)
        return pipe.richtVec().z < -1e-10;
    // The pipe's end is tried first, so a type that fits both ends gives false.
    if (QenAnschlussBauteilData::fitsVerbindungstyp(s, pipeEnd))
        return false;
    return QenAnschlussBauteilData::fitsVerbindungstyp(s, pipeStart);
}
