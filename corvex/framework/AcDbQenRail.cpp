/*
 * Defines a rail and its movers as custom entities that draw nothing themselves and exist for the
 * data they file. Each class files its base's part first and then its own, and reading follows the
 * same order as writing. DWG carries the mover's reference, its object list and the hinge's value,
 * whereas DXF adds just one subclass marker per class. Rail and mover call AcDbEntity directly for
 * filing and transforming, so the arc and line levels in between take no part.
 */
#include "corvex/framework/AcDbQenRail.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include <cstdint>

// The second argument is the run-time parent, so a cast to AcDbQenRailMover accepts hinges and
// wagons too.
QEN_RX_APP_DEFINE_MEMBERS(AcDbQenRail, AcDbArc, L"AcDbQenRail", L"QENTAR_CAD_APP_DESCR")
QEN_RX_APP_DEFINE_MEMBERS(AcDbQenRailMover, AcDbLine, L"AcDbQenRailMover", L"QENTAR_CAD_APP_DESCR")
QEN_RX_APP_DEFINE_MEMBERS(AcDbQenRailHing, AcDbQenRailMover, L"AcDbQenRailHing", L"QENTAR_CAD_APP_DESCR")
QEN_RX_APP_DEFINE_MEMBERS(AcDbQenRailWagon, AcDbQenRailMover, L"AcDbQenRailWagon", L"QENTAR_CAD_APP_DESCR")

namespace {

// The subclass marker after the base's part; eBadDxfSequence without it.
Acad::ErrorStatus expectMarker(AcDbDxfFiler* filer, const wchar_t* name)
{
    // The filer must stand right behind the base's data, so callers read the base first and come
    // here after it succeeded.
    return filer->atSubclassData(name) ? Acad::eOk : Acad::eBadDxfSequence;
}

}  // namespace

// ---- rail ---------------------------------------------------------------------------------------

AcDbQenRail::AcDbQenRail() = default;

AcDbQenRail::~AcDbQenRail() = default;

// True tells the host that drawing is complete, so it does not ask for a drawing per viewport.
bool AcDbQenRail::subWorldDraw(AcGiWorldDraw*) { return true; }

Acad::ErrorStatus AcDbQenRail::subTransformBy(const AcGeMatrix3d& xform) { return AcDbEntity::subTransformBy(xform); }

Acad::ErrorStatus AcDbQenRail::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    // Must skip the same level as dwgOutFields: if one of them called AcDbArc and the other
    // AcDbEntity, everything filed afterwards would be read from the wrong place.
    return AcDbEntity::dwgInFields(filer);
}

Acad::ErrorStatus AcDbQenRail::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    return AcDbEntity::dwgOutFields(filer);
}

Acad::ErrorStatus AcDbQenRail::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    const Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
    return es != Acad::eOk ? es : expectMarker(filer, L"AcDbQenRail");
}

Acad::ErrorStatus AcDbQenRail::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    return filer->writeString(AcDb::kDxfSubclass, L"AcDbQenRail");
}

// ---- mover --------------------------------------------------------------------------------------

AcDbQenRailMover::AcDbQenRailMover() = default;

AcDbQenRailMover::~AcDbQenRailMover() = default;

AcDbObjectId AcDbQenRailMover::referenceObject() const
{
    assertReadEnabled();
    return m_reference;
}

void AcDbQenRailMover::setReferenceObject(const AcDbObjectId& id)
{
    assertWriteEnabled();
    m_reference = id;
}

// Returns a reference to the member, not a copy; a later setObjectList or dwgInFields changes what
// the caller sees.
const AcArray<AcDbObjectId>& AcDbQenRailMover::objectList() const
{
    assertReadEnabled();
    return m_objects;
}

void AcDbQenRailMover::setObjectList(const AcArray<AcDbObjectId>& ids)
{
    assertWriteEnabled();
    m_objects = ids;
}

Acad::ErrorStatus AcDbQenRailMover::getStartParam(double& param) const
{
    param = 0.0;
    return Acad::eOk;
}

bool AcDbQenRailMover::subWorldDraw(AcGiWorldDraw*) { return true; }

Acad::ErrorStatus AcDbQenRailMover::subTransformBy(const AcGeMatrix3d& xform)
{
    return AcDbEntity::subTransformBy(xform);
}

Acad::ErrorStatus AcDbQenRailMover::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    // Everything is read into locals and assigned at the end, so a failed read leaves the old
    // reference and list in place. The base's part has been read by then and is not undone.
    AcDbHardPointerId reference;
    std::int32_t count = 0;
    if ((es = filer->readHardPointerId(&reference)) != Acad::eOk || (es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    AcArray<AcDbObjectId> objects(0, 8);
    // The count decides how many ids follow: a count of 2 reads two more pointers, 0 gives an
    // empty list.
    for (std::int32_t i = 0; i < count; ++i) {
        AcDbHardPointerId id;
        if ((es = filer->readHardPointerId(&id)) != Acad::eOk)
            return es;
        objects.append(id);
    }
    m_reference = reference;
    m_objects = objects;
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbQenRailMover::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The order is reference, count, ids, and dwgInFields depends on it. Hard pointers also keep
    // the referenced objects from being purged.
    filer->writeHardPointerId(m_reference);
    filer->writeInt32(m_objects.length());
    for (const AcDbObjectId& id : m_objects)
        filer->writeHardPointerId(id);
    // The single writes are not checked one by one; the filer's status reports an error from any
    // of them.
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbQenRailMover::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    const Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
    // Reference and list are not part of the DXF data, so they keep the values they had before the
    // read.
    return es != Acad::eOk ? es : expectMarker(filer, L"AcDbQenRailMover");
}

Acad::ErrorStatus AcDbQenRailMover::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    return filer->writeString(AcDb::kDxfSubclass, L"AcDbQenRailMover");
}

// ---- hinge --------------------------------------------------------------------------------------

AcDbQenRailHing::AcDbQenRailHing() = default;

AcDbQenRailHing::~AcDbQenRailHing() = default;

double AcDbQenRailHing::value() const
{
    assertReadEnabled();
    return m_value;
}

void AcDbQenRailHing::setValue(double value)
{
    assertWriteEnabled();
    m_value = value;
}

Acad::ErrorStatus AcDbQenRailHing::dwgInFields(AcDbDwgFiler* filer)
{
    // The mover's version asserts write access and reads its part first. If the double then fails,
    // m_value is unchanged but the mover's members already hold the new data.
    Acad::ErrorStatus es = AcDbQenRailMover::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    double value = 0.0;
    if ((es = filer->readDouble(&value)) != Acad::eOk)
        return es;
    m_value = value;
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbQenRailHing::dwgOutFields(AcDbDwgFiler* filer) const
{
    const Acad::ErrorStatus es = AcDbQenRailMover::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // Follows the mover's variable-length list, so it has no fixed offset and can be found only
    // after the list has been read.
    filer->writeDouble(m_value);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbQenRailHing::dxfInFields(AcDbDxfFiler* filer)
{
    const Acad::ErrorStatus es = AcDbQenRailMover::dxfInFields(filer);
    // The chain expects the marker AcDbQenRailMover first and AcDbQenRailHing second, as
    // dxfOutFields writes them.
    return es != Acad::eOk ? es : expectMarker(filer, L"AcDbQenRailHing");
}

Acad::ErrorStatus AcDbQenRailHing::dxfOutFields(AcDbDxfFiler* filer) const
{
    const Acad::ErrorStatus es = AcDbQenRailMover::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    return filer->writeString(AcDb::kDxfSubclass, L"AcDbQenRailHing");
}

// ---- wagon --------------------------------------------------------------------------------------

AcDbQenRailWagon::AcDbQenRailWagon() = default;

AcDbQenRailWagon::~AcDbQenRailWagon() = default;

// The wagon has no data of its own: DWG filing is inherited from the mover, and only DXF needs an
// override, for the additional marker.
Acad::ErrorStatus AcDbQenRailWagon::dxfInFields(AcDbDxfFiler* filer)
{
    const Acad::ErrorStatus es = AcDbQenRailMover::dxfInFields(filer);
    return es != Acad::eOk ? es : expectMarker(filer, L"AcDbQenRailWagon");
}

Acad::ErrorStatus AcDbQenRailWagon::dxfOutFields(AcDbDxfFiler* filer) const
{
    const Acad::ErrorStatus es = AcDbQenRailMover::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // Written after the mover's marker; renaming it here without the same change in dxfInFields
    // would make reading end with eBadDxfSequence.
    return filer->writeString(AcDb::kDxfSubclass, L"AcDbQenRailWagon");
}
