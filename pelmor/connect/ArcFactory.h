#pragma once
// Factories of the bend at a pipe's free end: a new bend (not database-resident, the caller
// owns it) at the pipe's middle, turned along or against the pipe by the connection types, for
// the connection engine to move into place.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

class qenDbBogen;
class qenDbRohr;

class PELMOR_API ArcFactory {
public:
    virtual ~ArcFactory();
    virtual qenDbBogen* createArc() = 0;
};

class PELMOR_API CArcFactory : public ArcFactory {
public:
    struct ArcProperties {
        AcCmColor color;
        AcDbObjectId layerId;
        AcDbObjectId linetypeId;
        AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
        CString insulationText;
        AcDbObjectId insulationId;
        double insulationThickness = 0.0;
        AcDbObjectId partRecordId;
        bool switchedRecordUsage = false;
        bool placeByAxisPoint = false;
        double systemPressure = 0.0;
        double angle = 0.0;  // degrees
    };

    // Neither is owned; the pipe is open.
    CArcFactory(const qenDbRohr* pipe, const ArcProperties* properties);
    ~CArcFactory() override;
    // Null unless pipe and properties are set, or when the bend cannot be placed.
    qenDbBogen* createArc() override;

private:
    const qenDbRohr* m_pipe;
    const ArcProperties* m_properties;
};

// The bend of the pipe's DN and the angle from the pipe's parts set, the last-used bend
// dictionary first; two-level dictionaries only.
class PELMOR_API CArcFactoryUsingAngleAndPipe : public ArcFactory {
public:
    CArcFactoryUsingAngleAndPipe();
    ~CArcFactoryUsingAngleAndPipe() override;
    qenDbBogen* createArc() override;

    const qenDbRohr* pipe = nullptr;
    bool switchedRecordUsage = false;
    double angle = -1.0;  // degrees; -1 unset
};
