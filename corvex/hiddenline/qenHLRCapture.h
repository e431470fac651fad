#pragma once
// The process-wide state of a hidden-line run and the capture's entry points. The driver sets
// the collector, view, viewport and output array; prepareCapture copies the view's boxes and
// matrix, empties the transform stack and the clip boundaries. drawIntoCapture draws one object
// (a new object record at top level, parentIndex -1; otherwise into the current object);
// isCapturedEntity decides whether an entity is projected: invisible entities and those on a
// layer frozen in the viewport or outside the view volume are not, texts, labels, dimensions and
// block references with a visible attribute are copied flat into the output instead (not with
// mode 1). Main thread only; one run at a time.
#include "corvex/hiddenline/qenHLRBox3f.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGeVector3d.h>

#include <vector>

class AcDbEntity;
class AcDbViewport;
class AcGiClipBoundary;
class AcGiDrawable;
class qenHLRCollectorImplementation;
class qenHLRGiSubEntityTraits;
class qenHLRView;

struct CORVEX_API qenHLRCaptureState {
    qenHLRCollectorImplementation* collector = nullptr;
    const qenHLRView* view = nullptr;
    const AcDbViewport* viewport = nullptr;
    AcArray<AcDbEntity*>* outEntities = nullptr;
    int regenType = 3;
    int mode = 0;
    qenHLRBox3f worldBox;
    qenHLRBox3f viewBox;  // also the clip box of every primitive
    AcGeMatrix3d worldToView;
    bool skewed = false;
    std::vector<AcGeMatrix3d> transforms;
    AcGeMatrix3d current;
    AcGeVector3d viewVector = AcGeVector3d::kZAxis;
    std::vector<AcGiClipBoundary*> clipBoundaries;
    qenHLRGiSubEntityTraits* currentTraits = nullptr;
    int currentEntityIndex = -1;
    bool isAcDbClass = false;
};

class CORVEX_API qenHLRCapture {
public:
    static qenHLRCaptureState& state();
    static void prepareCapture(int regenType, int mode);
    static void drawIntoCapture(AcGiDrawable* drawable, int parentIndex);
    static bool isCapturedEntity(AcDbEntity* entity);
    // worldToView x the current model transform.
    static AcGeMatrix3d toView();
};
