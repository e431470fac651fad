#pragma once
// Joins one consumer connection to a straight pipe of a run through a fitting made beforehand
// (a tee set into the pipe or a bend at its free end), in three steps: the new parts (nothing in
// the drawing yet), their insertion, and the rebuild of the run around the fitting, which
// replaces the target pipe and merges straight pieces in line.
#include "pelmor/app/PelmorExport.h"
#include "pelmor/connect/TConnection.h"

#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class qen3dBaseConstructData;
class QenAnschluss;
class qenDbBogen;
class qenDbConnectedObject;
class qenDbPipeBaseObject;
class qenDbRohr;

class PELMOR_API TConnectionEntities {
public:
    // The new parts from the consumer to the fitting (owned by the caller); the fitting is moved
    // into place. pipe open; fitting not in the database.
    static bool getTConnectionEntities(AcArray<qenDbConnectedObject*>& entities, const qen3dBaseConstructData* consumer,
                                       const qenDbRohr* pipe, qenDbPipeBaseObject* fitting,
                                       const TConnection::InputParameters& input);
    // The fitting, then the entities in order, into model space; their ids (the fitting first),
    // null for one that could not be added (it is deleted).
    static AcArray<AcDbObjectId> insertResultingEntities(qenDbConnectedObject* fitting,
                                                         AcArray<qenDbConnectedObject*>& entities);
    // The run rebuilt around the inserted fitting, its straight pieces running as the target pipe
    // (open for write) ran, the target pipe erased; on failure every id is erased. Fitting and
    // pipe are closed afterwards.
    static bool internalBuildSolution(const AcArray<AcDbObjectId>& ids, const qen3dBaseConstructData* consumer,
                                      qenDbRohr* pipe, qenDbPipeBaseObject* fitting);

    // The steps, open to their tests.
    static bool dispatchVariant(AcArray<qenDbConnectedObject*>& entities, const qen3dBaseConstructData* consumer,
                                const qenDbRohr* pipe, qenDbPipeBaseObject* fitting,
                                const TConnection::BuildParameters& params);
    // Places the fitting at q facing -d and closes the gap to connection c of last; the parts in
    // creation order (the fitting's side first). On failure none is kept.
    static bool completeTConnection(AcArray<qenDbConnectedObject*>& parts, qenDbPipeBaseObject* fitting,
                                    const TConnection::BuildParameters& params, const AcGePoint3d& q,
                                    const AcGeVector3d& d, const qenDbRohr* pipe, const qenDbConnectedObject* last,
                                    int c);
    static bool connectTJunctionToRun(const AcArray<AcDbObjectId>& ids, qenDbRohr* pipe, qenDbPipeBaseObject* tee);
    static bool connectArcToRun(const AcArray<AcDbObjectId>& ids, qenDbRohr* pipe, qenDbPipeBaseObject* bend);
    // From the consumer's connection to the fitting: straight pipes in line joined into the
    // first; the ids of those taken in.
    static AcDbObjectIdArray mergePipesInLine(const AcDbObjectId& consumerId, int connectionIndex,
                                              const AcDbObjectId& fittingId);
    static void eraseEntities(const AcArray<AcDbObjectId>& ids);
    // A drainage bend's inlet fits the consumer's connection logically and geometrically.
    static bool bendFitsConsumer(const QenAnschluss& start, const qenDbBogen& bend);

    // The approach variants; on failure the entities are as before.
    static bool buildPerpendicular(AcArray<qenDbConnectedObject*>& entities, const qen3dBaseConstructData* consumer,
                                   const qenDbRohr* pipe, qenDbPipeBaseObject* fitting,
                                   const TConnection::BuildParameters& params);
    static bool buildAlongConsumerAxis(AcArray<qenDbConnectedObject*>& entities, const qen3dBaseConstructData* consumer,
                                       const qenDbRohr* pipe, qenDbPipeBaseObject* fitting,
                                       const TConnection::BuildParameters& params);
    static bool buildThroughVerticalPlane(AcArray<qenDbConnectedObject*>& entities,
                                          const qen3dBaseConstructData* consumer, const qenDbRohr* pipe,
                                          qenDbPipeBaseObject* fitting, const TConnection::BuildParameters& params);
    static bool buildThroughInclinedPlane(AcArray<qenDbConnectedObject*>& entities,
                                          const qen3dBaseConstructData* consumer, const qenDbRohr* pipe,
                                          qenDbPipeBaseObject* fitting, const TConnection::BuildParameters& params);
    static bool buildWithBendAngleSearch(AcArray<qenDbConnectedObject*>& entities,
                                         const qen3dBaseConstructData* consumer, const qenDbRohr* pipe,
                                         qenDbPipeBaseObject* fitting, const TConnection::BuildParameters& params);

private:
    static bool buildThroughPlane(AcArray<qenDbConnectedObject*>& entities, const qen3dBaseConstructData* consumer,
                                  const qenDbRohr* pipe, qenDbPipeBaseObject* fitting,
                                  const TConnection::BuildParameters& params, bool vertical);
    static bool buildTowardsPoint(AcArray<qenDbConnectedObject*>& entities, const qen3dBaseConstructData* consumer,
                                  const qenDbRohr* pipe, qenDbPipeBaseObject* fitting,
                                  const TConnection::BuildParameters& params, bool alongAxis);
};
