#pragma once
// The record layouts of the drawing and object variables (see QENTARVARS.h), shared by the
// store's sources. Not exported.
#include "halvik/RESBUFCLASS.h"
#include "halvik/qeNtarVarsContainer.h"

#include <acad/AcadErrorStatus.h>
#include <mfc/CString.h>

class AcDbDictionary;
class AcDbObject;

namespace qenvars {

inline constexpr short kIntCode = 90;
inline constexpr short kDoubleCode = 140;
inline constexpr short kStringCode = 300;

// The value of a record chain; false when its first element is not of the kind (or it is empty).
bool decode(const resbuf* chain, int& value);
bool decode(const resbuf* chain, double& value);
// The first segment and every directly following group-300 segment.
bool decode(const resbuf* chain, CString& value);

// A record chain of the value; false when memory is missing.
bool encode(RESBUFCLASS& chain, int value);
bool encode(RESBUFCLASS& chain, double value);
bool encode(RESBUFCLASS& chain, const CString& value);

// Access to a container's protected side.
struct ContainerAccess {
    // The stored version from the record's first element, then the container's read of the rest.
    static bool decode(RESBUFCLASS& record, qeNtarVarsContainer& value);
    static bool encode(RESBUFCLASS& chain, const qeNtarVarsContainer& value);
};

inline bool decode(RESBUFCLASS& record, qeNtarVarsContainer& value) { return ContainerAccess::decode(record, value); }
inline bool encode(RESBUFCLASS& chain, const qeNtarVarsContainer& value) { return ContainerAccess::encode(chain, value); }
template <class T>
bool decode(RESBUFCLASS& record, T& value)
{
    return decode(static_cast<const resbuf*>(record), value);
}

// The value of an open entry: false for an entry that is no XRecord or holds no such value.
template <class T>
bool readEntry(const AcDbObject* entry, T& value);
// Replaces the chain of an entry open for writing; false for an entry that is no XRecord.
template <class T>
bool writeEntry(AcDbObject* entry, const T& value);
// Adds a new XRecord holding the value under name (setAt is tried once more when it answers
// eHandleInUse); the record is closed after it was added.
template <class T>
Acad::ErrorStatus addRecord(AcDbDictionary* dict, const CString& name, const T& value);

}  // namespace qenvars
