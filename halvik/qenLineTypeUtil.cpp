/*
 * Finds linetypes by name in a drawing database, loads missing ones from a linetype file, and
 * lists them for a combo box. getTypeId looks in the table, loads if asked, and looks again;
 * loadLinetype is the same path on the working database. Tables and records are opened for read
 * and closed within the function that opened them, and loading happens while no table is held open
 * here.
 */
#include "halvik/qenLineTypeUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLinetypeLoad.h>
#include <acad/AcDbSymbolTable.h>
#include <mfc/AfxControls.h>

#include <cwchar>
#include <string>

namespace {

bool isEmpty(const wchar_t* text)
{
    return text == nullptr || *text == L'\0';
}

const wchar_t* fileOrDefault(const wchar_t* linetypeFile)
{
    return isEmpty(linetypeFile) ? qenLineTypeUtil::kDefaultLinetypeFile : linetypeFile;
}

AcDbObjectId lookUp(AcDbDatabase* database, const wchar_t* name)
{
    AcDbLinetypeTable* table = nullptr;
    if (database->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId();
    AcDbObjectId id;
    if (table->getAt(name, id) != Acad::eOk)
        id.setNull();
    table->close();
    return id;
}

// The name as a wildcard pattern that matches only itself.
std::wstring literalPattern(const wchar_t* name)
{
    // Without the backquotes the loader would read such characters as wildcards: the name "A,B"
    // would ask for the two linetypes A and B, while "A`,B" asks for one.
    std::wstring pattern;
    for (const wchar_t* c = name; *c != L'\0'; ++c) {
        if (std::wcschr(L"#@.*?~[]`,-", *c) != nullptr)
            pattern += L'`';
        pattern += *c;
    }
    return pattern;
}

AcDbDatabase* workingDatabase()
{
    return acdbHostApplicationServices()->workingDatabase();
}

} // namespace

namespace qenLineTypeUtil {

AcDbObjectId getTypeId(const wchar_t* name, AcDbDatabase* database, bool load, const wchar_t* linetypeFile)
{
    if (database == nullptr || isEmpty(name))
        return AcDbObjectId();
    // lookUp has closed the table again before the loader has to add to it. An empty file name
    // skips the load here; only loadLinetype and getAllTypes fall back to the default file.
    AcDbObjectId id = lookUp(database, name);
    if (id.isNull() && load && !isEmpty(linetypeFile)
        && acdbLoadLineTypeFile(database, literalPattern(name).c_str(), linetypeFile) == Acad::eOk)
        id = lookUp(database, name);
    return id;
}

CString getTypeName(AcDbObjectId linetypeId)
{
    AcDbLinetypeTableRecord* record = nullptr;
    if (acdbOpenObject(record, linetypeId, AcDb::kForRead) != Acad::eOk)
        return CString();
    CString name(record->name().c_str());
    record->close();
    return name;
}

int loadLinetype(const wchar_t* name, const wchar_t* linetypeFile)
{
    if (isEmpty(name))
        return 0;
    // workingDatabase may be null; getTypeId answers that with the null id, which gives 0 here.
    return getTypeId(name, workingDatabase(), true, fileOrDefault(linetypeFile)).isNull() ? 0 : 1;
}

void getAllTypes(AcDbObjectIdArray& ids, CStringArray& names, bool loadAll, const wchar_t* linetypeFile)
{
    AcDbDatabase* database = workingDatabase();
    if (database == nullptr)
        return;
    // The load result is not checked, so after a failed load the linetypes already in the table
    // are still listed.
    if (loadAll)
        acdbLoadLineTypeFile(database, L"*", fileOrDefault(linetypeFile));
    AcDbLinetypeTable* table = nullptr;
    if (database->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    for (const AcDbObjectId& id : table->recordIds()) {
        AcDbLinetypeTableRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk)
            continue; // erased
        // Both arrays grow together after a successful open, so the ids and names added by one
        // call stay paired. Entries from before the call are kept.
        ids.append(id);
        names.Add(CString(record->name().c_str()));
        record->close();
    }
    table->close();
}

void fillAllTypes(CComboBox& comboBox, bool loadAll, const wchar_t* linetypeFile)
{
    AcDbObjectIdArray ids;
    CStringArray names;
    getAllTypes(ids, names, loadAll, linetypeFile);
    for (int i = 0; i < ids.length() && i < names.GetSize(); ++i) {
        // A sorted combo box may insert the text anywhere, so the id goes to the index AddString
        // returned, not to i. A negative index means the text was not added.
        const int index = comboBox.AddString(names[i].GetString());
        if (index >= 0)
            comboBox.SetItemData(index, static_cast<DWORD_PTR>(ids[i].asOldId()));
    }
}

} // namespace qenLineTypeUtil
