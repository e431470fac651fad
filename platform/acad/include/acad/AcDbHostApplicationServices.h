#pragma once
// Services the host offers the database layer: the working database.
#include <acad/AcRxObject.h>

class AcDbDatabase;
class AcDbLayoutManager;

class ACAD_API AcDbHostApplicationServices {
public:
  AcDbHostApplicationServices() = default;
  virtual ~AcDbHostApplicationServices() = default;

  // The database that operations without an explicit database work on; null when none.
  AcDbDatabase* workingDatabase() const { return m_working; }
  void setWorkingDatabase(AcDbDatabase* db) { m_working = db; }
  // The layouts of the drawings (AcDbLayoutManager.h).
  AcDbLayoutManager* layoutManager() const;

private:
  AcDbDatabase* m_working = nullptr;
};

// The host's services (one per process). A database that is destroyed stops being the working one.
ACAD_API AcDbHostApplicationServices* acdbHostApplicationServices();
