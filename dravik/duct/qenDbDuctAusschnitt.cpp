/*
 * Keeps a cut-out's place in its owner's terms and files it to DWG and DXF. The base connection
 * data goes first, then the rotation and the local x, y and z, and the readers rely on that order.
 * m_passlaenge doubles as the radius of a curved wall: a DWG read derives it from the owner's
 * first end, and the radius methods work on it. The setters call assertParentWrite before they
 * change a value, while assignment and the read methods set the local members directly.
 */
#include "dravik/duct/qenDbDuctAusschnitt.h"

#include "corvex/framework/QenDxfItems.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbDwgFiler.h>

#include <cmath>
#include <numbers>

namespace {

const QenAnschluss* firstEndOf(const AcDbEntity* parent)
{
    const qenDbConnectedObject* owner = qenDbConnectedObject::cast(parent);
    return owner != nullptr ? owner->getAnschlussAt(0) : nullptr;
}

}  // namespace

qenDbDuctAusschnitt::qenDbDuctAusschnitt() = default;
qenDbDuctAusschnitt::~qenDbDuctAusschnitt() = default;

qenDbDuctAusschnitt& qenDbDuctAusschnitt::operator=(const qenDbDuctAusschnitt& other)
{
    if (this == &other)
        return *this;
    setPosition(other.getPosition());
    setCoords(other.getXVec(), other.getYVec());
    m_localX = other.m_localX;
    m_localY = other.m_localY;
    m_localZ = other.m_localZ;
    m_rotation = other.m_rotation;
    setVerbindungsTyp(other.getVerbindungsTyp());
    setDn(other.getDn());
    // The qualified call goes past this class's own setBreite and its assertParentWrite. m_flags,
    // m_passlaenge and m_removalMark are not assigned here, whereas the defaulted copy constructor
    // copies all members.
    QenAnschlussBauteilData::setBreite(other.getBreite());
    setPn(other.getPn());
    if (other.getVerbindungsTyp() != KanalflanschRund)
        QenAnschlussBauteilData::setHoehe(other.getHoehe());
    return *this;
}

Acad::ErrorStatus qenDbDuctAusschnitt::dwgOutFields(AcDbDwgFiler* filer) const
{
    // Nothing is written in place of the skipped record and dwgInFields has no test for one, so a
    // count filed by the owner must leave marked cut-outs out.
    if (m_removalMark != 0)
        return filer->filerStatus();
    if (const Acad::ErrorStatus es = writeDwgFields(filer); es != Acad::eOk)
        return es;
    filer->writeDouble(m_rotation);
    filer->writePoint3d(AcGePoint3d(m_localX, m_localY, m_localZ));
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbDuctAusschnitt::dwgInFields(AcDbDwgFiler* filer)
{
    if (const Acad::ErrorStatus es = readDwgFields(filer); es != Acad::eOk)
        return es;
    double rotation = 0.0;
    AcGePoint3d local;
    filer->readDouble(&rotation);
    filer->readPoint3d(&local);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    m_rotation = rotation;
    m_localX = local.x;
    m_localY = local.y;
    m_localZ = local.z;
    // Needs the parent to be set and its first end to be read already; without them the radius
    // stays as it was. A round end of diameter 500 gives 250, an oval one 200 high gives 100 at
    // rotation 0 and 0 at pi/2.
    if (const QenAnschluss* first = firstEndOf(getParent())) {
        if (first->istRund())
            m_passlaenge = first->getDurchmesser() / 2.0;
        else if (first->istOval())
            m_passlaenge = (m_rotation == 0.0 || m_rotation == std::numbers::pi) ? first->getHoehe() / 2.0 : 0.0;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbDuctAusschnitt::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (m_removalMark != 0)
        return filer->filerStatus();
    if (const Acad::ErrorStatus es = writeDxfFields(filer); es != Acad::eOk)
        return es;
    filer->writeDouble(qenDxfCode(40), m_rotation);
    filer->writeDouble(qenDxfCode(10), m_localX);
    filer->writeDouble(qenDxfCode(10), m_localY);
    filer->writeDouble(qenDxfCode(10), m_localZ);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbDuctAusschnitt::dxfInFields(AcDbDxfFiler* filer)
{
    if (const Acad::ErrorStatus es = readDxfFields(filer); es != Acad::eOk)
        return es;
    QenDxfItems items(filer);
    // The three coordinates share one group code, so only their order tells them apart. Nothing is
    // stored until all four values have been read.
    const double rotation = items.number();
    const double x = items.number();
    const double y = items.number();
    const double z = items.number();
    if (items.status() != Acad::eOk)
        return items.status();
    m_rotation = rotation;
    m_localX = x;
    m_localY = y;
    m_localZ = z;
    return filer->filerStatus();
}

void qenDbDuctAusschnitt::setOnRadius(double radius)
{
    assertParentWrite();
    m_passlaenge = radius;
}

double qenDbDuctAusschnitt::getOnRadius() const
{
    assertParentRead();
    // The sign differs from what setOnRadius takes: 250 set comes back as -250. Passing that
    // result to the setter would make isOnRadius false.
    return m_passlaenge > 0.0 ? -m_passlaenge : 0.0;
}

bool qenDbDuctAusschnitt::isOnRadius() const
{
    assertParentRead();
    return m_passlaenge > 0.0;
}

bool qenDbDuctAusschnitt::isTangential() const
{
    assertParentRead();
    return (m_flags & kTangential) != 0;
}

void qenDbDuctAusschnitt::setBreite(double breite)
{
    assertParentWrite();
    // Without the qualifier the method would call itself.
    QenAnschlussBauteilData::setBreite(breite);
}

void qenDbDuctAusschnitt::setHoehe(double hoehe)
{
    assertParentWrite();
    QenAnschlussBauteilData::setHoehe(hoehe);
}

void qenDbDuctAusschnitt::setDurchmesser(double durchmesser)
{
    assertParentWrite();
    setDn(durchmesser);
    QenAnschlussBauteilData::setDurchmesser(durchmesser);
}

bool qenDbDuctAusschnitt::getLocalCoordinates(double& x, double& y, double& rotation) const
{
    assertParentRead();
    x = m_localX;
    y = m_localY;
    rotation = m_rotation;
    return true;
}

void qenDbDuctAusschnitt::getLocalCoordinatesIntern(double& x, double& y) const
{
    assertParentRead();
    x = m_localX;
    y = m_localY;
}

void qenDbDuctAusschnitt::setLocalCoordinatesIntern(double x, double y)
{
    assertParentWrite();
    m_localX = x;
    m_localY = y;
    m_localZ = 0.0;
}

bool qenDbDuctAusschnitt::setLocalCoordinates(double x, double y, double rotation, bool)
{
    assertParentWrite();
    m_localX = x;
    m_localZ = 0.0;
    m_rotation = rotation;
    const QenAnschluss* first = firstEndOf(getParent());
    // Without an owner the cut-out is treated as if on a round part, so its y becomes 0.
    const eVerbindungsTyp profile = first != nullptr ? first->getVerbindungsTyp() : KanalflanschRund;
    if (profile == KanalflanschRechteckig) {
        m_localY = y;
    } else if (profile == KanalflanschOval) {
        constexpr double pi = std::numbers::pi;
        const bool wide = first->getBreite() > first->getHoehe();
        // The flat sides lie at pi/2 and 3 pi/2 when the oval is wider than high, otherwise at 0
        // and pi. On a 600 by 300 oval a y of 40 is kept at pi/2 and dropped at 0. The comparison
        // is exact, so a rounded angle such as 1.5708 counts as curved.
        const bool flat = wide ? (rotation == pi / 2.0 || rotation == 3.0 * pi / 2.0) : (rotation == 0.0 || rotation == pi);
        m_localY = flat ? y : 0.0;
    } else {
        m_localY = 0.0;
    }
    return true;
}

void qenDbDuctAusschnitt::setTangential(bool tangential)
{
    assertParentWrite();
    m_flags = static_cast<std::uint16_t>(tangential ? (m_flags | kTangential) : (m_flags & ~kTangential));
}

double qenDbDuctAusschnitt::getRotation() const
{
    assertParentRead();
    return m_rotation;
}

void qenDbDuctAusschnitt::setRotation(double rotation)
{
    assertParentWrite();
    m_rotation = rotation;
}
