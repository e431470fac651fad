#pragma once
// The host's class dictionary: every registered run-time class by name.
#include <acad/AcRx.h>
#include <acad/AcadErrorStatus.h>

#include <acad/AppNameChangeFuncPtr.h>

#include <vector>

class AcRxClass;
class AcRxObject;

// Registers a class. The parent is linked by name (now when it is registered, otherwise when it
// comes or at acrxBuildClassHierarchy). A name already registered answers that class when it has
// the same parent and factory; any other class under the name aborts with "Class mismatch".
ACAD_API AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName,
                                 int dwgVersion, int maintenanceVersion, int proxyFlags = 0,
                                 AcRxObject* (*pseudoConstructor)() = nullptr,
                                 const ACHAR* dxfName = nullptr, const ACHAR* appName = nullptr,
                                 AppNameChangeFuncPtr appNameChange = nullptr);
// Short form: DWG and maintenance versions 0.
ACAD_API AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName,
                                 int proxyFlags = 0, AcRxObject* (*pseudoConstructor)() = nullptr,
                                 const ACHAR* dxfName = nullptr, const ACHAR* appName = nullptr);

// The registered class of that name (names compare exactly); null when there is none.
ACAD_API AcRxClass* acrxFindAcRxClass(const ACHAR* className);

// Removes the class from the dictionary and deletes it; its children lose their parent link until
// a class of the parent's name comes again. eKeyNotFound for a class that is not registered,
// eNotApplicable while objects of the class are alive (nothing is deleted then).
ACAD_API Acad::ErrorStatus deleteAcRxClass(AcRxClass* classObject);

// Links every class to the registered class of its parent's name.
ACAD_API void acrxBuildClassHierarchy();

// Every registered class, ordered by name.
ACAD_API std::vector<AcRxClass*> acrxClassList();
