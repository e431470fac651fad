/*
 * Holds what is known of one runtime class and answers questions about its ancestry and its
 * protocol extensions. The parent is kept as a name and turned into a pointer through the class
 * dictionary when first needed, so a class may be registered before its parent. isDerivedFrom and
 * queryX climb that chain, and extension objects sit in a map on each class, keyed by the protocol
 * class.
 */
#include <acad/AcRxClass.h>

#include "AcRxClassDictionary.h"

#include <algorithm>

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxClass, AcRxObject)

AcRxClass::AcRxClass(std::wstring name, std::wstring parentName, int dwgVersion,
                     int maintenanceVersion, int proxyFlags, AcRxPseudoConstructor factory,
                     std::wstring dxfName, std::wstring appName, const void* module)
    : m_name(std::move(name)),
      m_parentName(std::move(parentName)),
      m_dxfName(std::move(dxfName)),
      m_appName(std::move(appName)),
      m_dwgVersion(dwgVersion),
      m_maintenanceVersion(maintenanceVersion),
      m_proxyFlags(proxyFlags),
      m_factory(factory),
      m_module(module)
{
}

AcRxClass::~AcRxClass() = default;

AcRxClass* AcRxClass::myParent() const
{
    // A failed look-up is not remembered: m_parent stays null and the next call asks the
    // dictionary again, so a parent registered later is still found.
    if (m_parent == nullptr && !m_parentName.empty())
        m_parent = AcRxClassDictionary::instance().find(m_parentName);
    return m_parent;
}

Acad::ErrorStatus AcRxClass::getClassVersion(int& dwgVersion, int& maintenanceVersion) const
{
    dwgVersion = m_dwgVersion;
    maintenanceVersion = m_maintenanceVersion;
    return Acad::eOk;
}

AcRxObject* AcRxClass::create() const { return m_factory != nullptr ? m_factory() : nullptr; }

bool AcRxClass::isDerivedFrom(const AcRxClass* other) const
{
    if (other == nullptr)
        return false;
    if (this == other)
        return true;
    // Parent names could form a loop; a chain is never longer than the dictionary.
    std::size_t steps = AcRxClassDictionary::instance().size() + 1;
    for (const AcRxClass* cls = this; cls != nullptr && steps > 0; cls = cls->myParent(), --steps) {
        if (cls == other)
            return true;
    }
    return false;
}

AcRxObject* AcRxClass::addX(AcRxClass* protocolClass, AcRxObject* protocolObject)
{
    if (protocolClass == nullptr)
        return nullptr;
    // operator[] inserts a null entry for a new key, so the first registration returns null as the
    // previous object.
    AcRxObject*& entry = m_extensions[protocolClass];
    AcRxObject* previous = entry;
    entry = protocolObject;
    // A null object means removal. This also drops the entry just inserted, so queryX does not
    // stop at an empty one. The old pointer was copied out first because the reference dies with
    // the erase.
    if (protocolObject == nullptr)
        m_extensions.erase(protocolClass);
    return previous;
}

AcRxObject* AcRxClass::delX(AcRxClass* protocolClass)
{
    auto it = m_extensions.find(protocolClass);
    if (it == m_extensions.end())
        return nullptr;
    // The object is handed back to the caller, not deleted.
    AcRxObject* removed = it->second;
    m_extensions.erase(it);
    return removed;
}

AcRxObject* AcRxClass::queryX(const AcRxClass* protocolClass) const
{
    if (protocolClass == nullptr)
        return nullptr;
    std::size_t steps = AcRxClassDictionary::instance().size() + 1;
    // The nearest class wins: an extension on the class itself hides one its parent has for the
    // same protocol.
    for (const AcRxClass* cls = this; cls != nullptr && steps > 0; cls = cls->myParent(), --steps) {
        auto it = cls->m_extensions.find(protocolClass);
        if (it != cls->m_extensions.end())
            return it->second;
    }
    return nullptr;
}

void AcRxClass::addDescSlot(AcRxClass** slot)
{
    // Each slot is kept once. The dictionary writes null through it when the class is removed.
    if (slot != nullptr && std::find(m_descSlots.begin(), m_descSlots.end(), slot) == m_descSlots.end())
        m_descSlots.push_back(slot);
}
