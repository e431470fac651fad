#pragma once
// The installer's demonstration ("qenSetup --demo"): the sample medium is copied under a fresh
// drive root (its own registry, security and temporary folders) on which one CAD host release
// is registered; the wizard then runs by a built-in script (products, region, licence, folders,
// installation) with every page printed, followed by the ".reg" export of what the product
// setups wrote, the installed files, and a second run whose products page shows every product
// installed. With "--terminal" a person works the pages of the first run at the terminal (or
// the commands come from standard input). The root is removed at the end.
#include <mfc/CString.h>

// Whether the command line asks for the demonstration.
bool IsDemoRun(const CString& commandLine);
// Makes the fresh root and points the settings at it; answers the medium's folder there
// ("C:\Medium\"), empty when it cannot be made.
CString PrepareDemoRoot();
// Runs the demonstration; 1 when every product ended up installed.
int RunDemo(const CString& setupFolder, const CString& mediumFolder, bool terminal);
