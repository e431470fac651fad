#pragma once
// Notifications of a database about itself. A database does not own its reactors; add one with
// AcDbDatabase::addReactor and remove it before it goes.
#include <acad/AcRxObject.h>

class AcDbDatabase;

class ACAD_API AcDbDatabaseReactor : public AcRxObject {
public:
    ~AcDbDatabaseReactor() override;

    // The database is being destroyed, its objects still there; sent once, first thing. A
    // reactor may remove itself (or another) from the database meanwhile.
    virtual void goodbye(const AcDbDatabase* dwg);

protected:
    AcDbDatabaseReactor() = default;
};
