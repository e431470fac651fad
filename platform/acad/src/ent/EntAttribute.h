/*
 * Generates the bodies of the tag, field length and flag accessors for a class that declares them
 * and has an mFields member. Each getter asserts read access before touching mFields. Setters that
 * can refuse a value test it before asserting write access, so a refused value changes nothing.
 * The two flag macros are building blocks for the accessor macro, which is the one to expand for a
 * class.
 */
#pragma once
// The accessors attributes and attribute definitions share over their member mFields (not
// exported).
#include <acad/AcDbAttributeFields.h>

#include "EntText.h"

// FIELD is the bare name of a bool inside mFields, pasted after the dot; GETTER is the method name
// the class declares.
#define QEN_ATTRIBUTE_FLAG_GETTER(CLASS, GETTER, FIELD) \
  bool CLASS::GETTER() const {                          \
    assertReadEnabled();                                \
    return mFields.FIELD;                               \
  }

// Any bool is valid, so there is nothing to refuse and the result is always eOk.
#define QEN_ATTRIBUTE_FLAG_SETTER(CLASS, SETTER, FIELD)  \
  Acad::ErrorStatus CLASS::SETTER(bool value) {          \
    assertWriteEnabled();                                \
    mFields.FIELD = value;                               \
    return Acad::eOk;                                    \
  }

// Expand once per class, in a source file: the definitions are not inline, so a second expansion
// would define them twice. tagConst returns a pointer into mFields.tag, which setTag can
// invalidate, while tag returns a separate copy that the caller must free. A field length of 0 is
// accepted and a negative one refused. The constant, verifiable and preset flags get a getter
// only.
#define QEN_ATTRIBUTE_ACCESSORS(CLASS)                                        \
  const ACHAR* CLASS::tagConst() const {                                      \
    assertReadEnabled();                                                      \
    return mFields.tag.c_str();                                               \
  }                                                                           \
  ACHAR* CLASS::tag() const {                                                 \
    assertReadEnabled();                                                      \
    return qenacad::ent::mallocCopy(mFields.tag);                             \
  }                                                                           \
  Acad::ErrorStatus CLASS::setTag(const ACHAR* tag) {                         \
    if (!qenacad::AttributeFields::isValidTag(tag)) return Acad::eInvalidInput; \
    assertWriteEnabled();                                                     \
    mFields.tag = tag;                                                        \
    return Acad::eOk;                                                         \
  }                                                                           \
  int CLASS::fieldLength() const {                                            \
    assertReadEnabled();                                                      \
    return mFields.fieldLength;                                               \
  }                                                                           \
  Acad::ErrorStatus CLASS::setFieldLength(int length) {                       \
    if (length < 0) return Acad::eInvalidInput;                               \
    assertWriteEnabled();                                                     \
    mFields.fieldLength = length;                                             \
    return Acad::eOk;                                                         \
  }                                                                           \
  QEN_ATTRIBUTE_FLAG_GETTER(CLASS, isInvisible, invisible)                    \
  QEN_ATTRIBUTE_FLAG_SETTER(CLASS, setInvisible, invisible)                   \
  QEN_ATTRIBUTE_FLAG_GETTER(CLASS, isConstant, constant)                      \
  QEN_ATTRIBUTE_FLAG_GETTER(CLASS, isVerifiable, verifiable)                  \
  QEN_ATTRIBUTE_FLAG_GETTER(CLASS, isPreset, preset)                          \
  QEN_ATTRIBUTE_FLAG_GETTER(CLASS, lockPositionInBlock, lockPosition)         \
  QEN_ATTRIBUTE_FLAG_SETTER(CLASS, setLockPositionInBlock, lockPosition)
