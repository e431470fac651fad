#pragma once
// Linetypes of a drawing's linetype table, loaded from a linetype file on request ("acadiso.lin",
// the host's, when none is named).
#include "halvik/HalvikExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>
#include <mfc/CStringArray.h>

class AcDbDatabase;
class CComboBox;

namespace qenLineTypeUtil {

// The host's linetype file.
inline constexpr const wchar_t* kDefaultLinetypeFile = L"acadiso.lin";

// The linetype's id in the database; when it is missing and load is set it is loaded from the
// file and looked up again. The null id when there is no database or the linetype stays missing.
HALVIK_API AcDbObjectId getTypeId(const wchar_t* name, AcDbDatabase* database, bool load, const wchar_t* linetypeFile);
// The name of a linetype record; empty when the id does not open as one.
HALVIK_API CString getTypeName(AcDbObjectId linetypeId);
// 1 when the working database has the linetype or it could be loaded from the file (the host's
// when none or an empty name is given); 0 without a name.
HALVIK_API int loadLinetype(const wchar_t* name, const wchar_t* linetypeFile = nullptr);
// With loadAll first loads every linetype of the file (the host's when none is given) into the
// working database; then appends the id and name of every linetype of the working database in
// table order.
HALVIK_API void getAllTypes(
    AcDbObjectIdArray& ids, CStringArray& names, bool loadAll, const wchar_t* linetypeFile = nullptr);
// getAllTypes, then each name into the combo box with the linetype id as item data.
HALVIK_API void fillAllTypes(CComboBox& comboBox, bool loadAll, const wchar_t* linetypeFile = nullptr);

} // namespace qenLineTypeUtil
