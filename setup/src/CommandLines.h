#pragma once
// Command lines of the products' own setups, and the helper programs the installer starts: the
// Windows installer (the program the setting QEN_MSIEXEC names, else "MsiExec.exe") and the task
// list (QEN_TASKLIST, else the project's "tasklist" beside the program). Never through a shell.
#include "InstallWorker.h"
#include "tSetupInfo.h"

#include <mfc/CString.h>

// Fills the parameters of every selected product; clears the worker's cancel request and message.
void PrepareCommandLines();
// The selection string and language switch of a product with a description.
CString BuildSelectionCommandLine(const tSetupInfo& info, const tProductInfo& product, const CString& extra);
// The language identifier for the product's setup program, 0 for none.
unsigned ChooseSetupLanguage(const tProductInfo& product);
int UninstallKnownProduct(const tProductInfo& product);
int RunTasklist(CString& text, const CString& imageFilter, const CString& windowTitle);
