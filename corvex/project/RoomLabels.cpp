/*
 * Works out which drawing file supplies the room-label block and returns it as a path or as a bare
 * block name. GetFileName reads the configuration variable, completes the value against the folder
 * from GetFolder, localises it and, when the check is wanted, turns to the user. GetBlockName
 * takes the same route with the check off, so asking for the name opens no message box.
 */
#include "corvex/project/RoomLabels.h"

#include "corvex/framework/CApp.h"
#include "corvex/framework/CorvexModule.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <halcore/CFilePath.h>
#include <halcore/CLocalizer.h>
#include <halcore/CTranslationManager.h>
#include <halcore/FilePathFunctions.h>
#include <mfc/AfxMessageBox.h>
#include <mfc/CFileDialog.h>
#include <win/FileApi.h>

namespace {

constexpr const wchar_t* kVariable = L"PV_ROOM_LABEL_BLOCK";
constexpr const wchar_t* kSubFolder = L"Wexlo\\User-Standards\\Raumbeschrifter\\";

CString translated(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(CString(text), pCorvexTranslation);
}

bool drawingHasBlock(const CString& name)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db || name.IsEmpty())
        return false;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk || !table)
        return false;
    const bool has = table->has(name);
    table->close();
    return has;
}

// Asks for another file; true with the chosen one in file.
bool askForFile(const CString& folder, CString& file)
{
    CString message;
    message.Format(translated(L"Der eingestellte Raumbeschrifter wurde nicht gefunden.\n\n%s\n\nBitte wählen Sie "
                              L"einen Raumbeschrifter im folgenden Dialog.")
                       .GetString(),
                   file.GetString());
    if (AfxMessageBox(message, MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return false;
    CString filter;
    filter.Format(L"%s (*.dwg)|*.dwg|", translated(L"Zeichnungsdateien").GetString());
    CFileDialog dialog(TRUE, L"dwg", nullptr, OFN_HIDEREADONLY | OFN_ENABLESIZING, filter);
    // The dialog structure keeps bare pointers, so the title needs a named local that lives until
    // DoModal returns.
    const CString title = translated(L"Raumbeschrifter zeigen");
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK || dialog.GetPathName().IsEmpty())
        return false;
    file = dialog.GetPathName();
    return true;
}

}  // namespace

namespace RoomLabels {

CString GetFolder()
{
    const CApp* app = corvexApplication();
    if (!app)
        return CString();
    const CString install = app->Get(DllModule::eInstallFolder);
    return install.IsEmpty() ? CString() : install + kSubFolder;
}

CString GetFileName(bool bRelative, bool bNoCheck)
{
    const CString folder = GetFolder();
    QENTARVARS* vars = GetQeNtarVarsPtr();
    CString file = vars ? vars->getString(kVariable, eVarSaveCfg, L"") : CString();
    file = CompleteFilePath(file, folder, L"dwg");
    file = CLocalizer::instance()->GetLocalizedFile(file);
    // The user is asked only when the file is missing and the working drawing has no block of that
    // name either. After Cancel, file still holds the missing path, and that path is returned.
    if (!bNoCheck && !PathFileExistsW(file) && !drawingHasBlock(CFilePath(file).GetShortFileName())) {
        CString chosen = file;
        if (askForFile(folder, chosen)) {
            file = chosen;
            if (vars)
                vars->make_set(kVariable, file, eVarSaveCfg);
        }
    }
    return bRelative ? CalcRelativePath(file) : file;
}

CString GetBlockName()
{
    return CFilePath(GetFileName(false, true)).GetShortFileName();
}

CString CalcRelativePath(const CString& path)
{
    const CString folder = GetFolder();
    CString upperPath = path;
    CString upperFolder = folder;
    upperPath.MakeUpper();
    upperFolder.MakeUpper();
    // The empty folder is tested first because an empty search text is found at position 0 of any
    // path. The upper-case copies serve only this comparison.
    if (folder.IsEmpty() || upperPath.Find(upperFolder) < 0)
        return path;
    // The leading :: selects the global two-argument function, which the one-argument function of
    // this namespace would otherwise hide.
    return ::CalcRelativePath(folder, path);
}

}  // namespace RoomLabels
