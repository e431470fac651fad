#pragma once
// Run-time class of the host, and the macros a class uses to take part in the class system.
#include <acad/AcRxObject.h>
#include <acad/AppNameChangeFuncPtr.h>
#include <acad/acrxAbort.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

using AcRxPseudoConstructor = AcRxObject* (*)();

namespace AcDb {
// Proxy flags of a class: what a proxy of its objects allows (0 nothing, 1 erase, ...).
enum ProxyFlags {
    kNoOperation = 0,
    kEraseAllowed = 0x1,
    kTransformAllowed = 0x2,
    kColorChangeAllowed = 0x4,
    kLayerChangeAllowed = 0x8,
    kLinetypeChangeAllowed = 0x10,
    kLinetypeScaleChangeAllowed = 0x20,
    kVisibilityChangeAllowed = 0x40,
    kCloningAllowed = 0x80,
    kLineWeightChangeAllowed = 0x100,
    kPlotStyleNameChangeAllowed = 0x200,
    kAllButCloningAllowed = 0x37F,
    kAllAllowedBits = 0x3FF,
    kDisableProxyWarning = 0x400,
    kMergeIgnore = 0,
    kMergeReplace = 0x2000,
    kMergeMangleName = 0x4000
};
}  // namespace AcDb

class ACAD_API AcRxClass : public AcRxObject {
public:
    static AcRxClass* desc();
    static AcRxClass* cast(const AcRxObject* inPtr)
    {
        return (inPtr != nullptr && inPtr->isKindOf(AcRxClass::desc()))
                   ? static_cast<AcRxClass*>(const_cast<AcRxObject*>(inPtr))
                   : nullptr;
    }
    AcRxClass* isA() const override;
    static void rxInit();
    static AcRxClass* gpDesc;

    ~AcRxClass() override;
    AcRxClass(const AcRxClass&) = delete;
    AcRxClass& operator=(const AcRxClass&) = delete;

    const ACHAR* name() const { return m_name.c_str(); }
    // The parent class, found by its name when it was not linked yet; null for the root or while
    // the parent is not registered.
    AcRxClass* myParent() const;
    const ACHAR* parentName() const { return m_parentName.c_str(); }
    // Null when the class has none.
    const ACHAR* dxfName() const { return m_dxfName.empty() ? nullptr : m_dxfName.c_str(); }
    const ACHAR* appName() const { return m_appName.empty() ? nullptr : m_appName.c_str(); }
    int proxyFlags() const { return m_proxyFlags; }
    Acad::ErrorStatus getClassVersion(int& dwgVersion, int& maintenanceVersion) const;
    AcRxPseudoConstructor constructor() const { return m_factory; }
    AppNameChangeFuncPtr appNameCallbackPtr() const { return m_appNameChange; }
    void setAppNameCallback(AppNameChangeFuncPtr callback) { m_appNameChange = callback; }

    // A new object of the class through its factory; null for a class without one.
    AcRxObject* create() const;
    // True when this class is other or derives from it.
    bool isDerivedFrom(const AcRxClass* other) const;

    // Protocol extensions. The class does not own the objects: addX answers the object it
    // replaces, delX the one it removes, and the caller deletes them.
    AcRxObject* addX(AcRxClass* protocolClass, AcRxObject* protocolObject);
    AcRxObject* delX(AcRxClass* protocolClass);
    // The extension of protocolClass on this class or, failing that, its nearest parent.
    AcRxObject* queryX(const AcRxClass* protocolClass) const;

    // Objects of this class that a database holds; a module whose classes have live objects
    // cannot be unloaded.
    void addLiveObject() { m_liveObjects.fetch_add(1, std::memory_order_relaxed); }
    void releaseLiveObject() { m_liveObjects.fetch_sub(1, std::memory_order_relaxed); }
    long liveObjects() const { return m_liveObjects.load(std::memory_order_relaxed); }

    // Load base of the module that defines the class (its factory, else its registration code).
    const void* module() const { return m_module; }

    // Pointer variables that cache this class (a class's static descriptor); they are cleared
    // when the class is deleted. Used by the ACRX_*_DEFINE_MEMBERS macros.
    void addDescSlot(AcRxClass** slot);

private:
    friend class AcRxClassDictionary;
    AcRxClass(std::wstring name, std::wstring parentName, int dwgVersion, int maintenanceVersion,
              int proxyFlags, AcRxPseudoConstructor factory, std::wstring dxfName,
              std::wstring appName, const void* module);

    std::wstring m_name;
    std::wstring m_parentName;
    std::wstring m_dxfName;
    std::wstring m_appName;
    int m_dwgVersion;
    int m_maintenanceVersion;
    int m_proxyFlags;
    AcRxPseudoConstructor m_factory;
    AppNameChangeFuncPtr m_appNameChange = nullptr;
    const void* m_module;
    mutable AcRxClass* m_parent = nullptr;
    std::map<const AcRxClass*, AcRxObject*> m_extensions;
    std::vector<AcRxClass**> m_descSlots;
    std::atomic<long> m_liveObjects{0};
};

#include <acad/acrxClassDictionary.h>

// In the class body: desc, cast, isA and the registration routine rxInit.
#define ACRX_DECLARE_MEMBERS(CLASS_NAME)                                                           \
public:                                                                                            \
    static AcRxClass* desc();                                                                      \
    static CLASS_NAME* cast(const AcRxObject* inPtr)                                               \
    {                                                                                              \
        return (inPtr != nullptr && inPtr->isKindOf(CLASS_NAME::desc()))                           \
                   ? static_cast<CLASS_NAME*>(const_cast<AcRxObject*>(inPtr))                      \
                   : nullptr;                                                                      \
    }                                                                                              \
    AcRxClass* isA() const override;                                                               \
    static void rxInit();                                                                          \
    static AcRxClass* gpDesc

// desc answers the registered class (looked up by name while the static pointer is empty).
#define ACRX_DEFINE_MEMBERS(CLASS_NAME)                                                            \
    AcRxClass* CLASS_NAME::gpDesc = nullptr;                                                       \
    AcRxClass* CLASS_NAME::desc()                                                                  \
    {                                                                                              \
        if (gpDesc == nullptr) {                                                                   \
            gpDesc = acrxFindAcRxClass(ACRX_T(#CLASS_NAME));                                       \
            if (gpDesc != nullptr)                                                                 \
                gpDesc->addDescSlot(&gpDesc);                                                      \
        }                                                                                          \
        return gpDesc;                                                                             \
    }                                                                                              \
    AcRxClass* CLASS_NAME::isA() const { return CLASS_NAME::desc(); }

// rxInit: the registered class when it is this class's, "Class mismatch" when the name belongs
// to another class object, else a new class made by NEW_CLASS_CALL.
#define ACRX_DEFINE_RXINIT_(CLASS_NAME, NEW_CLASS_CALL)                                            \
    void CLASS_NAME::rxInit()                                                                      \
    {                                                                                              \
        if (gpDesc != nullptr) {                                                                   \
            AcRxClass* registered = acrxFindAcRxClass(ACRX_T(#CLASS_NAME));                        \
            if (registered == gpDesc)                                                              \
                return;                                                                            \
            if (registered != nullptr)                                                             \
                acrx_abort(ACRX_T("Class mismatch"));                                              \
        }                                                                                          \
        gpDesc = NEW_CLASS_CALL;                                                                   \
        gpDesc->addDescSlot(&gpDesc);                                                              \
    }

// An abstract class: no factory, no DXF name.
#define ACRX_NO_CONS_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS)                                      \
    ACRX_DEFINE_MEMBERS(CLASS_NAME)                                                                \
    ACRX_DEFINE_RXINIT_(CLASS_NAME, newAcRxClass(ACRX_T(#CLASS_NAME), ACRX_T(#PARENT_CLASS)))

// A class the host can create with its default constructor.
#define ACRX_CONS_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS, VERNO)                                  \
    ACRX_DEFINE_MEMBERS(CLASS_NAME)                                                                \
    static AcRxObject* make##CLASS_NAME() { return new CLASS_NAME(); }                             \
    ACRX_DEFINE_RXINIT_(CLASS_NAME, newAcRxClass(ACRX_T(#CLASS_NAME), ACRX_T(#PARENT_CLASS),      \
                                                 (VERNO), make##CLASS_NAME))

// A filed class: DWG and maintenance versions, proxy flags, DXF name and application name.
#define ACRX_DXF_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS, DWG_VERSION, MAINTENANCE_VERSION,        \
                                PROXY_FLAGS, DXF_NAME, APP)                                        \
    ACRX_DEFINE_MEMBERS(CLASS_NAME)                                                                \
    static AcRxObject* make##CLASS_NAME() { return new CLASS_NAME(); }                             \
    ACRX_DEFINE_RXINIT_(CLASS_NAME,                                                                \
                        newAcRxClass(ACRX_T(#CLASS_NAME), ACRX_T(#PARENT_CLASS), (DWG_VERSION),    \
                                     (MAINTENANCE_VERSION), (PROXY_FLAGS), make##CLASS_NAME,       \
                                     ACRX_T(#DXF_NAME), ACRX_T(#APP)))
