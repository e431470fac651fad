#pragma once
// The geometry cache of one graphics list of inline equipment: the list's shell elements append
// their vertices, faces (a count and that many vertex indices; a negative count starts a hole
// loop of the face before it) and one edge flag per face vertex entry (1 visible, 0 invisible,
// 2 silhouette); the equipment drawing transforms the buffer once into world coordinates and
// later draws replay it as shells, one per run of elements of equal colour and material.
//
// Never filed: a buffer starts empty with needsRebuild set. clear keeps the lists' capacity and
// blockElementCount, so a buffer that ever held block elements asks for a rebuild after every
// transform. Main thread only.
#include "dravik/duct/DravikExport.h"

#include "dravik/drawelements/CBasicDrawElement.h"

#include <acad/AcArray.h>
#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3dArray.h>

#include <cstdint>

class QenDispRepTData;
class QenStreamAcad;

class DRAVIK_API CBasicDrawBuffer {
public:
    CBasicDrawBuffer();
    // Releases the lists; blockElementCount becomes 0.
    virtual ~CBasicDrawBuffer();
    CBasicDrawBuffer(const CBasicDrawBuffer&) = delete;
    CBasicDrawBuffer& operator=(const CBasicDrawBuffer&) = delete;

    // Each element of the list (null entries skipped) adds its snap points; 0.
    virtual int getOsnapPoints(const CBasicDrawElementList& elements, AcDb::OsnapMode mode, AcGePoint3dArray& points);

    // Empties the three lists and clears needsRebuild.
    void clear();
    // Transforms every vertex; sets needsRebuild once block elements were added; 0.
    int transformBy(const AcGeMatrix3d& matrix);

    // Draws the run of elements first .. last as one shell of the run's colour and material (for
    // display type 3 the equipment's insulation traits): a run of shell elements draws its own
    // ranges, from first's starts to last's ends (a one-element run only that element's); when
    // only one end of the run is a shell element, that element alone. Nothing unless the
    // stream's entity is inline equipment. Hole loops at the start of a run, whose face lies
    // outside it, are left out.
    void drawShell(QenStreamAcad& stream, QenDispRepTData& data, int dispRepType, const CBasicDrawElement* first,
                   const CBasicDrawElement* last);
    // Sub-entity traits of a body shell: the equipment's linetype and line weight, the colour
    // and material by the viewport's surface display mode.
    void setShellTraits(QenStreamAcad& stream, const AcCmColor& color, const AcDbObjectId& materialId);
    // Sub-entity traits of an insulation shell from the insulation record (defaults when it
    // does not open).
    void setIsoShellTraits(QenStreamAcad& stream, const AcDbObjectId& isoRecordId);
    // The same traits from the record: its linetype, colour, line weight and, unless hiding, its
    // material in the material surface mode, else the drawing's global material; a record that
    // does not open gives no linetype, black by colour, 0.25 mm and no material. The selection
    // marker is the colour while a hidden-line view is made. The context's regen type, or -1
    // without a context (nothing set).
    static int applyIsoTraits(QenStreamAcad& stream, const AcDbObjectId& isoRecordId);

    // ---- appending (used by the shell elements) ----
    int appendVertex(const AcGePoint3d& point) { return vertices.append(point); }
    // A face (or, with hole, a hole loop) over count consecutive vertices from first, every
    // edge flag the same.
    void appendLoop(int first, int count, bool hole, int flag);
    // A face over the four indices with their edge flags.
    void appendQuad(int p, int q, int r, int s, int fp, int fq, int fr, int fs);

    // ---- the record ----
    AcGePoint3dArray vertices;
    // Regen type of the context seen by the last shell traits.
    int regenType = 0;
    AcArray<std::int32_t> faceList;
    AcArray<std::int32_t> edgeList;
    int blockElementCount = 0;
    bool needsRebuild = true;
};
