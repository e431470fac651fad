#pragma once
// The process's class dictionary (internal to the host).
#include <acad/AcRxClass.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AcRxClassDictionary {
public:
    // Never destroyed: modules may look classes up from their static destructors at exit.
    static AcRxClassDictionary& instance();

    AcRxClass* add(const ACHAR* name, const ACHAR* parentName, int dwgVersion,
                   int maintenanceVersion, int proxyFlags, AcRxPseudoConstructor factory,
                   const ACHAR* dxfName, const ACHAR* appName, const void* callerAddress);
    AcRxClass* find(std::wstring_view name) const;
    Acad::ErrorStatus remove(AcRxClass* cls);
    void buildHierarchy();
    std::vector<AcRxClass*> list() const;
    std::size_t size() const { return m_classes.size(); }

    // Unloading a module: the descriptor slots that lie in its file (taken before it is closed),
    // then, once the file is gone, the slots are forgotten and the classes it defined removed.
    std::vector<AcRxClass**> slotsInModule(const void* moduleBase) const;
    std::vector<std::wstring> removeClassesOfUnloadedModule(const void* moduleBase,
                                                            const std::vector<AcRxClass**>& slots);
    // Classes the module defines that still have live objects.
    std::vector<const AcRxClass*> classesWithLiveObjects(const void* moduleBase) const;

private:
    AcRxClassDictionary() = default;
    void unlink(AcRxClass* cls);

    std::map<std::wstring, std::unique_ptr<AcRxClass>, std::less<>> m_classes;
};
