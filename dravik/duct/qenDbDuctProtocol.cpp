// The duct part's answers to the host's entity protocol: attributes, drawing, close and erase,
// deep clone, material, stretch points, extents and copied properties.
#include "dravik/duct/qenDbDuct.h"


#include <acad/AcDbDatabase.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiDrawable.h>

// Answers the host's entity calls for a duct part, passing the simple ones to a base class or a
// bool-returning helper and adding duct-specific work to the rest. Stretching works as a pair: one
// method lists the grip points, the other receives indices into that list, so both must agree on
// its order. Moving, cloning and property copying work on the same state, the connection ends in
// m_anschluesse and the record id m_innenIsoId.
std::uint32_t qenDbDuct::subSetAttributes(AcGiDrawableTraits* traits)
{
    return qenDbMediumObject::subSetAttributes(traits) | AcGiDrawable::kDrawableViewIndependentViewportDraw;
}

bool qenDbDuct::subWorldDraw(AcGiWorldDraw* mode) { return subWorldDraw_bool(mode); }

Acad::ErrorStatus qenDbDuct::subClose() { return qenDbConnectedObject::subClose(); }

Acad::ErrorStatus qenDbDuct::subErase(bool erasing)
{
    setChanged();
    return AcDbObject::subErase(erasing);
}

Acad::ErrorStatus qenDbDuct::setMaterial(AcDbObjectId materialId, bool doSubents)
{
    return setMaterial_bool(materialId, doSubents);
}

// The helper makes the clone first; the code after it only adds what an insert into another
// database needs, namely the ends and the inner insulation record.
Acad::ErrorStatus qenDbDuct::subDeepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                          bool isPrimary) const
{
    const Acad::ErrorStatus es = subDeepClone_bool(ownerObject, clonedObject, idMap, isPrimary);
    if (es != Acad::eOk)
        return es;
    AcDbDatabase* dest = nullptr;
    idMap.destDb(dest);
    qenDbDuct* clone = qenDbDuct::cast(clonedObject);
    // Any other clone context, a destination equal to the source database, or a clone that is not
    // a duct is finished here and still reports success.
    if (idMap.deepCloneContext() != AcDb::kDcInsert || dest == nullptr || dest == database() || clone == nullptr)
        return Acad::eOk;
    // Ends are paired by index and the loop stops at the shorter list, so with 3 ends here and 2
    // in the clone, only 0 and 1 are cloned.
    for (int i = 0; i < m_anschlussCount; ++i) {
        if (i >= clone->m_anschlussCount)
            break;
        const Acad::ErrorStatus endStatus = m_anschluesse[i]->deepClone(clone->m_anschluesse[i], idMap, isPrimary);
        if (endStatus != Acad::eOk)
            return endStatus;
    }
    if (m_innenIsoId.isNull())
        return Acad::eOk;
    AcDbObjectId destRecord;
    // With this result the clone's id is left untouched and the clone still succeeds.
    if (carryIsoRecord(m_innenIsoId, dest, idMap, destRecord) == kIsoSourceClosed)
        return Acad::eOk;
    clone->setChanged();
    clone->m_innenIsoId = destRecord;
    return Acad::eOk;
}

// ---- stretching ---------------------------------------------------------------------------------

bool qenDbDuct::isRundOderOvalFormteil() const { return isPointObject() != 0 && isRechteck() == 0; }

Acad::ErrorStatus qenDbDuct::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    assertReadEnabled();
    if (isRundOderOvalFormteil()) {
        stretchPoints.append(getPoint());
    } else if (hasStartAndEndPoint()) {
        // The append order fixes the indices: 0 is the start and 1 the end, as
        // subMoveStretchPointsAt expects.
        stretchPoints.append(startPoint());
        stretchPoints.append(endPoint());
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbDuct::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    assertWriteEnabled();
    setChanged();
    const int count = indices.length();
    const bool both = count == 2;
    // Stays true unless a branch below handles the move itself; selecting both grips of a straight
    // part therefore shifts it as a whole.
    bool whole = true;
    if (isRundOderOvalFormteil()) {
        whole = true;
    } else if (isKanal()) {
        if (count == 1 && (indices[0] == 0 || indices[0] == 1)) {
            whole = false;
            const int index = indices[0];
            // The limit scales with objZeinh(): a factor of 0.001 makes it 1.0. From that length
            // on the point setters do the work; shorter parts have the end's position shifted
            // directly, followed by updateGeometry().
            if (length() >= 1000.0 * objZeinh()) {
                const AcGePoint3d target = (index == 0 ? startPoint() : endPoint()) + offset;
                index == 0 ? setStartpoint(target) : setEndpoint(target);
            } else if (index < m_anschlussCount) {
                m_anschluesse[index]->setPosition(m_anschluesse[index]->getPosition() + offset);
                updateGeometry();
            }
        } else if (!both) {
            // Neither one valid grip nor two: nothing is moved, and the whole-part transform is
            // skipped.
            whole = false;
        }
    } else if (isUebergang() || isEtage()) {
        if (count == 1 && (indices[0] == 0 || indices[0] == 1) && indices[0] < m_anschlussCount) {
            whole = false;
            m_anschluesse[indices[0]]->setPosition(m_anschluesse[indices[0]]->getPosition() + offset);
            updateGeometry();
        }
    }
    if (whole) {
        transformBy(AcGeMatrix3d::translation(offset));
        return Acad::eOk;
    }
    wasBinIch();
    return Acad::eOk;
}

Acad::ErrorStatus qenDbDuct::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    return addEndOutlines(extents, true);
}

Acad::ErrorStatus qenDbDuct::setPropertiesFrom(const qenDbBaseObject* other)
{
    qenDbConnectedObject::setPropertiesFrom(other);
    const qenDbDuct* duct = qenDbDuct::cast(other);
    // The base properties have already been applied when a source that is not a duct is turned
    // down here.
    if (duct == nullptr)
        return Acad::eIllegalEntityType;
    assertWriteEnabled();
    setChanged();
    m_innenIsoId = duct->m_innenIsoId;
    m_params[20] = duct->m_params[20];
    m_params[21] = duct->m_params[21];
    return Acad::eOk;
}
