// The user-interface module as Corvex binds it: every function but getOsnapVal/setOsnapVal,
// which only the fallback module has.
#include "FakeUiRecord.h"

#include <acad/AcGePlane.h>
#include <acad/AcRxDynamicLinker.h>
#include <acad/acrxEntryPoint.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <cstdio>

// Default visibility keeps these functions findable by a symbol lookup even if the module is built
// with hidden symbols.
#define FAKE_UI_EXPORT __attribute__((visibility("default")))

// A forward declaration is enough, because the pointer is stored in the record and never
// dereferenced.
class QenAnschluss;

namespace {

// Shared by the functions below: setters write it and getters read it back, so a test can check a
// call, or preset an answer, through the pointer it gets from fakeUiRecord.
FakeUiRecord record;

// Answers 5100 with or without a buffer. Prefix "ang", value 1.5, unit 2 and precision 3 give
// "ang2:1.500". A non-null buffer must have room for 64 bytes; longer text is cut to 63 characters
// and the terminator.
int format(const char* prefix, double value, int unit, int precision, char* buffer)
{
    if (buffer != nullptr)
        std::snprintf(buffer, 64, "%s%d:%.*f", prefix, unit, precision, value);
    return 5100;
}

// The reference to an array of three lets one row of the record's ucs be passed with its size
// checked at compile time.
void keep(double (&target)[3], double x, double y, double z)
{
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

}  // namespace

extern "C" FAKE_UI_EXPORT FakeUiRecord* fakeUiRecord()
{
    return &record;
}

namespace BaseUiWrappers {
FAKE_UI_EXPORT void registerModule(HINSTANCE instance)
{
    record.registeredInstance = instance;
    ++record.registerCalls;
}
}  // namespace BaseUiWrappers

FAKE_UI_EXPORT int qenAcdbAngToS(double value, int unit, int precision, char* buffer)
{
    return format("ang", value, unit, precision, buffer);
}

FAKE_UI_EXPORT int qenAcdbRToS(double value, int unit, int precision, char* buffer)
{
    return format("real", value, unit, precision, buffer);
}

FAKE_UI_EXPORT double acedGetVarDouble(const wchar_t* name)
{
    // Names starting with a capital L give 2.5; null, the empty name and all others give -1.0.
    return name != nullptr && name[0] == L'L' ? 2.5 : -1.0;
}

FAKE_UI_EXPORT int activateAnschlussOsnap(bool activate, const QenAnschluss* end, bool flag1, bool flag2, bool flag3)
{
    record.activateArguments[0] = activate;
    record.activateArguments[1] = flag1;
    record.activateArguments[2] = flag2;
    record.activateArguments[3] = flag3;
    record.activateEnd = end;
    return 4;
}

FAKE_UI_EXPORT void deActivateAnschlussOsnap(int mode)
{
    record.deActivateMode = mode;
}

FAKE_UI_EXPORT bool isAnschlussOsnapActive()
{
    return true;
}

FAKE_UI_EXPORT int getOrthomode()
{
    return record.orthomode;
}

FAKE_UI_EXPORT void setOrthomode(int mode)
{
    record.orthomode = mode;
}

FAKE_UI_EXPORT int getUcsIcon()
{
    return record.ucsIcon;
}

FAKE_UI_EXPORT void setUcsIcon(int value)
{
    record.ucsIcon = value;
}

FAKE_UI_EXPORT AcGePlane getUCS()
{
    // The two vectors span the plane, so its normal is Y x Z, the X axis, which a caller cannot
    // confuse with the world XY plane.
    return AcGePlane(AcGePoint3d(1, 2, 3), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
}

FAKE_UI_EXPORT void setUCS(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                           const AcGeVector3d& zAxis)
{
    keep(record.ucs[0], origin.x, origin.y, origin.z);
    keep(record.ucs[1], xAxis.x, xAxis.y, xAxis.z);
    keep(record.ucs[2], yAxis.x, yAxis.y, yAxis.z);
    keep(record.ucs[3], zAxis.x, zAxis.y, zAxis.z);
    ++record.setUcsCalls;
}

namespace ViewUtil {
FAKE_UI_EXPORT AcGeVector3d getViewDir(int viewport)
{
    record.viewDirArgument = viewport;
    return AcGeVector3d(0, -1, 0);
}
}  // namespace ViewUtil

// Loadable through the host's module loader as well: it unlocks itself at initialisation.
extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    if (msg == AcRx::kInitAppMsg)
        acrxUnlockApplication(appId);
    return AcRx::kRetOK;
}

ACRX_DEFINE_API_VERSION
