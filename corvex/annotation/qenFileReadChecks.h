#pragma once
// Objects read from a drawing file that are looked at again once the whole file is read (a
// viewport they depend on may be missing, or they are not kept in files at all). Their
// dwgInFields notes them for the file filer only, never for undo, copy or clone filers; the
// editor's notification that the file was opened runs the checks (qenLabelCommandReactor).
// Kept per database: the entries of a database go with it.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>

class AcDbDatabase;

class CORVEX_API qenFileReadChecks {
public:
    // Looks at one object once its file is read (the object may be gone by then).
    using Check = void (*)(const AcDbObjectId& id);

    // Notes the object of db with its check; nothing for a null database or id.
    static void note(AcDbDatabase* db, const AcDbObjectId& id, Check check);
    // Runs the checks noted for db in the order noted and forgets them.
    static void run(AcDbDatabase* db);
    // Forgets every check (when the module unloads).
    static void clear();
    // The common check of viewport-dependent objects: whether their viewport is missing or no
    // longer opens.
    static bool viewportLost(const AcDbObjectId& viewportId);
};
