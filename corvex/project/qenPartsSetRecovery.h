#pragma once
// Finding again the parts set of a part whose catalogue record was lost, from the set name and
// dictionary key the part saved.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcadErrorStatus.h>
#include <acad/AcGePoint3d.h>
#include <mfc/CString.h>

#include <functional>

class AcDbAuditInfo;
class AcDbDatabase;
class qenPartsSet;

// The set of the name in db, opened for read (the caller closes it); when the drawing does not
// hold it, the catalogue set of that name among the sets of the trade key is loaded into db
// first. With an empty name, the first set of the trade key (loaded when it is not yet) that
// holds a dictionary of the key. A null trade key looks at the drawing only. Null when none.
CORVEX_API qenPartsSet* findPartsSetForRecovery(const CString& setName, const CString& dictKey,
                                                const wchar_t* tradeKey, AcDbDatabase* db);

// The audit's step for a part without its catalogue record: with fix, recover is tried; the one
// line the audit shows ("<type> at position x,y,z: ...") is printed and the error counted in
// found and fixed when recovered. Answers 1 when the material stays missing, else 0.
CORVEX_API int auditMissingMaterial(AcDbAuditInfo* auditInfo, bool fix, const CString& typeName,
                                    const AcGePoint3d& at, const CString& setName, const CString& dictKey,
                                    const std::function<bool()>& recover, int& found, int& fixed);

// The end of a part's audit: the errors found and fixed told to the audit, and its status.
CORVEX_API Acad::ErrorStatus finishPartAudit(AcDbAuditInfo* auditInfo, int errors, int fixed);
