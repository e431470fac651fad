#pragma once
// Wblock cloning of a record kept as an entry of a dictionary in the drawing's named-objects
// dictionary (parts sets, insulation records). In the contexts wblock of objects, xref bind and
// xref insert the clone goes into the destination's dictionary of the same name, made when
// missing, under the record's entry name adjusted by the mapping's duplicate-record rule:
// - ignore: an entry of that name in the destination is mapped to and nothing is cloned;
// - mangle name, xref mangle name: a new unique name ("$n$name", "xref$n$name"), an anonymous
//   entry when none can be made;
// - unmangle name: the "$n$" prefix goes; a name the destination holds already is mapped to as
//   under ignore (replacing it would orphan what refers to the destination's record);
// - every other rule: the same name.
// A name beginning with '*' always gives an anonymous entry. A record the mapping holds already
// is not cloned again. The objects the record owns are cloned along; ids are translated by the
// host once the clone is done.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcadErrorStatus.h>

class AcDbIdMapping;
class AcDbObject;
class AcRxObject;

// Clones source (open for read) as described above; handled is false, and nothing is done,
// when the context is another or source is no entry of a dictionary in the named-objects
// dictionary: the caller then uses the host's default. clonedObject is the clone open for write (the caller
// closes it), null when nothing was cloned. When the destination entry cannot be set the clone
// is deleted and that status answered.
CORVEX_API Acad::ErrorStatus wblockCloneNamedDictEntry(const AcDbObject* source, AcRxObject* ownerObject,
                                                       AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                                       bool isPrimary, bool& handled);
