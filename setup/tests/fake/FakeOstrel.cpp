// A library with Ostrel's file name and the nine exports the installer binds, answering as an
// empty description would; built at several file versions.
#include <ostrel/IU.h>

IU_API int IUParseFile(const wchar_t*) { return 0; }
IU_API void IUDestroyParsedInfo(void) {}
IU_API int IUGetNodeAttributes(const wchar_t*, const wchar_t*, wchar_t*, wchar_t*, wchar_t*, wchar_t*, wchar_t*, wchar_t*,
                               wchar_t*, wchar_t*)
{
    return 0;
}
IU_API int IUGetAttribute(const wchar_t*, const wchar_t*, const wchar_t*, wchar_t* out)
{
    if (out)
        out[0] = L'\0';
    return 0;
}
IU_API int IUGetAttributeEx(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, wchar_t*)
{
    return 0;
}
#ifndef FAKE_OSTREL_PARTIAL
IU_API int IUSetAttribute(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) { return 0; }
#endif
IU_API int IUWriteToFile(const wchar_t*, int) { return 0; }
IU_API void IUSetEnvVar(const wchar_t*, const wchar_t*) {}
IU_API int IUInitLanguage(const wchar_t*) { return 1; }
