#include "corvex/display/QenDispRepMgr.h"

#include "corvex/display/QenDbDispRep.h"
#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "corvex/framework/QenModuleUnloadWatch.h"

#include <acad/AcDbEntity.h>
#include <acad/AcDbGripData.h>
#include <win/Module.h>

#include <algorithm>
#include <string_view>

namespace {

std::wstring_view keyText(const CString& key) { return std::wstring_view(key.GetString(), key.GetLength()); }

// The active viewport's configuration of the entity's database opened for read; the caller closes
// it. Null when it cannot be opened.
qenVpDispCfg* openActiveConfiguration(const AcDbEntity* entity)
{
    return qenDispCfgManager::getVpDispCfg(entity->database(), CorvexUiWrapper::acedActiveViewportId(),
                                           AcDb::kForRead);
}

}  // namespace

QenDispRepMgr* QenDispRepMgr::instance()
{
    static QenDispRepMgr manager;  // thread-safe first use
    return &manager;
}

QenDispRepMgr::QenDispRepMgr()
    : m_unloadWatch(std::make_unique<QenModuleUnloadWatch>(
          [this](HMODULE module) { dropModule(static_cast<const void*>(module)); }))
{
}

QenDispRepMgr::~QenDispRepMgr()
{
    m_unloadWatch.reset();
    // An instance whose module went some other way is left alone: its code is gone.
    for (const std::unique_ptr<dispRepViewInfo>& view : m_views)
        for (QenDbDispRep* dispRep : view->instances) {
            const auto module = m_modules.find(dispRep);
            if (module == m_modules.end() || qenwin::moduleFromAddress(module->second) == module->second)
                delete dispRep;
        }
}

void QenDispRepMgr::removeFromViews(const std::vector<QenDbDispRep*>& instances)
{
    for (auto viewIt = m_views.begin(); viewIt != m_views.end();) {
        dispRepViewInfo& view = **viewIt;
        bool lost = false;
        for (std::size_t i = view.instances.size(); i-- > 0;) {
            if (std::find(instances.begin(), instances.end(), view.instances[i]) == instances.end())
                continue;
            view.instances.erase(view.instances.begin() + static_cast<std::ptrdiff_t>(i));
            view.classes.erase(view.classes.begin() + static_cast<std::ptrdiff_t>(i));
            lost = true;
        }
        if (lost && view.instances.empty())
            viewIt = m_views.erase(viewIt);
        else
            ++viewIt;
    }
}

void QenDispRepMgr::dropModule(const void* moduleBase)
{
    std::vector<QenDbDispRep*> going;
    for (const auto& [dispRep, module] : m_modules)
        if (module == moduleBase)
            going.push_back(const_cast<QenDbDispRep*>(dispRep));
    for (auto classIt = m_classes.begin(); classIt != m_classes.end();) {
        dispRepClassInfo& info = classIt->second;
        if (info.module == moduleBase) {
            for (QenDbDispRep* dispRep : info.instances)
                if (std::find(going.begin(), going.end(), dispRep) == going.end())
                    going.push_back(dispRep);
            classIt = m_classes.erase(classIt);
            continue;
        }
        for (std::size_t i = info.instances.size(); i-- > 0;) {
            if (std::find(going.begin(), going.end(), info.instances[i]) == going.end())
                continue;
            info.instances.erase(info.instances.begin() + static_cast<std::ptrdiff_t>(i));
            info.views.erase(info.views.begin() + static_cast<std::ptrdiff_t>(i));
        }
        ++classIt;
    }
    removeFromViews(going);
    for (QenDbDispRep* dispRep : going) {
        m_modules.erase(dispRep);
        delete dispRep;
    }
}

const dispRepClassInfo* QenDispRepMgr::classInfo(const AcRxClass* entityClass) const
{
    const auto found = m_classes.find(entityClass);
    return found != m_classes.end() ? &found->second : nullptr;
}

const dispRepClassInfo* QenDispRepMgr::lookUp(const AcDbObject* object) const
{
    return object != nullptr ? classInfo(object->isA()) : nullptr;
}

// ---- registration ----

Acad::ErrorStatus QenDispRepMgr::registerView(AcRxClass* dispRepClass, AcRxClass* entityClass, const CString& key,
                                              const CString& displayName)
{
    if (entityClass == nullptr)
        return Acad::eNullEntityPointer;

    auto viewIt = std::find_if(m_views.begin(), m_views.end(),
                               [&](const std::unique_ptr<dispRepViewInfo>& v) { return v->key == key; });
    dispRepViewInfo* view = nullptr;
    if (viewIt != m_views.end()) {
        view = viewIt->get();
    } else {
        m_views.push_back(std::make_unique<dispRepViewInfo>());
        view = m_views.back().get();
        view->key = key;
        view->displayName = displayName;
    }

    AcRxObject* made = dispRepClass != nullptr ? dispRepClass->create() : nullptr;
    if (made == nullptr)
        return Acad::eCreateFailed;
    QenDbDispRep* dispRep = QenDbDispRep::cast(made);
    if (dispRep == nullptr) {
        delete made;
        return Acad::eNotThatKindOfClass;
    }

    view->classes.push_back(dispRepClass);
    view->instances.push_back(dispRep);
    m_modules[dispRep] = dispRepClass->module();
    dispRepClassInfo& info = m_classes[entityClass];
    if (info.instances.empty())
        info.module = entityClass->module();
    info.instances.push_back(dispRep);
    info.views.push_back(view);
    return Acad::eOk;
}

Acad::ErrorStatus QenDispRepMgr::unregisterAllViews(AcRxClass* entityClass)
{
    if (entityClass != nullptr && !entityClass->isDerivedFrom(AcDbEntity::desc()))
        return Acad::eWrongObjectType;
    if (entityClass == nullptr)
        return Acad::eNullEntityPointer;
    const auto found = m_classes.find(entityClass);
    if (found == m_classes.end())
        return kClassNotRegistered;

    std::vector<QenDbDispRep*> work = std::move(found->second.instances);
    found->second.instances.clear();
    found->second.views.clear();

    for (auto viewIt = m_views.rbegin(); viewIt != m_views.rend() && !work.empty();) {
        dispRepViewInfo& view = **viewIt;
        bool lost = false;
        for (std::size_t i = view.instances.size(); i-- > 0 && !work.empty();) {
            const auto inWork = std::find(work.begin(), work.end(), view.instances[i]);
            if (inWork == work.end())
                continue;
            m_modules.erase(view.instances[i]);
            delete view.instances[i];
            view.instances.erase(view.instances.begin() + static_cast<std::ptrdiff_t>(i));
            view.classes.erase(view.classes.begin() + static_cast<std::ptrdiff_t>(i));
            work.erase(inWork);
            lost = true;
        }
        // A view type this walk left without registrations goes, also when it lost several at
        // once; one that was empty before (a failed registration) stays.
        if (lost && view.instances.empty())
            viewIt = std::make_reverse_iterator(m_views.erase(std::next(viewIt).base()));
        else
            ++viewIt;
    }
    return Acad::eOk;
}

bool QenDispRepMgr::getDispRepTypesList(CStringArray& keys, CStringArray& displayNames) const
{
    keys.RemoveAll();
    displayNames.RemoveAll();
    for (const std::unique_ptr<dispRepViewInfo>& view : m_views) {
        INT_PTR at = 0;
        while (at < keys.GetSize() && !(keyText(keys[at]) < keyText(view->key)))
            ++at;
        keys.InsertAt(at, view->key);
        displayNames.InsertAt(at, view->displayName);
    }
    return true;
}

// ---- dispatch ----

Acad::ErrorStatus QenDispRepMgr::draw(QenStreamAcad* stream)
{
    if (stream == nullptr)
        return Acad::eNotHandled;
    const dispRepClassInfo* info = lookUp(stream->m_pObject);
    if (info == nullptr)
        return Acad::eNotHandled;
    const qenVpDispCfg* cfg = stream->vpDispCfg();
    if (cfg == nullptr)
        return Acad::eOk;

    QenDispRepTData data;
    Acad::ErrorStatus result = Acad::eOk;
    for (std::size_t i = 0; i < info->instances.size(); ++i) {
        if (cfg->isDispRepTypeActive(info->views[i]->key) == 0)
            continue;
        QenDbDispRep* dispRep = info->instances[i];
        dispRep->preDraw(*stream, data);
        if (!dispRep->draw(*stream, data))
            result = Acad::eInvalidInput;
        dispRep->postDraw(*stream, data);
    }
    return result;
}

Acad::ErrorStatus QenDispRepMgr::getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                               double curViewUnitSize, int gripSize, const AcGeVector3d& curViewDir,
                                               int bitFlags) const
{
    const dispRepClassInfo* info = lookUp(entity);
    if (info == nullptr)
        return Acad::eNotHandled;
    qenVpDispCfg* cfg = openActiveConfiguration(entity);
    if (cfg == nullptr)
        return Acad::eOk;

    std::vector<AcGePoint3d> collected;
    for (std::size_t i = 0; i < info->instances.size(); ++i) {
        if (cfg->isDispRepTypeActive(info->views[i]->key) == 0)
            continue;
        AcDbGripDataPtrArray own;
        const Acad::ErrorStatus es =
            info->instances[i]->getGripPoints(entity, own, curViewUnitSize, gripSize, curViewDir, bitFlags);
        if (es != Acad::eOk) {
            for (AcDbGripData* grip : own)
                delete grip;
            continue;
        }
        const std::size_t earlier = collected.size();
        for (AcDbGripData* grip : own) {
            if (grip == nullptr)
                continue;
            const AcGePoint3d& point = grip->gripPoint();
            const bool duplicate = std::any_of(collected.begin(), collected.begin() + static_cast<std::ptrdiff_t>(earlier),
                                               [&](const AcGePoint3d& p) { return p.isEqualTo(point); });
            if (duplicate) {
                delete grip;
                continue;
            }
            grips.append(grip);
            collected.push_back(point);
        }
    }
    cfg->close();
    return Acad::eOk;
}

Acad::ErrorStatus QenDispRepMgr::getOsnapPoints(const AcDbEntity* entity, AcDb::OsnapMode osnapMode,
                                                AcGsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
                                                const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform,
                                                AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds) const
{
    const dispRepClassInfo* info = lookUp(entity);
    if (info == nullptr)
        return Acad::eNotHandled;
    qenVpDispCfg* cfg = openActiveConfiguration(entity);
    if (cfg == nullptr)
        return Acad::eOk;

    Acad::ErrorStatus result = Acad::eOk;
    for (std::size_t i = 0; i < info->instances.size(); ++i) {
        if (cfg->isDispRepTypeActive(info->views[i]->key) == 0)
            continue;
        if (info->instances[i]->getLogicalOsnapPoints(cfg, entity, osnapMode, gsSelectionMark, pickPoint, lastPoint,
                                                      viewXform, snapPoints, geomIds) != Acad::eOk)
            result = Acad::eInvalidInput;
    }
    cfg->close();
    return result;
}

Acad::ErrorStatus QenDispRepMgr::moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                                  const AcGeVector3d& offset, int bitFlags)
{
    const dispRepClassInfo* info = lookUp(entity);
    if (info == nullptr)
        return Acad::eNotHandled;
    for (QenDbDispRep* dispRep : info->instances)
        if (dispRep->moveGripPointsAt(entity, gripAppData, offset, bitFlags) == Acad::eOk)
            return Acad::eOk;
    return Acad::eNotHandled;
}
