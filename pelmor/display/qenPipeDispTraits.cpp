/*
 * Chooses colour, line weight, linetype, material and selection marker for the next geometry of a
 * pipe part. Each public setter fetches the traits from the stream's draw context and gives up
 * without one, so it has to be called before the primitives it is meant for. The values come from
 * the display configurations, the entity, or a project record opened for read and closed again at
 * the end of its scope. Traits that a branch does not set keep what an earlier call left there,
 * which matters when several setters run on one stream.
 */
#include "pelmor/display/qenPipeDispTraits.h"

#include "pelmor/pipes/qenDbRohr.h"
#include "pelmor/fittings/qenDbBogen.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPlanartRecord.h"

#include "halvik/qenLineTypeUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiSubEntityTraits.h>

namespace {

// Lies far above the AutoCAD colour indices, which the insulation uses as its marker, so axis and
// insulation markers cannot coincide.
constexpr AcGsMarker kHlrAxisMarker = 10000;

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

AcGiSubEntityTraits* traitsOf(QenStreamAcad& stream)
{
    AcGiCommonDraw* draw = stream.commonDraw();
    return draw != nullptr ? &draw->subEntityTraits() : nullptr;
}

// A missing context counts as not hiding.
bool isHide(const QenStreamAcad& stream)
{
    const AcGiCommonDraw* draw = stream.commonDraw();
    return draw != nullptr && draw->regenType() == kAcGiHideOrShadeCommand;
}

// Takes the material from the working database, not from the entity's own; without a working
// database the material stays unchanged.
void setGlobalMaterial(QenStreamAcad& stream, AcGiSubEntityTraits& traits)
{
    if (AcDbDatabase* db = workingDb(); db != nullptr && !isHide(stream))
        traits.setMaterial(db->globalMaterial());
}

AcDbObjectId continuousLinetype()
{
    return qenLineTypeUtil::getTypeId(L"CONTINUOUS", workingDb(), false, L"acadiso.lin");
}

// The plan-type record of the entity's layer key when its colour is neither by block nor by
// layer.
bool explicitPlanType(const AcDbEntity* entity, AcCmColor& color, AcDb::LineWeight& lineWeight)
{
    // A null entity is expected here: the axis setter passes on the result of a cast that may
    // fail.
    if (entity == nullptr)
        return false;
    // The layer name is resolved into six ids, of which only the plan type is used.
    AcDbObjectId storey, plant, trade, planType, component, medium;
    if (!qenFrameworkManager::getObjectIds(CString(entity->layer()), storey, plant, trade, planType, component,
                                           medium, workingDb()))
        return false;
    AcDbObjectPointer<qenPlanartRecord> record(planType, AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return false;
    // The colour is written before it is tested, so after a false result it may hold a by-layer or
    // by-block value; callers use it only on true. The line weight is written on success only.
    color = record->color();
    if (color.isByBlock() || color.isByLayer())
        return false;
    lineWeight = record->lineWeight(0);
    return true;
}

// Surface mode 1 without an alternative colour and material: the dictionary's material colour
// (the entity's own for a colour of method "none"); with material the dictionary's material.
void setDictionaryColor(const qenDbBaseObject* entity, QenStreamAcad& stream, AcGiSubEntityTraits& traits,
                        bool withMaterial)
{
    AcDbObjectPointer<qenPartsDataDict> dict(entity->getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return;
    const AcCmColor color = dict->getMaterialColor();
    // Colour and material are decided separately: a colour of method "none" falls back to the
    // entity's, yet the dictionary's material can still apply.
    traits.setTrueColor(color.isNone() ? entity->entityColor() : color.entityColor());
    if (!withMaterial || isHide(stream))
        return;
    const AcDbObjectId material = dict->getMaterialId();
    if (!material.isNull())
        traits.setMaterial(material);
    else
        setGlobalMaterial(stream, traits);
}

}  // namespace

void setAxisSubEntityTraits(QenStreamAcad& stream)
{
    AcGiSubEntityTraits* traits = traitsOf(stream);
    if (traits == nullptr)
        return;
    if (stream.m_bHlrActive)
        traits->setSelectionMarker(kHlrAxisMarker);
    const qenVpDispCfg* vp = stream.vpDispCfg();
    const qenDbDispCfg* cfg = stream.dbDispCfg();
    AcCmColor planColor;
    AcDb::LineWeight planWeight = AcDb::kLnWtByLayer;
    // The plan-type lookup opens records, so it comes last and runs only when the viewport asks
    // for it.
    if (vp != nullptr && vp->useSectionColorOnAxis() != 0 &&
        explicitPlanType(AcDbEntity::cast(stream.m_pObject), planColor, planWeight)) {
        traits->setTrueColor(planColor.entityColor());
        traits->setLineWeight(planWeight);
    } else if (cfg != nullptr) {
        traits->setTrueColor(cfg->axisColor.entityColor());
        // The cast does no rounding: a stored 25 becomes kLnWt025, and a number outside the
        // enumeration is passed on unchanged.
        traits->setLineWeight(static_cast<AcDb::LineWeight>(cfg->axisLineWeight));
    }
    // Stands outside the branches because a plan type supplies no linetype; the configured one
    // applies with either colour source.
    if (cfg != nullptr)
        traits->setLineType(cfg->axisLinetype);
    setGlobalMaterial(stream, *traits);
}

void setBodySubEntityTraits(const qenDbBaseObject* entity, QenStreamAcad& stream)
{
    AcGiSubEntityTraits* traits = traitsOf(stream);
    if (traits == nullptr || entity == nullptr)
        return;
    traits->setLineType(continuousLinetype());
    traits->setLineWeight(entity->lineWeight());
    const qenVpDispCfg* vp = stream.vpDispCfg();
    // Without a viewport configuration the body is treated as mode 0 and takes the entity's
    // colour.
    const int mode = vp != nullptr ? vp->oberflaecheDisplayMode() : 0;
    if (mode == 0) {
        AcCmColor planColor;
        AcDb::LineWeight planWeight = AcDb::kLnWtByLayer;
        // Only the plan type's colour is used; its line weight is fetched along with it but
        // dropped, so the entity's weight set above remains.
        if (vp != nullptr && vp->useSectionColorOnBody() != 0 && explicitPlanType(entity, planColor, planWeight))
            traits->setTrueColor(planColor.entityColor());
        else
            traits->setTrueColor(entity->entityColor());
        setGlobalMaterial(stream, *traits);
        return;
    }
    // Modes other than 0 and 1 get linetype and line weight only.
    if (mode != 1)
        return;
    // Alternative colour and material work independently. With only a colour, the material is left
    // alone; with only a material, the colour is left alone. The dictionary is consulted when both
    // are absent, so one alternative is enough to shut it out.
    const AcCmColor altColor = entity->getAltMatColor();
    const AcDbObjectId altMaterial = entity->getAltMatId();
    if (!altColor.isNone())
        traits->setTrueColor(altColor.entityColor());
    if (!altMaterial.isNull() && !isHide(stream))
        traits->setMaterial(altMaterial);
    if (altColor.isNone() && altMaterial.isNull())
        setDictionaryColor(entity, stream, *traits, true);
}

void setInsulationSubEntityTraits(const qenDbConnectedObject* part, QenStreamAcad& stream)
{
    AcGiSubEntityTraits* traits = traitsOf(stream);
    if (traits == nullptr || part == nullptr)
        return;
    // Opened before the first trait is set, so a missing insulation record leaves the traits
    // wholly untouched, linetype included.
    AcDbObjectPointer<qenIsoDictRec> iso(part->getIsoRecordId(), AcDb::kForRead);
    if (iso.openStatus() != Acad::eOk)
        return;
    traits->setLineType(continuousLinetype());
    traits->setLineWeight(iso->lineWeight());
    const AcCmColor color = iso->color();
    traits->setTrueColor(color.entityColor());
    if (stream.m_bHlrActive)
        traits->setSelectionMarker(color.colorIndex());
    const qenVpDispCfg* vp = stream.vpDispCfg();
    // The material is set in mode 1 only; in other modes, or without a viewport configuration, the
    // previous one stays.
    if (!isHide(stream) && vp != nullptr && vp->oberflaecheDisplayMode() == 1) {
        if (!iso->materialId().isNull())
            traits->setMaterial(iso->materialId());
        else
            setGlobalMaterial(stream, *traits);
    }
}

void setBezugSubEntityTraits(QenStreamAcad& stream)
{
    AcGiSubEntityTraits* traits = traitsOf(stream);
    if (traits == nullptr)
        return;
    if (const qenDbDispCfg* cfg = stream.dbDispCfg()) {
        traits->setTrueColor(cfg->bezugColor.entityColor());
        traits->setLineType(cfg->bezugLinetype);
        traits->setLineWeight(static_cast<AcDb::LineWeight>(cfg->bezugLineWeight));
    }
    // Runs even without a display configuration, when colour, linetype and weight stay as they
    // were.
    setGlobalMaterial(stream, *traits);
}

void setSingleLineSubEntityTraits(const qenDbBaseObject* entity, QenStreamAcad& stream)
{
    AcGiSubEntityTraits* traits = traitsOf(stream);
    if (traits == nullptr || entity == nullptr)
        return;
    // isKindOf also accepts classes derived from these two.
    const bool ownLinetype = entity->isKindOf(qenDbRohr::desc()) || entity->isKindOf(qenDbBogen::desc());
    traits->setLineType(ownLinetype ? entity->linetypeId() : continuousLinetype());
    traits->setLineWeight(entity->lineWeight());
    const qenVpDispCfg* vp = stream.vpDispCfg();
    const int mode = vp != nullptr ? vp->oberflaecheDisplayMode() : 0;
    if (mode == 0) {
        // Unlike the body, the single line ignores the plan type's colour in this mode.
        traits->setTrueColor(entity->entityColor());
    } else if (mode == 1) {
        const AcCmColor altColor = entity->getAltMatColor();
        if (!altColor.isNone())
            traits->setTrueColor(altColor.entityColor());
        else if (entity->getAltMatId().isNull())
            setDictionaryColor(entity, stream, *traits, false);
    }
}
