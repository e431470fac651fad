/*
 * Generates the accessors for centre, radius, normal and thickness of a class that keeps them in
 * an mFrame member. Getters assert read access and return copies. The radius and normal setters
 * ask CircleFrame whether the value is valid before they assert write access, so a refused value
 * leaves the frame untouched. Centre and thickness are stored as given.
 */
#pragma once
// The accessors circles and arcs share over their frame member mFrame (not exported).
#include <acad/AcDbCircleFrame.h>

#include "EntGeometry.h"

// Expand once per class, in a source file, since the definitions are not inline. The class must
// declare these methods and name its member mFrame. setNormal accepts a vector of another length
// but stores it through unitNormal, so normal() can return something other than what was passed:
// (0,0,5) is kept as (0,0,1). Each setter changes one field and leaves the others alone; moving
// the centre, for instance, does not touch radius or normal. Thickness has no range check, so a
// negative value is stored too.
#define QEN_CIRCLE_FRAME_ACCESSORS(CLASS)                                     \
  AcGePoint3d CLASS::center() const {                                        \
    assertReadEnabled();                                                     \
    return mFrame.center;                                                    \
  }                                                                          \
  Acad::ErrorStatus CLASS::setCenter(const AcGePoint3d& center) {            \
    assertWriteEnabled();                                                    \
    mFrame.center = center;                                                  \
    return Acad::eOk;                                                        \
  }                                                                          \
  double CLASS::radius() const {                                             \
    assertReadEnabled();                                                     \
    return mFrame.radius;                                                    \
  }                                                                          \
  Acad::ErrorStatus CLASS::setRadius(double radius) {                        \
    if (!qenacad::CircleFrame::isValidRadius(radius)) return Acad::eInvalidInput; \
    assertWriteEnabled();                                                    \
    mFrame.radius = radius;                                                  \
    return Acad::eOk;                                                        \
  }                                                                          \
  AcGeVector3d CLASS::normal() const {                                       \
    assertReadEnabled();                                                     \
    return mFrame.normal;                                                    \
  }                                                                          \
  Acad::ErrorStatus CLASS::setNormal(const AcGeVector3d& normal) {           \
    if (!qenacad::CircleFrame::isValidNormal(normal)) return Acad::eInvalidInput; \
    assertWriteEnabled();                                                    \
    mFrame.normal = qenacad::ent::unitNormal(normal);                        \
    return Acad::eOk;                                                        \
  }                                                                          \
  double CLASS::thickness() const {                                          \
    assertReadEnabled();                                                     \
    return mFrame.thickness;                                                 \
  }                                                                          \
  Acad::ErrorStatus CLASS::setThickness(double thickness) {                  \
    assertWriteEnabled();                                                    \
    mFrame.thickness = thickness;                                            \
    return Acad::eOk;                                                        \
  }
