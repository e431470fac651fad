/*
 * Stores the medium entity's own record behind that of its connected base and gives access to the
 * system pressure by connection index. In the four field methods the base goes first and its
 * failure ends the call, so this record starts where the base's stops. The pressure is not part of
 * this record: setter and getter pass it on to the connection ends that the base answers by index.
 * The display switch is separate from the entities and shared by the whole process.
 */
#include "corvex/framework/qenDbMediumObject.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDwgRecord.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/DwgItems.h>

#include <cstdint>

QEN_RX_NO_CONS_DEFINE_MEMBERS(qenDbMediumObject, qenDbConnectedObject)
QEN_RX_DECLARE_CLASS(qenDbMediumObject, qenDbConnectedObject, hCorvexInstance);

namespace {

constexpr const wchar_t* kClassName = L"qenDbMediumObject";

// Returned by reference so that getDisplayAll and setDisplayAll work on the same static, which
// starts at 0.
int& displayAllFlag()
{
    static int flag = 0;
    return flag;
}

}  // namespace

qenDbMediumObject::qenDbMediumObject() = default;
qenDbMediumObject::~qenDbMediumObject() = default;

int qenDbMediumObject::CurrentVersion() const { return kCurrentVersion; }
int qenDbMediumObject::BirthVersion() const { return kCurrentVersion; }

Acad::ErrorStatus qenDbMediumObject::audit(AcDbAuditInfo* auditInfo) { return qenDbBaseObject::audit(auditInfo); }

Acad::ErrorStatus qenDbMediumObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    DwgItems f(filer);
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDbConnectedObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The current version is written, not m_version, because the layout below is the current one.
    // dwgInFields must read the same items in the same order.
    f.write(kCurrentVersion);
    f.write(0.0);
    return f.status();
}

Acad::ErrorStatus qenDbMediumObject::dwgInFields(AcDbDwgFiler* filer)
{
    DwgItems f(filer);
    assertWriteEnabled();
    Acad::ErrorStatus es = qenDbConnectedObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = qenDwgRecord::readVersion(filer, kCurrentVersion, version)) != Acad::eOk)
        return es;
    m_version = version;
    // Read and dropped to move the filer past it; otherwise a deriving class would start its own
    // fields on this double.
    double reserved = 0.0;
    if ((es = f.read(&reserved)) != Acad::eOk)
        return es;
    return f.status();
}

Acad::ErrorStatus qenDbMediumObject::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDbConnectedObject::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // Unlike the DWG record, the DXF one consists of the head alone, without the reserved double.
    return qenDxfRecord::writeHead(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenDbMediumObject::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = qenDbConnectedObject::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = qenDxfRecord::readHead(filer, kClassName, kCurrentVersion, version)) == Acad::eOk)
        m_version = version;
    return es;
}

int qenDbMediumObject::mediumSpare1() { return 0; }
int qenDbMediumObject::mediumSpare2() { return 0; }
int qenDbMediumObject::mediumSpare3() { return 0; }
int qenDbMediumObject::mediumSpare4() { return 0; }
int qenDbMediumObject::mediumSpare5() { return 0; }
int qenDbMediumObject::mediumSpare6() { return 0; }
int qenDbMediumObject::mediumSpare7() { return 0; }
int qenDbMediumObject::mediumSpare8() { return 0; }
int qenDbMediumObject::mediumSpare9() { return 0; }
int qenDbMediumObject::mediumSpare10() { return 0; }

int qenDbMediumObject::setSystemDruckAt(double pressure, int /*index*/)
{
    setChanged();
    // Counting with openings makes the loop reach both kinds: 2 connections and 1 opening give i =
    // 0, 1, 2.
    const int count = getAnschlussCount(true);
    for (int i = 0; i < count; ++i)
        if (QenAnschluss* c = getAnschlussAt(i); c != nullptr)
            c->setSystemDruck(pressure);
    return 1;
}

double qenDbMediumObject::getSystemDruckAt(int index) const
{
    assertReadEnabled();
    // With a count of 3, indices -1 and 3 both answer -1.0, as does a null connection within the
    // range.
    if (index < 0 || index >= getAnschlussCount(true))
        return -1.0;
    const QenAnschluss* c = getAnschlussAt(index);
    return c != nullptr ? c->getSystemDruck() : -1.0;
}

CString qenDbMediumObject::getPcfComponentText() { return CString(); }

int qenDbMediumObject::getDisplayAll() { return displayAllFlag(); }
void qenDbMediumObject::setDisplayAll(int displayAll) { displayAllFlag() = displayAll; }
