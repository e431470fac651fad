/*
 * Keeps the accepted pipes in a linked list for order and in a hash map from id to list node for
 * lookup, so removal needs no search. Both containers change together in addPipe and removePipe. A
 * list is needed because its iterators survive the insertion and removal of other entries.
 * berechnungsTypen must be filled first, since addPipe consults it on arrival and pipes turned
 * away are not remembered.
 */
#include "pelmor/connect/PipesCandidates.h"

#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/project/FrameworkHelpers.h"

#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTableRecord.h>

#include <algorithm>
#include <string>

namespace DrainageConnect {

CString getLayerMediumKey(const AcDbObjectId& layerId)
{
    CString name;
    {
        AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForRead);
        if (layer.openStatus() != Acad::eOk)
            return CString();
        std::wstring text;
        if (layer->getName(text) != Acad::eOk)
            return CString();
        name = text.c_str();
    }
    CString key;
    if (!FrameworkHelpers::DecomposeLayerPartDKey(name, FrameworkHelpers::eMedium, key,
                                                  acdbHostApplicationServices()->workingDatabase()))
        return CString();
    return key;
}

CString getLayerMediumKey(const AcDbEntity& entity) { return getLayerMediumKey(entity.layerId()); }

std::size_t PipesCandidates::HandleHash::operator()(const AcDbObjectId& id) const noexcept
{
    // Equal handles from different drawings merely collide; key equality still separates them.
    return std::hash<std::uint64_t>()(id.handle().value());
}

PipesCandidates::PipesCandidates() = default;
PipesCandidates::~PipesCandidates() = default;

void PipesCandidates::addPipe(const AcDbObjectId& id)
{
    AcDbObjectPointer<qenDbPipeBaseObject> part(id, AcDb::kForRead);
    if (part.openStatus() != Acad::eOk || !part->isKindOf(qenDbRohr::desc()) || !id.isValid())
        return;
    if (m_index.count(id) != 0)
        return;
    const CString medium = getLayerMediumKey(*part);
    if (std::find(berechnungsTypen.begin(), berechnungsTypen.end(), medium) == berechnungsTypen.end())
        return;
    m_order.push_back(id);
    m_index.emplace(id, std::prev(m_order.end()));
}

bool PipesCandidates::removePipe(const AcDbObjectId& id)
{
    const auto found = m_index.find(id);
    if (found == m_index.end())
        return false;
    // The list goes first: found holds the node's iterator and becomes invalid with the map entry.
    m_order.erase(found->second);
    m_index.erase(found);
    return true;
}

bool PipesCandidates::contains(const AcDbObjectId& id) const { return m_index.count(id) != 0; }

// A copy, so the caller may add or remove pipes while walking it.
std::vector<AcDbObjectId> PipesCandidates::ids() const { return {m_order.begin(), m_order.end()}; }

void PipesCandidates::forEach(const Visitor& visitor) const
{
    if (!visitor)
        return;
    for (const AcDbObjectId& id : m_order) {
        AcDbObjectPointer<qenDbRohr> pipe(id, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk)
            continue;
        // The visitor must not remove the pipe it is given: that erases the node the loop stands
        // on.
        if (visitor(*pipe))
            return;
    }
}

}  // namespace DrainageConnect
