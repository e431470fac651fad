#pragma once
// Declaration of one run-time class to the process-wide class manager, and the registration
// routines that every class of the modules provides.
//
// A class takes part with ACRX_DECLARE_MEMBERS(CLASS) in its body and, in its source file, one of
// the QEN_RX_*_DEFINE_MEMBERS forms below, which define desc, isA and the registration routine
// rxInit. A class that the manager registers is declared once with QEN_RX_DECLARE_CLASS:
//
//     ACRX_DECLARE_MEMBERS(qenDbThing);                          // in the class body
//     QEN_RX_DXF_DEFINE_MEMBERS(qenDbThing, AcDbEntity, L"QENDBTHING", appDescription())
//     QEN_RX_DECLARE_CLASS(qenDbThing, AcDbEntity, hModuleInstance)
//
// rxInit answers the class already registered for it; a class of the same name that is another
// class object ends the process through the host with "Class mismatch".
#include "corvex/framework/CorvexExport.h"

#include <acad/AcHostRelease.h>
#include <acad/AcRxClass.h>
#include <win/WinTypes.h>

#include <new>

#include <typeinfo>

using QenRxInitFunc = void (*)();
using QenRxDescFunc = AcRxClass* (*)();

class CORVEX_API QenRxClassDecorator {
public:
    // Hands itself to the manager. module points at the module's instance-handle variable, which
    // its DllMain fills after the static objects are built; it is read only when classes are
    // registered or released. The two integers are -1 in every declaration and unused.
    QenRxClassDecorator(const std::type_info& classType, const std::type_info& parentType,
                        QenRxInitFunc registration, QenRxDescFunc descriptor, HINSTANCE* module,
                        int reserved1 = -1, int reserved2 = -1);
    ~QenRxClassDecorator();
    QenRxClassDecorator(const QenRxClassDecorator&) = delete;
    QenRxClassDecorator& operator=(const QenRxClassDecorator&) = delete;

    const std::type_info& classType() const noexcept { return m_classType; }
    const std::type_info& parentType() const noexcept { return m_parentType; }
    // The instance the module's variable holds now (null before its DllMain ran).
    HINSTANCE module() const noexcept { return m_module != nullptr ? *m_module : nullptr; }
    // The class's desc.
    AcRxClass* desc() const { return m_descriptor(); }

    // Registrations minus releases.
    int referenceCount() const noexcept { return m_count; }
    // The registration routine has run (and the class was not deleted since).
    bool isRegistered() const noexcept { return m_registered; }
    // The host class was deleted when the count reached 0.
    bool isDeleted() const noexcept { return m_deleted; }

private:
    friend class QenClassManager;

    // Runs the registration routine the first time; counts every call.
    void registerEntry();
    // Counts down; deletes the host class at 0. Nothing once deleted.
    void releaseEntry();

    const std::type_info& m_classType;
    const std::type_info& m_parentType;
    QenRxInitFunc m_registration;
    QenRxDescFunc m_descriptor;
    HINSTANCE* m_module;
    int m_reserved1;
    int m_reserved2;
    int m_count = 0;
    bool m_registered = false;
    bool m_deleted = false;
    // Registered on behalf of its own module (not only as another module's ancestor): its
    // module's initialisation took the count that the module's release gives back.
    bool m_heldByModule = false;
};

// Factory: a new default-constructed object of the class; null when no memory is left.
#define QEN_RX_FACTORY_(CLASS_NAME)                                                                \
    static AcRxObject* qenRxMake##CLASS_NAME() { return new (std::nothrow) CLASS_NAME(); }

// A declared class the host can create: DWG version 25, maintenance version 0, proxy flags 1
// (erase allowed), factory, DXF name and application name (wide texts).
#define QEN_RX_DXF_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS, DXF_NAME, APP_NAME)                    \
    ACRX_DEFINE_MEMBERS(CLASS_NAME)                                                                \
    QEN_RX_FACTORY_(CLASS_NAME)                                                                    \
    ACRX_DEFINE_RXINIT_(CLASS_NAME, newAcRxClass(ACRX_T(#CLASS_NAME), ACRX_T(#PARENT_CLASS), 25, 0, \
                                                 AcDb::kEraseAllowed, qenRxMake##CLASS_NAME,      \
                                                 (DXF_NAME), (APP_NAME)))

// An abstract class, never created directly: no factory, no DXF name (short form).
#define QEN_RX_NO_CONS_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS)                                    \
    ACRX_DEFINE_MEMBERS(CLASS_NAME)                                                                \
    ACRX_DEFINE_RXINIT_(CLASS_NAME, newAcRxClass(ACRX_T(#CLASS_NAME), ACRX_T(#PARENT_CLASS)))

// A recording drawing context: proxy flags 1 and the factory, no DXF name (short form).
#define QEN_RX_CONTEXT_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS)                                    \
    ACRX_DEFINE_MEMBERS(CLASS_NAME)                                                                \
    QEN_RX_FACTORY_(CLASS_NAME)                                                                    \
    ACRX_DEFINE_RXINIT_(CLASS_NAME, newAcRxClass(ACRX_T(#CLASS_NAME), ACRX_T(#PARENT_CLASS),      \
                                                 AcDb::kEraseAllowed, qenRxMake##CLASS_NAME))

// A class that an application registers itself: the host's current DWG and maintenance versions,
// proxy flags 0, factory, DXF name and application name.
#define QEN_RX_APP_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS, DXF_NAME, APP_NAME)                    \
    ACRX_DEFINE_MEMBERS(CLASS_NAME)                                                                \
    QEN_RX_FACTORY_(CLASS_NAME)                                                                    \
    ACRX_DEFINE_RXINIT_(CLASS_NAME, newAcRxClass(ACRX_T(#CLASS_NAME), ACRX_T(#PARENT_CLASS),      \
                                                 acHostRelease().dwgVersion,                       \
                                                 acHostRelease().maintenanceVersion,               \
                                                 AcDb::kNoOperation, qenRxMake##CLASS_NAME,        \
                                                 (DXF_NAME), (APP_NAME)))

// Declares the class to the manager as a static object of the source file; INSTANCE_VARIABLE is
// the module's instance-handle variable (an HINSTANCE that its DllMain fills).
#define QEN_RX_DECLARE_CLASS(CLASS_NAME, PARENT_CLASS, INSTANCE_VARIABLE)                          \
    static const QenRxClassDecorator qenRxDeclaration##CLASS_NAME(                                 \
        typeid(CLASS_NAME), typeid(PARENT_CLASS), &CLASS_NAME::rxInit, &CLASS_NAME::desc,          \
        &(INSTANCE_VARIABLE), -1, -1)
