/*
 * Gives objects runtime type information. A CRuntimeClass record points to its base record, and a
 * walk along those links answers whether an object is of a given kind. A process-wide registry
 * behind one mutex holds pointers to the records: a ClassRegistration adds its record when
 * constructed and removes it when destroyed. Creation by name searches that registry and runs the
 * factory of the record found.
 */
#include <mfc/CObject.h>

#include <win/CodePage.h>

#include <cstring>
#include <mutex>
#include <vector>
#include <win/LibraryLifetime.h>
#include <cstdlib>

namespace {

struct ClassRegistry {
    std::mutex mutex;
    std::vector<const CRuntimeClass*> classes;  // in registration order
};

qenwin::LibraryLifetime<ClassRegistry> classRegistry;  // outlives the statics of every module

// Handlers given to atexit run in reverse order, so registering this one ahead of ordinary static
// constructors makes the release run after the static destructors. ClassRegistration destructors
// still lock and edit the registry at that time.
[[gnu::constructor(101)]] void releaseClassRegistryLast()
{
    std::atexit([] { classRegistry.release(); });
}

ClassRegistry& registry()
{
    return classRegistry.get();
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }
void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext&) const {}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

// Records are compared by address, and the walk starts at this one, so a class counts as derived
// from itself.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const noexcept
{
    if (!base)
        return FALSE;
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return TRUE;
    return FALSE;
}

// If two records share a name, the one registered first wins.
CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (!className)
        return nullptr;
    ClassRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const CRuntimeClass* c : r.classes)
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return const_cast<CRuntimeClass*>(c);
    return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(const wchar_t* className)
{
    if (!className)
        return nullptr;
    return FromName(qenwin::wideToCodePage(className, CP_UTF8).c_str());
}

// FromName has dropped the registry lock when it returns, so a factory may look up classes itself
// without deadlock.
CObject* CRuntimeClass::CreateObject(const char* className)
{
    const CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(const wchar_t* className)
{
    const CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

namespace qenmfc {

ClassRegistration::ClassRegistration(const CRuntimeClass* cls) : m_class(cls)
{
    ClassRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    r.classes.push_back(cls);
}

ClassRegistration::~ClassRegistration()
{
    ClassRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase(r.classes, m_class);
}

}  // namespace qenmfc

static const qenmfc::ClassRegistration qenClassRegistration_CObject(RUNTIME_CLASS(CObject));
