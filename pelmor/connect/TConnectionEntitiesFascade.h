#pragma once
// Joins one consumer connection to one target pipe for the drainage connector: the tee factory
// (or, in end-arc mode, the arc factory) makes the fitting, the T-connection builder tries each
// configured variant until one succeeds, and the pipe candidates follow the pipes the
// connection replaced or created. In end-arc mode the pipe first takes the consumer's nominal
// size, replaced by a piece of that size behind the transitions when needed; when every
// variant then fails the replacement is undone.
#include "pelmor/app/PelmorExport.h"
#include "pelmor/connect/DrainageConnect.h"

#include <acad/AcDbObjectId.h>

#include <memory>
#include <vector>

class ArcFactory;
class TJunctionFactory;
class qen3dBaseConstructData;
class qenDbPipeBaseObject;
class qenDbRohr;

namespace DrainageConnect {

class PipesCandidates;

class PELMOR_API TConnectionEntitiesFascade {
public:
    TConnectionEntitiesFascade();
    virtual ~TConnectionEntitiesFascade();
    TConnectionEntitiesFascade(const TConnectionEntitiesFascade&) = delete;
    TConnectionEntitiesFascade& operator=(const TConnectionEntitiesFascade&) = delete;

    // Takes over the target pipe open for read and closes it before it returns. {-1, false}
    // without candidates, pipe or consumer; {connection number, false} when nothing was built.
    virtual DrainageConnectionResult buildConnection(qenDbRohr* pipe, const qen3dBaseConstructData* consumer);

    // Not owned.
    void setPipesCandidates(PipesCandidates* candidates) { pipesCandidates = candidates; }
    // The target pipe after the last connection (a replacement in end-arc mode) and the fitting.
    const AcDbObjectId& targetPipeId() const { return pipeId; }
    const AcDbObjectId& insertedFittingId() const { return fittingId; }

    DrainageConnectorOptions options;

protected:
    bool prepareForArcFactory();
    void createTJunctionFactory();
    void createArcFactory();
    void createFitting();
    bool tryVariant(int variant);
    bool buildWithVariant(int variant);
    bool buildEntities(int variant);
    void finishConnection();
    void updatePipeCandidates();
    void examineModifiedComponents();
    void reset();
    // The straight-pipe record of the DN from the part's parts set ("Rohre", the last-used
    // dictionary first); null when none.
    AcDbObjectId findPipeRecordForDn(const qenDbPipeBaseObject& part, double dn) const;

    std::unique_ptr<TJunctionFactory> tJunctionFactory;
    std::unique_ptr<ArcFactory> arcFactory;
    PipesCandidates* pipesCandidates = nullptr;
    qenDbRohr* pipe = nullptr;
    AcDbObjectId pipeId;
    const qen3dBaseConstructData* consumer = nullptr;
    std::unique_ptr<qenDbPipeBaseObject> fitting;
    AcDbObjectId fittingId;
    DrainageConnectionResult result;

private:
    // What prepareForArcFactory replaced, to undo it when no variant succeeds.
    struct Replacement {
        bool active = false;
        AcDbObjectId oldPipeId;
        AcDbObjectIdArray erased;    // the walked parts
        AcDbObjectIdArray inserted;  // the transitions and the new pipe
        bool oldPipeWasCandidate = false;
    };
    void closePipe();
    void undoReplacement();

    Replacement replacement;
};

}  // namespace DrainageConnect
