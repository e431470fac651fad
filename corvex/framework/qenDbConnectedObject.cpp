/*
 * Supplies the shared behaviour of entities that meet at connection ends: filing, searching and
 * joining ends, tracing axes from part to part, carrying records along on insertion, snapping and
 * stretching. The ends themselves come from derived classes through getAnschlussCount and
 * getAnschluss; the defaults here report none, so the code built on them falls back to neutral
 * answers. Setters call setChanged, and the flag it leaves is read in subClose, which reports the
 * object to the data of its database. Objects opened here by id are released with virtualClose, so
 * a change reaches that report when they close.
 */
#include "corvex/framework/qenDbConnectedObject.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDwgRecord.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenIsoManager.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/DwgItems.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

QEN_RX_NO_CONS_DEFINE_MEMBERS(qenDbConnectedObject, qenDbBaseObject)
QEN_RX_DECLARE_CLASS(qenDbConnectedObject, qenDbBaseObject, hCorvexInstance);

namespace {

// Passed to both the DXF writer and the DXF reader as the name in the record head, so the two
// sides must go on using the same text.
constexpr const wchar_t* kClassName = L"qenDbConnectedObject";

// Null when there are no host services, so callers must be ready for a null database.
AcDbDatabase* workingDatabase()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

// Distance of point from the line through origin along direction (from origin itself when the
// direction is zero).
double distanceToLine(const AcGePoint3d& point, const AcGePoint3d& origin, const AcGeVector3d& direction)
{
    // Takes the part of the offset that runs along the line away and measures the rest. With
    // offset (3,4,0) and direction (10,0,0) the unit vector is (1,0,0), the dot product 3, the
    // rest (0,4,0) and the distance 4. The line runs both ways, so the sign of the direction does
    // not matter.
    const AcGeVector3d offset = point - origin;
    const double len = direction.length();
    if (len <= 0.0)
        return offset.length();
    const AcGeVector3d unit = direction / len;
    return (offset - unit * offset.dotProduct(unit)).length();
}

// The point of the line through origin along direction nearest to point.
AcGePoint3d nearestOnLine(const AcGePoint3d& point, const AcGePoint3d& origin, const AcGeVector3d& direction)
{
    // Dividing by the squared length allows a direction of any length. From origin (0,0,0) along
    // (2,0,0), point (5,3,0) gives 10 / 4 = 2.5, and 2.5 times the direction is (5,0,0).
    const double len2 = direction.lengthSqrd();
    if (len2 <= 0.0)
        return origin;
    return origin + direction * ((point - origin).dotProduct(direction) / len2);
}

}  // namespace

// Key and number together identify an entry. setExtIdArrayData overwrites an existing pair instead
// of adding a second one, and the lookups stop at the first match.
struct qenDbConnectedObject::IdArrayEntry {
    CString key;
    int number = 0;
    AcDbObjectIdArray ids{0, 8};
};

// The vector is made here and then dereferenced without a null test throughout, so the pointer
// must stay set for the life of the object.
qenDbConnectedObject::qenDbConnectedObject() : m_idArrays(std::make_unique<std::vector<IdArrayEntry>>()) {}

// Defaulted here and not in the class, because destroying the vector needs the complete
// IdArrayEntry, which is defined just above.
qenDbConnectedObject::~qenDbConnectedObject() = default;

// Marks "no such point". Callers must test with isUndefined before calculating with a returned
// point, since an offset or projection of these coordinates is meaningless.
AcGePoint3d qenDbConnectedObject::undefinedPoint() { return AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX); }

bool qenDbConnectedObject::isUndefined(const AcGePoint3d& point)
{
    // Exact comparison is right here: the marker is handed on unchanged and is not the result of a
    // calculation.
    return point.x == DBL_MAX && point.y == DBL_MAX && point.z == DBL_MAX;
}

void qenDbConnectedObject::setChanged()
{
    // Comes before any member is touched, so that the host checks the write-open state and can
    // record the old state for undo. Setters must therefore call setChanged first and assign
    // afterwards.
    assertWriteEnabled();
    m_changed = true;
}

// ---- host and base operations ----

int qenDbConnectedObject::CurrentVersion() const { return kCurrentVersion; }
int qenDbConnectedObject::BirthVersion() const { return kCurrentVersion; }

Acad::ErrorStatus qenDbConnectedObject::audit(AcDbAuditInfo* auditInfo) { return qenDbBaseObject::audit(auditInfo); }

Acad::ErrorStatus qenDbConnectedObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    DwgItems f(filer);
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDbBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // From here on the order is the file format, and dwgInFields reads the same sequence. A field
    // added to one side must be added to the other at the same place, with a version that tells
    // old data apart.
    f.write(kCurrentVersion);
    f.write(static_cast<std::int32_t>(m_bauteilBezug));
    // A hard pointer keeps the referenced record from being purged while this entity refers to it.
    // The ids in the arrays below are soft pointers and give no such protection.
    f.writeHardPointerId(m_isoRecordId);
    f.write(m_auxInt);
    f.write(static_cast<std::int32_t>(m_idArrays->size()));
    for (const IdArrayEntry& entry : *m_idArrays) {
        f.writeString(entry.key.str());
        f.write(entry.number);
        f.write(entry.ids.length());
        for (const AcDbObjectId& id : entry.ids)
            f.writeSoftPointerId(id);
    }
    return f.status();
}

Acad::ErrorStatus qenDbConnectedObject::dwgInFields(AcDbDwgFiler* filer)
{
    DwgItems f(filer);
    assertWriteEnabled();
    // Set directly, since write access has just been asserted. An object refilled through this
    // path is thus reported on closing like one changed by a setter.
    m_changed = true;
    Acad::ErrorStatus es = qenDbBaseObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    // From here a failed read returns at once, and members assigned before the failure keep their
    // new values.
    if ((es = qenDwgRecord::readVersion(filer, kCurrentVersion, version)) != Acad::eOk)
        return es;
    m_version = version;
    std::int32_t value = 0;
    if ((es = f.read(&value)) != Acad::eOk)
        return es;
    m_bauteilBezug = static_cast<enBezugType>(value);
    AcDbHardPointerId isoId;
    if ((es = f.readHardPointerId(&isoId)) != Acad::eOk)
        return es;
    m_isoRecordId = isoId;
    if ((es = f.read(&value)) != Acad::eOk)
        return es;
    m_auxInt = value;
    // Data below version 2 ends after the auxiliary int. Reading on would take the next bytes,
    // which belong to whatever was filed afterwards, for an array count.
    if (version < 2)
        return f.status();

    // Reading can hit an object that already has entries; without the clear they would be doubled.
    m_idArrays->clear();
    std::int32_t count = 0;
    if ((es = f.read(&count)) != Acad::eOk)
        return es;
    for (std::int32_t i = 0; i < count; ++i) {
        IdArrayEntry entry;
        std::wstring key;
        std::int32_t number = 0;
        std::int32_t idCount = 0;
        if ((es = f.readString(key)) != Acad::eOk || (es = f.read(&number)) != Acad::eOk ||
            (es = f.read(&idCount)) != Acad::eOk)
            return es;
        entry.key = CString(std::move(key));
        entry.number = number;
        for (std::int32_t k = 0; k < idCount; ++k) {
            AcDbSoftPointerId id;
            if ((es = f.readSoftPointerId(&id)) != Acad::eOk)
                return es;
            // Null and invalid ids are read, to keep the filer in step, but not stored. A stored
            // count of 3 with one null id gives an array of 2, so positions in the array are not
            // stable across saving and loading.
            if (!id.isNull() && id.isValid())
                entry.ids.append(id);
        }
        m_idArrays->push_back(std::move(entry));
    }
    return f.status();
}

Acad::ErrorStatus qenDbConnectedObject::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDbBaseObject::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The DXF record of this class is just the head with name and version. Reference type, record
    // id, auxiliary int and id arrays are filed by dwgOutFields.
    return qenDxfRecord::writeHead(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenDbConnectedObject::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    m_changed = true;
    Acad::ErrorStatus es = qenDbBaseObject::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    // The version is taken over only from a head that was read successfully; otherwise the old one
    // stays and the error goes to the caller.
    if ((es = qenDxfRecord::readHead(filer, kClassName, kCurrentVersion, version)) == Acad::eOk)
        m_version = version;
    return es;
}

Acad::ErrorStatus qenDbConnectedObject::setPropertiesFrom(const qenDbBaseObject* other)
{
    // The base properties are applied before the type is checked, so they may already have been
    // taken over when eIllegalEntityType is returned. Of this class's members the reference type
    // and the record id are copied; the auxiliary int and the id arrays stay as they are.
    const Acad::ErrorStatus es = qenDbBaseObject::setPropertiesFrom(other);
    if (other == nullptr)
        return es;
    const qenDbConnectedObject* connected = qenDbConnectedObject::cast(other);
    if (connected == nullptr)
        return Acad::eIllegalEntityType;
    setChanged();
    m_bauteilBezug = connected->getBauteilBezug();
    m_isoRecordId = connected->getIsoRecordId();
    return Acad::eOk;
}

void qenDbConnectedObject::getEcs(AcGeMatrix3d& retVal) const
{
    // The identity remains for an object without end 0. Otherwise that end gives the frame: its
    // position is the origin, its normal the Z axis.
    retVal.setToIdentity();
    if (const QenAnschluss* c = getAnschlussAt(0); c != nullptr)
        retVal.setCoordSystem(c->getPosition(), c->getXVec(), c->getYVec(), c->getNormal());
}

// ---- own protocol ----

int qenDbConnectedObject::connectedSpare1() { return 0; }
int qenDbConnectedObject::connectedSpare2() { return 0; }
int qenDbConnectedObject::connectedSpare3() { return 0; }
int qenDbConnectedObject::connectedSpare4() { return 0; }
int qenDbConnectedObject::connectedSpare5() { return 0; }
int qenDbConnectedObject::connectedSpare6() { return 0; }
int qenDbConnectedObject::connectedSpare7() { return 0; }
int qenDbConnectedObject::connectedSpare8() { return 0; }
int qenDbConnectedObject::connectedSpare9() { return 0; }
int qenDbConnectedObject::connectedSpare10() { return 0; }

int qenDbConnectedObject::getAnschlussCount(bool /*withOpenings*/) const { return 0; }
QenAnschluss* qenDbConnectedObject::getAnschluss(int /*index*/) const { return nullptr; }
// Ignores the flag and goes through getAnschluss, so a derived class that overrides getAnschluss
// serves the searches, snaps and joins in this code as well.
QenAnschluss* qenDbConnectedObject::getAnschlussAt(int index, bool /*flag*/) const { return getAnschluss(index); }

QenAnschluss* qenDbConnectedObject::getAnschlussOn(int& index, const AcGePoint3d& point, const AcGeVector3d& vector,
                                                   bool onlyFree, int withinWidth) const
{
    // Stays -1 together with a null result when no end qualifies.
    index = -1;
    QenAnschluss* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    const double tol = AcGeContext::gTol.equalPoint();
    const int count = getAnschlussCount(false);
    for (int i = 0; i < count; ++i) {
        QenAnschluss* c = getAnschlussAt(i);
        if (c == nullptr || (onlyFree && !c->isFree()))
            continue;
        double d = distanceToLine(c->getPosition(), point, vector);
        // Distances within tolerance count as equal. With a tolerance of 1e-10, end 0 at 4e-11 and
        // end 1 at exactly 0 both become 0, and the strict comparison below keeps end 0, so the
        // lower index wins a tie.
        if (d <= tol)
            d = 0.0;
        if (withinWidth != 0) {
            // The permitted distance is the end's own diameter or width, the limit itself
            // excluded: at width 300 a distance of 299 passes and 300 does not. An end without a
            // size is given 100, because a limit of 0 would reject even a direct hit.
            double limit = c->istRund() ? c->getDurchmesser() : c->getBreite();
            if (limit == 0.0)
                limit = 100.0;
            if (!(d < limit))
                continue;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
            index = i;
        }
    }
    return best;
}

int qenDbConnectedObject::getConnectedEntities(AcDbObjectIdArray& ids, AcDbIntArray& numbers, bool flag) const
{
    // Both arrays are emptied and then filled in step, one entry per end, so position i belongs to
    // end i. A missing end adds a null id and -1 instead of being left out, which would shift the
    // ones after it.
    ids.setLogicalLength(0);
    numbers.setLogicalLength(0);
    int joined = 0;
    const int count = getAnschlussCount(flag);
    for (int i = 0; i < count; ++i) {
        const QenAnschluss* c = getAnschlussAt(i);
        const AcDbObjectId partner = c != nullptr ? c->getConBauteilId() : AcDbObjectId::kNull;
        const int number = c != nullptr ? c->getConAnsNr() : -1;
        ids.append(partner);
        numbers.append(number);
        // The return value can be smaller than the array length: a null, invalid or erased
        // partner, or a negative partner number, is listed but not counted. Three ends with one
        // live, one erased and one null partner give length 3 and result 1.
        if (!partner.isNull() && partner.isValid() && !partner.isErased() && number >= 0)
            ++joined;
    }
    return joined;
}

int qenDbConnectedObject::isPointObject() const { return 0; }
AcGePoint3d qenDbConnectedObject::getPoint() const { return undefinedPoint(); }
int qenDbConnectedObject::hasStartAndEndPoint() const { return 0; }
AcGePoint3d qenDbConnectedObject::startpoint() const { return AcGePoint3d(0, 0, 0); }
AcGePoint3d qenDbConnectedObject::endpoint() const { return AcGePoint3d(0, 0, 0); }
int qenDbConnectedObject::setStartpoint(const AcGePoint3d& /*point*/) { return 0; }
int qenDbConnectedObject::setEndpoint(const AcGePoint3d& /*point*/) { return 0; }

int qenDbConnectedObject::isEinbauteil() const
{
    // Openings are left out of this count, so a part with two ends and further openings can still
    // qualify.
    if (getAnschlussCount(false) != 2)
        return 0;
    const QenAnschluss* c0 = getAnschlussAt(0);
    const QenAnschluss* c1 = getAnschlussAt(1);
    if (c0 == nullptr || c1 == nullptr)
        return 0;
    return c0->isFluchtendTo(*c1, true) && c0->fitsDimension(*c1, false) ? 1 : 0;
}

int qenDbConnectedObject::hasAxisCenter() const { return 0; }
AcGePoint3d qenDbConnectedObject::midpoint() const { return undefinedPoint(); }

AcGePoint3d qenDbConnectedObject::axisPointFromAnschluss(int index) const
{
    const int count = getAnschlussCount(false);
    // Indexes from the plain end count upwards mean openings. With two ends, index 2 is the first
    // opening.
    if (index >= count) {
        const QenAnschluss* opening = getAnschlussAt(index);
        if (opening == nullptr)
            return undefinedPoint();
        AcGePoint3d point = opening->getPosition();
        if (hasStartAndEndPoint()) {
            const AcGeVector3d n = opening->getNormal().normal();
            // An opening sits on the surface, so the point is moved inwards, against the outward
            // normal, to the axis. For a round part of diameter 200 without insulation thickness
            // that is 100, scaled by objZeinh.
            point -= n * (thicknessToAxisFrom(-n) * objZeinh());
        }
        return point;
    }
    if (hasAxisCenter())
        return midpoint();
    // Only ends 0 and 1 have an opposite end through which the question could be passed on; the
    // others answer with their own position.
    if (count < 2 || (index != 0 && index != 1)) {
        const QenAnschluss* c = getAnschlussAt(index);
        return c != nullptr ? c->getPosition() : undefinedPoint();
    }
    // A straight part has no axis point of its own, so it asks what lies beyond its other end:
    // asked at end 0, it looks past end 1. This call and nextAxisPointToAnschluss recurse through
    // the chain until a part with an axis centre, a free end or a part already asked is reached.
    return nextAxisPointToAnschluss(index == 0 ? 1 : 0);
}

AcGePoint3d qenDbConnectedObject::nextAxisPointToStartPoint() const
{
    return getAnschlussCount(false) > 1 ? nextAxisPointToAnschluss(0) : undefinedPoint();
}

AcGePoint3d qenDbConnectedObject::nextAxisPointToEndPoint() const
{
    return getAnschlussCount(false) > 1 ? nextAxisPointToAnschluss(1) : undefinedPoint();
}

AcGePoint3d qenDbConnectedObject::nextAxisPointToAnschluss(int index) const
{
    const QenAnschluss* c = getAnschlussAt(index);
    if (c == nullptr)
        return undefinedPoint();
    AcGePoint3d answer = c->getPosition();
    // The question goes on from partner to partner along straight parts; a ring of parts
    // without an axis centre would bring it back here.
    static std::vector<AcDbObjectId> asking;
    // Every early return below gives the position of this end, which is the answer for a free end,
    // for a partner that cannot be opened and for a ring. If A asks B and B's far end leads back
    // to A, B finds A in the list and answers with its own end.
    const AcDbObjectId partnerId = c->getConBauteilId();
    if (partnerId.isNull() || std::find(asking.begin(), asking.end(), partnerId) != asking.end())
        return answer;
    qenDbConnectedObject* partner = nullptr;
    if (acdbOpenObject(partner, partnerId, AcDb::kForRead) != Acad::eOk || partner == nullptr)
        return answer;
    asking.push_back(objectId());
    // Takes the id off the list on every way out of the function, exceptions included. An id left
    // behind would make later questions stop at this part. The list is shared by all objects, so
    // push and pop must stay balanced.
    struct Done {
        ~Done() { asking.pop_back(); }
    } done;
    const int number = c->getConAnsNr();
    const int partnerCount = partner->getAnschlussCount(false);
    if (partner->hasAxisCenter() || (partnerCount > 1 && number < 2)) {
        const AcGePoint3d axis = partner->axisPointFromAnschluss(number);
        // The partner's axis point may lie beside this end's axis. Projecting it on the line
        // through the end along its normal keeps the result in line with this part.
        if (!isUndefined(axis))
            answer = nearestOnLine(axis, c->getPosition(), c->getNormal());
    } else if (number >= partnerCount && partner->hasStartAndEndPoint()) {
        // Here the partner is met at one of its openings, so its axis point is taken as it is,
        // without projection.
        answer = partner->axisPointFromAnschluss(number);
    }
    partner->virtualClose();
    return answer;
}

AcGeVector3d qenDbConnectedObject::eingangVec() const
{
    const QenAnschluss* c = hasStartAndEndPoint() ? getAnschlussAt(0) : nullptr;
    // End normals point out of the part, so the negated normal of end 0 is the direction into it;
    // ausgangVec uses the normal of end 1 unchanged.
    return c != nullptr ? -c->getNormal() : AcGeVector3d(0, 0, 0);
}

AcGeVector3d qenDbConnectedObject::ausgangVec() const
{
    const QenAnschluss* c = hasStartAndEndPoint() ? getAnschlussAt(1) : nullptr;
    return c != nullptr ? c->getNormal() : AcGeVector3d(0, 0, 0);
}

AcGeVector3d qenDbConnectedObject::normal() const
{
    const QenAnschluss* c = getAnschlussAt(0);
    return c != nullptr ? c->getYVec() : AcGeVector3d::kZAxis;
}

double qenDbConnectedObject::length() const
{
    return hasStartAndEndPoint() ? startpoint().distanceTo(endpoint()) : 0.0;
}

bool qenDbConnectedObject::connectedFlagHook(const QenAnschluss* /*connection*/) { return false; }
int qenDbConnectedObject::connectedIntHook(const QenAnschluss* /*connection*/) { return 0; }

double qenDbConnectedObject::thicknessToAxisFrom(const AcGeVector3d& direction) const
{
    if (!hasStartAndEndPoint())
        return 0.0;
    const QenAnschluss* c = getAnschlussAt(0);
    if (c == nullptr)
        return 0.0;
    const double iso = isoDicke();
    // A round part is equally thick in all directions, so the direction is not used: diameter 200
    // and insulation thickness 30 give 130.
    if (c->istRund())
        return c->getDurchmesser() / 2.0 + iso;
    return (iso + c->getFlanschDicke() / 2.0) * std::fabs(c->getYVec().dotProduct(direction)) +
           (iso + c->getBreite() / 2.0) * std::fabs(c->getXVec().dotProduct(direction));
}

double qenDbConnectedObject::isoDicke() const { return 0.0; }
void qenDbConnectedObject::setIsoDicke(double /*thickness*/) {}

int qenDbConnectedObject::changePartsSetFrom(const qenPartsSetChangeOptions& /*options*/, qenDbBaseObject* /*reference*/,
                                             QenAnschluss* /*referenceConnection*/, CString& /*message*/)
{
    return 0;
}

enBezugType qenDbConnectedObject::getBauteilBezug() const
{
    assertReadEnabled();
    return m_bauteilBezug;
}

void qenDbConnectedObject::setBauteilBezug(enBezugType bezug)
{
    setChanged();
    m_bauteilBezug = bezug;
}

int qenDbConnectedObject::getBezugAt(int /*index*/) const { return eMitteMitte; }
int qenDbConnectedObject::setBezugAt(int /*index*/, enBezugType /*bezug*/) { return eMitteMitte; }
AcGeVector3d qenDbConnectedObject::connectedVectorHook(int /*index*/) const { return AcGeVector3d(0, 0, 0); }
AcGePoint3d qenDbConnectedObject::connectedPointHook(int /*index*/) const { return AcGePoint3d(0, 0, 0); }
AcGePoint3d qenDbConnectedObject::connectedPointHook2() const { return undefinedPoint(); }
CString qenDbConnectedObject::connectedTextHook() const { return CString(); }

void qenDbConnectedObject::setAuxInt(int value)
{
    setChanged();
    m_auxInt = value;
}

int qenDbConnectedObject::getAuxInt() const
{
    assertReadEnabled();
    return m_auxInt;
}

AcDbObjectId qenDbConnectedObject::getIsoRecordId() const
{
    assertReadEnabled();
    return m_isoRecordId;
}

void qenDbConnectedObject::setIsoRecordId(const AcDbObjectId& id)
{
    setChanged();
    m_isoRecordId = id;
}

// ---- joining and detaching ----

namespace {

// The entity that stands for the object in partner ids and the database test: the object, or
// for a transient wrapper outside a database (a connected block reference) the entity that holds
// its ends.
const AcDbObject* partnerHolder(const qenDbConnectedObject* object)
{
    // Without this step a transient wrapper would supply a null database and a null id, and its
    // partners would store a connection that leads nowhere. An object without ends, or whose end 0
    // has no parent, stands for itself.
    if (object->database() == nullptr && object->getAnschlussCount(false) > 0)
        if (const QenAnschluss* end = object->getAnschlussAt(0); end != nullptr && end->getParent() != nullptr)
            return end->getParent();
    return object;
}

}  // namespace

void qenDbConnectedObject::establishConnectionsFor(const AcArray<qenDbConnectedObject*>& objects)
{
    const int n = objects.length();
    for (int i = 0; i < n; ++i) {
        qenDbConnectedObject* object = objects[i];
        if (object == nullptr)
            continue;
        // The objects must be open for write by the caller and stay open after the call. They are
        // marked changed even if no end finds a partner.
        object->setChanged();
        const int count = object->getAnschlussCount(false);
        for (int j = 0; j < count; ++j) {
            QenAnschluss* end = object->getAnschlussAt(j);
            // Tested at the time of use, because an end may have been taken as the candidate of an
            // earlier object in this same run.
            if (end == nullptr || !end->isFree())
                continue;
            // The first free, fitting end of another object takes it; both sides are set.
            bool joined = false;
            for (int k = 0; k < n && !joined; ++k) {
                qenDbConnectedObject* other = objects[k];
                // The list may hold the same object twice, so the pointer is compared as well as
                // the index. Ends in different databases are not joined, as a partner is stored by
                // object id.
                if (k == i || other == nullptr || other == object ||
                    partnerHolder(other)->database() != partnerHolder(object)->database())
                    continue;
                const int otherCount = other->getAnschlussCount(false);
                for (int l = 0; l < otherCount; ++l) {
                    QenAnschluss* candidate = other->getAnschlussAt(l);
                    if (candidate == nullptr || !candidate->isFree() || !end->fitsAll(candidate, true))
                        continue;
                    other->setChanged();
                    // Each side stores the other's id and end number. If end 1 of A meets end 0 of
                    // B, B's end 0 gets A with 1 and A's end 1 gets B with 0. Setting one side
                    // alone would leave the pair inconsistent.
                    candidate->setConnection(partnerHolder(object)->objectId(), j);
                    end->setConnection(partnerHolder(other)->objectId(), l);
                    joined = true;
                    break;
                }
            }
        }
    }
}

void qenDbConnectedObject::establishConnectionsFor(const AcDbObjectIdArray& ids)
{
    // All objects are opened before the search begins, since an end can meet any other object of
    // the set. Ids that cannot be opened as connected objects are skipped.
    AcArray<qenDbConnectedObject*> objects(0, 8);
    for (const AcDbObjectId& id : ids) {
        qenDbConnectedObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite) == Acad::eOk && object != nullptr)
            objects.append(object);
    }
    establishConnectionsFor(objects);
    for (qenDbConnectedObject* object : objects)
        object->virtualClose();
}

void qenDbConnectedObject::removeConnectionsFor(const AcDbObjectIdArray& ids)
{
    for (const AcDbObjectId& id : ids) {
        qenDbConnectedObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk || object == nullptr)
            continue;
        object->setChanged();
        // Openings are included here, unlike in establishConnectionsFor, so partners attached to
        // openings are released too.
        const int count = object->getAnschlussCount(true);
        for (int j = 0; j < count; ++j) {
            QenAnschluss* end = object->getAnschlussAt(j);
            if (end == nullptr || end->isFree())
                continue;
            const AcDbObjectId partnerId = end->getConBauteilId();
            qenDbConnectedObject* partner = nullptr;
            // The object itself is already open for write, and a second open would fail, so a
            // connection to itself is not followed.
            if (partnerId != id && acdbOpenObject(partner, partnerId, AcDb::kForWrite) == Acad::eOk &&
                partner != nullptr) {
                if (QenAnschluss* other = partner->getAnschlussAt(end->getConAnsNr()); other != nullptr) {
                    partner->setChanged();
                    other->removeConnection(id);
                }
                // Closed before the next end is handled: the same partner may sit on another end,
                // or have its own turn in the list, and could not be opened again for write while
                // still open here.
                partner->virtualClose();
            }
            // Done even if the partner could not be opened, so a connection to an erased or
            // missing partner is cleared as well.
            end->removeConnection(partnerId);
        }
        object->virtualClose();
    }
}

// ---- named id arrays ----

int qenDbConnectedObject::getExtIdArrayData(const CString& key, int number, AcDbObjectIdArray& ids) const
{
    assertReadEnabled();
    ids.setLogicalLength(0);
    for (const IdArrayEntry& entry : *m_idArrays)
        if (entry.number == number && entry.key == key) {
            // An entry with an empty array still counts as found and returns 1, whereas
            // hasExtIdArrayData answers 0 for it. Without an entry the caller's array comes back
            // empty.
            ids = entry.ids;
            return 1;
        }
    return 0;
}

int qenDbConnectedObject::hasExtIdArrayData(const CString& key, int number) const
{
    assertReadEnabled();
    for (const IdArrayEntry& entry : *m_idArrays)
        if (entry.number == number && entry.key == key)
            return entry.ids.isEmpty() ? 0 : 1;
    return 0;
}

void qenDbConnectedObject::setExtIdArrayData(const CString& key, int number, const AcDbObjectIdArray& ids)
{
    setChanged();
    for (IdArrayEntry& entry : *m_idArrays)
        if (entry.number == number && entry.key == key) {
            // Replaces the whole array. An empty array does not remove the entry.
            entry.ids = ids;
            return;
        }
    IdArrayEntry entry;
    entry.key = key;
    entry.number = number;
    entry.ids = ids;
    m_idArrays->push_back(std::move(entry));
}

void qenDbConnectedObject::applyBezugFromAt(const qenDbConnectedObject* other, int a, int b)
{
    if (other == nullptr)
        return;
    const QenAnschluss* from = other->getAnschlussAt(a);
    const QenAnschluss* to = getAnschlussAt(b);
    if (from == nullptr || to == nullptr)
        return;
    const auto bezug = static_cast<enBezugType>(other->getBezugAt(a));
    // The two ends may be turned against each other, so the reference type is converted from the
    // axes of the one to the axes of the other before it is set.
    setBezugAt(b, qenBezug::translate(from->getXVec(), from->getYVec(), to->getXVec(), to->getYVec(), bezug));
}

// ---- close, erase and clone ----

Acad::ErrorStatus qenDbConnectedObject::subClose()
{
    // Reported only when changed, resident in a database, and that database is the working one;
    // changes in side databases are not recorded. The flag is then dropped in either case, so the
    // next opening starts clean.
    if (m_changed && !objectId().isNull() && database() != nullptr && database() == workingDatabase())
        CorvexDbData::instance(database())->appendModifiedObjectId(objectId());
    m_changed = false;
    return qenDbBaseObject::subClose();
}

Acad::ErrorStatus qenDbConnectedObject::subErase(bool erasing)
{
    // Makes erasing and unerasing count as changes, so subClose reports them too.
    m_changed = true;
    return qenDbBaseObject::subErase(erasing);
}

Acad::ErrorStatus qenDbConnectedObject::subDeepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject,
                                                     AcDbIdMapping& idMap, bool isPrimary) const
{
    return subDeepClone_bool(ownerObject, clonedObject, idMap, isPrimary);
}

Acad::ErrorStatus qenDbConnectedObject::subDeepClone_bool(AcDbObject* ownerObject, AcDbObject*& clonedObject,
                                                          AcDbIdMapping& idMap, bool isPrimary) const
{
    // The base makes the clone first; what follows only corrects its record id.
    const Acad::ErrorStatus es = qenDbBaseObject::subDeepClone_bool(ownerObject, clonedObject, idMap, isPrimary);
    if (es != Acad::eOk || m_isoRecordId.isNull())
        return es;
    const AcDb::DeepCloneType context = idMap.deepCloneContext();
    // The record id needs carrying over only when inserting into another database. In other
    // contexts, or within the same database, the id stays as the cloning left it.
    if (context != AcDb::kDcInsert && context != AcDb::kDcInsertCopy)
        return es;
    AcDbDatabase* dest = nullptr;
    idMap.destDb(dest);
    qenDbConnectedObject* clone = qenDbConnectedObject::cast(clonedObject);
    if (dest == nullptr || dest == database() || clone == nullptr)
        return es;

    AcDbObjectId destRecord;
    // If the record cannot be carried, the clone keeps its id from the cloning. kIsoCarried can
    // come with a null id when copying failed, and the clone then has no record.
    if (carryIsoRecord(m_isoRecordId, dest, idMap, destRecord) != kIsoCarried)
        return es;
    clone->m_changed = true;
    clone->m_isoRecordId = destRecord;
    return es;
}

int qenDbConnectedObject::carryIsoRecord(const AcDbObjectId& source, AcDbDatabase* dest, AcDbIdMapping& idMap,
                                         AcDbObjectId& result)
{
    result.setNull();
    CString key;
    {
        // The inner block closes the source record before the dictionaries are touched; it is
        // opened again below only if a copy is needed.
        AcDbObjectPointer<qenIsoDictRec> record(source, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk)
            return kIsoSourceClosed;
        key = record->kurzBezeichnung();
    }
    // Looked up before the dictionary is opened for write: a reader cannot open it while it is.
    AcDbObjectId destRecord = qenIsoManager::instance()->findIsoDictRec(key, dest);
    // Opened for write only when a record has to be added; a record with the same key in the
    // target is reused, not overwritten.
    AcDbDictionary* dict =
        qenIsoManager::instance()->getDict(dest, destRecord.isNull() ? AcDb::kForWrite : AcDb::kForRead);
    if (dict == nullptr)
        return kIsoNoDictionary;
    if (destRecord.isNull()) {
        AcDbObjectPointer<qenIsoDictRec> record(source, AcDb::kForRead);
        AcDbObject* copy = nullptr;
        if (record.openStatus() == Acad::eOk && record->deepClone(dict, copy, idMap, false) == Acad::eOk &&
            copy != nullptr) {
            // setAt makes the copy resident under the key and returns its id. The copy comes back
            // open from deepClone, so it must be closed whether or not setAt succeeded.
            if (dict->setAt(key, copy, destRecord) != Acad::eOk)
                destRecord.setNull();
            copy->close();
        }
    }
    dict->close();
    result = destRecord;
    return kIsoCarried;
}

// ---- snap and stretch ----

Acad::ErrorStatus qenDbConnectedObject::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                          const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                          const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                          AcDbIntArray& geomIds) const
{
    qenDbBaseObject::subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints,
                                       geomIds);
    switch (osnapMode) {
    case AcDb::kOsModeNode: case AcDb::kOsModeIns: case AcDb::kOsModePerp: case AcDb::kOsModeTan:
    case AcDb::kOsModeNear:
        // The modes listed get no points from the ends, just what the base may have added.
        return Acad::eOk;
    default:
        break;
    }
    const double f = objZeinh();
    const int count = getAnschlussCount(false);
    for (int i = 0; i < count; ++i) {
        const QenAnschluss* c = getAnschlussAt(i);
        if (c == nullptr)
            continue;
        const AcGePoint3d& p = c->getPosition();
        const AcGeVector3d& x = c->getXVec();
        const AcGeVector3d& y = c->getYVec();
        // The centre of a free end is left out while the connection snap is active; joined ends
        // offer theirs regardless.
        if ((osnapMode == AcDb::kOsModeEnd || osnapMode == AcDb::kOsModeCen) &&
            !(c->isFree() && CorvexUiWrapper::isAnschlussOsnapActive()))
            snapPoints.append(p);
        if (c->istRund()) {
            if (osnapMode == AcDb::kOsModeQuad) {
                const double r = c->getDurchmesser() / 2.0 * f;
                for (const AcGePoint3d& q : {p + x * r, p + y * r, p - x * r, p - y * r})
                    snapPoints.append(q);
            }
            continue;
        }
        // Half sizes, scaled by objZeinh to drawing units. With width 400, height 200 and factor 1
        // the corners lie 200 along X and 100 along Y from the centre, and the edge midpoints lie
        // on the axes.
        const double w = c->getBreite() / 2.0 * f;
        const double h = c->getHoehe() / 2.0 * f;
        if (osnapMode == AcDb::kOsModeEnd)
            for (const AcGePoint3d& q : {p + x * w + y * h, p - x * w + y * h, p - x * w - y * h, p + x * w - y * h})
                snapPoints.append(q);
        else if (osnapMode == AcDb::kOsModeMid)
            for (const AcGePoint3d& q : {p + x * w, p + y * h, p - x * w, p - y * h})
                snapPoints.append(q);
    }
    if (osnapMode == AcDb::kOsModeMid && count >= 2) {
        const QenAnschluss* c0 = getAnschlussAt(0);
        const QenAnschluss* c1 = getAnschlussAt(1);
        if (c0 != nullptr && c1 != nullptr && c0->isFluchtendTo(*c1, false)) {
            const double d = c0->getPosition().distanceTo(c1->getPosition());
            // The midpoint of a straight part lies half the distance inwards from end 0, against
            // its outward normal. With ends at (0,0,0), normal (-1,0,0), and (1000,0,0) it is
            // (500,0,0).
            snapPoints.append(c0->getPosition() - c0->getNormal().normal() * (d / 2.0));
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbConnectedObject::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    // The order fixes the indexes that subMoveStretchPointsAt receives: 0 for the start, 1 for the
    // end. A point object has a single grip.
    if (isPointObject()) {
        stretchPoints.append(getPoint());
    } else if (hasStartAndEndPoint()) {
        stretchPoints.append(startpoint());
        stretchPoints.append(endpoint());
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbConnectedObject::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    if (isPointObject())
        return transformBy(AcGeMatrix3d::translation(offset));
    if (!hasStartAndEndPoint())
        return Acad::eOk;
    // With both grips selected the part moves as a whole. Setting the two points one after the
    // other would pass through a state of different length.
    if (indices.length() == 2)
        return transformBy(AcGeMatrix3d::translation(offset));
    for (const int index : indices) {
        if (index == 0)
            setStartpoint(startpoint() + offset);
        else if (index == 1)
            setEndpoint(endpoint() + offset);
    }
    return Acad::eOk;
}

// Reports success and leaves the extents untouched, so a class with geometry must supply its own.
Acad::ErrorStatus qenDbConnectedObject::subGetGeomExtents(AcDbExtents& /*extents*/) const { return Acad::eOk; }
