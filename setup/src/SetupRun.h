#pragma once
// What the installer runs after start-up: the setup file and the medium are read into the setup
// context; with the argument "--list" the products to be installed are selected, their command
// lines built and the model is printed to standard output.
#include <mfc/CString.h>

void RunSetup(const CString& setupFolder, const CString& mediumFolder, const CString& commandLine);
