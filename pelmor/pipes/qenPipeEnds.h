#pragma once
// What the straight and the flexible pipe share between their two end connections: the tail of
// their records, the sizes from the straight-pipe parts record, the reference points, the move of
// the ends under a transform, the end box and the body cylinder. Each pipe keeps its own members
// and passes them in; nothing here marks a change (the pipes call beginChange first).
#include "corvex/framework/QenAnschluss.h"

#include "halvik/qenBezug.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

class AcDbDwgFiler;
class AcDbDxfFiler;
class AcDbEntity;
class AcDbExtents;
class qenDbPipeBaseObject;

namespace qenPipeEnds {

// The record's tail after the connections: reference offset, insulation thickness and two
// further doubles; the DXF forms with codes 10 and 40.
void writeTail(AcDbDwgFiler* filer, const AcGeVector3d& bezugVec, double isostaerke, double reserved1,
               double reserved2);
void readTail(AcDbDwgFiler* filer, AcGeVector3d& bezugVec, double& isostaerke, double& reserved1, double& reserved2);
void writeTail(AcDbDxfFiler* filer, const AcGeVector3d& bezugVec, double isostaerke, double reserved1,
               double reserved2);
Acad::ErrorStatus readTail(AcDbDxfFiler* filer, AcGeVector3d& bezugVec, double& isostaerke, double& reserved1,
                           double& reserved2);
// The DXF record after the class's head: the two connections, then the tail; the first failure
// ends. The filer's status, or what failed.
Acad::ErrorStatus writeDxfBody(AcDbDxfFiler* filer, const QenAnschluss& start, const QenAnschluss& end,
                               const AcGeVector3d& bezugVec, double isostaerke, double reserved1, double reserved2);
Acad::ErrorStatus readDxfBody(AcDbDxfFiler* filer, QenAnschluss& start, QenAnschluss& end, AcGeVector3d& bezugVec,
                              double& isostaerke, double& reserved1, double& reserved2);

// Pressures and connection types (by record end) from the pipe's dictionary; nominal size, outer
// diameter and descriptions from its record, and radius = outer diameter / 2. What does not open
// is left as it is. The bend radii, where asked, from the record as well.
void takeSizes(const qenDbPipeBaseObject& pipe, QenAnschluss& start, QenAnschluss& end, double& radius,
               double* bendNominal = nullptr, double* bendSmallest = nullptr);
// The record end (0 A, 1 E) of connection index.
int recordEnd(const qenDbPipeBaseObject& pipe, int index);
// Of the pipe's record, 0 when it does not open: the insertion depth of record end 0 (A) or 1
// (E), the wall thickness and the fixed length.
double insertionDepth(const qenDbPipeBaseObject& pipe, int recordEnd);
double wallThickness(const qenDbPipeBaseObject& pipe);
double fixedLength(const qenDbPipeBaseObject& pipe);

// The insulation record, the thickness given and the insulation text; 1.
int isoData(const qenDbPipeBaseObject& pipe, double isostaerke, AcDbObjectId& isoRecordId, double& thickness,
            CString& text);

// The reference kind at end 0 (the part's), end 1 (its mirror) or elsewhere (middle); the part's
// kind for a kind given at an end.
int bezugAt(enBezugType bauteilBezug, int index);
enBezugType partBezug(int index, enBezugType bezug);
// The reference offset at ends 0 and 1 (zero elsewhere); the end positions moved by it
// (undefined elsewhere).
AcGeVector3d hookVector(int index, const AcGeVector3d& bezugVec);
AcGePoint3d hookPoint(int index, const QenAnschluss& start, const QenAnschluss& end, const AcGeVector3d& bezugVec);

// Extents still at the origin only are emptied first.
void clearUnset(AcDbExtents& extents);
// The two end positions, each widened by the radius (insulation counted when insulated) along the
// start connection's X and Y axes.
void addEnds(AcDbExtents& extents, const qenDbPipeBaseObject& pipe, const QenAnschluss& start, const QenAnschluss& end,
             bool insulated, double isostaerke);
// A cylinder of height h and radius r from the start along the direction, on the start
// connection's axes, with the pipe's properties; null when it cannot be made.
AcDbEntity* bodyCylinder(const qenDbPipeBaseObject& pipe, const QenAnschluss& start, const AcGeVector3d& direction,
                         double h, double r);
}  // namespace qenPipeEnds
