/*
 * Creates a tee for a given pipe in two layers. The plain factory turns a finished set of
 * properties into a tee at the pipe's midpoint. The selecting factory works out those properties
 * first: it looks in the pipe's parts set for a tee dictionary with the wanted branch angle, picks
 * the nearest sizes in it, takes the part record, and copies the pipe's appearance and insulation.
 * It then runs the plain factory on the result. Each step needs the one before, and a failed step
 * ends in null.
 */
#include "pelmor/connect/TJunctionFactory.h"

#include "pelmor/base/IsoData.h"
#include "pelmor/connect/FittingOrientation.h"
#include "pelmor/connect/qenTStueckConstructUtils.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/partsdata/qenDbTStueckDataDict.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/qen3dBaseConstructData.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbObjectPointer.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {
constexpr double kEps = 1e-10;
constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;
}  // namespace

TJunctionFactory::~TJunctionFactory() = default;

CTJunctionFactory::CTJunctionFactory() = default;
CTJunctionFactory::~CTJunctionFactory() = default;

// Pipe and properties are kept as bare pointers, so both must outlive the createTJunction call
// that reads them.
void CTJunctionFactory::setPipe(const qenDbRohr* pipe) { m_pipe = pipe; }
void CTJunctionFactory::setTJunctionProperties(const TJunctionProperties* properties) { m_properties = properties; }

qenDbTStueck* CTJunctionFactory::createTJunction()
{
    if (m_pipe == nullptr || m_properties == nullptr)
        return nullptr;
    const TJunctionProperties& p = *m_properties;
    auto tee = std::make_unique<qenDbTStueck>();
    // The tee runs along the pipe unless the connection types of the chosen part call for the
    // opposite direction; then only this vector is reversed.
    AcGeVector3d incoming = m_pipe->richtVec();
    if (fittingRunsAgainstPipe(*m_pipe, p.partRecordId, false, false))
        incoming = -incoming;
    // The plane vector comes from the pipe's own direction, not from incoming, so turning the tee
    // round does not change it.
    const AcGeVector3d plane = m_pipe->richtVec().perpVector();
    const int ok = qenTStueckConstructUtils::setTStueckData(
        tee.get(), CorvexDbData::instance()->zeinh(), p.color, p.layerId, p.linetypeId, p.lineWeight, p.systemPressure,
        p.partRecordId, eMitteMitte, p.insulationText, p.insulationThicknessA, p.insulationThicknessE,
        p.insulationThicknessT, p.insulationId, p.placeByStartPoint ? 1 : 0, m_pipe->midpoint(), incoming, plane, 0.0);
    // On a result of 0 the unique_ptr deletes the unfinished tee; otherwise release hands it to
    // the caller.
    return ok == 0 ? nullptr : tee.release();
}

// The number members have no initializers in the class, so the constructor relies on reset to give
// them values.
CTJunctionFactoryUsingAngleTPipeAndConstructData::CTJunctionFactoryUsingAngleTPipeAndConstructData() { reset(); }
CTJunctionFactoryUsingAngleTPipeAndConstructData::~CTJunctionFactoryUsingAngleTPipeAndConstructData() = default;

void CTJunctionFactoryUsingAngleTPipeAndConstructData::reset()
{
    m_partsSetId = m_pipeDictId = m_teeDictId = m_recordId = AcDbObjectId::kNull;
    m_tee.reset();
    m_bestAngle = m_level1 = m_level2 = m_level3 = DBL_MAX;
}

qenDbTStueck* CTJunctionFactoryUsingAngleTPipeAndConstructData::createTJunction()
{
    reset();
    // Written as a negation so that a NaN angle is refused too, along with the unset -1 and zero.
    if (pipe == nullptr || constructData == nullptr || !(angle > kEps))
        return nullptr;
    AcDbObjectPointer<qenPartsSet> set(pipe->getPartsSetId(), AcDb::kForRead);
    if (set.openStatus() != Acad::eOk)
        return nullptr;
    m_partsSetId = set->objectId();
    // The pressure at the pipe's connection 0 narrows the choice of dictionaries and is later
    // passed on to the tee as its system pressure.
    const double pressure = pipe->getSystemDruckAt(0);
    std::vector<AcDbObjectId> dicts;
    set->getDataDicts(L"TStuecke", pressure, dicts);

    bool exact = false;
    for (const AcDbObjectId& dictId : dicts) {
        AcDbObjectPointer<qenDbTStueckDataDict> dict(dictId, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            continue;
        const double d = dict->angleT() * kDegPerRad;
        // angleT() is converted to degrees to match angle: 0.785398 rad gives about 45. Since
        // m_bestAngle starts at DBL_MAX, the first dictionary that opens is taken as the best so
        // far. With angle 45, one of 87.5 is held at a difference of 42.5 until one of 45 replaces
        // it.
        if (std::fabs(angle - d) < std::fabs(angle - m_bestAngle) - kEps) {
            m_teeDictId = dictId;
            m_bestAngle = d;
            // The tolerance absorbs rounding from the conversion. The first match ends the search,
            // so among dictionaries of equal angle the order in dicts decides.
            if (std::fabs(d - angle) <= kEps) {
                exact = true;
                break;
            }
        }
    }
    // The nearest angle is not good enough: a tee of 44.9 degrees is refused when 45 is wanted.
    if (!exact)
        return nullptr;

    const double pipeDn = std::fabs(pipe->dn());
    const double branchDn = std::fabs(constructData->getStartConnection().getDn());
    {
        // The enclosing block closes the tee dictionary again before the tee is built.
        AcDbObjectPointer<qenDbTStueckDataDict> dict(m_teeDictId, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            return nullptr;
        double bestCost = DBL_MAX;
        std::vector<double> l1s;
        dict->getL1DataArray(l1s);
        for (double l1 : l1s) {
            std::vector<double> l2s;
            dict->getL2DataArray(l1, l2s);
            for (double l2 : l2s) {
                std::vector<double> l3s;
                dict->getL3DataArray(l1, l2, l3s);
                for (double l3 : l3s) {
                    // The cost adds up the size differences at both run ends and at the branch.
                    // For a pipe of DN 100 and a branch of DN 50, sizes 100/100/70 cost 20 and
                    // 125/125/50 cost 50, so the first wins. No upper limit applies, so even a
                    // poor fit is accepted if nothing is nearer.
                    const double cost = std::fabs(std::fabs(l1) - pipeDn) + std::fabs(std::fabs(l2) - pipeDn) +
                                        std::fabs(std::fabs(l3) - branchDn);
                    // A later combination must be better by more than kEps, so the first of
                    // equally good ones stays.
                    if (cost < bestCost - kEps) {
                        bestCost = cost;
                        m_level1 = std::fabs(l1);
                        m_level2 = std::fabs(l2);
                        m_level3 = std::fabs(l3);
                    }
                }
            }
        }
        // Still DBL_MAX means that the dictionary listed no complete combination of three sizes.
        if (bestCost == DBL_MAX)
            return nullptr;
        std::vector<AcDbObjectId> records;
        dict->getRecordIds(&m_level1, &m_level2, &m_level3, nullptr, records);
        if (records.empty() || !records.front().isValid())
            return nullptr;
        m_recordId = records.front();
    }

    AcDbObjectPointer<qenDbRohrDataDict> pipeDict(pipe->getPartDictId(), AcDb::kForRead);
    if (pipeDict.openStatus() != Acad::eOk)
        return nullptr;
    m_pipeDictId = pipeDict->objectId();

    CTJunctionFactory::TJunctionProperties p;
    p.color = pipe->color();
    p.layerId = pipe->layerId();
    p.linetypeId = pipe->linetypeId();
    p.lineWeight = pipe->lineWeight();
    p.insulationText = pipe->getIsoText();
    p.insulationId = pipe->getIsoRecordId();
    // Both run ends get the pipe's insulation thickness; the branch thickness is looked up at the
    // consumer's connection below.
    p.insulationThicknessA = p.insulationThicknessE = pipe->isostaerke();
    AcDbObjectId branchIso;
    double branchThickness = 0.0;
    CString branchText;
    // A failed lookup may not leave a stray value behind, so the branch then gets thickness 0.
    if (!IsoData::getIsoData(branchIso, branchThickness, branchText, constructData->getConnectedObjectId(),
                             constructData->getConnectionIndex()))
        branchThickness = 0.0;
    p.insulationThicknessT = branchThickness;
    p.partRecordId = m_recordId;
    p.placeByStartPoint = false;
    p.systemPressure = pressure;
    // The local factory points to p and pipe, which both live until createTJunction has returned.
    CTJunctionFactory factory;
    factory.setPipe(pipe);
    factory.setTJunctionProperties(&p);
    m_tee.reset(factory.createTJunction());
    if (!m_tee)
        return nullptr;
    set->setLruDictFor(L"TStuecke", m_teeDictId);
    return m_tee.release();
}
