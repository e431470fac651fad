/*
 * Implements a cut-out that doubles as a connection end: copying, drawing, its place on the wall,
 * and its DWG and DXF records. Each filing method handles the connection's own fields first and
 * then adds the rotation and the local point. Reader and writer share that order, so a change to
 * one needs the same change in the other. The erased mark stops output but is neither filed nor
 * looked at on input. Rotation and local point reach the members once all of them have been read.
 */
#include "tressa/tray/qenDbCableTrayAusschnitt.h"

#include "corvex/framework/QenDxfItems.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/DwgItems.h>

qenDbCableTrayAusschnitt::qenDbCableTrayAusschnitt() = default;

// The target also keeps its own erased mark.
qenDbCableTrayAusschnitt& qenDbCableTrayAusschnitt::operator=(const qenDbCableTrayAusschnitt& other)
{
    if (this == &other)
        return *this;
    setPosition(other.getPosition());
    setCoords(other.getXVec(), other.getYVec());
    m_localPoint = other.m_localPoint;
    m_rotation = other.m_rotation;
    QenAnschlussBauteilData::setBreite(other.getBreite());
    QenAnschlussBauteilData::setHoehe(other.getHoehe());
    return *this;
}

qenDbCableTrayAusschnitt::~qenDbCableTrayAusschnitt() = default;

Acad::ErrorStatus qenDbCableTrayAusschnitt::draw(AcGiCommonDraw* mode, int color, double size)
{
    if (isFree())
        QenAnschluss::draw(mode, color, size);
    return Acad::eOk;
}

bool qenDbCableTrayAusschnitt::getLocalCoordinates(double& x, double& y, double& rotation) const
{
    x = m_localPoint.x;
    y = m_localPoint.y;
    rotation = m_rotation;
    return true;
}

void qenDbCableTrayAusschnitt::getLocalCoordinatesIntern(double& x, double& y) const
{
    x = m_localPoint.x;
    y = m_localPoint.y;
}

bool qenDbCableTrayAusschnitt::setLocalCoordinates(const double& x, const double& y, const double& rotation, bool)
{
    m_localPoint.set(x, y, 0.0);
    m_rotation = rotation;
    return true;
}

// Replaces the point alone; m_rotation keeps its earlier value, unlike in setLocalCoordinates().
void qenDbCableTrayAusschnitt::setLocalCoordinatesIntern(const double& x, const double& y)
{
    m_localPoint.set(x, y, 0.0);
}

// ---- filing -------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbCableTrayAusschnitt::dwgOutFields(AcDbDwgFiler* filer) const
{
    // Not even a placeholder is written, while dwgInFields() expects a full record, so a count
    // filed by the owner has to leave marked cut-outs out.
    if (m_markedErased)
        return filer->filerStatus();
    if (const Acad::ErrorStatus es = writeDwgFields(filer); es != Acad::eOk)
        return es;
    DwgItems out(filer);
    out.write(m_rotation);
    out.writePoint3d(m_localPoint);
    return out.status();
}

Acad::ErrorStatus qenDbCableTrayAusschnitt::dwgInFields(AcDbDwgFiler* filer)
{
    if (const Acad::ErrorStatus es = readDwgFields(filer); es != Acad::eOk)
        return es;
    DwgItems in(filer);
    // Read into locals, so a filer that fails halfway leaves the old rotation and point in place.
    double rotation = 0.0;
    AcGePoint3d local;
    in.read(&rotation);
    in.readPoint3d(&local);
    if (in.status() != Acad::eOk)
        return in.status();
    m_rotation = rotation;
    m_localPoint = local;
    return Acad::eOk;
}

Acad::ErrorStatus qenDbCableTrayAusschnitt::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (m_markedErased)
        return filer->filerStatus();
    if (const Acad::ErrorStatus es = writeDxfFields(filer); es != Acad::eOk)
        return es;
    filer->writeDouble(qenDxfCode(40), m_rotation);
    // The three coordinates go out as separate doubles, all under code 10; dxfInFields() tells
    // them apart by order alone.
    filer->writeDouble(qenDxfCode(10), m_localPoint.x);
    filer->writeDouble(qenDxfCode(10), m_localPoint.y);
    filer->writeDouble(qenDxfCode(10), m_localPoint.z);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbCableTrayAusschnitt::dxfInFields(AcDbDxfFiler* filer)
{
    if (const Acad::ErrorStatus es = readDxfFields(filer); es != Acad::eOk)
        return es;
    // Each value must carry its group code; nothing is stored unless all four do.
    double values[4] = {};
    const short codes[4] = {40, 10, 10, 10};
    for (int i = 0; i < 4; ++i) {
        // A failure here comes after readDxfFields() has run, so the connection's fields may
        // already be new while rotation and local point are still the old ones.
        if (const Acad::ErrorStatus es = qenDxfRecord::readDouble(filer, codes[i], values[i]); es != Acad::eOk)
            return es;
    }
    m_rotation = values[0];
    m_localPoint.set(values[1], values[2], values[3]);
    return filer->filerStatus();
}
