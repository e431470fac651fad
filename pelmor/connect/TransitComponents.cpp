/*
 * Gets the transition parts between two connections from qenPipeUebergangsVerbindungen::find and
 * passes them on in a Results. One overload works on bare connection ends and given parts sets,
 * the other on two objects with connection numbers, from which it also takes the parts sets. Both
 * choose the end fit from the slope setting and collect the raw parts in a PartArray before moving
 * them into the result.
 */
#include "pelmor/connect/TransitComponents.h"

#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/connect/qenPipeUebergangsVerbindungen.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "halvik/QENTARVARS.h"

TransitComponents::Results::~Results() = default;

namespace {

// Deletes what a result array still holds.
struct PartArray {
    // An entry moved elsewhere must be set to null here, or the destructor deletes a part that the
    // result still uses. Deleting a null entry does nothing.
    AcArray<qenDbPipeBaseObject*> parts;
    ~PartArray()
    {
        for (int i = 0; i < parts.length(); ++i)
            delete parts[i];
    }
};

}  // namespace

int TransitComponents::currentEndFitMode()
{
    // Starting from 0 means that without the variable store the mode is eTeFit1. Only a value of
    // exactly 1 gives eTeFit0.
    int slope = 0;
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->get(L"3DP_GEFAELLE_AKTIV", slope, eVarSaveDwgOrCfg, AcDbObjectId::kNull);
    return slope == 1 ? eTeFit0 : eTeFit1;
}

TransitComponents::Results TransitComponents::computeTransitComponents(const QenAnschluss& start,
                                                                       const QenAnschluss& target,
                                                                       const AcDbObjectId& startPartsSet,
                                                                       const AcDbObjectId& targetPartsSet)
{
    const enTeFitMode endFit = static_cast<enTeFitMode>(currentEndFitMode());
    const double unit = CorvexDbData::instance()->zeinh();
    QenAnschluss startCopy(start);
    QenAnschluss targetCopy(target);
    // The target copy is turned to face the start: a start normal of (1,0,0) gives (-1,0,0). The
    // target's own normal therefore plays no part, and the caller's connection stays unchanged.
    targetCopy.setNormal(-start.getNormal());
    PartArray found;
    QenAnschluss freeEnd;
    int number = 0;
    CString text;
    AcDbObjectId set1 = startPartsSet, set2 = targetPartsSet;
    Results results;
    // A search that reports success but delivers no parts does not count as succeeded here, unlike
    // in the overload for objects.
    if (qenPipeUebergangsVerbindungen::find(found.parts, &freeEnd, number, text, unit, &startCopy, &targetCopy, set1,
                                            set2, eTLFitNone, endFit, 0) &&
        found.parts.length() > 0) {
        results.succeeded = true;
        results.connectionNumber = number;
        results.freeConnection = freeEnd;
        for (int i = 0; i < found.parts.length(); ++i) {
            // The entry is cleared only after the result has taken the part, so if emplace_back
            // throws while growing, PartArray still deletes it.
            results.components.emplace_back(found.parts[i]);
            found.parts[i] = nullptr;
        }
    }
    return results;
}

TransitComponents::Results TransitComponents::computeTransitComponents(const qenDbConnectedObject& first,
                                                                       const qenDbConnectedObject& second,
                                                                       std::int32_t firstNumber,
                                                                       std::int32_t secondNumber)
{
    Results results;
    // Connection numbers count from 0, so a number equal to the count is already out of range. The
    // result is then returned as constructed, without a search.
    if (firstNumber < 0 || firstNumber >= first.getAnschlussCount(false) || secondNumber < 0 ||
        secondNumber >= second.getAnschlussCount(false))
        return results;
    const enTeFitMode endFit = static_cast<enTeFitMode>(currentEndFitMode());
    const double unit = CorvexDbData::instance()->zeinh();
    PartArray found;
    QenAnschluss freeEnd;
    int number = 0;
    CString text;
    AcDbObjectId set1 = first.getPartsSetId(), set2 = second.getPartsSetId();
    if (!qenPipeUebergangsVerbindungen::find(found.parts, &freeEnd, number, text, unit, &first, firstNumber, &second,
                                             secondNumber, set1, set2, eTLFitNone, endFit, 0))
        return results;
    // Success follows from the search alone, so it can come with an empty component list.
    results.succeeded = true;
    results.connectionNumber = number;
    results.freeConnection = freeEnd;
    for (int i = 0; i < found.parts.length(); ++i) {
        qenDbPipeBaseObject* part = found.parts[i];
        found.parts[i] = nullptr;
        if (part == nullptr)
            continue;
        // Each part takes its properties from the first object, so swapping first and second
        // changes them. Null entries were skipped above.
        part->setPropertiesFrom(&first);
        results.components.emplace_back(part);
    }
    return results;
}
