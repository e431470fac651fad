#pragma once
// What the installer runs after start-up: the setup wizard; with the argument "--list" instead
// the setup file and the medium are read, the products to be installed selected, their command
// lines built and the model printed to standard output.
#include <mfc/CString.h>

void RunSetup(const CString& setupFolder, const CString& mediumFolder, const CString& commandLine);
