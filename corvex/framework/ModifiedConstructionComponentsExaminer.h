#pragma once
// Re-checks the connections of the connected objects modified during a command (the database
// state's list of modified ids): joined connections whose partner no longer fits are released on
// both sides, an opening along a straight partner slides along the partner's axis to follow a
// moved object, and free connections that now meet a fitting free connection of another object
// of the same block are joined. Destroying the examiner empties the list of modified ids.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>

class AcDbDatabase;

class CORVEX_API ModifiedConstructionComponentsExaminer {
public:
    // The working database.
    ModifiedConstructionComponentsExaminer();
    explicit ModifiedConstructionComponentsExaminer(AcDbDatabase* db);
    ~ModifiedConstructionComponentsExaminer();
    ModifiedConstructionComponentsExaminer(const ModifiedConstructionComponentsExaminer&) = delete;
    ModifiedConstructionComponentsExaminer& operator=(const ModifiedConstructionComponentsExaminer&) = delete;

    // The database state's list itself, for the caller to add ids.
    AcDbObjectIdArray* getModifiedConstructionComponentsPointer() const { return m_modified; }

    // components: the connected objects of model space, then each examined object once for every
    // free connection of it; released: an examined object once for every connection of it that
    // was released. Both stay as they were (released emptied) when nothing was modified.
    void examineModifiedConstructionComponents(AcDbObjectIdArray& components, AcDbObjectIdArray& released);

private:
    AcDbDatabase* m_db = nullptr;
    AcDbObjectIdArray* m_modified = nullptr;
};
