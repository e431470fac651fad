#pragma once
// A custom object-snap mode a module adds to the host (through the custom object-snap
// manager): its names, the protocol class its snap points come from, the glyph drawn at a snap
// point and the tooltip. The module keeps the mode object and the texts it answers alive while
// the mode is added.
#include <acad/AcRx.h>

class AcGiGlyph;
class AcRxClass;

class ACAD_API AcDbCustomOsnapMode {
public:
    // Virtual operations, in this slot order: localModeString, globalModeString,
    // entityOsnapClass, glyph, tooltipString, destructor.
    virtual const ACHAR* localModeString() const = 0;
    virtual const ACHAR* globalModeString() const = 0;
    // A class derived from AcDbCustomOsnapInfo.
    virtual const AcRxClass* entityOsnapClass() const = 0;
    virtual AcGiGlyph* glyph() const = 0;
    virtual const ACHAR* tooltipString() const = 0;
    virtual ~AcDbCustomOsnapMode();

protected:
    AcDbCustomOsnapMode() = default;
    AcDbCustomOsnapMode(const AcDbCustomOsnapMode&) = default;
    AcDbCustomOsnapMode& operator=(const AcDbCustomOsnapMode&) = default;
};
