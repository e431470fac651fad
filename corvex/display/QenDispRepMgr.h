#pragma once
// The process-wide registry that ties entity classes to their display representations and
// dispatches drawing, grips, grip moves and object snaps of an entity to them. Every
// registration (representation class, entity class, view-type key) makes one representation
// instance; a viewport display configuration switches view types on and off. Lookups use the
// entity's exact run-time class: a class gets nothing from a registered parent.
//
// A module unloaded without unregistering leaves no representation behind: the manager hears of
// it from the host's module loader. Registration and dispatch run on the host's main thread and
// take no locks.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObject.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcadErrorStatus.h>
#include <mfc/CString.h>
#include <mfc/CStringArray.h>

#include <memory>
#include <unordered_map>
#include <vector>

class AcDbEntity;
class AcDbObject;
class AcRxClass;
class QenDbDispRep;
class QenModuleUnloadWatch;
class QenStreamAcad;

// One view type: its key, its display name (fixed by the first registration) and the
// representation classes registered under it with their instances (owned by the manager).
struct dispRepViewInfo {
    CString key;
    CString displayName;
    std::vector<AcRxClass*> classes;
    std::vector<QenDbDispRep*> instances;
};

// The representations of one entity class in registration order, each with its view type.
struct dispRepClassInfo {
    std::vector<QenDbDispRep*> instances;
    std::vector<dispRepViewInfo*> views;
    // The entity class's module, kept so that the class object is never asked after it went.
    const void* module = nullptr;
};

class CORVEX_API QenDispRepMgr {
public:
    // The one manager, made on first use.
    static QenDispRepMgr* instance();

    QenDispRepMgr();
    ~QenDispRepMgr();
    QenDispRepMgr(const QenDispRepMgr&) = delete;
    QenDispRepMgr& operator=(const QenDispRepMgr&) = delete;

    // Makes an instance of the representation class for the entity class under the key (exact,
    // case-sensitive). eCreateFailed when the representation class is null or its factory yields
    // nothing, eNotThatKindOfClass when it yields no representation (a new view type stays in
    // both cases); eNullEntityPointer for a null entity class.
    Acad::ErrorStatus registerView(AcRxClass* dispRepClass, AcRxClass* entityClass, const CString& key,
                                   const CString& displayName);
    // Deletes the representations of the entity class; the class keeps an empty record. A view
    // type left without registrations disappears. eWrongObjectType for a class that is no
    // entity class, eNullEntityPointer for null, kClassNotRegistered when it registered nothing.
    Acad::ErrorStatus unregisterAllViews(AcRxClass* entityClass);
    static constexpr Acad::ErrorStatus kClassNotRegistered = Acad::eNotRegistered;

    // Every view-type key with its display name, in descending order of the keys' character codes.
    bool getDispRepTypesList(CStringArray& keys, CStringArray& displayNames) const;

    // Lets every representation of the stream's entity whose view type is on in the stream's
    // viewport configuration run preDraw, draw and postDraw. eInvalidInput when a draw failed
    // (after all drew), eNotHandled for an unregistered class, eOk without a configuration.
    Acad::ErrorStatus draw(QenStreamAcad* stream);
    // The grips of the active representations (in the active viewport's configuration); a grip
    // at the point of a grip of an earlier representation is dropped.
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitFlags) const;
    // eInvalidInput when a representation answered non-zero (after all were asked).
    Acad::ErrorStatus getOsnapPoints(const AcDbEntity* entity, AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                     const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                     AcDbIntArray& geomIds) const;
    // Offered to every representation, on or off, until one answers eOk; eNotHandled otherwise.
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                       const AcGeVector3d& offset, int bitFlags);

    // The view types in order of first registration, and the record of an entity class (null
    // when the class never registered).
    const std::vector<std::unique_ptr<dispRepViewInfo>>& viewTypes() const { return m_views; }
    const dispRepClassInfo* classInfo(const AcRxClass* entityClass) const;

    // A module goes (told by the host's module loader while its code is still there, or by the
    // module itself when it unloads): its representations and the records of its entity classes
    // are deleted, so that nothing of it is called later and no later class at the same address
    // inherits a record.
    void dropModule(const void* moduleBase);

private:
    const dispRepClassInfo* lookUp(const AcDbObject* object) const;
    // Takes the instances off the view-type records; a record that loses its last entry goes.
    void removeFromViews(const std::vector<QenDbDispRep*>& instances);

    std::vector<std::unique_ptr<dispRepViewInfo>> m_views;
    std::unordered_map<const AcRxClass*, dispRepClassInfo> m_classes;
    // The module (load base) of each instance's representation class.
    std::unordered_map<const QenDbDispRep*, const void*> m_modules;
    std::unique_ptr<QenModuleUnloadWatch> m_unloadWatch;
};
