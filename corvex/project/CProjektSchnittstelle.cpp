/*
 * Resolves the project folder of a drawing by walking up its path, with the registry as fallback,
 * and copies the project's data file into drawing variables. For the copy,
 * readProjektdatenToDwgVars gets the folder silently and takes its first "*.pri" file;
 * readProjectFile then finds the sections by the table kSections and hands their lines to
 * readSectionLine, which stores each value through setVariable. A new address section therefore
 * needs only a new row in the table.
 */
#include "corvex/project/CProjektSchnittstelle.h"

#include "corvex/framework/CorvexModule.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/acutPrint.h>
#include <halcore/CFindFiles.h>
#include <halcore/CRegUtil.h>
#include <halcore/CTranslationManager.h>
#include <halcore/RegistryUtils.h>
#include <mfc/AfxMessageBox.h>
#include <mfc/CStdioFile.h>
#include <win/Process.h>
#include <win/ShellApi.h>

#include <vector>

namespace {

constexpr const wchar_t* kEnvKey = L"Software\\qeNtar GmbH\\Env";
constexpr const wchar_t* kProjectValue = L"AKT_PROJECT";
constexpr UINT kProjectFileCodePage = 1252;
constexpr INT kShowNormal = 1;  // normal window display

// Only startLength or endLength characters of a line are compared with the marker, ignoring case,
// so further text on a marker line does no harm.
struct Section {
    const wchar_t* start;
    int startLength;
    const wchar_t* end;
    int endLength;
    const wchar_t* prefix;
    bool projectData;  // PRNR and PR| lines instead of NAME|
};

const Section kSections[] = {
    {L"[PROJEKTDATEN]", 14, L"[ENDE_PROJEKTDATEN]", 19, L"PR_", true},
    {L"[FIRMENADRESSE]", 14, L"[ENDE_FIRMENADRESSE]", 19, L"FI_", false},
    {L"[BAUHERRADRESSE]", 16, L"[ENDE_BAUHERRADRESSE]", 21, L"BH_", false},
    {L"[PLANERADRESSE]", 15, L"[ENDE_PLANERADRESSE]", 20, L"PL_", false},
};

CString translated(const CString& text)
{
    return CTranslationManager::GetInstance()->GetDataText(text, pCorvexTranslation);
}

bool beginsWith(const CString& line, const wchar_t* prefix, int length)
{
    return line.GetLength() >= length && line.Left(length).CompareNoCase(CString(prefix).Left(length)) == 0;
}

// Field n of a "|"-separated line; empty when missing.
CString field(const CString& line, int n)
{
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const int bar = line.Find(L'|', start);
        if (bar < 0)
            return CString();
        start = bar + 1;
    }
    const int bar = line.Find(L'|', start);
    return bar < 0 ? line.Mid(start) : line.Mid(start, bar - start);
}

// The text before and after the first separator (the whole text and empty without one).
void splitAt(const CString& text, const CString& separator, CString& first, CString& second)
{
    const int at = text.Find(separator);
    first = at < 0 ? text : text.Left(at);
    second = at < 0 ? CString() : text.Mid(at + separator.GetLength());
}

void setVariable(const CString& name, const CString& value)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    // Without a variable store the value is dropped silently, and readProjectFile still reports
    // success, which stands for the file having been read.
    if (vars == nullptr)
        return;
    vars->make(name, CString(), eVarSaveDwg);
    vars->set(name, value, eVarSaveDwgOrCfg);
}

void readSectionLine(const Section& section, const CString& line)
{
    const CString prefix(section.prefix);
    const CString value = field(line, 1);
    CString first, second;
    if (section.projectData && beginsWith(line, L"PRNR", 4)) {
        setVariable(L"PR_NR", value);
    } else if (section.projectData && beginsWith(line, L"PR|", 3)) {
        CString joined = value;
        // The value is a single field and so holds no bar of its own. "A&nB&nC" becomes "A|B|C"
        // and gives PR_1 = "A" and PR_2 = "B|C"; the NAME branch splits at "&n" directly and would
        // leave "B&nC" in its second variable.
        joined.Replace(L"&n", L"|");
        splitAt(joined, L"|", first, second);
        setVariable(L"PR_1", first);
        setVariable(L"PR_2", second);
    } else if (!section.projectData && beginsWith(line, L"NAME|", 5)) {
        splitAt(value, L"&n", first, second);
        setVariable(prefix + L"1", first);
        setVariable(prefix + L"2", second);
    } else {
        // The key is used as it stands: "ORT|Bonn" in the section with prefix "FI_" sets FI_ORT to
        // "Bonn". A line without a bar sets its variable to empty text.
        const CString key = field(line, 0);
        if (!key.IsEmpty())  // a blank line names no variable
            setVariable(prefix + key, value);
    }
}

// The first "*.pri" file of the folder (a final backslash optional); empty when there is none.
CString projectFileIn(const CString& folder)
{
    const CFindFiles found(folder, L"*.pri");
    for (int i = 0; i < found.GetCount(); ++i)
        if (!found.IsDirectory(i))
            return found.GetFilePath(i);
    return CString();
}

// Empty text, returned when there is no working database or file name, leads getProjektVerzeichnis
// to the current project.
CString workingDrawingName()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    const ACHAR* name = nullptr;
    if (db == nullptr || db->getFilename(name) != Acad::eOk || name == nullptr)
        return CString();
    return CString(name);
}

bool readProjectFile(const CString& path)
{
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return false;
    file.SetCodePage(kProjectFileCodePage);
    try {
        CString line;
        while (file.ReadString(line)) {  // whole lines, however long
            for (const Section& section : kSections) {
                if (!beginsWith(line, section.start, section.startLength))
                    continue;
                // Reads on with the same file position, so the outer loop continues after the end
                // line. Without an end line the section runs to the end of the file, and the
                // headers of later sections are taken as key lines.
                while (file.ReadString(line) && !beginsWith(line, section.end, section.endLength))
                    readSectionLine(section, line);
                break;
            }
        }
    } catch (CException* e) {
        // An MFC exception caught by pointer has to be deleted by its handler. Abort closes the
        // file without throwing again, which Close could do.
        e->Delete();
        file.Abort();
        return true;  // the file was read up to the fault; what was read stays
    }
    file.Close();
    return true;
}

}  // namespace

CString CProjektSchnittstelle::getAktuellesProjektVerzeichnis(bool bSilent)
{
    static CString cached;  // the last answer
    CString value;
    // The registry is read on each call, so a project switched by another program is seen the next
    // time.
    if (!RegistryUtils::ReadString(HKEY_CURRENT_USER, kEnvKey, kProjectValue, value)) {
        if (!bSilent)
            AfxMessageBox(translated(L"Der Registry - Eintrag ") + L"\n\"Software\\qeNtar GmbH\\ENV -> AKT_PROJECT\"\n" +
                              translated(L"fehlt! "),
                          MB_OK);
        cached.Empty();
        return cached;
    }
    if (value.IsEmpty() && !bSilent)
        AfxMessageBox(translated(L"Der Registry - Eintrag ") + L"\n\"Software\\qeNtar GmbH\\ENV -> AKT_PROJECT\"\n" +
                          translated(L"ist leer! "),
                      MB_OK);
    // The test for empty text comes first, as the index of the last character would otherwise be
    // -1. An empty registry value turns into a lone backslash; only a missing one gives the caller
    // empty text.
    if (value.IsEmpty() || value[value.GetLength() - 1] != L'\\')
        value += L'\\';
    cached = value;
    return cached;
}

CString CProjektSchnittstelle::getProjektVerzeichnis(const CString& dwgPath, bool bSilent)
{
    if (dwgPath.IsEmpty())
        return getAktuellesProjektVerzeichnis(bSilent);
    int cut = dwgPath.ReverseFind(L'\\');
    if (cut < 0)
        return CString();
    CString folder = dwgPath.Left(cut);
    // For "D:\Jobs\A\plan.dwg" the folders "D:\Jobs\A\", "D:\Jobs\" and "D:\" are tried in this
    // order, so the innermost project wins. The walk ends when no backslash is left to cut at.
    while (!folder.IsEmpty()) {
        if (!projectFileIn(folder + L"\\").IsEmpty())
            return folder + L"\\";
        cut = folder.ReverseFind(L'\\');
        if (cut < 0)
            break;
        folder = folder.Left(cut);
    }
    if (!bSilent)
        AfxMessageBox(translated(L"Das Projekt zum aktuellen Dokument wurde nicht gefunden.\nEs wird das aktuelle "
                                 L"Projekt verwendet."),
                      MB_OK);
    return getAktuellesProjektVerzeichnis(bSilent);
}

bool CProjektSchnittstelle::readProjektdatenToDwgVars(const CString& dwgPath)
{
    const CString path = dwgPath.IsEmpty() ? workingDrawingName() : dwgPath;
    const CString folder = getProjektVerzeichnis(path, true);
    const CString file = folder.IsEmpty() ? CString() : projectFileIn(folder);
    if (!file.IsEmpty() && readProjectFile(file))
        return true;
    acutPrintf(L"\n%s",
               translated(L"keine Projektangaben zu aktueller Dwg gefunden.\nVerwende zwischengespeicherte Werte")
                   .GetString());
    return false;
}

void CProjektSchnittstelle::startProjektverwaltung()
{
    CString program;
    if (!CRegUtil::GetProjectProgramPath(program))
        return;
    // One argument whatever the name holds: quoted by the rules the program's start splits by.
    const std::wstring joined = qenwin::joinCommandLine({L"x", std::wstring(workingDrawingName().GetString())});
    // The "x" only fills the place of the program name when the line is joined. It is cut off with
    // the blank after it, because ShellExecuteW takes the program separately.
    const CString parameters(joined.substr(2).c_str());
    ShellExecuteW(nullptr, L"open", program, parameters, nullptr, kShowNormal);
}
