#pragma once
// Entities read from a drawing file that depend on a layout viewport: whether that viewport is
// lost is known only once the whole drawing is read. Each such entity is noted while it is read
// from the file, with its own check (which erases it when its viewport is lost); the checks of a
// database run once, when its drawing file has been read (qenLabelCommandReactor). An entry goes
// with its database; nothing is noted for undo, copy or clone filers.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>

class AcDbDatabase;
class AcDbObject;

class CORVEX_API qenLostViewportChecks {
public:
    using Check = void (*)(const AcDbObjectId& id);

    // Notes the object (of a database, with an id) for the check.
    static void note(const AcDbObject* object, Check check);
    // Runs and forgets the checks noted for db.
    static void run(AcDbDatabase* db);
    // Forgets every check (when the module unloads).
    static void forget();
};
