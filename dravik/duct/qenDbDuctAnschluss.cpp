/*
 * Keeps the state of a duct's connection end, files it in DWG and DXF, and tells which connector
 * it carries. The owning entity passes in the filer, and base data goes through the inherited read
 * and write helpers before the end's own fields. The connector record id leads to its dictionary
 * and set ids, which are either filed or derived again through the owners. Flag word and fitting
 * length each pack several meanings, which the small accessors unpack. Changing the connector
 * record requires write access on the parent.
 */
#include "dravik/duct/qenDbDuctAnschluss.h"

#include "corvex/framework/CorvexUiWrapper.h"
#include "corvex/framework/QenDxfItems.h"
#include "corvex/project/qenPartsDataDictRecord.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbProxyObject.h>

namespace {

// Both switches are shared by every end in the module and are not filed with any of them.
int modeTooltip = 0;
bool shadows = true;

AcCmColor colorIndex7()
{
    AcCmColor color;
    color.setColorIndex(7);
    return color;
}

// The record opens and is a proxy (its class is not loaded).
bool isProxyRecord(const AcDbObjectId& id)
{
    if (id.isNull())
        return false;
    AcDbObject* object = nullptr;
    // A record that cannot be opened counts as no proxy, so reading carries on as usual.
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk || object == nullptr)
        return false;
    // Both classes are tested because AcDbProxyEntity derives from AcDbEntity, not from
    // AcDbProxyObject. The object must be closed again, or a later open for write would fail.
    const bool proxy = object->isKindOf(AcDbProxyObject::desc()) || object->isKindOf(AcDbProxyEntity::desc());
    object->close();
    return proxy;
}

}  // namespace

qenDbDuctAnschluss::qenDbDuctAnschluss() : m_color(colorIndex7()), m_secondColor(colorIndex7()) {}

// Unlike the assignment below, this memberwise copy also takes over the shadow block ids.
qenDbDuctAnschluss::qenDbDuctAnschluss(const qenDbDuctAnschluss& other) = default;

qenDbDuctAnschluss& qenDbDuctAnschluss::operator=(const qenDbDuctAnschluss& other)
{
    if (this == &other)
        return *this;
    setDn(other.getDn());
    // The qualified calls reach the base setters; the class's own setBreite and setHoehe would
    // make the connector follow the new size in the middle of the copy.
    QenAnschlussBauteilData::setBreite(other.getBreite());
    QenAnschlussBauteilData::setHoehe(other.getHoehe());
    setPn(other.getPn());
    setVerbindungsTyp(other.getVerbindungsTyp());
    setPosition(other.getPosition());
    setCoords(other.getXVec(), other.getYVec());
    m_flags = other.m_flags;
    m_passlaenge = other.m_passlaenge;
    m_rahmenbreite = other.m_rahmenbreite;
    m_laenge1 = other.m_laenge1;
    m_laenge2 = other.m_laenge2;
    m_sizeBelow = other.m_sizeBelow;
    m_sizeChosen = other.m_sizeChosen;
    m_sectionPointCount = other.m_sectionPointCount;
    m_recIdVerbinder = other.m_recIdVerbinder;
    m_setIdVerbinder = other.m_setIdVerbinder;
    m_dictIdVerbinder = other.m_dictIdVerbinder;
    m_color = other.m_color;
    m_lineWeight = other.m_lineWeight;
    m_secondColor = other.m_secondColor;
    m_materialId = other.m_materialId;
    return *this;
}

qenDbDuctAnschluss::~qenDbDuctAnschluss() = default;

Acad::ErrorStatus qenDbDuctAnschluss::draw(AcGiCommonDraw* mode, int color, double size)
{
    // The base test is called directly, so a capped end gets no arrow even while the connection
    // object snap is active, when the override of isFree can report it as free.
    if (QenAnschluss::isFree() && !hasDeckel())
        QenAnschluss::draw(mode, color, size);
    return Acad::eOk;
}

bool qenDbDuctAnschluss::isFree() const
{
    if (!CorvexUiWrapper::isAnschlussOsnapActive() && hasDeckel())
        return false;
    return QenAnschluss::isFree();
}

void qenDbDuctAnschluss::assertParentWrite() const
{
    // An end without a parent passes unchecked, so it can be filled before it is attached.
    if (AcDbEntity* parent = getParent())
        parent->assertWriteEnabled();
}

void qenDbDuctAnschluss::assertParentRead() const
{
    if (AcDbEntity* parent = getParent())
        parent->assertReadEnabled();
}

// ---- filing -------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbDuctAnschluss::dwgOutFields(AcDbDwgFiler* filer) const
{
    if (const Acad::ErrorStatus es = writeDwgFields(filer); es != Acad::eOk)
        return es;
    filer->writeHardPointerId(m_recIdVerbinder);
    // Files hold the record id alone; other filers, such as those for undo or copying, carry all
    // three ids. The condition and the order must match dwgInFields, or every later value is read
    // from the wrong place.
    if (filer->filerType() != AcDb::kFileFiler) {
        filer->writeHardPointerId(m_dictIdVerbinder);
        filer->writeHardPointerId(m_setIdVerbinder);
    }
    filer->writeInt16(static_cast<std::int16_t>(m_flags));
    filer->writeDouble(m_passlaenge);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbDuctAnschluss::dwgInFields(AcDbDwgFiler* filer)
{
    if (const Acad::ErrorStatus es = readDwgFields(filer); es != Acad::eOk)
        return es;
    if (istRund() && getDn() == 0.0)
        setDn(getDurchmesser());
    AcDbHardPointerId record;
    filer->readHardPointerId(&record);
    m_recIdVerbinder = record;
    if (filer->filerType() != AcDb::kFileFiler) {
        AcDbHardPointerId dict;
        AcDbHardPointerId set;
        filer->readHardPointerId(&dict);
        filer->readHardPointerId(&set);
        m_dictIdVerbinder = dict;
        m_setIdVerbinder = set;
    } else {
        m_dictIdVerbinder = ownerIdFrom(m_recIdVerbinder);
        m_setIdVerbinder = ownerIdFrom(m_dictIdVerbinder);
    }
    // Flags and length go into locals first, so a failed read leaves both members as they were.
    std::int16_t flags = 0;
    filer->readInt16(&flags);
    double passlaenge = 0.0;
    filer->readDouble(&passlaenge);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    m_flags = static_cast<std::uint16_t>(flags);
    m_passlaenge = passlaenge;
    // Read to the end, so that the owner's stream stays in step; the owner then stays a proxy.
    if (filer->filerType() == AcDb::kFileFiler && isProxyRecord(m_recIdVerbinder))
        return Acad::eMakeMeProxy;
    // A material id that is already set skips the refresh, so connector data already held is not
    // fetched again.
    if (m_materialId.isNull())
        updateVerbinderData();
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbDuctAnschluss::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (const Acad::ErrorStatus es = writeDxfFields(filer); es != Acad::eOk)
        return es;
    filer->writeObjectId(qenDxfCode(340), m_recIdVerbinder);
    filer->writeInt16(qenDxfCode(70), static_cast<std::int16_t>(m_flags));
    filer->writeDouble(qenDxfCode(40), m_passlaenge);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbDuctAnschluss::dxfInFields(AcDbDxfFiler* filer)
{
    if (const Acad::ErrorStatus es = readDxfFields(filer); es != Acad::eOk)
        return es;
    // Items are taken in the order dxfOutFields writes them: 340, 70, 40.
    QenDxfItems items(filer);
    const AcDbObjectId record = items.objectId();
    const double flags = items.number();
    const double passlaenge = items.number();
    if (items.status() != Acad::eOk)
        return items.status();
    m_recIdVerbinder = record;
    // Group 70 is a signed 16-bit value, so a word with bit 15 set arrives negative. Going through
    // int32 makes it wrap properly: -32768 becomes 0x8000, whereas casting a negative double
    // straight to an unsigned type is undefined.
    m_flags = static_cast<std::uint16_t>(static_cast<std::int32_t>(flags));
    m_passlaenge = passlaenge;
    return filer->filerStatus();
}

// ---- fields -------------------------------------------------------------------------------------

void qenDbDuctAnschluss::setOnRadius(double radius) { m_passlaenge = -radius; }

// The sign of m_passlaenge decides its meaning, so an end has a radius or a fitting length, never
// both. After setOnRadius(250) the field holds -250: this returns 250 and getPasslaenge returns 0.
// A radius of 0 reads as not on a radius.
double qenDbDuctAnschluss::getOnRadius() const { return m_passlaenge < 0.0 ? -m_passlaenge : 0.0; }

bool qenDbDuctAnschluss::isOnRadius() const { return m_passlaenge < 0.0; }

lueftungAnschlussProperty qenDbDuctAnschluss::getAnschlussTyp() const
{
    // The first matching bit wins, so 0x006 gives eMuffe although the frame connector bit is set
    // too. Parked bits are not tested: 0x081, a capped end with a parked connector definition,
    // gives eKeinVerbinder.
    if (m_flags & kMuffeBit)
        return eMuffe;
    if (m_flags & kSchaftBit)
        return eSchaft;
    if (m_flags & kVerbinderBit)
        return eVerbinderDefinition;
    if (m_flags & kRahmenverbinderBit)
        return eRahmenverbinder;
    return eKeinVerbinder;
}

void qenDbDuctAnschluss::setRecIdVerbinder(const AcDbObjectId& recordId)
{
    // Must come before the ids change, because the write check on the parent is also what records
    // its state for undo.
    assertParentWrite();
    m_recIdVerbinder = recordId;
    m_dictIdVerbinder = ownerIdFrom(recordId);
    // Uses the dictionary id stored just above, so these two lines cannot be swapped.
    m_setIdVerbinder = ownerIdFrom(m_dictIdVerbinder);
}

int qenDbDuctAnschluss::getModeTooltip() { return modeTooltip; }
void qenDbDuctAnschluss::setModeTooltip(int mode) { modeTooltip = mode; }
bool qenDbDuctAnschluss::getShadows() { return shadows; }
void qenDbDuctAnschluss::setShadows(bool on) { shadows = on; }
