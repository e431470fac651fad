#pragma once
// The target pipes of a drainage run: straight pipes whose layer's medium key is a listed
// calculation type, each once, visited in insertion order. The connection builder adds the pipe
// pieces it creates and removes the pipes it replaces.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

class AcDbEntity;
class qenDbRohr;

namespace DrainageConnect {

// The medium key of the entity's layer (layer key part 5, working drawing); empty when the
// layer does not open or its name does not decompose.
PELMOR_API CString getLayerMediumKey(const AcDbEntity& entity);
// The same for a layer record.
PELMOR_API CString getLayerMediumKey(const AcDbObjectId& layerId);

class PELMOR_API PipesCandidates {
public:
    // Called with each candidate open for read; true ends the visit.
    using Visitor = std::function<bool(const qenDbRohr& pipe)>;

    PipesCandidates();
    virtual ~PipesCandidates();

    void addPipe(const AcDbObjectId& id);
    // True when it was there.
    bool removePipe(const AcDbObjectId& id);
    bool contains(const AcDbObjectId& id) const;
    // In insertion order; candidates that do not open are skipped.
    void forEach(const Visitor& visitor) const;
    std::size_t count() const { return m_order.size(); }
    std::vector<AcDbObjectId> ids() const;

    std::vector<CString> berechnungsTypen;

private:
    struct HandleHash {
        std::size_t operator()(const AcDbObjectId& id) const noexcept;
    };
    std::list<AcDbObjectId> m_order;
    std::unordered_map<AcDbObjectId, std::list<AcDbObjectId>::iterator, HandleHash> m_index;
};

}  // namespace DrainageConnect
