#pragma once
// Keeps the modification flags of a database and of the working database as they were while it
// lives (restored also when the scope is left by an exception). Null databases are left alone.
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>

class QenDbmodKeeper {
public:
    explicit QenDbmodKeeper(AcDbDatabase* db)
        : m_db(db), m_working(acdbHostApplicationServices()->workingDatabase()),
          m_dbmod(acdbGetDbmod(m_db)), m_workingDbmod(acdbGetDbmod(m_working))
    {
    }
    ~QenDbmodKeeper()
    {
        acdbSetDbmod(m_db, m_dbmod);
        if (m_working != m_db)
            acdbSetDbmod(m_working, m_workingDbmod);
    }
    QenDbmodKeeper(const QenDbmodKeeper&) = delete;
    QenDbmodKeeper& operator=(const QenDbmodKeeper&) = delete;

private:
    AcDbDatabase* m_db;
    AcDbDatabase* m_working;
    long m_dbmod;
    long m_workingDbmod;
};
