#pragma once
// The common base of the pipe fittings (bend, tee, transition, end part, flange), a class of
// the code only: the host knows each fitting as a pipe part (qenDbPipeBaseObject), and nothing
// of this base is filed. It declares the fitting protocol, in slot order after the pipe base's,
// and holds the bodies every fitting shares: the audit (the pipe base's, then updateFromRecord
// when it repaired a part that has a record) and updateFromRecord (takeOverCatalogData, then
// calcGeometry).
#include "pelmor/base/qenDbPipeBaseObject.h"

class PELMOR_API qenDbFitting : public qenDbPipeBaseObject {
public:
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;

    // The fitting protocol, in slot order.
    virtual double getMaxIsostaerke() const = 0;
    virtual void updateFromRecord();
    virtual void takeOverCatalogData() = 0;
    virtual void calcGeometry() = 0;

protected:
    qenDbFitting() = default;
};
