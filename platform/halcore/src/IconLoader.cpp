/*
 * Loads icons from files; a request naming a module resource yields null.
 */
#include <halcore/IconLoader.h>

HICON LoadIconImage(HINSTANCE instance, LPCTSTR resourceName, const CString& file, BOOL large)
{
    if (instance && resourceName)
        return nullptr;
    return qenmfc::loadIconFile(file, large ? 32 : 16);
}
