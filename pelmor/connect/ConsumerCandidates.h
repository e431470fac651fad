#pragma once
// The consumers of a drainage run: connected objects other than pipe parts with at least one
// free connection of a listed calculation type, in the order they were offered (an object
// offered twice is listed twice).
#include "pelmor/app/PelmorExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <cstddef>
#include <functional>
#include <vector>

class qenDbConnectedObject;

namespace DrainageConnect {

class PELMOR_API ConsumerCandidates {
public:
    // Called with each candidate open for read; true ends the visit.
    using Visitor = std::function<bool(const qenDbConnectedObject& consumer)>;

    ConsumerCandidates();
    virtual ~ConsumerCandidates();

    void add(const AcDbObjectId& id);
    // A connection exists, is free and has a calculation type of berechnungsTypen.
    bool hasMatchingFreeConnection(const qenDbConnectedObject& object) const;
    // In list order; candidates that do not open are skipped.
    void forEach(const Visitor& visitor) const;

    std::size_t size() const { return m_ids.size(); }
    const std::vector<AcDbObjectId>& ids() const { return m_ids; }

    std::vector<CString> berechnungsTypen;

private:
    std::vector<AcDbObjectId> m_ids;
};

}  // namespace DrainageConnect
