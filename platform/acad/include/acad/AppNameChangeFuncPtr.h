#pragma once
// Called when a drawing is saved to an older format: the application may name itself differently
// there (newAppName starts as the class's application name).
#include <string>

class AcRxClass;

using AppNameChangeFuncPtr = void (*)(const AcRxClass* classObj, std::wstring& newAppName,
                                      int saveVersion);
