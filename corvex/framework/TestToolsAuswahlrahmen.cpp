/*
 * Gathers the entities around a selection frame, picks the ones nearest to its start and end
 * points, and then copies, erases, colours or dumps them. Position and points must be set before
 * getObjectsFromPoint, which fills the inner objects, the two chosen ids and their construct data.
 * copyTestfall, deleteTestfall and dumpObjects work on what that call left behind. A copy is a
 * case of its own, with its own ids, shifted points and data read from the cloned entities.
 */
#include "corvex/framework/TestToolsAuswahlrahmen.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/TestToolsUtils.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include "halvik/qenDbIdUtil.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbAttribute.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeMatrix3d.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>
#include <halcore/CTranslationManager.h>
#include <halcore/StringFormat.h>
#include <halcore/qenStrUtil.h>
#include <mfc/Format.h>

#include <deque>
#include <map>
#include <set>
#include <vector>

namespace {

// A place that can be chosen as start or end. Index -1 stands for the entity as a whole, at the
// middle of its extents; 0 and above is the index of one connection.
struct Candidate {
    AcDbObjectId id;
    int index;
    AcGePoint3d point;
};

// On false, lo and hi keep their former values and must not be used.
bool extentsOf(const AcDbEntity* entity, AcGePoint3d& lo, AcGePoint3d& hi)
{
    AcDbExtents extents;
    if (entity->getGeomExtents(extents) != Acad::eOk)
        return false;
    lo = extents.minPoint();
    hi = extents.maxPoint();
    return true;
}

AcGePoint3d middleXY(const AcGePoint3d& lo, const AcGePoint3d& hi)
{
    return AcGePoint3d((lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0, 0.0);
}

double diagonalXY(const AcGePoint3d& lo, const AcGePoint3d& hi)
{
    return AcGeVector3d(hi.x - lo.x, hi.y - lo.y, 0.0).length();
}

void addCircle(const AcGePoint3d& center, double radius, std::uint16_t color)
{
    auto* circle = new AcDbCircle(center, AcGeVector3d::kZAxis, radius);
    circle->setColorIndex(color);
    InsertEntity(circle, 0);
}

// Squared, without the root, since it only serves for comparison. Z is ignored.
double distance2XY(const AcGePoint3d& a, const AcGePoint3d& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The earlier of two candidates nearly as near wins.
const Candidate* nearest(const std::vector<Candidate>& candidates, const AcGePoint3d& to)
{
    // A later candidate must be nearer by more than 1e-6 in squared distance: after 4.0, a value
    // of 3.9999995 does not replace it. An entity's whole-object candidate is listed before its
    // connections and so wins a tie against them. The result points into the vector, which must
    // stay unchanged while it is used.
    const Candidate* best = nullptr;
    double bestDistance = 0.0;
    for (const Candidate& c : candidates) {
        const double d = distance2XY(c.point, to);
        if (best == nullptr || d < bestDistance - 1e-6) {
            best = &c;
            bestDistance = d;
        }
    }
    return best;
}

// Fills data from the connection at index of the object: a connected object's own connection
// (false when it has none there), a block reference a default one without object.
bool fillData(const AcDbEntity* entity, const AcDbObjectId& id, int index, qen3dBaseConstructData& data)
{
    if (const auto* connected = qenDbConnectedObject::cast(entity)) {
        const QenAnschluss* connection = connected->getAnschluss(index);
        if (connection == nullptr)
            return false;
        data.setBasicData(eConstructItemStandard, *connection, id, index, true);
        return true;
    }
    // The data of a block reference carries only the index; which entity was chosen is known from
    // m_startObject or m_endObject.
    data.setBasicData(eConstructItemStandard, QenAnschluss(), AcDbObjectId::kNull, index, false);
    return true;
}

// The unit is a divisor and must not be zero; dumpObjects makes sure of that.
CString pointText(const AcGePoint3d& p, double unit)
{
    return CString(qenmfc::format(L"%s,%s,%s", StringUtils::DoubleToString(p.x / unit).GetString(),
                                  StringUtils::DoubleToString(p.y / unit).GetString(),
                                  StringUtils::DoubleToString(p.z / unit).GetString())
                       .c_str());
}

CString vectorText(const AcGeVector3d& v, double unit) { return pointText(AcGePoint3d(v.x, v.y, v.z), unit); }

void dumpObject(const qenDbConnectedObject* object, CNode* into, double unit)
{
    CNode* node = into->AddChild(CString(L"Object"));
    const CString name =
        CTranslationManager::GetInstance()->GetDataText(CString(L"Anschluss"), pCorvexTranslation);
    for (int i = 0; i < object->getAnschlussCount(false); ++i) {
        const QenAnschluss* connection = object->getAnschluss(i);
        if (connection == nullptr)
            continue;
        CNode* child = node->AddChild(name);
        child->AddLeaf(new CLeaf(L"Position", pointText(connection->centerPoint(), unit)));
        child->AddLeaf(new CLeaf(L"VectorX", vectorText(connection->getXVec(), unit)));
        child->AddLeaf(new CLeaf(L"VectorY", vectorText(connection->getYVec(), unit)));
        // "Target" is the place of the partner's connection, to be compared with "Position". The
        // leaf is left out when the partner cannot be opened or has no connection with that
        // number.
        AcDbObjectPointer<qenDbConnectedObject> partner(connection->getConBauteilId(), AcDb::kForRead);
        if (partner.openStatus() == Acad::eOk)
            if (const QenAnschluss* target = partner->getAnschluss(connection->getConAnsNr()))
                child->AddLeaf(new CLeaf(L"Target", pointText(target->centerPoint(), unit)));
    }
}

}  // namespace

// Both data objects exist from the start, so getStartData and getEndData can dereference them
// before anything has been chosen.
TestToolsAuswahlrahmen::TestToolsAuswahlrahmen(int number, const AcDbObjectId& frame)
    : m_number(number),
      m_frame(frame),
      m_startData(std::make_unique<qen3dBaseConstructData>()),
      m_endData(std::make_unique<qen3dBaseConstructData>())
{
}

TestToolsAuswahlrahmen::~TestToolsAuswahlrahmen() = default;

void TestToolsAuswahlrahmen::setPoints(const AcGePoint3d& start, const AcGePoint3d& end, const AcGePoint3d& farCorner)
{
    m_startPoint = start;
    m_endPoint = end;
    m_farCorner = farCorner;
}

int TestToolsAuswahlrahmen::getObjectsFromPoint()
{
    // Results of an earlier run are cleared first, so a return of 0 for lack of candidates leaves
    // no old choice behind.
    m_startObject.setNull();
    m_endObject.setNull();
    m_startData = std::make_unique<qen3dBaseConstructData>();
    m_endData = std::make_unique<qen3dBaseConstructData>();
    m_innerObjects.setLogicalLength(0);

    // The search volume is given by the centre of the frame and half its diagonal: a frame of 6 by
    // 8 at the origin gives the centre (3, 4) and 5. It can therefore take in entities beyond the
    // frame's edges.
    const AcGePoint3d middle = m_position + (m_farCorner - m_position) / 2.0;
    TestToolsUtils utils;
    m_innerObjects = utils.readObjectIdsFromCurrentDatabase(
        BoundingBox3d(middle, (m_farCorner - m_position).length() / 2.0));

    std::vector<Candidate> candidates;
    for (int i = 0; i < m_innerObjects.length(); ++i) {
        const AcDbObjectId id = m_innerObjects[i];
        // The frame is no candidate but stays in m_innerObjects, which is why deleteTestfall has
        // to leave it out.
        if (id == m_frame)
            continue;
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        AcGePoint3d lo, hi;
        const bool opened = entity.openStatus() == Acad::eOk;
        // Tested before the block reference, so an entity that is both is handled through its real
        // connections and not through attributes.
        if (opened && qenDbConnectedObject::cast(entity.object()) != nullptr) {
            const auto* connected = qenDbConnectedObject::cast(entity.object());
            if (extentsOf(connected, lo, hi))
                candidates.push_back({id, -1, middleXY(lo, hi)});
            // Missing connections are skipped without renumbering, so k remains valid for
            // getAnschluss.
            for (int k = 0; k < connected->getAnschlussCount(false); ++k)
                if (const QenAnschluss* c = connected->getAnschluss(k))
                    candidates.push_back({id, k, AcGePoint3d(c->centerPoint().x, c->centerPoint().y, 0.0)});
        } else if (opened && AcDbBlockReference::cast(entity.object()) != nullptr) {
            const auto* ref = AcDbBlockReference::cast(entity.object());
            if (extentsOf(ref, lo, hi))
                candidates.push_back({id, -1, middleXY(lo, hi)});
            for (const AcDbObjectId& attId : ref->attributeIds()) {
                AcDbObjectPointer<AcDbAttribute> att(attId, AcDb::kForRead);
                if (att.openStatus() != Acad::eOk)
                    continue;
                const CString digits = qenStrUtil::removeAllNonNumeric(CString(att->tagConst()));
                // The digits left in the tag are a connection number counted from 1: "A12" gives
                // 12 and thus index 11. No digits, or more than 9, which might not fit an int,
                // count as 0 and give no candidate.
                const int n = digits.IsEmpty() || digits.GetLength() > 9 ? 0 : _wtoi(digits.GetString());
                if (n >= 1)
                    candidates.push_back({id, n - 1, att->position()});
            }
        } else {
            // Drops entities that are of neither kind or cannot be opened, including circles drawn
            // by an earlier run. Stepping i back makes the loop visit the element that moved into
            // the gap.
            m_innerObjects.removeAt(i--);
        }
    }
    const Candidate* start = nearest(candidates, m_startPoint);
    const Candidate* end = nearest(candidates, m_endPoint);
    if (start == nullptr || end == nullptr)
        return 0;

    // The references bind to the members, so the loop below fills both sides with the same code.
    // The data objects must not be replaced while choices is in use.
    struct Choice {
        const Candidate* candidate;
        AcDbObjectId& object;
        qen3dBaseConstructData& data;
    } choices[] = {{start, m_startObject, *m_startData}, {end, m_endObject, *m_endData}};
    for (Choice& choice : choices) {
        AcDbObjectPointer<AcDbEntity> entity(choice.candidate->id, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk)
            return 0;
        AcGePoint3d lo, hi;
        const bool hasExtents = extentsOf(entity.object(), lo, hi);
        // For a whole-object choice the data stays as newly constructed and only the id is set. If
        // the second choice fails, the start side remains set and its circle stays in the drawing.
        if (choice.candidate->index >= 0) {
            if (!fillData(entity.object(), choice.candidate->id, choice.candidate->index, choice.data))
                return 0;
            // Radius is a quarter of the object's diagonal in XY, 2.5 for extents of 6 by 8; the
            // circle around the whole object below takes half, 5.
            addCircle(choice.candidate->point, hasExtents ? diagonalXY(lo, hi) / 4.0 : 0.0, 4);
        }
        choice.object = choice.candidate->id;
    }
    // Failures here only cost the marker, not the result. The circles come after the collection,
    // so they are not in m_innerObjects and are neither copied nor erased with the case.
    for (const AcDbObjectId& id : {m_startObject, m_endObject}) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        AcGePoint3d lo, hi;
        if (entity.openStatus() == Acad::eOk && extentsOf(entity.object(), lo, hi))
            addCircle(middleXY(lo, hi), diagonalXY(lo, hi) / 2.0, 6);
    }
    return 1;
}

std::unique_ptr<TestToolsAuswahlrahmen> TestToolsAuswahlrahmen::copyTestfall(int n)
{
    const double w = m_farCorner.x - m_position.x;
    // With a width of 100, copy 0 is moved by 150 and copy 1 by 270. Copies are thus 1.2 widths
    // apart, with a gap of 0.2 widths between them.
    const AcGeVector3d offset((n + 1) * 1.2 * w + 0.3 * w, 0.0, 0.0);
    const AcGeMatrix3d move = AcGeMatrix3d::translation(offset);
    // Maps each original to its one clone. The frame and the chosen objects are normally among the
    // inner objects too and would otherwise be cloned twice.
    std::map<AcDbObjectId, AcDbObjectId> clones;
    auto cloneOf = [&](const AcDbObjectId& id) {
        if (const auto it = clones.find(id); it != clones.end())
            return it->second;
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        AcDbObjectId copyId;
        if (entity.openStatus() == Acad::eOk) {
            if (auto* copy = AcDbEntity::cast(entity->clone())) {
                entity.close();
                copy->transformBy(move);
                copyId = InsertEntity(copy, 0);
            }
        }
        // A failed copy is remembered as a null id, so it is not tried again.
        clones[id] = copyId;
        return copyId;
    };

    auto copy = std::make_unique<TestToolsAuswahlrahmen>(n, AcDbObjectId::kNull);
    for (const AcDbObjectId& id : m_innerObjects)
        if (const AcDbObjectId c = cloneOf(id); !c.isNull())
            copy->m_innerObjects.append(c);
    copy->m_frame = cloneOf(m_frame);
    // The new frame is recorded in the original case, not in the copy, so the original knows the
    // frames of all its copies.
    if (!copy->m_frame.isNull())
        m_copyFrames.append(copy->m_frame);
    copy->m_handle = handleStringFromObjId(copy->m_frame, false);
    copy->m_position = m_position + offset;
    copy->m_farCorner = m_farCorner + offset;
    copy->m_startPoint = m_startPoint + offset;
    copy->m_endPoint = m_endPoint + offset;
    struct Side {
        const AcDbObjectId& original;
        const qen3dBaseConstructData& data;
        AcDbObjectId& object;
        qen3dBaseConstructData& copyData;
    } sides[] = {{m_startObject, *m_startData, copy->m_startObject, *copy->m_startData},
                 {m_endObject, *m_endData, copy->m_endObject, *copy->m_endData}};
    for (Side& side : sides) {
        if (side.original.isNull())
            continue;
        side.object = cloneOf(side.original);
        AcDbObjectPointer<AcDbEntity> entity(side.object, AcDb::kForRead);
        // The connection is read again from the clone, so the data holds the moved geometry and
        // the clone's id instead of the original's.
        if (entity.openStatus() == Acad::eOk && side.data.getConnectionIndex() >= 0)
            fillData(entity.object(), side.object, side.data.getConnectionIndex(), side.copyData);
    }
    return copy;
}

void TestToolsAuswahlrahmen::deleteTestfall()
{
    // Only the entities are erased; the ids stay in m_innerObjects.
    for (const AcDbObjectId& id : m_innerObjects)
        if (id != m_frame)
            EraseObject(id);
}

void TestToolsAuswahlrahmen::forEachInnerObjectId(const std::function<void(const AcDbObjectId&)>& function) const
{
    for (const AcDbObjectId& id : m_innerObjects)
        function(id);
}

bool TestToolsAuswahlrahmen::setErrorIndikator(bool error) const
{
    // A null or erased frame, or one that cannot be opened for writing, gives false.
    AcDbObjectPointer<AcDbEntity> frame(m_frame, AcDb::kForWrite);
    return frame.openStatus() == Acad::eOk && frame->setColorIndex(error ? 1 : 3) == Acad::eOk;
}

CNode* TestToolsAuswahlrahmen::dumpObjects() const
{
    auto* root = new CNode(m_handle);
    double unit = CorvexDbData::instance(acdbHostApplicationServices()->workingDatabase())->zeinh();
    // Written as a negation so that NaN falls back to 1 as well as zero and negative values.
    if (!(unit > 0.0))
        unit = 1.0;
    // Shared by all starts, so each object appears once in the whole tree. If the end object is
    // connected to the start object, it is listed under the start's node.
    std::set<AcDbObjectId> visited;
    std::vector<AcDbObjectId> starts{m_startObject, m_endObject};
    starts.insert(starts.end(), m_innerObjects.begin(), m_innerObjects.end());
    for (const AcDbObjectId& first : starts) {
        auto node = std::make_unique<CNode>(CString(L"ConnectedObjects"));
        std::deque<AcDbObjectId> queue;
        if (first.isValid() && !visited.count(first)) {
            // Opening as qenDbConnectedObject fails for plain block references such as the frame,
            // so they add nothing to the tree.
            AcDbObjectPointer<qenDbConnectedObject> object(first, AcDb::kForRead);
            if (object.openStatus() == Acad::eOk) {
                visited.insert(first);
                queue.push_back(first);
            }
        }
        while (!queue.empty()) {
            AcDbObjectPointer<qenDbConnectedObject> object(queue.front(), AcDb::kForRead);
            queue.pop_front();
            if (object.openStatus() != Acad::eOk)
                continue;
            dumpObject(object.object(), node.get(), unit);
            for (int i = 0; i < object->getAnschlussCount(false); ++i) {
                const QenAnschluss* connection = object->getAnschluss(i);
                const AcDbObjectId partner = connection ? connection->getConBauteilId() : AcDbObjectId::kNull;
                // Partners are followed wherever they lie, also outside the frame.
                if (!partner.isValid() || visited.count(partner))
                    continue;
                AcDbObjectPointer<qenDbConnectedObject> next(partner, AcDb::kForRead);
                if (next.openStatus() == Acad::eOk) {
                    // Marked when queued, not when taken out: in a ring A-B-C, A queues B and C,
                    // and B then finds C already marked.
                    visited.insert(partner);
                    queue.push_back(partner);
                }
            }
        }
        // A start that was visited before or is no connected object has an empty node, which is
        // freed here instead of being added.
        if (node->NrOfChildren() > 0)
            root->AddChild(node.release());
    }
    return root;
}
