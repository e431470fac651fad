/*
 * Collects connection results per consumer in a vector that keeps arrival order, beside a hash map
 * from consumer id to position in that vector. The stored positions stay valid because entries are
 * appended and not removed or reordered. Reading back opens one consumer at a time.
 */
#include "pelmor/connect/DrainageConnectorResults.h"

#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbObjectPointer.h>

namespace DrainageConnect {

DrainageConnectorResults::~DrainageConnectorResults() = default;

CDrainageConnectorResults::CDrainageConnectorResults() = default;
CDrainageConnectorResults::~CDrainageConnectorResults() = default;

void CDrainageConnectorResults::addResult(const AcDbObjectId& consumerId, const DrainageConnectionResult& result)
{
    if (!consumerId.isValid())
        return;
    const auto found = m_index.find(consumerId);
    if (found == m_index.end()) {
        // The size is read before the append, so it equals the position the new entry takes: 0 for
        // the first consumer.
        m_index.emplace(consumerId, m_results.size());
        m_results.emplace_back(consumerId, std::vector<DrainageConnectionResult>{result});
        return;
    }
    std::vector<DrainageConnectionResult>& list = m_results[found->second].second;
    for (DrainageConnectionResult& entry : list) {
        if (entry.connectionNumber == result.connectionNumber) {
            // Overwriting in place keeps the order: numbers 1, 2, then 1 again stay 1, 2.
            entry = result;
            return;
        }
    }
    list.push_back(result);
}

void CDrainageConnectorResults::forEachResult(const Visitor& visitor) const
{
    if (!visitor)
        return;
    for (const auto& [id, list] : m_results) {
        // Closes again at the end of each turn, so the visitor must not keep the consumer pointer.
        AcDbObjectPointer<qenDbConnectedObject> consumer(id, AcDb::kForRead);
        if (consumer.openStatus() != Acad::eOk)
            continue;
        for (const DrainageConnectionResult& result : list)
            if (visitor({consumer.object(), result}))
                return;
    }
}

std::vector<DrainageConnectionResult> CDrainageConnectorResults::resultsOf(const AcDbObjectId& consumerId) const
{
    const auto found = m_index.find(consumerId);
    return found == m_index.end() ? std::vector<DrainageConnectionResult>{} : m_results[found->second].second;
}

}  // namespace DrainageConnect
