#pragma once
// Verdicts on a TConnectionTests record against thresholds the owner sets after construction
// (all zero at first). Checks run in order and the first failing one decides: the topology,
// then the distance and angle deviation between joined ends, and with drainage context the
// steepest rise, the shallowest fall and the eccentric reducers' misalignment. A record exceeds
// its threshold only when recorded and greater by more than 1e-10. The file evaluators answer a
// printout of the failing record, the AcDbText ones a German line for the drawing.
#include "pelmor/connect/TConnectionTestResult.h"

#include <string>

namespace TConnectionTestFunctions {
namespace Test {

struct EvaluatorResult {
    bool passed = false;
    std::wstring message;  // empty when passed
};

class PELMOR_API Evaluator {
public:
    virtual ~Evaluator();
    virtual EvaluatorResult evaluate(const Result::TConnectionTests& tests) const = 0;
};

class PELMOR_API EvaluatorWithoutDrainageContext : public Evaluator {
public:
    ~EvaluatorWithoutDrainageContext() override;
    // Topology, distance, angle deviation.
    EvaluatorResult evaluate(const Result::TConnectionTests& tests) const override;

    double maximumDistanceThreshold = 0.0;        // millimetres
    double maximumAngleDeviationThreshold = 0.0;  // radians
};

class PELMOR_API EvaluatorWithDrainageContext : public EvaluatorWithoutDrainageContext {
public:
    ~EvaluatorWithDrainageContext() override;
    // The three above, then maximum descent, minimum descent, reduction deviation.
    EvaluatorResult evaluate(const Result::TConnectionTests& tests) const override;

    double maximumDescentAngleThreshold = 0.0;        // radians
    double minimumDescentAngleThreshold = 0.0;        // radians
    double maximumReductionDeviationThreshold = 0.0;  // radians
};

// Checks 1 to 3 with one-line messages.
class PELMOR_API EvaluatorWithoutDrainageContextForAcDbText : public EvaluatorWithDrainageContext {
public:
    ~EvaluatorWithoutDrainageContextForAcDbText() override;
    EvaluatorResult evaluate(const Result::TConnectionTests& tests) const override;
};

// Checks 1 to 6 with one-line messages.
class PELMOR_API EvaluatorWithDrainageContextForAcDbText : public EvaluatorWithoutDrainageContextForAcDbText {
public:
    ~EvaluatorWithDrainageContextForAcDbText() override;
    EvaluatorResult evaluate(const Result::TConnectionTests& tests) const override;
};

}  // namespace Test
}  // namespace TConnectionTestFunctions
