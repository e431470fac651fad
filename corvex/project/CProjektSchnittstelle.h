#pragma once
// The link to the outside project management: the project folder of a drawing (the nearest
// folder above it holding a project data file "*.pri", else the user's current project from
// the registry), the project's master data copied into drawing variables, and the start of the
// project-management program. All operations are static.
//
// Project data file: lines of text (code page 1252) with the sections "[PROJEKTDATEN]",
// "[FIRMENADRESSE]", "[BAUHERRADRESSE]" and "[PLANERADRESSE]", each closed by its
// "[ENDE_...]" line; inside, "key|value" lines set the string variable prefix + key ("PR_",
// "FI_", "BH_", "PL_"), with the special lines "PRNR" (PR_NR), "PR|" (PR_1, PR_2) and
// "NAME|" (<prefix>1, <prefix>2). Lines outside the sections are ignored.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class CORVEX_API CProjektSchnittstelle {
public:
    CProjektSchnittstelle() = delete;

    // The registry value AKT_PROJECT (HKEY_CURRENT_USER "Software\qeNtar GmbH\Env") ending with
    // a backslash; empty when missing. Unless silent, a missing or empty value is shown.
    static CString getAktuellesProjektVerzeichnis(bool bSilent);
    // The nearest folder above the drawing holding a "*.pri" file, with a final backslash; the
    // current project folder when there is none or the path is empty; empty for a path without
    // any backslash. Unless silent, falling back to the current project is shown.
    static CString getProjektVerzeichnis(const CString& dwgPath, bool bSilent);
    // Copies the project data of the drawing's project (empty path: the working drawing) into
    // drawing variables; false, with a command-line note, when no project data file was read.
    static bool readProjektdatenToDwgVars(const CString& dwgPath = CString());
    // Opens the project-management program with the working drawing's file name as its one
    // argument; nothing when no program is known.
    static void startProjektverwaltung();
};
