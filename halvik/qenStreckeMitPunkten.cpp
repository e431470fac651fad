/*
 * Keeps an ordered list of points as an open path that can be edited by index, measured,
 * transformed and stored in a DWG record. The methods share that one list and accept it empty.
 * writeDwgFields and readDwgFields must change together, since the leading count tells the reader
 * how many points belong to the block.
 */
#include "halvik/qenStreckeMitPunkten.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcGeMatrix3d.h>

#include <cstdint>

qenStreckeMitPunkten::qenStreckeMitPunkten(const AcGePoint3dArray& points) : m_points(points) {}

qenStreckeMitPunkten& qenStreckeMitPunkten::operator=(const qenStreckeMitPunkten& other)
{
    set(other.m_points);
    return *this;
}

bool qenStreckeMitPunkten::set(const AcGePoint3dArray& points)
{
    // The argument may be this object's own list, as handed out by getStreckenPoints or met in a
    // self-assignment.
    if (&points != &m_points)
        m_points = points;
    return true;
}

bool qenStreckeMitPunkten::addPoint(const AcGePoint3d& point)
{
    m_points.append(point);
    return true;
}

bool qenStreckeMitPunkten::modPoint(int index, const AcGePoint3d& point)
{
    if (index < 0 || index >= m_points.length())
        return false;
    m_points[index] = point;
    return true;
}

bool qenStreckeMitPunkten::removePoint(int index)
{
    if (index >= m_points.length())
        return false;
    if (index >= 0)
        m_points.removeAt(index);
    return true;
}

double qenStreckeMitPunkten::getLength() const
{
    double length = 0.0;
    // No point or a single one gives 0; (0,0,0), (3,0,0), (3,4,0) give 3 + 4 = 7, with no way back
    // to the start.
    for (int i = 1; i < m_points.length(); ++i)
        length += m_points[i - 1].distanceTo(m_points[i]);
    return length;
}

qenStreckeMitPunkten& qenStreckeMitPunkten::transformBy(const AcGeMatrix3d& xform)
{
    for (AcGePoint3d& point : m_points)
        point.transformBy(xform);
    return *this;
}

bool qenStreckeMitPunkten::readDwgFields(AcDbDwgFiler* filer)
{
    std::int16_t count = 0;
    filer->readInt16(&count);
    m_points.setLogicalLength(0);
    // A zero or negative count leaves the list empty. The status is tested before each point, so a
    // failed filer ends the loop early.
    for (int i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcGePoint3d point;
        filer->readPoint3d(&point);
        m_points.append(point);
    }
    return true;
}

bool qenStreckeMitPunkten::writeDwgFields(AcDbDwgFiler* filer) const
{
    // Tested before anything is written: 32768 points would wrap to a count of -32768 and be read
    // back as none.
    if (m_points.length() > INT16_MAX) {
        filer->setFilerStatus(Acad::eInvalidInput);
        return false;
    }
    filer->writeInt16(static_cast<std::int16_t>(m_points.length()));
    for (const AcGePoint3d& point : m_points)
        filer->writePoint3d(point);
    return true;
}
