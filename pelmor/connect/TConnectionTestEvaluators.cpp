/*
 * Judges recorded T-connection metrics against an evaluator's thresholds and words the first
 * failure. Each evaluate override passes itself and a Wording to evaluateJoints or evaluateAll;
 * these run checkJoints and, for evaluateAll, checkDrainage on one shared result. The four
 * overrides differ only in which checks run and how a failure is worded, so a change to a check
 * reaches every evaluator that runs it. A verdict leaves the evaluator unchanged, so one object
 * can judge several records.
 */
#include "pelmor/connect/TConnectionTestEvaluators.h"

#include <cmath>
#include <sstream>

namespace TConnectionTestFunctions {
namespace Test {

namespace {

using namespace Result;

enum class Wording { file, text };

// A null id means that no visit was recorded, so the value is no measurement and must not fail,
// even against a threshold of 0. The margin absorbs rounding: with a threshold of 0.5, 0.5 + 5e-11
// passes and 0.6 fails.
bool exceeds(const AcDbObjectId& recordedAt, double value, double threshold)
{
    return !recordedAt.isNull() && value > threshold && std::fabs(value - threshold) > 1e-10;
}

EvaluatorResult passed() { return {true, std::wstring()}; }

EvaluatorResult failedTopology(const TConnectionTests& tests, Wording wording)
{
    if (wording == Wording::text)
        return {false, L"Topologie fehlerhaft"};
    std::wostringstream message;
    message << tests.topology;
    return {false, message.str()};
}

// Only the text wording uses text and value; the file wording puts the threshold on its own line
// and then streams the whole record, so each Record type needs an operator<<.
template <class Record>
EvaluatorResult failed(const Record& record, double value, double threshold, const wchar_t* text, Wording wording)
{
    std::wostringstream message;
    if (wording == Wording::text)
        message << text << defaultNotation(value) << L" > " << defaultNotation(threshold);
    else
        message << L"threshold: " << defaultNotation(threshold) << L'\n' << record;
    return {false, message.str()};
}

// Checks 1 to 3; true when one failed (result set).
bool checkJoints(const TConnectionTests& tests, const EvaluatorWithoutDrainageContext& e, Wording wording,
                 EvaluatorResult& result)
{
    // A failed topology is reported before any measurement, whatever the distances and angles are.
    // The result is written only together with a true return.
    if (!tests.topology.bSuccess) {
        result = failedTopology(tests, wording);
        return true;
    }
    const auto& distance = tests.maximumDistanceBetweenLinks;
    if (exceeds(distance.connectedLinks.objectIdA, distance.maximumDistanceBetweenLinks, e.maximumDistanceThreshold)) {
        result = failed(distance, distance.maximumDistanceBetweenLinks, e.maximumDistanceThreshold,
                        L"Grenzwert überschritten, Maximale Distanzabweichung (in mm) für verbundene Anschlüsse: ",
                        wording);
        return true;
    }
    const auto& angle = tests.maximumAngleDeviationBetweenLinks;
    if (exceeds(angle.connectedLinks.objectIdA, angle.maximumAngleDeviationBetweenLinks,
                e.maximumAngleDeviationThreshold)) {
        result = failed(angle, angle.maximumAngleDeviationBetweenLinks, e.maximumAngleDeviationThreshold,
                        L"Grenzwert überschritten, Maximale Winkelabweichung (in rad) für verbundene Anschlüsse: ",
                        wording);
        return true;
    }
    return false;
}

// Checks 4 to 6; true when one failed (result set).
bool checkDrainage(const TConnectionTests& tests, const EvaluatorWithDrainageContext& e, Wording wording,
                   EvaluatorResult& result)
{
    const auto& maximum = tests.maximumDescentAngle;
    if (exceeds(maximum.optimumLink.objectId, maximum.maximumDescentAngle, e.maximumDescentAngleThreshold)) {
        result = failed(maximum, maximum.maximumDescentAngle, e.maximumDescentAngleThreshold,
                        L"Grenzwert überschritten, Maximaler Gefällewinkel (in rad): ", wording);
        return true;
    }
    const auto& minimum = tests.minimumDescentAngle;
    // Falling angles are negative, so against a threshold of -0.01 a minimum of -0.02 passes and
    // one of -0.005 fails.
    if (exceeds(minimum.optimumLink.objectId, minimum.minimumDescentAngle, e.minimumDescentAngleThreshold)) {
        result = failed(minimum, minimum.minimumDescentAngle, e.minimumDescentAngleThreshold,
                        L"Grenzwert überschritten, Minimaler Gefällewinkel (in rad): ", wording);
        return true;
    }
    const auto& reduction = tests.maximumReductionDeviationAngle;
    if (exceeds(reduction.optimumLink.objectId, reduction.maximumReductionDeviationAngle,
                e.maximumReductionDeviationThreshold)) {
        result = failed(reduction, reduction.maximumReductionDeviationAngle, e.maximumReductionDeviationThreshold,
                        L"Grenzwert überschritten, Maximale Winkelabweichung (in rad) für Reduktionen: ", wording);
        return true;
    }
    return false;
}

EvaluatorResult evaluateJoints(const TConnectionTests& tests, const EvaluatorWithoutDrainageContext& e, Wording wording)
{
    EvaluatorResult result;
    // A default result has passed set to false, so it is returned only after a check has filled
    // it; success comes from passed().
    return checkJoints(tests, e, wording, result) ? result : passed();
}

EvaluatorResult evaluateAll(const TConnectionTests& tests, const EvaluatorWithDrainageContext& e, Wording wording)
{
    EvaluatorResult result;
    // The || skips the drainage checks once a joint check has failed, which keeps the earlier
    // message. It binds tighter than ?:, so the choice covers both calls.
    return checkJoints(tests, e, wording, result) || checkDrainage(tests, e, wording, result) ? result : passed();
}

}  // namespace

Evaluator::~Evaluator() = default;
EvaluatorWithoutDrainageContext::~EvaluatorWithoutDrainageContext() = default;
EvaluatorWithDrainageContext::~EvaluatorWithDrainageContext() = default;
EvaluatorWithoutDrainageContextForAcDbText::~EvaluatorWithoutDrainageContextForAcDbText() = default;
EvaluatorWithDrainageContextForAcDbText::~EvaluatorWithDrainageContextForAcDbText() = default;

EvaluatorResult EvaluatorWithoutDrainageContext::evaluate(const TConnectionTests& tests) const
{
    return evaluateJoints(tests, *this, Wording::file);
}

// This class derives from the joint evaluator, so checkJoints reads the distance and angle
// thresholds from the same object.
EvaluatorResult EvaluatorWithDrainageContext::evaluate(const TConnectionTests& tests) const
{
    return evaluateAll(tests, *this, Wording::file);
}

// The inherited drainage thresholds have no effect here, because evaluateJoints does not read
// them.
EvaluatorResult EvaluatorWithoutDrainageContextForAcDbText::evaluate(const TConnectionTests& tests) const
{
    return evaluateJoints(tests, *this, Wording::text);
}

EvaluatorResult EvaluatorWithDrainageContextForAcDbText::evaluate(const TConnectionTests& tests) const
{
    return evaluateAll(tests, *this, Wording::text);
}

}  // namespace Test
}  // namespace TConnectionTestFunctions
