// Functions the delayed-import tests bind by name.
#include <win/Export.h>

extern "C" {

QEN_EXPORT int qenDelayAdd(int a, int b) { return a + b; }

QEN_EXPORT double qenDelayHalf(double value) { return value / 2; }

QEN_EXPORT const wchar_t* qenDelayName() { return L"delay target"; }

}
