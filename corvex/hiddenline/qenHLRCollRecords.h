#pragma once
// The records of the hidden-line collector, plain fixed-size values in view coordinates
// (x right, y up, z toward the viewer), single precision. A range of an owner is (first, count),
// (-1, 0) when empty; live records fill the front of their range.
#include "corvex/hiddenline/qenHLRBox3f.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcCmEntityColor.h>
#include <acad/AcDbObjectId.h>

// One captured object.
struct CORVEX_API qenHLRCollEntity {
    qenHLRBox3f box;
    AcDbObjectId objectId;
    int parentIndex = -1;  // the enclosing object (nested block reference), -1 at top level
    AcCmEntityColor color{AcCmEntityColor::kByColor};
    AcDbObjectId layer;
    AcDbObjectId linetype;
    int lineWeight = 0;
    double linetypeScale = 1.0;
    int firstSubEntity = -1;
    int subEntityCount = 0;
};

// One drawing primitive call; kind 0 circle, 1 arc, 2 polyline, 4 polygon, 6 mesh, 7 shell.
struct CORVEX_API qenHLRCollSubEntity {
    qenHLRBox3f box;
    int entityIndex = -1;
    int kind = 0;
    AcCmEntityColor color{AcCmEntityColor::kByColor};
    AcDbObjectId layer;
    AcDbObjectId linetype;
    int lineWeight = 0;
    double linetypeScale = 1.0;
    int firstLine = -1;
    int lineCount = 0;
    int firstFace = -1;
    int faceCount = 0;

    // Equal colour, layer, linetype and line weight, linetype scales within 1e-10.
    bool sameStyle(const qenHLRCollSubEntity& other) const;
};

struct CORVEX_API qenHLRCollLine {
    enum Flags { kSilhouette = 1, kMarker = 2 };
    qenHLRBox3f box;
    int subEntityIndex = -1;
    qenHLRPoint3f start, end;
    int flags = 0;
    int firstOccluder = -1;
    int occluderCount = 0;

    bool isVisible() const { return occluderCount <= 0; }
    void updateBox() { box = qenHLRBox3f(start, end); }
};

// A triangle; its normal points away from the viewer (z <= 0).
struct CORVEX_API qenHLRCollFace {
    qenHLRBox3f box;
    int subEntityIndex = -1;
    qenHLRPoint3f a, b, c;
    double normal[3] = {0.0, 0.0, 0.0};
};

// A face group that hides a line, with the nearer and farther depth of the hiding.
struct CORVEX_API qenHLRCollOccluder {
    float nearDepth = 0.0f;
    float farDepth = 0.0f;
    int subEntityIndex = -1;
};
