/*
 * Lists the registered view types by key and switches them in the viewport configuration, with
 * both functions walking the same registry list.
 */
#include "DemoViews.h"

#include "corvex/display/QenDispRepMgr.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CorvexUiWrapper.h"

#include <acad/AcDbDatabase.h>

#include <string>
#include <vector>

namespace demo {

const wchar_t* const* viewKeys()
{
    static std::vector<std::wstring> keys;
    static std::vector<const wchar_t*> pointers;
    keys.clear();
    for (const auto& view : QenDispRepMgr::instance()->viewTypes())
        keys.emplace_back(view->key.GetString());
    // Pointers are taken only after keys is complete, as a growing vector moves its strings and
    // would leave earlier pointers dangling.
    pointers.clear();
    for (const std::wstring& key : keys)
        pointers.push_back(key.c_str());
    pointers.push_back(nullptr);
    return pointers.data();
}

Acad::ErrorStatus showOnlyView(AcDbDatabase* db, const wchar_t* key)
{
    // The configuration a drawing stream of db's entities reads: the active viewport's.
    qenVpDispCfg* cfg =
        qenDispCfgManager::getVpDispCfg(db, CorvexUiWrapper::acedActiveViewportId(), AcDb::kForWrite);
    if (cfg == nullptr)
        return Acad::eNotOpenForWrite;
    // Every type is set explicitly, so the outcome does not depend on earlier calls.
    for (const auto& view : QenDispRepMgr::instance()->viewTypes())
        cfg->setDispRepTypeActive(view->key, key == nullptr || view->key == CString(key) ? 1 : 0);
    cfg->close();
    return Acad::eOk;
}

}  // namespace demo
