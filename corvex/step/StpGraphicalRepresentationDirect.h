#pragma once
// The STEP representation of one drawable under construction: the planar faces it drew so far
// (StpPointArray, in the coordinates the drawable gave them; at least three points each), their
// colour (0xRRGGBB, -1 before the first), the product of the model transforms pushed while it
// draws, the MAPPED_ITEMs of the block instances it drew and the closed shells written when its
// colour changed while faces were pending (each with the colour its faces had). Owns its faces.
//   flattening   > 0 while the faces of a block placed by a transform that is not rigid are
//                drawn into it: faces are then kept transformed by `transform`.
//   replaying    while the shells remembered for the drawable are reused: faces of a colour
//                change are dropped instead of being written.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGePoint3dArray.h>

#include <utility>
#include <vector>

class CORVEX_API StpPointArray : public AcGePoint3dArray {
public:
    using AcGePoint3dArray::AcGePoint3dArray;
};

class CORVEX_API StpGraphicalRepresentationDirect : public AcArray<StpPointArray*> {
public:
    StpGraphicalRepresentationDirect();
    ~StpGraphicalRepresentationDirect();
    StpGraphicalRepresentationDirect(const StpGraphicalRepresentationDirect&) = delete;
    StpGraphicalRepresentationDirect& operator=(const StpGraphicalRepresentationDirect&) = delete;

    // A face of more than two points (transformed while flattening); sets hasFaces.
    void addFace(const AcGePoint3dArray& points);
    // The last face, handed to the caller (null without faces).
    StpPointArray* takeLastFace();
    // Deletes every pending face; hasFaces false.
    void clearFaces();

    bool hasFaces = false;
    bool hasMappedItems = false;
    AcGeMatrix3d transform;
    int colour = -1;
    std::vector<int> mappedItems;
    std::vector<std::pair<int, int>> earlierShells;
    int flattening = 0;
    bool replaying = false;
};
