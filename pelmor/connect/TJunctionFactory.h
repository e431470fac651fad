#pragma once
// Factories of the tee set into a pipe: a new tee (not database-resident, the caller owns it) at
// the pipe's middle, turned along or against the pipe by the connection types, for the
// connection engine to move into place.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <memory>

class qen3dBaseConstructData;
class qenDbRohr;
class qenDbTStueck;

class PELMOR_API TJunctionFactory {
public:
    virtual ~TJunctionFactory();
    virtual qenDbTStueck* createTJunction() = 0;
};

class PELMOR_API CTJunctionFactory : public TJunctionFactory {
public:
    struct TJunctionProperties {
        AcCmColor color;
        AcDbObjectId layerId;
        AcDbObjectId linetypeId;
        AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
        CString insulationText;
        AcDbObjectId insulationId;
        double insulationThicknessA = 0.0;
        double insulationThicknessE = 0.0;
        double insulationThicknessT = 0.0;
        AcDbObjectId partRecordId;
        bool placeByStartPoint = false;
        double systemPressure = 0.0;
    };

    CTJunctionFactory();
    ~CTJunctionFactory() override;
    // Neither is owned.
    void setPipe(const qenDbRohr* pipe);
    void setTJunctionProperties(const TJunctionProperties* properties);
    // Null unless pipe and properties are set, or when the tee cannot be placed.
    qenDbTStueck* createTJunction() override;

private:
    const qenDbRohr* m_pipe = nullptr;
    const TJunctionProperties* m_properties = nullptr;
};

// The tee of the branch angle (exactly one of the set's tee dictionaries) whose sizes come
// nearest to the pipe's DN (run) and the consumer connection's DN (branch).
class PELMOR_API CTJunctionFactoryUsingAngleTPipeAndConstructData : public TJunctionFactory {
public:
    CTJunctionFactoryUsingAngleTPipeAndConstructData();
    ~CTJunctionFactoryUsingAngleTPipeAndConstructData() override;
    qenDbTStueck* createTJunction() override;

    const qenDbRohr* pipe = nullptr;
    const qen3dBaseConstructData* constructData = nullptr;
    double angle = -1.0;  // degrees; -1 unset

private:
    void reset();

    AcDbObjectId m_partsSetId;
    AcDbObjectId m_pipeDictId;
    AcDbObjectId m_teeDictId;
    double m_bestAngle;
    double m_level1;
    double m_level2;
    double m_level3;
    AcDbObjectId m_recordId;
    std::unique_ptr<qenDbTStueck> m_tee;
};
