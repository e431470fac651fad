/*
 * Creates a bend that fits a pipe. CArcFactoryUsingAngleAndPipe searches the bend dictionaries of
 * the pipe's parts set for a record, copies the pipe's display, insulation and pressure values
 * into ArcProperties and hands both to CArcFactory. That class builds and places the bend through
 * qenBogenConstructUtils. A stage that fails gives null, so callers test the result before use.
 */
#include "pelmor/connect/ArcFactory.h"

#include "pelmor/connect/FittingOrientation.h"
#include "pelmor/connect/qenBogenConstructUtils.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/partsdata/qenDbBogenDataDict.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/CorvexDbData.h"

#include <acad/AcDbObjectPointer.h>

#include <memory>

namespace {
constexpr double kDeg = 3.14159265358979323846 / 180.0;
}

ArcFactory::~ArcFactory() = default;

CArcFactory::CArcFactory(const qenDbRohr* pipe, const ArcProperties* properties)
    : m_pipe(pipe), m_properties(properties)
{
}

CArcFactory::~CArcFactory() = default;

qenDbBogen* CArcFactory::createArc()
{
    if (m_pipe == nullptr || m_properties == nullptr)
        return nullptr;
    const ArcProperties& p = *m_properties;
    auto bend = std::make_unique<qenDbBogen>();
    AcGeVector3d incoming = m_pipe->richtVec();
    if (fittingRunsAgainstPipe(*m_pipe, p.partRecordId, true, p.switchedRecordUsage))
        incoming = -incoming;
    // Of unit length: the bend's connection normals are built from it.
    const AcGeVector3d plane = m_pipe->richtVec().perpVector().normal();
    const int ok = qenBogenConstructUtils::setBogenData(
        bend.get(), CorvexDbData::instance()->zeinh(), p.color, p.layerId, p.linetypeId, p.lineWeight, p.systemPressure,
        p.switchedRecordUsage ? 1 : 0, p.partRecordId, eMitteMitte, p.insulationText, p.insulationThickness,
        p.insulationId, p.placeByAxisPoint ? 1 : 0, m_pipe->midpoint(), incoming, plane, p.angle * kDeg);
    // A return of 0 means failure: the unique_ptr then deletes the bend, otherwise ownership goes
    // to the caller.
    return ok == 0 ? nullptr : bend.release();
}

CArcFactoryUsingAngleAndPipe::CArcFactoryUsingAngleAndPipe() = default;
CArcFactoryUsingAngleAndPipe::~CArcFactoryUsingAngleAndPipe() = default;

qenDbBogen* CArcFactoryUsingAngleAndPipe::createArc()
{
    // The negated comparison also refuses NaN, besides zero and the unset -1.
    if (pipe == nullptr || !(angle > 1e-10))
        return nullptr;
    const double pressure = pipe->getSystemDruckAt(0);
    AcDbObjectId recordId;
    for (const AcDbObjectId& dictId : qenBogenConstructUtils::bogenDicts(pipe->getPartsSetId(), pressure)) {
        // The lookup below passes two level values, DN and angle, so dictionaries with another
        // level count are passed over.
        AcDbObjectPointer<qenDbBogenDataDict> dict(dictId, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk || dict->getLeveldataCount() != 2)
            continue;
        recordId = dict->getAt(pipe->dn(), angle);
        if (!recordId.isNull())
            break;
    }
    if (recordId.isNull())
        return nullptr;
    CArcFactory::ArcProperties p;
    p.color = pipe->color();
    p.layerId = pipe->layerId();
    p.linetypeId = pipe->linetypeId();
    p.lineWeight = pipe->lineWeight();
    p.insulationText = pipe->getIsoText();
    p.insulationId = pipe->getIsoRecordId();
    p.insulationThickness = pipe->isostaerke();
    p.partRecordId = recordId;
    p.switchedRecordUsage = switchedRecordUsage;
    p.placeByAxisPoint = true;
    p.systemPressure = pressure;
    p.angle = angle;
    // The factory keeps only the address of p, so the bend has to be made while p is alive. The
    // angle stays in degrees up to there; CArcFactory turns 90 into 1.5708.
    return CArcFactory(pipe, &p).createArc();
}
