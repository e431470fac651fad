/*
 * Keeps two process-wide lists of callbacks, one for entities and one for tags, and puts a
 * question to one of them until a callback returns true. Each callback is stored with the module
 * its code lies in, found at registration, so that removeTypeFunctionsOf can drop the entries of a
 * module that ends. A flag set by the lists' destructor keeps late removals off them at process
 * exit.
 */
#include "corvex/framework/qenBauteilKlassifizierung.h"

#include <win/Module.h>

#include <cstddef>
#include <vector>

namespace {

template <class Func>
struct Callback {
    Func func;
    HMODULE module;  // the module whose code the callback is
};

// Set when the lists are destroyed. At process exit the static objects go before the modules'
// DllMain detach deletes their applications, which still remove their callbacks.
bool listsGone = false;

struct CallbackLists {
    std::vector<Callback<qenTypeInfoFromEntFunc>> entity;
    std::vector<Callback<qenTypeInfoFromTagsFunc>> tags;
    ~CallbackLists() { listsGone = true; }
};

CallbackLists& lists()
{
    // Built at the first call, so a module may register during its own static initialisation.
    static CallbackLists instance;
    return instance;
}

template <class Func>
void append(std::vector<Callback<Func>>& list, Func func)
{
    if (func != nullptr)
        list.push_back({func, qenwin::moduleFromAddress(reinterpret_cast<const void*>(func))});
}

template <class Func, class... Args>
bool askInTurn(const std::vector<Callback<Func>>& list, Args&&... args)
{
    // By index: a callback may add or remove callbacks.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The arguments are passed on without forwarding, because several callbacks may receive
        // the same ones in turn and none may find them moved from.
        if (list[i].func(args...))
            return true;
    }
    return false;
}

template <class Func>
void removeOf(std::vector<Callback<Func>>& list, HMODULE module)
{
    std::erase_if(list, [module](const Callback<Func>& callback) { return callback.module == module; });
}

}  // namespace

void qenBauteilKlassifizierung::addTypeFunctions(qenTypeInfoFromEntFunc entityFunc,
                                                 qenTypeInfoFromTagsFunc tagFunc)
{
    // The lists grow independently: a null callback takes no place, so equal positions need not
    // belong to the same module.
    append(lists().entity, entityFunc);
    append(lists().tags, tagFunc);
}

bool qenBauteilKlassifizierung::getTypeInfoFromEnt(const AcDbEntity* entity, CString* trade,
                                                   CString* partGroup, CString* partType,
                                                   CString* subType, CString* ifcEntity,
                                                   CString* ifcType, CString* ifcPredefinedType)
{
    return askInTurn(lists().entity, entity, trade, partGroup, partType, subType, ifcEntity, ifcType,
                     ifcPredefinedType);
}

bool qenBauteilKlassifizierung::getTypeInfoFromTags(const CString& trade, const CString& partGroup,
                                                    const CString& partType, const CString& subType,
                                                    int& partGroupKind, int& group, int& kind,
                                                    int& subTypeCode)
{
    return askInTurn(lists().tags, trade, partGroup, partType, subType, partGroupKind, group, kind,
                     subTypeCode);
}

void qenBauteilKlassifizierung::removeAllTypeFunctions()
{
    lists().entity.clear();
    lists().tags.clear();
}

void qenBauteilKlassifizierung::removeTypeFunctionsOf(HMODULE module)
{
    // The flag is tested before lists() is called, since that would hand back the destroyed
    // object.
    if (module == nullptr || listsGone)
        return;
    removeOf(lists().entity, module);
    removeOf(lists().tags, module);
}
