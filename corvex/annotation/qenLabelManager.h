#pragma once
// The label manager of a drawing: makes labels (qenDbLabel) for components, remembers which
// labels belong to which component and to which layout viewport, and keeps them in step. One
// manager per database, in the named-object dictionary under "QEN_LABEL_REACTOR"; it is a
// persistent reactor of every labelled component and of every viewport that holds labels.
//
// Modifications seen during a command are collected and worked off when the command has ended
// (modifyLabelsAfterCommandEnded): each label follows its component, then the update function
// registered for the prefix of its kind (the part before the first '_') refreshes it. The
// collected work is kept per database and dropped with its database. Labels without a viewport
// are listed under the null viewport key, which is filed too.
#include "corvex/annotation/qenLabelTemplate.h"
#include "corvex/framework/CorvexExport.h"
#include "corvex/project/qenEntPropsContainer.h"

#include <acad/AcDbObject.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <map>
#include <vector>

class AcDbBlockTableRecord;
class AcDbEntity;
class qenDbLabel;

// The labels of one component (with their kinds, index for index) or of one viewport (no kinds).
struct CORVEX_API CLabelingInfo {
    std::vector<AcDbObjectId> labelIds;
    std::vector<CString> kinds;
};

// Refreshes a label from its component (component open for read, label open for write).
using qenLabelUpdateFunc = void (*)(AcDbEntity* component, qenDbLabel* label);

class CORVEX_API qenLabelManager : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenLabelManager);
    static constexpr const wchar_t* kDictionaryKey = L"QEN_LABEL_REACTOR";
    static constexpr int kCurrentVersion = 1;

    qenLabelManager();
    ~qenLabelManager() override;

    // The manager of the database; with create a missing one is added when the named-object
    // dictionary can be opened for write. Null when there is none.
    static AcDbObjectId managerIdOf(AcDbDatabase* db, bool create);

    // A new label for the component from the block, or null (deleted) when the block resolves
    // none of the variables.
    static qenDbLabel* prepareLabel(const AcDbObjectId& labelBlockId, const AcDbObjectId& componentId, int flags,
                                    const qenEntPropsContainer& properties, const qenLabelVariables& variables);
    // Makes, places, appends and registers a label; the null id when the block resolves none of
    // the variables or the owner block does not open for write.
    static AcDbObjectId createLabel(const CString& kind, int flags, const AcDbObjectId& labelBlockId,
                                    const AcDbObjectId& componentId, const AcGePoint3d& aimPoint,
                                    const AcGePoint3d& position, const AcGeVector3d& xDir, const AcGeVector3d& normal,
                                    const qenLabelVariables& variables, const AcDbObjectId& viewportId,
                                    const qenEntPropsContainer& properties, int dataIndex);
    // The same with the view given, no viewport, into the given block and not registered.
    static AcDbObjectId createLabelForRealDwg(AcDbBlockTableRecord* owner, const CString& kind, int flags,
                                              const AcDbObjectId& labelBlockId, const AcDbObjectId& componentId,
                                              const AcGePoint3d& aimPoint, const AcGePoint3d& position,
                                              const AcGeVector3d& xDir, const AcGeVector3d& normal,
                                              const qenLabelVariables& variables, const AcGeVector3d& viewDir,
                                              const AcGeVector3d& upDir, double scale,
                                              const qenEntPropsContainer& properties, int dataIndex);
    // Appends a prepared label (which it then owns) and registers it; the null id (the label
    // deleted) when the owner block does not open.
    static AcDbObjectId appendLabel(qenDbLabel* label, const CString& kind, const AcDbObjectId& componentId,
                                    const AcDbObjectId& viewportId);

    // The scale of new labels in the active layout: paper units per drawing unit of its plot in a
    // layout, "MASSSTAB" times "ZEICHNUNGSEINHEIT" in the model.
    static double calcScale(bool& inPaperSpace);
    // View direction, up direction and scale of a model view (viewport table record) or layout
    // viewport; false (Z, Y and 1) for anything else.
    static bool getViewInformation(AcGeVector3d& viewDir, AcGeVector3d& upDir, double& scale,
                                   const AcDbObjectId& viewId);
    // Every attribute of the object as a variable, with name + "_UNIT" for its unit label; 1.
    static int fillVariablesFrom(qenLabelVariables& variables, const AcDbObjectId& object, bool unused);
    // The live labels of the component of that kind, listed for the viewport (the null key when
    // it is no viewport), of the block (any when null). 0 when nothing is listed.
    static int getLabelsFor(AcDbObjectIdArray& labelIds, const CString& kind, const AcDbObjectId& componentId,
                            const AcDbObjectId& viewportId, const AcDbObjectId& labelBlockId);

    static void setLabelUpdateFunc(const CString& kindPrefix, qenLabelUpdateFunc function);
    static void removeLabelUpdateFunc(const CString& kindPrefix);
    // Works off what the notifications collected; the lists are empty afterwards.
    static void modifyLabelsAfterCommandEnded();
    // A label that was edited itself in the current command (qenDbLabel reports at close).
    static void noteEditedLabel(const AcDbObjectId& labelId);
    // Forgets what the notifications collected (when the module unloads).
    static void forgetCollectedWork();

    // The entries, for inspection.
    const CLabelingInfo* componentEntry(const AcDbObjectId& componentId) const;
    const CLabelingInfo* viewportEntry(const AcDbObjectId& viewportId) const;
    int fileVersion() const;

    void modified(const AcDbObject* dbObj) override;
    void copied(const AcDbObject* dbObj, const AcDbObject* newObj) override;
    void erased(const AcDbObject* dbObj, bool erasing = true) override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    // Lists the appended label under its component and viewport.
    static void registerLabel(const AcDbObjectId& labelId, const CString& kind, const AcDbObjectId& componentId,
                              const AcDbObjectId& viewId);
    // Owner block of a new label.
    static AcDbObjectId ownerBlockFor(const AcDbObjectId& componentId, const AcDbObjectId& viewportId);
    static void orient(int flags, const AcGeVector3d& xDir, const AcGeVector3d& normal, const AcGeVector3d& viewDir,
                       const AcGeVector3d& upDir, double scale, AcGeVector3d& x, AcGeVector3d& y);

    int m_version = 0;
    std::map<AcDbObjectId, CLabelingInfo> m_components;
    std::map<AcDbObjectId, CLabelingInfo> m_viewports;
};
