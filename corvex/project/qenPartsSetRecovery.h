#pragma once
// Finding again the parts set of a part whose catalogue record was lost, from the set name and
// dictionary key the part saved.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class AcDbDatabase;
class qenPartsSet;

// The set of the name in db, opened for read (the caller closes it); when the drawing does not
// hold it, the catalogue set of that name among the sets of the trade key is loaded into db
// first. With an empty name, the first set of the trade key (loaded when it is not yet) that
// holds a dictionary of the key. A null trade key looks at the drawing only. Null when none.
CORVEX_API qenPartsSet* findPartsSetForRecovery(const CString& setName, const CString& dictKey,
                                                const wchar_t* tradeKey, AcDbDatabase* db);
