#pragma once
// Hiding chosen objects of a drawing and showing them again step by step, through the drawing's
// visibility history (qenVisibiltyDict, made on first use under "qenVisibiltyDict" in the named
// objects dictionary). Without a history (no database, a dictionary that does not open) the
// queries answer 0 and the changes do nothing. Main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>

class AcDbDatabase;
class AcRxClass;
class qenVisibiltyDict;

class CORVEX_API qenVisibiltyManager {
public:
    qenVisibiltyManager() = delete;

    // A hide step in the database of the first id; nothing for an empty array.
    static void addUnvisible(const AcDbObjectIdArray& ids);
    // Ids over all hide steps.
    static int getCountAllBack(AcDbDatabase* db);
    static int isBackPossible(AcDbDatabase* db);
    static int isForwardPossible(AcDbDatabase* db);
    static void stepBack(AcDbDatabase* db);
    static void stepForward(AcDbDatabase* db);
    static void stepAllBack(AcDbDatabase* db);
    static void stepAllForward(AcDbDatabase* db);
    static AcRxClass* dictDesc();

    // The database's history opened in the mode, made when missing; null when there is none and
    // none can be made. The caller closes it.
    static qenVisibiltyDict* openHistory(AcDbDatabase* db, AcDb::OpenMode mode);
};
