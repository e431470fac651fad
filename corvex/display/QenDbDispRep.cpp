/*
 * Gives display representations their common base: default answers for drawing and editing, grip
 * handling by registered functions, and a version number filed with the object. Grip calls look up
 * the object's runtime class in module-wide tables that AddFuncGetGripPoints and
 * AddFuncMoveGripPointsAt fill, so a class has to be registered before its first grip call can
 * succeed. In DWG and DXF this class files its own version, and the Own helpers let a derived
 * class add one more behind it. Reading has to follow the order of writing, base part first.
 */
#include "corvex/display/QenDbDispRep.h"

#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include <unordered_map>

QEN_RX_NO_CONS_DEFINE_MEMBERS(QenDbDispRep, AcDbObject)
QEN_RX_DECLARE_CLASS(QenDbDispRep, AcDbObject, hCorvexInstance);

namespace {

// Module-wide grip tables, keyed by the exact representation class. Main thread only.
struct GripTables {
    std::unordered_map<const AcRxClass*, QenDispRepGetGripPointsFunc> gripPoints;
    std::unordered_map<const AcRxClass*, QenDispRepMoveGripPointsAtFunc> moveGripPoints;
    // The class of the last grip-move lookup and its function, so that the repeated moves of a
    // drag skip the table.
    const AcRxClass* lastMoveClass = nullptr;
    QenDispRepMoveGripPointsAtFunc lastMoveFunc = nullptr;
};

// The tables are built on the first call, so registration can run during static initialisation
// without depending on the order of source files.
GripTables& gripTables()
{
    static GripTables tables;
    return tables;
}

}  // namespace

QenDbDispRep::QenDbDispRep() = default;
QenDbDispRep::~QenDbDispRep() = default;

int QenDbDispRep::BirthVersion() const { return m_BirthVersionQenDbDispRep; }
int QenDbDispRep::CurrentVersion() const { return m_CurrentVersionQenDbDispRep; }

int QenDbDispRep::existsVirtualCmd(const wchar_t* /*command*/) const { return 0; }

// Clears output even though no command is known, so that the caller is not left with an old
// pointer.
int QenDbDispRep::doVirtualCmd(const wchar_t* /*command*/, void* /*input*/, void*& output)
{
    output = nullptr;
    return 0;
}

AcRxClass* QenDbDispRep::getEntityClass() const { return nullptr; }

Acad::ErrorStatus QenDbDispRep::getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                              double curViewUnitSize, int gripSize, const AcGeVector3d& curViewDir,
                                              int bitFlags) const
{
    const GripTables& tables = gripTables();
    // isA answers the runtime class and the match is exact: a derived representation does not
    // inherit the grip function registered for its base class.
    const auto found = tables.gripPoints.find(isA());
    // A null function registered for a class counts the same as no entry.
    if (found == tables.gripPoints.end() || found->second == nullptr)
        return Acad::eNotImplementedYet;
    return found->second(entity, this, grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
}

Acad::ErrorStatus QenDbDispRep::moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                                 const AcGeVector3d& offset, int bitFlags)
{
    GripTables& tables = gripTables();
    const AcRxClass* cls = isA();
    // The null test matters because lastMoveClass is itself null before the first successful
    // lookup; without it a null class would match and the null lastMoveFunc would be called.
    if (cls == nullptr || cls != tables.lastMoveClass) {
        const auto found = tables.moveGripPoints.find(cls);
        if (found == tables.moveGripPoints.end() || found->second == nullptr)
            return Acad::eNotHandled;
        // Only a successful lookup is remembered, so a set lastMoveClass comes with a callable
        // function. A drag of one class searches the table once; moving grips of two classes in
        // turn searches it at each change.
        tables.lastMoveClass = cls;
        tables.lastMoveFunc = found->second;
    }
    return tables.lastMoveFunc(entity, gripAppData, offset, bitFlags);
}

Acad::ErrorStatus QenDbDispRep::getStretchPoints(const AcDbEntity* /*entity*/,
                                                 AcGePoint3dArray& /*stretchPoints*/) const
{
    return Acad::eNotImplementedYet;
}

Acad::ErrorStatus QenDbDispRep::moveStretchPointsAt(AcDbEntity* /*entity*/, const AcDbIntArray& /*indices*/,
                                                    const AcGeVector3d& /*offset*/)
{
    return Acad::eNotImplementedYet;
}

Acad::ErrorStatus QenDbDispRep::getLogicalOsnapPoints(const qenVpDispCfg* /*vpDispCfg*/,
                                                      const AcDbEntity* /*entity*/, AcDb::OsnapMode /*osnapMode*/,
                                                      AcGsMarker /*gsSelectionMark*/,
                                                      const AcGePoint3d& /*pickPoint*/,
                                                      const AcGePoint3d& /*lastPoint*/,
                                                      const AcGeMatrix3d& /*viewXform*/,
                                                      AcGePoint3dArray& /*snapPoints*/,
                                                      AcDbIntArray& /*geomIds*/) const
{
    // Answers success with the arrays unchanged, meaning no snap points, whereas the stretch
    // methods above report that they are not implemented.
    return Acad::eOk;
}

void QenDbDispRep::setStretchPointsOffset(int offset) { m_stretchPointsOffset = offset; }
void QenDbDispRep::setStretchPointsLength(int length) { m_stretchPointsLength = length; }
int QenDbDispRep::stretchPointsOffset() const { return m_stretchPointsOffset; }
int QenDbDispRep::stretchPointsLength() const { return m_stretchPointsLength; }

int QenDbDispRep::preDraw(QenStreamAcad& /*stream*/, QenDispRepTData& /*data*/) { return 0; }
// True without drawing anything, so a representation that does not override this still counts as
// drawn.
bool QenDbDispRep::draw(QenStreamAcad& /*stream*/, QenDispRepTData& /*data*/) { return true; }
void QenDbDispRep::postDraw(QenStreamAcad& /*stream*/, QenDispRepTData& /*data*/) {}

Acad::ErrorStatus QenDbDispRep::audit(AcDbAuditInfo* auditInfo) { return AcDbObject::audit(auditInfo); }

Acad::ErrorStatus QenDbDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    // The AcDbObject part comes first in the filer, as dwgOutFields writes it; a failure there
    // ends the read before any own field is touched.
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // Stored before the range check, so an object that is turned down still carries the number it
    // was filed with.
    m_version = version;
    // Both ends of the range are accepted. If birth were 1 and current 3, version 2 would load and
    // 4 would answer eMakeMeProxy, which has the database keep the data as a proxy instead of
    // misreading it.
    if (version < m_BirthVersionQenDbDispRep || version > m_CurrentVersionQenDbDispRep)
        return Acad::eMakeMeProxy;
    return filer->filerStatus();
}

Acad::ErrorStatus QenDbDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // Writes the current version and not m_version, so an object read from an older version is
    // saved as a current one.
    return filer->writeInt32(m_CurrentVersionQenDbDispRep);
}

Acad::ErrorStatus QenDbDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    int version = 0;
    const Acad::ErrorStatus es =
        qenDxfRecord::readObject(*this, filer, isA()->name(), m_CurrentVersionQenDbDispRep, version);
    // Unlike the DWG path, m_version changes only when the whole read succeeded.
    if (es == Acad::eOk)
        m_version = version;
    return es;
}

Acad::ErrorStatus QenDbDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeObject(*this, filer, isA()->name(), m_CurrentVersionQenDbDispRep);
}

// Registering a class again replaces its function, and registering null switches its grips off.
void QenDbDispRep::AddFuncGetGripPoints(AcRxClass* dispRepClass, QenDispRepGetGripPointsFunc func)
{
    gripTables().gripPoints[dispRepClass] = func;
}

void QenDbDispRep::AddFuncMoveGripPointsAt(AcRxClass* dispRepClass, QenDispRepMoveGripPointsAtFunc func)
{
    GripTables& tables = gripTables();
    tables.moveGripPoints[dispRepClass] = func;
    // A replaced function must not live on in the remembered lookup.
    if (tables.lastMoveClass == dispRepClass) {
        tables.lastMoveClass = nullptr;
        tables.lastMoveFunc = nullptr;
    }
}

Acad::ErrorStatus QenDbDispRep::writeOwnVersion(AcDbDwgFiler* filer, int version) const
{
    assertReadEnabled();
    // The qualified name bypasses virtual dispatch. A plain dwgOutFields call would run the
    // override of a derived class, and one that calls this helper would recurse without end.
    const Acad::ErrorStatus es = QenDbDispRep::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(version);
    // The filer's status also covers the write just above, whose own result is not looked at.
    return filer->filerStatus();
}

Acad::ErrorStatus QenDbDispRep::readOwnVersion(AcDbDwgFiler* filer, int current, std::int32_t& version)
{
    assertWriteEnabled();
    // Reads the base version first, mirroring writeOwnVersion, and is qualified for the same
    // reason as there.
    Acad::ErrorStatus es = QenDbDispRep::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t read = 0;
    if ((es = filer->readInt32(&read)) != Acad::eOk)
        return es;
    // Set before the comparison, so the caller learns the number even when it is refused; a failed
    // read leaves it unchanged.
    version = read;
    // The match is exact, with no range as in dwgInFields: for current 2, a filed 1 is refused
    // just like a 3.
    return read == current ? filer->filerStatus() : Acad::eMakeMeProxy;
}

Acad::ErrorStatus QenDbDispRep::writeOwnDxfLevel(AcDbDxfFiler* filer, int version) const
{
    // A file filer is turned away before anything is written, so the caller has to handle this
    // status.
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    assertReadEnabled();
    // The base part is passed as a callback, leaving it to writeLevel when it runs; the qualified
    // call keeps it from reaching a derived override.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfOutFields(f); }, isA()->name(), version);
}

Acad::ErrorStatus QenDbDispRep::readOwnDxfLevel(AcDbDxfFiler* filer, int current, std::int32_t& version)
{
    if (filer->filerType() != AcDb::kFileFiler)
        assertWriteEnabled();
    std::int32_t read = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfInFields(f); }, isA()->name(), current, read);
    // Here version is set on success alone, while readOwnVersion also hands out a refused number.
    if (es == Acad::eOk)
        version = read;
    return es;
}
