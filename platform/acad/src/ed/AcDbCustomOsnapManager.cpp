// The custom object-snap manager and the run-time class of the snap protocol.
#include <acad/AcDbCustomOsnapInfo.h>
#include <acad/AcDbCustomOsnapManager.h>
#include <acad/AcDbCustomOsnapMode.h>

#include <algorithm>
#include <cwctype>
#include <string>

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbCustomOsnapInfo, AcRxObject)

AcDbCustomOsnapMode::~AcDbCustomOsnapMode() = default;

namespace {

// Compares without regard to case. A null string equals nothing, not even another null.
bool equalNoCase(const ACHAR* a, const ACHAR* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (std::towupper(*a) != std::towupper(*b))
            return false;
    // At least one string has ended here; they match only if both have. "abc" and "abcd" leave 0
    // against 'd'.
    return *a == *b;
}

// Its constructor runs during static initialization and registers the snap protocol class with the
// run-time class hierarchy.
struct OsnapStartup {
    OsnapStartup()
    {
        AcDbCustomOsnapInfo::rxInit();
        acrxBuildClassHierarchy();
    }
};

const OsnapStartup startup;

}  // namespace

// The pointer leads into m_entries, so use it before modes are added or removed.
AcDbCustomOsnapManager::Entry* AcDbCustomOsnapManager::find(const ACHAR* globalModeString)
{
    for (Entry& e : m_entries)
        if (equalNoCase(e.mode->globalModeString(), globalModeString))
            return &e;
    return nullptr;
}

const AcDbCustomOsnapManager::Entry* AcDbCustomOsnapManager::find(const ACHAR* globalModeString) const
{
    // The other overload only reads the entries, so casting const away modifies nothing.
    return const_cast<AcDbCustomOsnapManager*>(this)->find(globalModeString);
}

Acad::ErrorStatus AcDbCustomOsnapManager::addCustomOsnapMode(AcDbCustomOsnapMode* mode)
{
    if (mode == nullptr || mode->globalModeString() == nullptr || *mode->globalModeString() == 0)
        return Acad::eInvalidInput;
    // Checked by address as well as by name, so one object cannot be entered twice even if the
    // name it reports has changed. The name check then refuses a different object whose name
    // differs only in case.
    for (const Entry& e : m_entries)
        if (e.mode == mode)
            return Acad::eDuplicateKey;
    if (find(mode->globalModeString()) != nullptr)
        return Acad::eDuplicateKey;
    // A new mode starts out active. Only the pointer is kept and removal does not delete the mode,
    // so it must stay alive while registered.
    m_entries.push_back({mode, true});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCustomOsnapManager::removeCustomOsnapMode(AcDbCustomOsnapMode* mode)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [mode](const Entry& e) { return e.mode == mode; });
    if (it == m_entries.end())
        return Acad::eKeyNotFound;
    m_entries.erase(it);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCustomOsnapManager::activateOsnapMode(const ACHAR* globalModeString)
{
    Entry* e = find(globalModeString);
    if (e == nullptr)
        return Acad::eKeyNotFound;
    e->active = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCustomOsnapManager::deactivateOsnapMode(const ACHAR* globalModeString)
{
    Entry* e = find(globalModeString);
    if (e == nullptr)
        return Acad::eKeyNotFound;
    e->active = false;
    return Acad::eOk;
}

bool AcDbCustomOsnapManager::modeIsActive(const ACHAR* globalModeString) const
{
    const Entry* e = find(globalModeString);
    // An unknown mode and a deactivated one both give false.
    return e != nullptr && e->active;
}

Acad::ErrorStatus AcDbCustomOsnapManager::setOsnapGlyphSize(int pixels)
{
    if (pixels < 1)
        return Acad::eInvalidInput;
    m_glyphSize = pixels;
    return Acad::eOk;
}

std::vector<AcDbCustomOsnapMode*> AcDbCustomOsnapManager::modes() const
{
    std::vector<AcDbCustomOsnapMode*> result;
    for (const Entry& e : m_entries)
        result.push_back(e.mode);
    return result;
}

std::vector<AcDbCustomOsnapMode*> AcDbCustomOsnapManager::activeModes() const
{
    // Returns a new list in order of registration, so a caller can walk it while modes are added,
    // removed or switched.
    std::vector<AcDbCustomOsnapMode*> result;
    for (const Entry& e : m_entries)
        if (e.active)
            result.push_back(e.mode);
    return result;
}

AcDbCustomOsnapManager* acdbCustomOsnapManager()
{
    static AcDbCustomOsnapManager manager;
    return &manager;
}
