/*
 * Keeps the process's runtime classes in a map by name, which owns them, and offers the free
 * functions modules use to register, find and delete them. Adding a class notes which module
 * defined it and links it to children that arrived earlier. Removing one first clears the parent
 * links, extensions and descriptor slots that refer to it. For a module being unloaded, the slots
 * inside its file must be collected while it is still mapped, and its classes removed only after
 * it is gone.
 */
#include "AcRxClassDictionary.h"

#include <win/Module.h>

#include <algorithm>

namespace {

const void* moduleBaseOf(const void* address) { return qenwin::moduleFromAddress(address); }

std::wstring textOrEmpty(const ACHAR* text) { return text != nullptr ? std::wstring(text) : std::wstring(); }

}  // namespace

AcRxClassDictionary& AcRxClassDictionary::instance()
{
    static auto* dictionary = new AcRxClassDictionary();
    return *dictionary;
}

AcRxClass* AcRxClassDictionary::add(const ACHAR* name, const ACHAR* parentName, int dwgVersion,
                                    int maintenanceVersion, int proxyFlags,
                                    AcRxPseudoConstructor factory, const ACHAR* dxfName,
                                    const ACHAR* appName, const void* callerAddress)
{
    if (name == nullptr || *name == L'\0')
        acrx_abort(L"newAcRxClass: a class needs a name");
    std::wstring parent = textOrEmpty(parentName);
    if (parent == name)
        acrx_abort(L"newAcRxClass: class %ls cannot be its own parent", name);

    // Registering a class again with the same factory and parent name returns the existing one,
    // and the versions, flags and other names passed this time are ignored.
    if (auto it = m_classes.find(std::wstring_view(name)); it != m_classes.end()) {
        AcRxClass* existing = it->second.get();
        if (existing->m_factory == factory && existing->m_parentName == parent)
            return existing;
        acrx_abort(L"Class mismatch");
    }

    // The factory's own address lies in the module that defines the class, so it is preferred. The
    // caller's address stands in only when there is no factory.
    const void* module = moduleBaseOf(factory != nullptr ? reinterpret_cast<const void*>(factory)
                                                          : callerAddress);
    std::unique_ptr<AcRxClass> cls(new AcRxClass(name, std::move(parent), dwgVersion,
                                                 maintenanceVersion, proxyFlags, factory,
                                                 textOrEmpty(dxfName), textOrEmpty(appName),
                                                 module));
    // The raw pointer is taken before ownership moves into the map, since cls is empty afterwards.
    AcRxClass* added = cls.get();
    m_classes.emplace(added->m_name, std::move(cls));
    // Children registered before their parent find it now.
    for (auto& [key, other] : m_classes) {
        // For example, if B names A as its parent and is added first, B has a null parent until A
        // is added and this loop links them.
        if (other->m_parent == nullptr && other->m_parentName == added->m_name)
            other->m_parent = added;
    }
    return added;
}

AcRxClass* AcRxClassDictionary::find(std::wstring_view name) const
{
    auto it = m_classes.find(name);
    return it != m_classes.end() ? it->second.get() : nullptr;
}

void AcRxClassDictionary::unlink(AcRxClass* cls)
{
    for (auto& [key, other] : m_classes) {
        // Children keep their parent name, so they are linked again if a class of that name is
        // registered later.
        if (other->m_parent == cls)
            other->m_parent = nullptr;
        // Extension maps are keyed by class pointer, so an entry for the removed class would keep
        // a dangling key. The extension object itself is not deleted.
        other->m_extensions.erase(cls);
    }
}

Acad::ErrorStatus AcRxClassDictionary::remove(AcRxClass* cls)
{
    if (cls == nullptr)
        return Acad::eNullObjectPointer;
    // The search compares addresses and does not read through cls, so a pointer to a class already
    // removed yields eKeyNotFound.
    auto it = std::find_if(m_classes.begin(), m_classes.end(),
                           [cls](const auto& entry) { return entry.second.get() == cls; });
    if (it == m_classes.end())
        return Acad::eKeyNotFound;
    // Refusal comes before any change, so a class with live objects keeps all its links and slots.
    if (cls->liveObjects() > 0)
        return Acad::eNotApplicable;
    unlink(cls);
    for (AcRxClass** slot : cls->m_descSlots) {
        // A slot that has since been pointed at another class is left as it is.
        if (*slot == cls)
            *slot = nullptr;
    }
    // Erasing the entry destroys the class, so everything that needs cls has to happen above.
    m_classes.erase(it);
    return Acad::eOk;
}

void AcRxClassDictionary::buildHierarchy()
{
    // Every link is resolved afresh, replacing those already set. A parent name that is not
    // registered gives null, which myParent tries again later.
    for (auto& [key, cls] : m_classes)
        cls->m_parent = cls->m_parentName.empty() ? nullptr : find(cls->m_parentName);
}

std::vector<AcRxClass*> AcRxClassDictionary::list() const
{
    std::vector<AcRxClass*> classes;
    classes.reserve(m_classes.size());
    // The map is ordered, so classes come out sorted by name, not in order of registration.
    for (const auto& [key, cls] : m_classes)
        classes.push_back(cls.get());
    return classes;
}

std::vector<AcRxClass**> AcRxClassDictionary::slotsInModule(const void* moduleBase) const
{
    std::vector<AcRxClass**> slots;
    for (const auto& [key, cls] : m_classes) {
        for (AcRxClass** slot : cls->m_descSlots) {
            // The test is where the slot variable itself lies, not which module defined the class,
            // so a class of another module can contribute slots too.
            if (moduleBaseOf(slot) == moduleBase)
                slots.push_back(slot);
        }
    }
    return slots;
}

std::vector<std::wstring> AcRxClassDictionary::removeClassesOfUnloadedModule(
    const void* moduleBase, const std::vector<AcRxClass**>& slots)
{
    // The slots' memory is gone: drop them without writing.
    for (auto& [key, cls] : m_classes) {
        // This has to run before remove(), which reads and writes through each remaining slot.
        std::erase_if(cls->m_descSlots, [&slots](AcRxClass** slot) {
            return std::find(slots.begin(), slots.end(), slot) != slots.end();
        });
    }
    std::vector<std::wstring> removed;
    if (moduleBase == nullptr)
        return removed;
    // list() gives a separate vector, so remove() can erase from the map during the loop.
    for (AcRxClass* cls : list()) {
        if (cls->m_module == moduleBase) {
            // The name is copied now because remove() destroys the class. The count is then zeroed
            // because remove() refuses a class whose count is above zero.
            removed.push_back(cls->m_name);
            // Its objects are gone with the module's code; the count no longer means anything.
            cls->m_liveObjects.store(0);
            remove(cls);
        }
    }
    return removed;
}

std::vector<const AcRxClass*> AcRxClassDictionary::classesWithLiveObjects(const void* moduleBase) const
{
    std::vector<const AcRxClass*> classes;
    for (const auto& [key, cls] : m_classes) {
        if (cls->m_module == moduleBase && cls->liveObjects() > 0)
            classes.push_back(cls.get());
    }
    return classes;
}

// Free functions of <acad/acrxClassDictionary.h>. The caller's address tells which module
// registers a class without a factory.

AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags, AcRxObject* (*pseudoConstructor)(),
                        const ACHAR* dxfName, const ACHAR* appName,
                        AppNameChangeFuncPtr appNameChange)
{
    // The return address must be taken here, in the function the module calls. Taken inside add()
    // it would point back into this file's own code.
    AcRxClass* cls = AcRxClassDictionary::instance().add(className, parentClassName, dwgVersion,
                                                         maintenanceVersion, proxyFlags,
                                                         pseudoConstructor, dxfName, appName,
                                                         __builtin_return_address(0));
    // The callback is also set when add() returned an already registered class, replacing the
    // earlier one.
    if (cls != nullptr && appNameChange != nullptr)
        cls->setAppNameCallback(appNameChange);
    return cls;
}

AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int proxyFlags,
                        AcRxObject* (*pseudoConstructor)(), const ACHAR* dxfName,
                        const ACHAR* appName)
{
    // This overload has no version arguments and registers the class with 0 for both.
    return AcRxClassDictionary::instance().add(className, parentClassName, 0, 0, proxyFlags,
                                               pseudoConstructor, dxfName, appName,
                                               __builtin_return_address(0));
}

AcRxClass* acrxFindAcRxClass(const ACHAR* className)
{
    // A string view cannot be built from a null pointer, so null is answered before find().
    if (className == nullptr)
        return nullptr;
    return AcRxClassDictionary::instance().find(className);
}

Acad::ErrorStatus deleteAcRxClass(AcRxClass* classObject)
{
    return AcRxClassDictionary::instance().remove(classObject);
}

void acrxBuildClassHierarchy() { AcRxClassDictionary::instance().buildHierarchy(); }

std::vector<AcRxClass*> acrxClassList() { return AcRxClassDictionary::instance().list(); }
