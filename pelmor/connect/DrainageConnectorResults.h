#pragma once
// The results store of a drainage run: per consumer its connection results, at most one per
// connection number, in the order the numbers first arrived.
#include "pelmor/app/PelmorExport.h"
#include "pelmor/connect/DrainageConnect.h"

#include <acad/AcDbObjectId.h>

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

class qenDbConnectedObject;

namespace DrainageConnect {

class PELMOR_API DrainageConnectorResults {
public:
    // Called with the consumer open for read and one of its results; true ends the visit.
    using Visitor = std::function<bool(const std::pair<const qenDbConnectedObject*, DrainageConnectionResult>&)>;

    virtual ~DrainageConnectorResults();
    virtual void addResult(const AcDbObjectId& consumerId, const DrainageConnectionResult& result) = 0;
    virtual void forEachResult(const Visitor& visitor) const = 0;
};

class PELMOR_API CDrainageConnectorResults : public DrainageConnectorResults {
public:
    CDrainageConnectorResults();
    ~CDrainageConnectorResults() override;
    // Ignored for an invalid id; replaces the consumer's result of the same connection number.
    void addResult(const AcDbObjectId& consumerId, const DrainageConnectionResult& result) override;
    // Consumers in the order they first arrived; those that do not open are skipped.
    void forEachResult(const Visitor& visitor) const override;

    // The consumer's list (empty when it has none).
    std::vector<DrainageConnectionResult> resultsOf(const AcDbObjectId& consumerId) const;

private:
    std::vector<std::pair<AcDbObjectId, std::vector<DrainageConnectionResult>>> m_results;
    std::unordered_map<AcDbObjectId, std::size_t> m_index;
};

}  // namespace DrainageConnect
