#pragma once
// Access to a field of an open database object (module-internal): reads assert read access,
// writes assert write access before the field changes.
#include <acad/AcDbObject.h>

#include <utility>

namespace qenRecordField {

template <class T>
const T& get(const AcDbObject& object, const T& field)
{
    object.assertReadEnabled();
    return field;
}

template <class T, class V>
void set(AcDbObject& object, T& field, V&& value)
{
    object.assertWriteEnabled();
    field = std::forward<V>(value);
}

}  // namespace qenRecordField
