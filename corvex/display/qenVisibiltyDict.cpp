/*
 * Keeps a drawing's hide steps on two stacks and switches the visibility of their entities as a
 * step moves from one stack to the other. New steps go onto the back stack, stepBack and
 * stepForward pass the last set across, and the DWG methods file both stacks through writeSets and
 * readSets. The object must be open for write to change it and at least for read to query it.
 */
#include "corvex/display/qenVisibiltyDict.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbEntity.h>

#include <utility>

QEN_RX_DXF_DEFINE_MEMBERS(qenVisibiltyDict, AcDbObject, L"QENVISIBILTYDICT", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenVisibiltyDict, AcDbObject, hCorvexInstance);

namespace {

// Switches every entity of the set that opens for write (erased ones too, sub-entities included).
void setVisibility(const AcDbObjectIdArray& ids, AcDb::Visibility visibility)
{
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        // An id that does not open, such as that of an entity on a locked layer, is skipped so
        // that the rest of the set still switches.
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite, true) != Acad::eOk || entity == nullptr)
            continue;
        entity->setVisibility(visibility, true);
        entity->close();
    }
}

// Files the number of sets, then the length and ids of each. Sets of 3 and 1 ids become 2, 3, id,
// id, id, 1, id, and readSets depends on this order.
Acad::ErrorStatus writeSets(AcDbDwgFiler* filer, const std::vector<AcDbObjectIdArray>& sets)
{
    Acad::ErrorStatus es = filer->writeInt32(static_cast<std::int32_t>(sets.size()));
    for (const AcDbObjectIdArray& set : sets) {
        if (es != Acad::eOk)
            return es;
        es = filer->writeInt32(set.length());
        for (int i = 0; i < set.length() && es == Acad::eOk; ++i)
            es = filer->writeSoftPointerId(AcDbSoftPointerId(set[i]));
    }
    return es;
}

// Reads a stack; sets that arrive empty are dropped.
Acad::ErrorStatus readSets(AcDbDwgFiler* filer, std::vector<AcDbObjectIdArray>& sets)
{
    // Appends while reading, so an error leaves a partial result in sets; dwgInFields therefore
    // passes local vectors.
    std::int32_t count = 0;
    Acad::ErrorStatus es = filer->readInt32(&count);
    if (es != Acad::eOk)
        return es;
    if (count < 0)
        return Acad::eFilerError;
    for (std::int32_t s = 0; s < count; ++s) {
        std::int32_t size = 0;
        if ((es = filer->readInt32(&size)) != Acad::eOk)
            return es;
        if (size < 0)
            return Acad::eFilerError;
        AcDbObjectIdArray set;
        for (std::int32_t i = 0; i < size; ++i) {
            AcDbSoftPointerId id;
            if ((es = filer->readSoftPointerId(&id)) != Acad::eOk)
                return es;
            set.append(id);
        }
        if (!set.isEmpty())
            sets.push_back(std::move(set));
    }
    return Acad::eOk;
}

}  // namespace

qenVisibiltyDict::qenVisibiltyDict() = default;
qenVisibiltyDict::~qenVisibiltyDict() = default;

int qenVisibiltyDict::BirthVersion() const { return m_BirthVersionqenVisibiltyDict; }
int qenVisibiltyDict::CurrentVersion() const { return m_CurrentVersionqenVisibiltyDict; }

void qenVisibiltyDict::addUnvisible(const AcDbObjectIdArray& ids)
{
    // Comes before the change because it records the object's state for undo.
    assertWriteEnabled();
    m_back.push_back(ids);
    setVisibility(m_back.back(), AcDb::kInvisible);
    m_forward.clear();
}

void qenVisibiltyDict::stepBack()
{
    assertWriteEnabled();
    if (m_back.empty())
        return;
    // With A and B on the back stack, one step shows B and the next shows A, which leaves B, A on
    // the forward stack. The entities are switched before the move, since the source need not keep
    // its ids afterwards.
    setVisibility(m_back.back(), AcDb::kVisible);
    m_forward.push_back(std::move(m_back.back()));
    m_back.pop_back();
}

void qenVisibiltyDict::stepForward()
{
    assertWriteEnabled();
    if (m_forward.empty())
        return;
    // Mirrors stepBack: from a forward stack of B, A it hides A first, so steps return in the
    // order in which they were recorded.
    setVisibility(m_forward.back(), AcDb::kInvisible);
    m_back.push_back(std::move(m_forward.back()));
    m_forward.pop_back();
}

int qenVisibiltyDict::countAllBack() const
{
    assertReadEnabled();
    int count = 0;
    for (const AcDbObjectIdArray& set : m_back)
        count += set.length();
    return count;
}

bool qenVisibiltyDict::isBackPossible() const
{
    assertReadEnabled();
    return !m_back.empty();
}

bool qenVisibiltyDict::isForwardPossible() const
{
    assertReadEnabled();
    return !m_forward.empty();
}

const std::vector<AcDbObjectIdArray>& qenVisibiltyDict::backStack() const
{
    // The reference is to the member itself, so use it only while the object is open and its
    // stacks are unchanged.
    assertReadEnabled();
    return m_back;
}

const std::vector<AcDbObjectIdArray>& qenVisibiltyDict::forwardStack() const
{
    assertReadEnabled();
    return m_forward;
}

Acad::ErrorStatus qenVisibiltyDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // Stored before the range check, so version() also reports the number of a record that is
    // refused.
    m_version = version;
    // With both limits at 1 only version 1 passes; eMakeMeProxy makes the host keep the record as
    // a proxy.
    if (version < m_BirthVersionqenVisibiltyDict || version > m_CurrentVersionqenVisibiltyDict)
        return Acad::eMakeMeProxy;
    // Both stacks are replaced only by a record that reads completely.
    std::vector<AcDbObjectIdArray> back;
    std::vector<AcDbObjectIdArray> forward;
    if ((es = readSets(filer, back)) != Acad::eOk || (es = readSets(filer, forward)) != Acad::eOk)
        return es;
    m_back = std::move(back);
    m_forward = std::move(forward);
    return filer->filerStatus();
}

Acad::ErrorStatus qenVisibiltyDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The constant is filed rather than m_version, because writeSets produces the current layout
    // whatever version was read.
    if ((es = filer->writeInt32(m_CurrentVersionqenVisibiltyDict)) != Acad::eOk ||
        (es = writeSets(filer, m_back)) != Acad::eOk)
        return es;
    return writeSets(filer, m_forward);
}

Acad::ErrorStatus qenVisibiltyDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    int version = 0;
    const Acad::ErrorStatus es =
        qenDxfRecord::readObject(*this, filer, isA()->name(), m_CurrentVersionqenVisibiltyDict, version);
    if (es == Acad::eOk)
        m_version = version;
    return es;
}

Acad::ErrorStatus qenVisibiltyDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeObject(*this, filer, isA()->name(), m_CurrentVersionqenVisibiltyDict);
}
