#pragma once
// Repetition (WIED: other elements of the table repeated by a step frame) and reference (RFER:
// the whole geometry of another 970 table) elements; each builds an anonymous block and answers
// a reference to it.
#include "corvex/framework/CorvexExport.h"
#include "corvex/vdi/IVdi3805TableWrapper.h"
#include "corvex/vdi/Vdi3805GraphicsCreationObj.h"

#include <acad/AcGeMatrix3d.h>
#include <mfc/CString.h>

class AcDbDatabase;
class AcDbEntity;
class VdiPrototypeCache;

// The most copies a repetition makes, and the most entities (copies x listed elements) it
// builds: a data set asking for more is refused.
constexpr int kMaxVdiRepetitions = 10000;
constexpr int kMaxVdiRepeatedEntities = 100000;

// False for a repetition count of 0 or less and for one above the limits (nothing is built).
CORVEX_API bool createBausteinWIED(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& contextText,
                                   const CString& code, int id, AcDbDatabase* database,
                                   Vdi3805GraphicsCreationObj& creation, const AcGeMatrix3d& placement,
                                   VdiPrototypeCache* cache);
CORVEX_API bool createBausteinRFER(AcDbEntity*& entity, const Vdi3805TablePtr& record, int tableNumber,
                                   const CString& code, int id, const CString& contextText, AcDbDatabase* database,
                                   const AcGeMatrix3d& placement, Vdi3805GraphicsCreationObj& creation);
