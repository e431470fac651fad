#pragma once
// Layer-part records made by program (trades, components, media, plan types): each is added
// under its dictionary key unless the table holds that key already, in which case the existing
// record stays untouched.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbEntityTypes.h>
#include <mfc/CString.h>

class AcDbDatabase;

namespace FrameworkHelpers {

// A locked trade with the command group active in it.
CORVEX_API void appendGewerk(const CString& designation, const CString& dictKey, const CString& layerKey,
                             const CString& commandGroup, AcDbDatabase* db);
// A component of that colour index and line weight (the document locked for the change).
CORVEX_API void appendKomponente(const CString& designation, const CString& dictKey, const CString& layerKey,
                                 int colorIndex, AcDb::LineWeight lineWeight, AcDbDatabase* db);
CORVEX_API void appendMedium(const CString& designation, const CString& dictKey, const CString& layerKey,
                             int colorIndex, AcDb::LineWeight lineWeight, const CString& linetype, AcDbDatabase* db);
// The same; a new medium (not in the working drawing before, in the table now) is then active in
// every trade of the database whose dictionary key occurs in the list text and inactive in the
// others. A null list changes no trade.
CORVEX_API void appendMedium(const CString& designation, const CString& dictKey, const CString& layerKey,
                             int colorIndex, AcDb::LineWeight lineWeight, const CString& linetype,
                             const wchar_t* trades, AcDbDatabase* db);
// A locked plan type with the factor and its three line weights.
CORVEX_API void appendPlanart(const CString& designation, const CString& dictKey, const CString& layerKey,
                              double factor, AcDb::LineWeight lineWeight1, AcDb::LineWeight lineWeight2,
                              AcDb::LineWeight lineWeight3, AcDbDatabase* db);

}  // namespace FrameworkHelpers
