#pragma once
// One connection end of a part: connection data placed in space (a position on the connection
// face, the face's X and Y axes and the normal X x Y, the direction the end faces), the partner
// it is joined to and the system pressure there. Partner numbers: 0 or more joined (the
// partner's connection number), -1 free, -2 temporarily, -3 permanently occupied.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/QenAnschlussBauteilData.h"
#include "halvik/qenBezug.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePlane.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeTol.h>
#include <acad/AcGeVector3d.h>

#include <cstdint>
#include <memory>

class AcDbAnschluss;
class AcDbEntity;
class AcGeMatrix3d;
class AcGiCommonDraw;

// The system pressure at a connection and two further system values.
struct CORVEX_API QenAnschlussSystemDruck {
    double druck = -1.0;
    double wert2 = -1.0;
    double wert3 = -1.0;
};

class CORVEX_API QenAnschluss : public QenAnschlussBauteilData {
public:
    QenAnschluss();
    QenAnschluss(const QenAnschluss& other);
    // Copies the connection data, position, axes and system values; partner, parent and
    // version stay.
    QenAnschluss& operator=(const QenAnschluss& other);
    // Copies the connection data, then the entity's position and axes (setPosition, setCoords).
    QenAnschluss& operator=(const AcDbAnschluss& other);
    ~QenAnschluss();

    void setCurrentVersion() override;
    int getCurrentVersion() const override;
    // Reserved; they answer 0.
    virtual int reserved01() { return 0; }
    virtual int reserved02() { return 0; }
    virtual int reserved03() { return 0; }
    virtual int reserved04() { return 0; }
    virtual int reserved05() { return 0; }
    virtual int reserved06() { return 0; }
    virtual int reserved07() { return 0; }
    virtual int reserved08() { return 0; }
    virtual int reserved09() { return 0; }
    virtual int reserved10() { return 0; }
    // The connection arrow, only for a free end of an entity in model space; always eOk.
    virtual Acad::ErrorStatus draw(AcGiCommonDraw* mode, int color, double size);
    // Neither permanently occupied nor joined to a live partner (a temporary occupation and an
    // erased partner count as free).
    virtual bool isFree() const;

    // The entity holding this end; every change of partner, position or axes first asks it for
    // write access.
    void setParent(AcDbEntity* parent) { m_parent = parent; }
    AcDbEntity* getParent() const { return m_parent; }
    // Set whenever setPosition, setCoords or setNormal changes the geometry; never cleared here.
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // The tolerance of every geometric test of connections (set with the drawing unit).
    static const AcGeTol& getTol();
    static void setTol(const AcGeTol& tol);

    // Geometry. The setters change nothing when the value equals the old one within the global
    // tolerance.
    const AcGePoint3d& getPosition() const { return m_position; }
    const AcGePoint3d& centerPoint() const { return m_position; }
    void setPosition(const AcGePoint3d& position);
    const AcGeVector3d& getXVec() const { return m_xVec; }
    const AcGeVector3d& getYVec() const { return m_yVec; }
    void setCoords(const AcGeVector3d& xVec, const AcGeVector3d& yVec);
    // X axis a unit perpendicular of the normal, Y = normal x X.
    void setNormal(const AcGeVector3d& normal);
    // X x Y, as stored.
    AcGeVector3d getNormal() const { return m_xVec.crossProduct(m_yVec); }
    // The face plane through the position spanned by X and Y.
    AcGePlane getPlane() const;
    // Outline points of the section (a round section uses the width for both directions).
    AcGePoint3d upperLeftPoint() const;
    AcGePoint3d upperMidPoint() const;
    AcGePoint3d upperRightPoint() const;
    AcGePoint3d midLeftPoint() const;
    AcGePoint3d midRightPoint() const;
    AcGePoint3d lowerLeftPoint() const;
    AcGePoint3d lowerMidPoint() const;
    AcGePoint3d lowerRightPoint() const;
    // Position and axes transformed (the axes normalised); a mirroring negates Y afterwards, so
    // that X x Y stays the transformed normal.
    Acad::ErrorStatus doTransformBy(const AcGeMatrix3d& xform);
    // From this end's reference point to the other's; zero for the centre and invalid kinds.
    AcGeVector3d getPositionOffset(const QenAnschluss& other, enBezugType bezug) const;

    // Relations. With alongAxis the distance to where this axis meets the other's face plane,
    // -1 when the normals are not parallel or there is no such point.
    double distanceTo(const AcGePoint3d& point) const;
    double distanceTo(const QenAnschluss& other, bool alongAxis) const;
    // With opposite this normal must equal the other's negated (length included).
    bool isParallelTo(const QenAnschluss& other, bool opposite) const;
    bool isFluchtendTo(const QenAnschluss& other, bool opposite) const;
    // The point on the forward ray (forward) or the axis line, global tolerance.
    bool isFluchtendTo(const AcGePoint3d& point, bool forward) const;
    // Each position lies on the other's forward ray.
    bool isGegenueber(const QenAnschluss& other) const;
    bool intersectWith(const AcGePlane& plane, AcGePoint3d& point) const;
    // Where the two axes meet (one or two points appended); false when none is found.
    bool intersectWith(const QenAnschluss& other, AcGePoint3dArray& points) const;

    // Partner and occupation.
    AcDbObjectId getConBauteilId() const { return m_conBauteilId; }
    int getConAnsNr() const { return m_conAnsNr; }
    void setConnection(const AcDbObjectId& partner, int number);
    // Frees the end when id is null or the partner's; a permanent occupation stays.
    void removeConnection(const AcDbObjectId& id);
    void setPermanentlyOccupied();
    void removePermanentlyOccupation();
    void setTemporaryOccupied();
    void removeTemporaryOccupation();
    bool isPermanentlyOccupied() const { return m_conAnsNr == -3; }
    bool isTemporaryOccupied() const { return m_conAnsNr == -2; }

    double getSystemDruck() const { return m_systemDruck->druck; }
    void setSystemDruck(double druck) { m_systemDruck->druck = druck; }
    double getSystemWert2() const { return m_systemDruck->wert2; }
    void setSystemWert2(double wert) { m_systemDruck->wert2 = wert; }
    double getSystemWert3() const { return m_systemDruck->wert3; }
    void setSystemWert3(double wert) { m_systemDruck->wert3 = wert; }

    // Fit tests; each is false without another end.
    bool fitsLage(const QenAnschluss* other) const;
    bool fitsLageUndWinkel(const QenAnschluss* other, bool& turned) const;
    bool fitsGeometric(const QenAnschluss* other) const;
    bool fitsAll(const QenAnschluss* other, bool flag) const;
    bool fitsConnectionDistance(const QenAnschluss* other) const;
    bool fitsConnectionLineDistance(const QenAnschluss* other) const;

    // The end's records (version 2), after the connection data's own.
    Acad::ErrorStatus writeDwgFields(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus readDwgFields(AcDbDwgFiler* filer);
    Acad::ErrorStatus writeDxfFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus readDxfFields(AcDbDxfFiler* filer);

private:
    void assertParentWriteEnabled() const;
    // The distance test of this end against other.
    bool passesDistanceTest(const QenAnschluss& other) const;
    bool isOnAxisLine(const AcGePoint3d& point) const;
    bool isOnForwardRay(const AcGePoint3d& point, const AcGeTol& tol) const;
    double sectionWidth() const;
    double sectionHeight() const;

    std::int32_t m_version = 2;
    AcDbEntity* m_parent = nullptr;
    AcGePoint3d m_position;
    AcGeVector3d m_xVec = AcGeVector3d::kXAxis;
    AcGeVector3d m_yVec = AcGeVector3d::kYAxis;
    AcDbObjectId m_conBauteilId;
    std::int32_t m_conAnsNr = -1;
    std::unique_ptr<QenAnschlussSystemDruck> m_systemDruck;
    bool m_changed = false;
};
