#pragma once
// The host's layouts of a drawing: which one is active, and the viewport current in it. The
// model layout is active while TILEMODE is 1; otherwise the layout of the current paper space
// ("*Paper_Space"). The database is the working one when none is given.
#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>

#include <string>

class AcDbDatabase;
class AcDbViewport;

class ACAD_API AcDbLayoutManager {
public:
  // The name of the active layout. allowModel false answers the paper-space layout also while
  // the model is active. eNoDatabase without a database, eKeyNotFound when the drawing has no
  // such layout.
  Acad::ErrorStatus getActiveLayoutName(std::wstring& name, bool allowModel, const AcDbDatabase* db = nullptr) const;
  // The space of the active layout.
  AcDbObjectId getActiveLayoutBTRId(const AcDbDatabase* db = nullptr) const;
  // The layout of that name (ignoring case); null when there is none.
  AcDbObjectId findLayoutNamed(const ACHAR* name, const AcDbDatabase* db = nullptr) const;
  // Activates the layout: the model layout sets TILEMODE 1, the paper-space layout 0.
  // eKeyNotFound for an unknown name, eNotApplicable for a layout of another space.
  Acad::ErrorStatus setCurrentLayout(const ACHAR* name, AcDbDatabase* db = nullptr);
};

// The process's layout manager (acdbHostApplicationServices()->layoutManager()).
ACAD_API AcDbLayoutManager* acdbLayoutManager();

// The viewport entity current in the database's active layout (CVPORT): null while the model
// is active or when no viewport of the layout was made current.
ACAD_API AcDbObjectId acdbCurrentViewportId(const AcDbDatabase* db);
// The same for the working database.
ACAD_API AcDbObjectId acedGetCurViewportObjectId();
// Makes the viewport current in the layout of its space. eNullObjectPointer, eNotInDatabase,
// eKeyNotFound when its space has no layout, the layout's open status.
ACAD_API Acad::ErrorStatus acedSetCurrentVPort(const AcDbViewport* viewport);
