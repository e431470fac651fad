/*
 * Files, draws and transforms a connection point that is held as connection data plus a position
 * and two axes; the third axis is not stored but computed as X x Y where it is needed. The DWG
 * methods write and read the connection data field by field, while the DXF methods leave it to
 * writeDxfData and readDxfData and handle only the geometry themselves. Reading goes into locals
 * first, and the geometry is assigned once the filer reports success. All graphics come from
 * subViewportDraw, gated by one process-wide flag that the constructor sets.
 */
#include "corvex/framework/AcDbAnschluss.h"

#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/QenDxfItems.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include "halvik/RESBUFCLASS.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiViewportDraw.h>

#include <array>
#include <cstdint>
#include <string>

// AcDbEntity is named as the runtime parent; the other C++ base, QenAnschlussBauteilData, plays no
// part in the runtime class.
QEN_RX_APP_DEFINE_MEMBERS(AcDbAnschluss, AcDbEntity, L"ACDBANSCHLUSS", L"QENTAR_CAD_APP_DESCR")

namespace {

// The DXF subclass marker: dxfOutFields writes it and dxfInFields looks for it, so another
// spelling would make existing DXF records fail with eBadDxfSequence.
constexpr const wchar_t* kClassName = L"AcDbAnschluss";
// Arrow shaft and full length, in drawing units.
constexpr double kShaft = 85.0;
constexpr double kLength = 100.0;
// Sideways reach of the arrow head. With the shaft ending at 85 and the tip at 100, a head is 15
// long and 10 wide.
constexpr double kBarb = 5.0;

// Hands out a reference, so the same function serves for reading and writing. The static is local
// and therefore set up at the first call, whatever the order of static initialisation.
bool& visibleFlag()
{
    static bool visible = false;
    return visible;
}

// The model space of the working database. Looked up at every call: an id kept for a database
// address would be answered for a later database at that address.
AcDbObjectId workingModelSpaceId()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    AcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
    AcDbObjectId id;
    AcDbBlockTable* table = nullptr;
    if (db == nullptr || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk || table == nullptr)
        return id;
    // A failed lookup must still reach the close below, so it only nulls the id; a null id is the
    // answer for every failure here.
    if (table->getAt(ACDB_MODEL_SPACE, id) != Acad::eOk)
        id.setNull();
    table->close();
    return id;
}

}  // namespace

// Every construction counts, also that of an entity created while a drawing is being read, so a
// switch-off by toggleVisibleFlag lasts only until the next entity is built.
AcDbAnschluss::AcDbAnschluss() { visibleFlag() = true; }

AcDbAnschluss::~AcDbAnschluss() = default;

AcDbAnschluss& AcDbAnschluss::operator=(const AcDbAnschluss& other)
{
    if (this == &other)
        return *this;
    // Only the connection data base is assigned, not AcDbEntity: layer, colour and owner of the
    // target stay as they are.
    QenAnschlussBauteilData::operator=(other);
    m_position = other.m_position;
    m_xVec = other.m_xVec;
    m_yVec = other.m_yVec;
    return *this;
}

AcDbAnschluss& AcDbAnschluss::operator=(const QenAnschluss& other)
{
    QenAnschlussBauteilData::operator=(other);
    m_position = other.getPosition();
    m_xVec = other.getXVec();
    m_yVec = other.getYVec();
    return *this;
}

bool AcDbAnschluss::setCoords(const AcGePoint3d& position, const AcGeVector3d& xVec, const AcGeVector3d& yVec)
{
    // The axes are neither normalised nor checked for a right angle. Their length scales the
    // arrows: an X axis of length 2 would draw a shaft of 170 instead of 85.
    m_position = position;
    m_xVec = xVec;
    m_yVec = yVec;
    return true;
}

bool AcDbAnschluss::getCoords(AcGePoint3d& position, AcGeVector3d& xVec, AcGeVector3d& yVec) const
{
    position = m_position;
    xVec = m_xVec;
    yVec = m_yVec;
    return true;
}

void AcDbAnschluss::toggleVisibleFlag() { visibleFlag() = !visibleFlag(); }

bool AcDbAnschluss::isVisibleFlag() { return visibleFlag(); }

// ---- filing -------------------------------------------------------------------------------------

Acad::ErrorStatus AcDbAnschluss::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The version comes first because dwgInFields picks the record layout from it. The order of
    // the writes below has to match the version 3 path there; a changed layout needs a new version
    // number and its own reading branch.
    filer->writeInt32(kCurrentVersion);
    filer->writeDouble(getDn());
    filer->writeDouble(getBreite());
    filer->writeDouble(getHoehe());
    filer->writeDouble(getPn());
    filer->writeDouble(storedMinPn());
    // An entity with a special key is filed under the general special type, not its current type
    // number; dwgInFields recognises that value and takes the actual type from the extended data.
    filer->writeInt32(getSpezialKennung().IsEmpty() ? getVerbindungsTyp() : SpezialVerbindung);
    CString screws;
    // The count travels as text, for example "SCREWCOUNT:8" for eight screws, and is parsed by
    // screwCountFromKeyValues on reading.
    screws.Format(L"SCREWCOUNT:%i", getScrewCount());
    filer->writeString(screws.str());
    filer->writeString(getVerwendung().str());
    filer->writeString(getBerechnungsTyp().str());
    filer->writeInt32(getSwpNr());
    filer->writePoint3d(m_position);
    filer->writeVector3d(m_xVec);
    filer->writeVector3d(m_yVec);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbAnschluss::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;

    double dn = 0.0;
    double breite = 0.0;
    double hoehe = 0.0;
    double pn = 0.0;
    // MinPn, and below it the SWP number and the calculation type, start from the current values
    // because a version 1 record does not hold them; the setters at the end then put the same
    // values back.
    double minPn = storedMinPn();
    std::int32_t typ = 0;
    std::int32_t swpNr = getSwpNr();
    std::wstring keyValues;
    std::wstring usage;
    std::wstring berechnungsTyp(getBerechnungsTyp().str());
    // The oldest layout has one size fewer, so the width is taken from DN, and PN is an integer.
    // The first string is read only to move the filer on to the usage text.
    if (version <= 1) {
        std::int32_t pnInt = 0;
        std::wstring first;
        filer->readDouble(&dn);
        filer->readDouble(&hoehe);
        filer->readInt32(&pnInt);
        filer->readInt32(&typ);
        filer->readString(first);
        filer->readString(usage);
        breite = dn;
        pn = pnInt;
    } else {
        filer->readDouble(&dn);
        filer->readDouble(&breite);
        filer->readDouble(&hoehe);
        // Version 2 stores both pressures as 32-bit integers. They must be read as such, or every
        // later field would be read from the wrong place; 16 simply becomes 16.0.
        if (version < 3) {
            std::int32_t pnInt = 0;
            std::int32_t minPnInt = 0;
            filer->readInt32(&pnInt);
            filer->readInt32(&minPnInt);
            pn = pnInt;
            minPn = minPnInt;
        } else {
            filer->readDouble(&pn);
            filer->readDouble(&minPn);
        }
        filer->readInt32(&typ);
        filer->readString(keyValues);
        filer->readString(usage);
        filer->readString(berechnungsTyp);
        filer->readInt32(&swpNr);
    }
    AcGePoint3d position;
    AcGeVector3d xVec;
    AcGeVector3d yVec;
    filer->readPoint3d(&position);
    filer->readVector3d(&xVec);
    filer->readVector3d(&yVec);
    // One check covers all the reads above. Returning here leaves the connection data and geometry
    // untouched, since nothing has been assigned yet.
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;

    setDn(dn);
    setBreite(breite);
    setHoehe(hoehe);
    setPn(pn);
    setMinPn(minPn);
    setScrewCount(screwCountFromKeyValues(CString(std::move(keyValues)), getScrewCount()));
    setVerwendung(CString(usage));
    setBerechnungsTyp(CString(berechnungsTyp));
    setSwpNr(swpNr);
    // The filed type is set before the extended data is consulted, so it remains in force when
    // applySpecialTypeFromXData finds no usable key.
    setVerbindungsTyp(static_cast<eVerbindungsTyp>(typ));
    if (typ == SpezialVerbindung)
        applySpecialTypeFromXData();
    m_position = position;
    m_xVec = xVec;
    m_yVec = yVec;
    return es;
}

void AcDbAnschluss::applySpecialTypeFromXData()
{
    RESBUFCLASS chain(xData(kSpezialAnschlussApp));
    const resbuf* item = chain;
    // The application name comes first.
    if (item == nullptr || (item = item->rbnext) == nullptr)
        return;
    if (acutResbufKind(item->restype) != AcResbufKind::kString || item->resval.rstring == nullptr)
        return;
    const eVerbindungsTyp special = getSpezialAnschlussVerbindungsTyp(CString(item->resval.rstring));
    setVerbindungsTyp(special);
    // The remaining strings are registered as fitting types of the special type. With the items
    // application name, "A", "B", "C", the type comes from "A", and "B" and "C" become its fitting
    // types; items that are not strings are skipped.
    for (item = item->rbnext; item != nullptr; item = item->rbnext)
        if (acutResbufKind(item->restype) == AcResbufKind::kString && item->resval.rstring != nullptr)
            addGueltigeVerbindung(special, getVerbindungsTypFromStrKennung(CString(item->resval.rstring)));
}

Acad::ErrorStatus AcDbAnschluss::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeString(AcDb::kDxfSubclass, kClassName);
    if ((es = writeDxfData(filer)) != Acad::eOk)
        return es;
    // All three values carry the same group code, so only their order tells them apart: position,
    // X, Y, as dxfInFields reads them.
    filer->writePoint3d(qenDxfCode(10), m_position);
    filer->writeVector3d(qenDxfCode(10), m_xVec);
    filer->writeVector3d(qenDxfCode(10), m_yVec);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbAnschluss::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kClassName))
        return Acad::eBadDxfSequence;
    if ((es = readDxfData(filer)) != Acad::eOk)
        return es;
    QenDxfItems items(filer);
    // Separate statements fix the reading order; as arguments of one call the three reads could be
    // evaluated in any order.
    const AcGePoint3d position = items.point();
    const AcGeVector3d xVec = items.vector();
    const AcGeVector3d yVec = items.vector();
    if (items.status() != Acad::eOk)
        return items.status();
    m_position = position;
    m_xVec = xVec;
    m_yVec = yVec;
    return filer->filerStatus();
}

// ---- entity protocol ----------------------------------------------------------------------------

bool AcDbAnschluss::subWorldDraw(AcGiWorldDraw* /*mode*/) { return false; }

void AcDbAnschluss::subViewportDraw(AcGiViewportDraw* mode)
{
    if (mode == nullptr || !visibleFlag())
        return;
    const AcDbObjectId modelSpace = workingModelSpaceId();
    // An entity inside a block definition is owned by that block's record and so draws nothing.
    // The null test matters as well: an entity without an owner would otherwise match a failed
    // lookup.
    if (modelSpace.isNull() || ownerId() != modelSpace)
        return;
    AcGiViewportGeometry& geometry = mode->geometry();
    AcGiSubEntityTraits& traits = mode->subEntityTraits();
    const AcGePoint3d& p = m_position;
    const AcGeVector3d& x = m_xVec;
    const AcGeVector3d& y = m_yVec;
    const AcGeVector3d z = x.crossProduct(y);

    traits.setColor(1);
    const AcGePoint3d xShaft = p + kShaft * x;
    // One stroke draws shaft and head. For p at the origin and X = (1,0,0) it runs to (85,0,0),
    // (85,-5,0), the tip (100,0,0), (85,5,0) and back to (85,0,0).
    const std::array<AcGePoint3d, 6> xArrow = {p, xShaft, xShaft - kBarb * y, p + kLength * x, xShaft + kBarb * y,
                                               xShaft};
    geometry.polyline(static_cast<std::uint32_t>(xArrow.size()), xArrow.data());
    traits.setColor(3);
    const AcGePoint3d yShaft = p + kShaft * y;
    const std::array<AcGePoint3d, 6> yArrow = {p, yShaft, yShaft + kBarb * x, p + kLength * y, yShaft - kBarb * x,
                                               yShaft};
    geometry.polyline(static_cast<std::uint32_t>(yArrow.size()), yArrow.data());
    traits.setColor(150);
    const AcGePoint3d zShaft = p + kShaft * z;
    const AcGePoint3d zTip = p + kLength * z;
    // The head is two triangles crossed along the diagonals of X and Y, so that it does not shrink
    // to a line when seen along one of them. The stroke returns to zShaft between the two.
    const std::array<AcGePoint3d, 10> zArrow = {
        p,    zShaft, zShaft + kBarb * x + kBarb * y, zTip, zShaft - kBarb * x - kBarb * y,
        zShaft, zShaft - kBarb * x + kBarb * y, zTip, zShaft + kBarb * x - kBarb * y, zShaft};
    geometry.polyline(static_cast<std::uint32_t>(zArrow.size()), zArrow.data());

    // Back to the entity's own colour, or the section would take the colour of the Z arrow.
    traits.setColor(colorIndex());
    if (istRund()) {
        geometry.circle(p, getDn() / 2.0, z);
        return;
    }
    // Half sizes, width along X and height along Y: 400 by 200 gives corners at 200 and 100 to
    // either side of the position. The polygon closes itself, so four points are enough.
    const double w = getBreite() / 2.0;
    const double h = getHoehe() / 2.0;
    const std::array<AcGePoint3d, 4> section = {p - w * x + h * y, p + w * x + h * y, p + w * x - h * y,
                                                p - w * x - h * y};
    geometry.polygon(static_cast<std::uint32_t>(section.size()), section.data());
}

std::uint32_t AcDbAnschluss::subSetAttributes(AcGiDrawableTraits* traits)
{
    // Tells the host that the viewport graphics do not depend on the view, which holds as long as
    // subViewportDraw reads no view data. The base class's flags are kept.
    return AcDbEntity::subSetAttributes(traits) | kDrawableViewIndependentViewportDraw;
}

Acad::ErrorStatus AcDbAnschluss::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker /*gsSelectionMark*/,
                                                   const AcGePoint3d& /*pickPoint*/,
                                                   const AcGePoint3d& /*lastPoint*/,
                                                   const AcGeMatrix3d& /*viewXform*/, AcGePoint3dArray& snapPoints,
                                                   AcDbIntArray& /*geomIds*/) const
{
    assertReadEnabled();
    // Other snap modes add no point and still succeed.
    if (osnapMode == AcDb::kOsModeCen)
        snapPoints.append(m_position);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAnschluss::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    if (extents.minPoint().isEqualTo(AcGePoint3d::kOrigin) && extents.maxPoint().isEqualTo(AcGePoint3d::kOrigin))
        extents.set(AcGePoint3d(-1.0, -1.0, -1.0), AcGePoint3d(1.0, 1.0, 1.0));
    extents.addPoint(m_position);
    // The tips use the same length as the drawing. From empty extents, a position of (1000,0,0)
    // with unit axes along X and Y gives (1000,0,0) to (1100,100,100).
    extents.addPoint(m_position + kLength * m_xVec);
    extents.addPoint(m_position + kLength * m_yVec);
    extents.addPoint(m_position + kLength * m_xVec.crossProduct(m_yVec));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAnschluss::subTransformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    m_position.transformBy(xform);
    m_yVec.transformBy(xform);
    // Normalising takes out any scale, so the arrows keep their length; the connection's sizes are
    // not scaled either.
    m_yVec.normalize();
    m_xVec.transformBy(xform);
    m_xVec.normalize();
    // Mirroring x to -x turns X into (-1,0,0) and leaves Y at (0,1,0); negating Y to (0,-1,0)
    // keeps X x Y at (0,0,1), which that mirroring does not change.
    if (xform.det() < 0.0)
        m_yVec = -m_yVec;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAnschluss::subGetGripPoints(AcGePoint3dArray& /*gripPoints*/, AcDbIntArray& /*osnapModes*/,
                                                  AcDbIntArray& /*geomIds*/) const
{
    // Success with nothing appended means the entity has no grips; the overload below answers in
    // the same way.
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAnschluss::subGetGripPoints(AcDbGripDataPtrArray& /*grips*/, double /*curViewUnitSize*/,
                                                  int /*gripSize*/, const AcGeVector3d& /*curViewDir*/,
                                                  int /*bitflags*/) const
{
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAnschluss::subMoveGripPointsAt(const AcDbIntArray& /*indices*/, const AcGeVector3d& /*offset*/)
{
    // With no grips handed out there is nothing to move: the offset is ignored and the position
    // stays.
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAnschluss::subMoveGripPointsAt(const AcDbVoidPtrArray& /*gripAppData*/,
                                                     const AcGeVector3d& /*offset*/, int /*bitflags*/)
{
    return Acad::eOk;
}

// ---- the connection end's assignment from a connection entity ----------------------------------

QenAnschluss& QenAnschluss::operator=(const AcDbAnschluss& other)
{
    // The counterpart of AcDbAnschluss::operator=(const QenAnschluss&): connection data, position
    // and both axes travel the other way, so a field added to one belongs in both.
    QenAnschlussBauteilData::operator=(other);
    setPosition(other.position());
    setCoords(other.xAxis(), other.yAxis());
    return *this;
}
