#pragma once
// A 2D point of the layout library (millimetres of the caller's plane frame).
struct qenBasePoint2d {
    double x = 0.0;
    double y = 0.0;
};
