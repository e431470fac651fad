/*
 * Passes file access questions on to CCabinetHandling; getFile returns the path itself, or an
 * empty string when access fails.
 */
#include <halcore/qenLibraryFilesManager.h>

#include <halcore/CCabinetHandling.h>

bool qenLibraryFilesManager::prepareLocalLibraries()
{
    return true;
}

CString qenLibraryFilesManager::getFile(const CString& path)
{
    return CCabinetHandling::accessFile(path, 0) ? path : CString();
}

bool qenLibraryFilesManager::accessFile(const CString& path)
{
    return CCabinetHandling::accessFile(path, 1);
}
