/*
 * Records which labels belong to which component and viewport of a drawing, and makes the labels
 * follow, move over or go when those objects change. Creating a label enters it in both maps and
 * attaches the manager to the component and viewport as a persistent reactor. modified and copied
 * only collect work in a process-wide registry, which modifyLabelsAfterCommandEnded works off once
 * the command is over; erased acts at once. DWG filing carries both maps, DXF filing just the
 * version.
 */
#include "corvex/annotation/qenLabelManager.h"
#include "corvex/annotation/qenXrefBlockOf.h"

#include "corvex/annotation/qenDbLabel.h"
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDatabaseReactor.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLayout.h>
#include <acad/AcDbLayoutManager.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcDbViewport.h>
#include <acad/AcDbXrefGraph.h>
#include <halcore/CTranslationModule.h>
#include <halcore/qenStrUtil.h>
#include <halcore/qenWaitCursor.h>
#include <mfc/AfxMessageBox.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

QEN_RX_DXF_DEFINE_MEMBERS(qenLabelManager, AcDbObject, L"qenLabelManager", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenLabelManager, AcDbObject, hCorvexInstance);

namespace {

constexpr double kMillimetresPerInch = 25.4;

AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

// The product of the two variables: 50 and 1 give 50. Without the variable store, or for a
// variable that is not set, the factor is 1.
double drawingScale()
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (vars == nullptr)
        return 1.0;
    return vars->getDouble(L"MASSSTAB", eVarSaveDwgOrCfg, 1.0) * vars->getDouble(L"ZEICHNUNGSEINHEIT", eVarSaveDwgOrCfg, 1.0);
}

// Drawing units per paper unit of the layout's plot; 1 when it does not open.
double layoutScale(const AcDbObjectId& layoutId)
{
    AcDbLayout* layout = nullptr;
    if (layoutId.isNull() || acdbOpenObject(layout, layoutId, AcDb::kForRead) != Acad::eOk)
        return 1.0;
    double numerator = 1.0, denominator = 1.0;
    double scale = 1.0;
    // The numerator counts paper units, the denominator drawing units: a 1:50 plot gives 50 / 1 =
    // 50. A numerator of zero would divide by zero, so the scale stays 1 then.
    if (layout->getCustomPrintScale(numerator, denominator) == Acad::eOk && numerator > 0.0)
        scale = denominator / numerator;
    // Callers work in millimetres of paper: 50 drawing units per inch become 50 / 25.4, about 1.97
    // per millimetre.
    if (layout->plotPaperUnits() == AcDbPlotSettings::kInches)
        scale /= kMillimetresPerInch;
    layout->close();
    return scale;
}

// The up direction of a view: view x its standard perpendicular, turned by the twist.
AcGeVector3d upOf(const AcGeVector3d& view, double twist)
{
    AcGeVector3d up = view.crossProduct(view.perpVector());
    // The turn is about the reversed view direction. For a view along +Z with up at +Y, a twist of
    // 90 degrees gives +X.
    up.rotateBy(twist, -view);
    return up.isZeroLength() ? AcGeVector3d::kYAxis : up.normal();
}

// The typed open also fails for objects of other classes, so the id of a viewport table record
// counts as no viewport here. getLabelsFor relies on this to choose the same map key as
// registerLabel.
bool opensAsViewport(const AcDbObjectId& id)
{
    AcDbViewport* viewport = nullptr;
    if (id.isNull() || acdbOpenObject(viewport, id, AcDb::kForRead) != Acad::eOk)
        return false;
    viewport->close();
    return true;
}

// Gives a null id when the database is null or its block table does not open; the callers test for
// that before they open the block.
AcDbObjectId modelSpaceOf(AcDbDatabase* db)
{
    AcDbBlockTable* table = nullptr;
    AcDbObjectId id;
    if (db == nullptr || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return id;
    table->getAt(ACDB_MODEL_SPACE, id);
    table->close();
    return id;
}

// What the notifications of one database collected during a command.
struct PendingWork {
    // Each entry is a label id with its kind, in the order the changes came in. pendingIds holds
    // the same ids and keeps a label from being queued twice.
    std::vector<std::pair<AcDbObjectId, CString>> labels;
    std::set<AcDbObjectId> pendingIds;
    // Labels that were changed themselves during the command. They keep their place and only get
    // their reference plane refreshed, while the others follow their component.
    std::set<AcDbObjectId> edited;
    std::vector<std::pair<AcDbObjectId, AcDbObjectId>> copies;  // (copy, source)
};

// The collected work per database; a database's work goes with it.
class PendingRegistry : public AcDbDatabaseReactor {
public:
    static PendingRegistry& instance()
    {
        static PendingRegistry registry;
        return registry;
    }
    PendingWork& of(AcDbDatabase* db)
    {
        // The reactor goes on together with the map entry and comes off with it, so each database
        // has it once. The returned reference stays good while other databases are added, as
        // std::map does not move its entries; takeAll and goodbye end it.
        auto found = m_work.find(db);
        if (found == m_work.end()) {
            db->addReactor(this);
            found = m_work.emplace(db, PendingWork()).first;
        }
        return found->second;
    }
    // Hands out the work of every database and forgets it.
    std::map<AcDbDatabase*, PendingWork> takeAll()
    {
        std::map<AcDbDatabase*, PendingWork> all;
        // The map is emptied first, so whatever is collected from here on starts new entries with
        // their own reactor.
        all.swap(m_work);
        for (auto& entry : all)
            entry.first->removeReactor(this);
        return all;
    }
    // The edited labels belong to one database: a label of another empties the others' lists.
    void noteEdited(AcDbDatabase* db, const AcDbObjectId& id)
    {
        for (auto& [other, work] : m_work)
            if (other != db)
                work.edited.clear();
        of(db).edited.insert(id);
    }
    // Without this the map would keep a pointer to a closed database. The reactor need not be
    // removed, as the database itself is going.
    void goodbye(const AcDbDatabase* dwg) override { m_work.erase(const_cast<AcDbDatabase*>(dwg)); }
    // Edited labels alone are no work: they only change how a queued label is treated.
    bool hasWork() const
    {
        return std::any_of(m_work.begin(), m_work.end(),
                           [](const auto& entry) { return !entry.second.labels.empty() || !entry.second.copies.empty(); });
    }

    // Set while modifyLabelsAfterCommandEnded runs. It stops that method from being entered again
    // and makes modified ignore the changes the update itself causes; copied and noteEditedLabel
    // do not look at it.
    bool busy = false;

private:
    std::map<AcDbDatabase*, PendingWork> m_work;
};

// Update functions by kind prefix. For a label of kind "A_B" the function registered under "A" is
// called. The map is shared by the managers of all databases.
std::map<CString, qenLabelUpdateFunc>& updateFunctions()
{
    static std::map<CString, qenLabelUpdateFunc> functions;
    return functions;
}

// The manager of the database opened in the mode; null when there is none (or it does not open).
qenLabelManager* openManager(AcDbDatabase* db, AcDb::OpenMode mode, bool create)
{
    // The caller has to close a manager it gets from here. With create set, a drawing that has
    // none yet gets a new one in its dictionary.
    const AcDbObjectId id = qenLabelManager::managerIdOf(db, create);
    qenLabelManager* manager = nullptr;
    if (id.isNull() || acdbOpenObject(manager, id, mode) != Acad::eOk)
        return nullptr;
    return manager;
}

}  // namespace

qenLabelManager::qenLabelManager() = default;

qenLabelManager::~qenLabelManager() = default;

AcDbObjectId qenLabelManager::managerIdOf(AcDbDatabase* db, bool create)
{
    AcDbObjectId id;
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return id;
    // The dictionary is opened for read and upgraded only when an entry has to be added, so a
    // plain lookup does not need write access.
    if (nod->getAt(kDictionaryKey, id) != Acad::eOk) {
        id.setNull();
        if (create && nod->upgradeOpen() == Acad::eOk) {
            auto* manager = new qenLabelManager();
            // Once setAt succeeds the dictionary owns the manager, which must then be closed and
            // not deleted. If it fails, the object is still ours and has to be deleted, and the id
            // is cleared so that callers see there is no manager.
            if (nod->setAt(kDictionaryKey, manager, id) == Acad::eOk) {
                manager->close();
            } else {
                delete manager;
                id.setNull();
            }
        }
    }
    nod->close();
    return id;
}

// The pointer leads into the manager's own map. Use it only while the manager is open and its maps
// are not being changed or read anew; null means the component has no entry.
const CLabelingInfo* qenLabelManager::componentEntry(const AcDbObjectId& componentId) const
{
    assertReadEnabled();
    const auto found = m_components.find(componentId);
    return found != m_components.end() ? &found->second : nullptr;
}

// The null id is a valid key here: it holds the labels that depend on no viewport.
const CLabelingInfo* qenLabelManager::viewportEntry(const AcDbObjectId& viewportId) const
{
    assertReadEnabled();
    const auto found = m_viewports.find(viewportId);
    return found != m_viewports.end() ? &found->second : nullptr;
}

int qenLabelManager::fileVersion() const { assertReadEnabled(); return m_version; }

// ---- creating labels --------------------------------------------------------------------------

qenDbLabel* qenLabelManager::prepareLabel(const AcDbObjectId& labelBlockId, const AcDbObjectId& componentId, int flags,
                                          const qenEntPropsContainer& properties, const qenLabelVariables& variables)
{
    // Builds a label that is not in any database yet. The caller takes ownership of the returned
    // pointer; on the failing path the unique_ptr deletes the label.
    auto label = std::make_unique<qenDbLabel>();
    label->setReferences(componentId, AcDbObjectId::kNull);
    // Only a starting position. createLabel and createLabelForRealDwg replace it once the axes are
    // known, while a label meant for appendLabel must be placed by its caller.
    label->setPosition(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    label->setLabelBlock(labelBlockId);
    label->setFlags(flags);
    // A null layer or linetype id is not passed on, so the label keeps what it had.
    if (!properties.layerId.isNull())
        label->setLayer(properties.layerId);
    label->setColor(properties.color);
    if (!properties.linetypeId.isNull())
        label->setLinetype(properties.linetypeId);
    label->setLineWeight(properties.lineWeight);
    if (QENTARVARS* vars = GetQeNtarVarsPtr()) {
        // The label's own values serve as starting values for the two lookups.
        int kind = label->glyphKind();
        double size = label->glyphSizeFactor();
        vars->get(L"CRVX_LABEL_PGLYPH_STYLE", kind, eVarSaveDwgOrCfg);
        vars->get(L"CRVX_LABEL_PGLYPH_SIZE", size, eVarSaveDwgOrCfg);
        label->setGlyph(kind, size);
    }
    for (const auto& [name, value] : variables)
        label->setVar(name, value);
    // The check comes last because block, flags and variables have to be set by then. A label that
    // fails it is thrown away.
    if (!label->checkLabelBlock(false))
        return nullptr;
    return label.release();
}

// Works out the two axes of a label. The wanted direction and normal give a first pair, which is
// turned into the view plane unless kKeepOwnPlane is set, then flipped so that it reads upright
// and is not mirrored. The length of the resulting axes carries the scale.
void qenLabelManager::orient(int flags, const AcGeVector3d& xDir, const AcGeVector3d& normal,
                             const AcGeVector3d& viewDir, const AcGeVector3d& upDir, double scale, AcGeVector3d& x,
                             AcGeVector3d& y)
{
    const AcGeVector3d v = viewDir.isZeroLength() ? AcGeVector3d::kZAxis : viewDir.normal();
    const AcGeVector3d u = upDir;
    x = xDir.isZeroLength() ? AcGeVector3d::kXAxis : xDir.normal();
    // With normal +Z and x +X this gives +Y. If x runs along the normal the product is zero, and
    // +Y is taken instead.
    y = normal.crossProduct(x);
    y = y.isZeroLength() ? AcGeVector3d::kYAxis : y.normal();
    // A plane whose normal is parallel to the view direction, either way round, already faces the
    // viewer and needs no turning.
    if ((flags & qenDbLabel::kKeepOwnPlane) == 0 && !x.crossProduct(y).isParallelTo(v)) {
        // (v x X) x v is x without its part along v, its projection onto the view plane; y is
        // projected the same way below. The matrix carries the old axes over to these projections.
        const AcGeVector3d onViewX = v.crossProduct(x).crossProduct(v);
        const AcGeMatrix3d turn = AcGeMatrix3d::alignCoordSys(
            AcGePoint3d::kOrigin, x, y, x.crossProduct(y), AcGePoint3d::kOrigin,
            onViewX.isZeroLength() ? onViewX : onViewX.normal(), v.crossProduct(y.crossProduct(v)), v);
        x = turn * x;
        y = turn * y;
        x = x.isZeroLength() ? x : x.normal();
        y = y.isZeroLength() ? y : y.normal();
        // An axis that runs along the view projects to nothing. With x = +X, y = +Z and a view
        // along +Z, y becomes zero, so the label takes the axes of the view: x = Y x Z = +X and y
        // = the up direction.
        if (!x.isUnitLength() || !y.isUnitLength()) {
            x = u.crossProduct(v);
            x = x.isZeroLength() ? AcGeVector3d::kXAxis : x.normal();
            y = u;
        }
    }
    // y must be settled before x, as flipping it changes the handedness tested next. For x = -X, y
    // = -Y, up +Y and view +Z, y becomes +Y; x cross y is then -Z, so x becomes +X and the text
    // reads upright.
    if (y.dotProduct(u) < 0.0)
        y = -y;
    if (v.dotProduct(x.crossProduct(y)) < 0.0)
        x = -x;
    x *= scale;
    y *= scale;
}

// Chooses the block a new label goes into. A component of the same drawing has its label next to
// it, in its own owner block. One from another drawing, such as an xref, cannot, so the label goes
// into the model space of the viewport's drawing or, without a viewport, of the working drawing.
AcDbObjectId qenLabelManager::ownerBlockFor(const AcDbObjectId& componentId, const AcDbObjectId& viewportId)
{
    AcDbDatabase* working = workingDatabase();
    if (!viewportId.isNull()) {
        AcDbDatabase* viewportDb = viewportId.database();
        if (componentId.database() != viewportDb)
            return modelSpaceOf(viewportDb);
        return ownerIdFrom(componentId);
    }
    if (componentId.database() == working)
        return ownerIdFrom(componentId);
    return modelSpaceOf(working);
}

AcDbObjectId qenLabelManager::createLabel(const CString& kind, int flags, const AcDbObjectId& labelBlockId,
                                          const AcDbObjectId& componentId, const AcGePoint3d& aimPoint,
                                          const AcGePoint3d& position, const AcGeVector3d& xDir,
                                          const AcGeVector3d& normal, const qenLabelVariables& variables,
                                          const AcDbObjectId& viewportId, const qenEntPropsContainer& properties,
                                          int dataIndex)
{
    std::unique_ptr<qenDbLabel> label(prepareLabel(labelBlockId, componentId, flags, properties, variables));
    if (label == nullptr)
        return AcDbObjectId::kNull;
    label->setDataIndex(dataIndex);
    // The owner depends on the viewport that was passed in, not on the active one that stands in
    // for it on the next line.
    const AcDbObjectId ownerId = ownerBlockFor(componentId, viewportId);
    const AcDbObjectId viewId = !viewportId.isNull() ? viewportId : CorvexUiWrapper::acedActiveViewportId();
    // Starting values for a view that does not open: getViewInformation then leaves scale alone,
    // and the label is made with factor 1.
    AcGeVector3d view = AcGeVector3d::kZAxis, up = AcGeVector3d::kYAxis;
    double scale = 1.0;
    getViewInformation(view, up, scale, viewId);
    AcGeVector3d x, y;
    orient(flags, xDir, normal, view, up, scale, x, y);
    label->setPosition(aimPoint, position, x, y);
    label->setReferences(componentId, viewId);

    AcDbBlockTableRecord* owner = nullptr;
    if (ownerId.isNull() || acdbOpenObject(owner, ownerId, AcDb::kForWrite) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId labelId;
    // The unique_ptr keeps the label until the append has succeeded. After that the database owns
    // it, so it is released and closed; before that a return deletes it.
    const Acad::ErrorStatus es = owner->appendAcDbEntity(labelId, label.get());
    owner->close();
    if (es != Acad::eOk)
        return AcDbObjectId::kNull;
    label.release()->close();
    // Registering needs the label's id with its database, which exists only after the append.
    registerLabel(labelId, kind, componentId, viewId);
    return labelId;
}

// Makes a label in a block the caller has open for write and closes itself. View and scale come in
// as arguments, the label gets no viewport, and it is not registered: no manager entry leads to
// it, so it does not follow its component through this class.
AcDbObjectId qenLabelManager::createLabelForRealDwg(AcDbBlockTableRecord* owner, const CString& /*kind*/, int flags,
                                                    const AcDbObjectId& labelBlockId, const AcDbObjectId& componentId,
                                                    const AcGePoint3d& aimPoint, const AcGePoint3d& position,
                                                    const AcGeVector3d& xDir, const AcGeVector3d& normal,
                                                    const qenLabelVariables& variables, const AcGeVector3d& viewDir,
                                                    const AcGeVector3d& upDir, double scale,
                                                    const qenEntPropsContainer& properties, int dataIndex)
{
    if (owner == nullptr)
        return AcDbObjectId::kNull;
    std::unique_ptr<qenDbLabel> label(prepareLabel(labelBlockId, componentId, flags, properties, variables));
    if (label == nullptr)
        return AcDbObjectId::kNull;
    label->setDataIndex(dataIndex);
    AcGeVector3d x, y;
    orient(flags, xDir, normal, viewDir, upDir, scale, x, y);
    label->setPosition(aimPoint, position, x, y);
    label->setReferences(componentId, AcDbObjectId::kNull);
    AcDbObjectId labelId;
    if (owner->appendAcDbEntity(labelId, label.get()) != Acad::eOk)
        return AcDbObjectId::kNull;
    label.release()->close();
    return labelId;
}

// Takes over the prepared label in every case and deletes it when it cannot be appended. The
// viewport is used as given; a null id is not replaced by the active viewport as in createLabel.
AcDbObjectId qenLabelManager::appendLabel(qenDbLabel* prepared, const CString& kind, const AcDbObjectId& componentId,
                                          const AcDbObjectId& viewportId)
{
    std::unique_ptr<qenDbLabel> label(prepared);
    if (label == nullptr)
        return AcDbObjectId::kNull;
    label->setReferences(componentId, viewportId);
    AcDbBlockTableRecord* owner = nullptr;
    const AcDbObjectId ownerId = ownerBlockFor(componentId, viewportId);
    if (ownerId.isNull() || acdbOpenObject(owner, ownerId, AcDb::kForWrite) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId labelId;
    const Acad::ErrorStatus es = owner->appendAcDbEntity(labelId, label.get());
    owner->close();
    if (es != Acad::eOk)
        return AcDbObjectId::kNull;
    label.release()->close();
    registerLabel(labelId, kind, componentId, viewportId);
    return labelId;
}

void qenLabelManager::registerLabel(const AcDbObjectId& labelId, const CString& kind, const AcDbObjectId& componentId,
                                    const AcDbObjectId& viewId)
{
    AcDbDatabase* labelDb = labelId.database();
    AcDbObject* component = nullptr;
    if (componentId.isNull() || acdbOpenObject(component, componentId, AcDb::kForRead) != Acad::eOk)
        component = nullptr;
    // A component in another drawing cannot be watched from here. The block table record that
    // stands for that drawing in the label's own drawing takes its place, and its id becomes the
    // key in m_components.
    if (component != nullptr && component->database() != labelDb) {
        component->close();
        component = nullptr;
        const AcDbObjectId xrefBlock = xrefBlockIdIn(labelDb, componentId.database());
        if (xrefBlock.isNull() || acdbOpenObject(component, xrefBlock, AcDb::kForRead) != Acad::eOk)
            component = nullptr;
    }
    qenLabelManager* manager = openManager(labelDb, AcDb::kForWrite, true);
    if (manager == nullptr) {
        if (component != nullptr)
            component->close();
        return;
    }
    if (component != nullptr) {
        const AcDbObjectId key = component->objectId();
        // Adding a reactor needs write access. If the upgrade fails, the label can still join an
        // entry that exists, but no new entry is made, as nothing would report changes of the
        // component.
        const bool upgraded = component->upgradeOpen() == Acad::eOk;
        auto entry = manager->m_components.find(key);
        if (upgraded) {
            component->addPersistentReactor(manager->objectId());
            if (entry == manager->m_components.end())
                entry = manager->m_components.emplace(key, CLabelingInfo()).first;
        }
        if (entry != manager->m_components.end()) {
            // labelIds and kinds belong together by index, so the two must grow together.
            entry->second.labelIds.push_back(labelId);
            entry->second.kinds.push_back(kind);
        }
        component->close();
    }
    AcDbViewport* viewport = nullptr;
    AcDbObjectId viewportKey;
    // viewId may name the active model viewport, which need not be an AcDbViewport. It does not
    // open then, the key stays null, and the label is filed among those without a viewport.
    if (!viewId.isNull() && acdbOpenObject(viewport, viewId, AcDb::kForWrite) == Acad::eOk) {
        viewportKey = viewId;
        // An existing entry means the reactor was attached when the first label came in.
        if (manager->m_viewports.count(viewportKey) == 0)
            viewport->addPersistentReactor(manager->objectId());
        viewport->close();
    }
    manager->m_viewports[viewportKey].labelIds.push_back(labelId);
    manager->close();
}

// ---- views and scales -------------------------------------------------------------------------

double qenLabelManager::calcScale(bool& inPaperSpace)
{
    // The scale of the active layout: in a paper layout that of its plot, in "Model", or when the
    // active layout is unknown, that of the drawing variables. The name is compared without regard
    // to case.
    AcDbDatabase* db = workingDatabase();
    std::wstring name;
    if (db != nullptr && acdbLayoutManager()->getActiveLayoutName(name, true, db) == Acad::eOk &&
        CString(name.c_str()).CompareNoCase(L"Model") != 0) {
        inPaperSpace = true;
        return layoutScale(acdbLayoutManager()->findLayoutNamed(name.c_str(), db));
    }
    inPaperSpace = false;
    return drawingScale();
}

// Reads view direction, up direction and scale from a model viewport record or a layout viewport.
// On failure it returns false with the directions at +Z and +Y and scale unchanged, so the caller
// must set scale beforehand.
bool qenLabelManager::getViewInformation(AcGeVector3d& viewDir, AcGeVector3d& upDir, double& scale,
                                         const AcDbObjectId& viewId)
{
    viewDir = AcGeVector3d::kZAxis;
    upDir = AcGeVector3d::kYAxis;
    AcDbObject* object = nullptr;
    if (viewId.isNull() || acdbOpenObject(object, viewId, AcDb::kForRead) != Acad::eOk)
        return false;
    bool known = true;
    if (auto* record = AcDbViewportTableRecord::cast(object)) {
        // The record has to be closed before the editor writes its current viewports into the
        // table records. It is then opened again, because the values read before could be out of
        // date.
        object->close();
        CorvexUiWrapper::acedVports2VportTableRecords();
        if (acdbOpenObject(record, viewId, AcDb::kForRead) != Acad::eOk)
            return false;
        viewDir = record->viewDirection().normal();
        upDir = upOf(viewDir, record->viewTwist());
        record->close();
        scale = drawingScale();
        return true;
    }
    if (auto* viewport = AcDbViewport::cast(object)) {
        viewDir = viewport->viewDirection().normal();
        upDir = upOf(viewDir, viewport->twistAngle());
        // Drawing units per paper unit of the viewport: a view height of 5000 shown 100 high gives
        // 50. The layout's plot scale is multiplied in below, so at 1:1 in millimetres the result
        // stays 50.
        scale = viewport->height() > 0.0 ? viewport->viewHeight() / viewport->height() : 1.0;
        AcDbBlockTableRecord* space = nullptr;
        AcDbObjectId layoutId;
        if (acdbOpenObject(space, viewport->ownerId(), AcDb::kForRead) == Acad::eOk) {
            layoutId = space->getLayoutId();
            space->close();
        }
        scale *= layoutScale(layoutId);
    } else {
        known = false;
    }
    object->close();
    return known;
}

int qenLabelManager::fillVariablesFrom(qenLabelVariables& variables, const AcDbObjectId& object, bool /*unused*/)
{
    for (qenCadAttDef& definition : qenCadAttMan::getVectorOfCadAttDefs(object, true, false)) {
        // A variable of the same name is overwritten. A definition with key "W" and a unit fills
        // both "W" and "W_UNIT"; without a unit only "W" is set.
        variables[definition.m_key] = definition.getStrValue(true, true, object);
        const CString unit = definition.getUnitLabel();
        if (!unit.IsEmpty())
            variables[definition.m_key + L"_UNIT"] = unit;
    }
    return 1;
}

int qenLabelManager::getLabelsFor(AcDbObjectIdArray& labelIds, const CString& kind, const AcDbObjectId& componentId,
                                  const AcDbObjectId& viewportId, const AcDbObjectId& labelBlockId)
{
    // The result is emptied first, so it holds no old ids on the early returns. A return of 0
    // means there is no manager, or no entry for the component or viewport; 1 is returned even
    // when no label matches.
    labelIds.setLogicalLength(0);
    qenLabelManager* manager = openManager(componentId.database(), AcDb::kForRead, true);
    if (manager == nullptr)
        return 0;
    const auto component = manager->m_components.find(componentId);
    // A viewport that does not open is looked up under the null key, where registerLabel files
    // such labels.
    const auto viewport = manager->m_viewports.find(opensAsViewport(viewportId) ? viewportId : AcDbObjectId::kNull);
    if (component == manager->m_components.end() || viewport == manager->m_viewports.end()) {
        manager->close();
        return 0;
    }
    // Entry and viewport labels are copied so that the manager can be closed before the labels are
    // opened.
    const CLabelingInfo entry = component->second;
    const std::set<AcDbObjectId> inViewport(viewport->second.labelIds.begin(), viewport->second.labelIds.end());
    manager->close();
    for (std::size_t i = 0; i < entry.labelIds.size(); ++i) {
        const AcDbObjectId& id = entry.labelIds[i];
        if (i >= entry.kinds.size() || entry.kinds[i] != kind || inViewport.count(id) == 0)
            continue;
        qenDbLabel* label = nullptr;
        if (acdbOpenObject(label, id, AcDb::kForRead) != Acad::eOk)
            continue;
        // A null block id accepts labels of every block.
        if (labelBlockId.isNull() || label->labelBlockId() == labelBlockId)
            labelIds.append(id);
        label->close();
    }
    return 1;
}

void qenLabelManager::setLabelUpdateFunc(const CString& kindPrefix, qenLabelUpdateFunc function)
{
    // A second function for the same prefix replaces the first.
    updateFunctions()[kindPrefix] = function;
}

void qenLabelManager::removeLabelUpdateFunc(const CString& kindPrefix) { updateFunctions().erase(kindPrefix); }

// ---- working off a command --------------------------------------------------------------------

void qenLabelManager::noteEditedLabel(const AcDbObjectId& labelId)
{
    if (AcDbDatabase* db = labelId.database())
        PendingRegistry::instance().noteEdited(db, labelId);
}

// Taking the work and dropping the result also takes the registry's reactor off the databases.
void qenLabelManager::forgetCollectedWork() { PendingRegistry::instance().takeAll(); }

// Works off what the notifications collected, in two passes: labels of changed components first,
// then copied components, whose labels are entered in the manager. Each object is opened only as
// long as it is needed, and one that no longer opens is skipped.
void qenLabelManager::modifyLabelsAfterCommandEnded()
{
    PendingRegistry& registry = PendingRegistry::instance();
    if (registry.busy)
        return;
    // The registry may still hold edited labels. They are dropped here so that they do not count
    // for the next command.
    if (!registry.hasWork()) {
        registry.takeAll();
        return;
    }
    const qenWaitCursor wait;
    registry.busy = true;
    // Labels followed now report themselves as edited: those reports are not kept.
    std::map<AcDbDatabase*, PendingWork> all = registry.takeAll();
    for (auto& [db, work] : all) {
        for (const auto& [labelId, kind] : work.labels) {
            qenDbLabel* label = nullptr;
            if (acdbOpenObject(label, labelId, AcDb::kForRead) != Acad::eOk)
                continue;
            AcDbEntity* component = nullptr;
            const AcDbObjectId componentId = label->componentId();
            // A label whose component is gone or does not open stays where it is.
            if (componentId.isNull() || acdbOpenObject(component, componentId, AcDb::kForRead) != Acad::eOk) {
                label->close();
                continue;
            }
            if (label->upgradeOpen() == Acad::eOk) {
                if (work.edited.count(labelId) != 0) {
                    label->refreshReferencePlane();
                } else {
                    // The component stays open for read: the label opens it once more.
                    label->updatePosition(0);
                }
                // The update function runs after the label has been placed. It gets the component
                // open for read and the label open for write, and both are closed here afterwards.
                const auto function = updateFunctions().find(qenStrUtil::SubStrLeftFromFirstOccurence(kind, L'_'));
                if (function != updateFunctions().end() && function->second != nullptr)
                    function->second(component, label);
            }
            component->close();
            label->close();
        }
    }
    for (auto& [db, work] : all) {
        for (const auto& [copyId, sourceId] : work.copies) {
            // The kind is taken from the source's entry, since the copy has none yet. Its first
            // kind is used for all labels entered for this copy; a source without labels is
            // skipped.
            CString kind;
            bool found = false;
            if (qenLabelManager* manager = openManager(sourceId.database(), AcDb::kForRead, false)) {
                const auto entry = manager->m_components.find(sourceId);
                if (entry != manager->m_components.end() && !entry->second.kinds.empty()) {
                    kind = entry->second.kinds.front();
                    found = true;
                }
                manager->close();
            }
            if (!found)
                continue;
            AcDbEntity* copy = nullptr;
            if (acdbOpenObject(copy, copyId, AcDb::kForWrite) != Acad::eOk)
                continue;
            AcDbBlockTableRecord* owner = nullptr;
            std::vector<AcDbObjectId> labels;
            if (acdbOpenObject(owner, copy->ownerId(), AcDb::kForRead) == Acad::eOk) {
                // The class is read from the id, so only ids of labels are collected and no entity
                // of the block has to be opened for it.
                for (const AcDbObjectId& id : owner->entityIds())
                    if (!id.isErased() && id.objectClass() != nullptr && id.objectClass()->isDerivedFrom(qenDbLabel::desc()))
                        labels.push_back(id);
                owner->close();
            }
            qenLabelManager* manager = openManager(copy->database(), AcDb::kForWrite, true);
            for (const AcDbObjectId& id : labels) {
                qenDbLabel* label = nullptr;
                if (acdbOpenObject(label, id, AcDb::kForWrite) != Acad::eOk)
                    continue;
                // Of the labels in the block, only those that refer to the copy itself are
                // entered.
                if (manager != nullptr && label->componentId() == copyId) {
                    // The reactor is attached before the entry is created by the next access, and
                    // only the first time, so the second label of a copy does not attach it again.
                    if (manager->m_components.count(copyId) == 0)
                        copy->addPersistentReactor(manager->objectId());
                    CLabelingInfo& entry = manager->m_components[copyId];
                    // A label already listed is not added twice, neither here nor under the
                    // viewport key.
                    if (std::find(entry.labelIds.begin(), entry.labelIds.end(), id) == entry.labelIds.end()) {
                        entry.labelIds.push_back(id);
                        entry.kinds.push_back(kind);
                        // Labels of a copy are filed under the null key, with those that have no
                        // viewport.
                        manager->m_viewports[AcDbObjectId::kNull].labelIds.push_back(id);
                    }
                }
                label->close();
                // The copy is open for write here: the plane is taken from it once it is closed.
            }
            if (manager != nullptr)
                manager->close();
            copy->close();
            for (const AcDbObjectId& id : labels) {
                qenDbLabel* label = nullptr;
                if (acdbOpenObject(label, id, AcDb::kForRead) != Acad::eOk)
                    continue;
                label->refreshReferencePlane();
                label->close();
            }
        }
    }
    // What copied and noteEditedLabel collected during the run is thrown away before busy is
    // cleared; otherwise the next command would work on changes made by this one.
    registry.takeAll();
    registry.busy = false;
}

// ---- notifications ----------------------------------------------------------------------------

void qenLabelManager::modified(const AcDbObject* dbObj)
{
    // Only queues the labels of the changed component. They are not touched here, because the
    // object is still being worked on and the command may change it again.
    PendingRegistry& registry = PendingRegistry::instance();
    if (dbObj == nullptr || dbObj->isUndoing() || registry.busy || dbObj->database() == nullptr)
        return;
    // Labels and viewports also report here but are no components. A block table record is one, as
    // it stands in for the components of an xref.
    const bool component = (AcDbEntity::cast(dbObj) != nullptr && qenDbLabel::cast(dbObj) == nullptr &&
                            AcDbViewport::cast(dbObj) == nullptr) ||
                           AcDbBlockTableRecord::cast(dbObj) != nullptr;
    if (!component)
        return;
    const auto entry = m_components.find(dbObj->objectId());
    if (entry == m_components.end())
        return;
    PendingWork& work = registry.of(dbObj->database());
    for (std::size_t i = 0; i < entry->second.labelIds.size(); ++i) {
        const AcDbObjectId& id = entry->second.labelIds[i];
        // insert reports whether the id was new, so a component changed ten times in one command
        // queues each of its labels once. A missing kind is passed on as an empty one.
        if (work.pendingIds.insert(id).second)
            work.labels.emplace_back(id, i < entry->second.kinds.size() ? entry->second.kinds[i] : CString());
    }
}

void qenLabelManager::copied(const AcDbObject* dbObj, const AcDbObject* newObj)
{
    // A copy without an id or database cannot be found again when the command ends, so it is not
    // recorded.
    if (dbObj == nullptr || newObj == nullptr || newObj->objectId().isNull() || newObj->database() == nullptr)
        return;
    // The work is filed under the drawing of the copy, which may differ from that of the source.
    PendingWork& work = PendingRegistry::instance().of(newObj->database());
    const AcDbObjectId copyId = newObj->objectId();
    // One copy may be reported several times; the first source stays.
    const bool recorded = std::any_of(work.copies.begin(), work.copies.end(),
                                      [&](const auto& pair) { return pair.first == copyId; });
    if (!recorded)
        work.copies.emplace_back(copyId, dbObj->objectId());
}

void qenLabelManager::erased(const AcDbObject* dbObj, bool erasing)
{
    // Undo brings the labels back as they were by itself.
    if (dbObj == nullptr || !erasing || dbObj->isUndoing() || qenDbLabel::cast(dbObj) != nullptr)
        return;
    // For a viewport the user decides: its labels either lose their viewport and stay, or are
    // erased with it. An erased component takes its labels along without a question.
    if (AcDbViewport::cast(dbObj) != nullptr) {
        const auto entry = m_viewports.find(dbObj->objectId());
        if (entry == m_viewports.end() || entry->second.labelIds.empty())
            return;
        // A copy of the list, so the loop does not depend on the map while the labels are being
        // changed.
        const std::vector<AcDbObjectId> labels = entry->second.labelIds;
        // The text holds one %i for the number of labels. A translation must keep exactly that
        // placeholder, as Format is given one integer.
        const wchar_t* const text = L"Durch das Löschen des Ansichtstfensters würden auch %i darin befindliche "
                                    L"Beschrifter gelöscht.\nSollen diese stattdessen in den Modellbereich "
                                    L"verlagert werden (überall sichtbar)?";
        const CString translated = pCorvexTranslation != nullptr ? pCorvexTranslation->TranslateText(text) : CString(text);
        CString question;
        question.Format(translated.GetString(), static_cast<int>(labels.size()));
        const bool keep = AfxMessageBox(question.GetString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
        for (const AcDbObjectId& id : labels) {
            qenDbLabel* label = nullptr;
            if (acdbOpenObject(label, id, AcDb::kForWrite) != Acad::eOk)
                continue;
            if (keep)
                label->setViewportDependency(AcDbObjectId::kNull);
            else
                label->erase();
            label->close();
        }
        return;
    }
    if (AcDbEntity::cast(dbObj) == nullptr && AcDbBlockTableRecord::cast(dbObj) == nullptr)
        return;
    const auto entry = m_components.find(dbObj->objectId());
    if (entry == m_components.end())
        return;
    // The entry itself stays in m_components; getLabelsFor passes over ids that no longer open.
    for (const AcDbObjectId& id : std::vector<AcDbObjectId>(entry->second.labelIds)) {
        AcDbEntity* label = nullptr;
        if (acdbOpenObject(label, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        label->erase();
        label->close();
    }
}

// ---- filing -----------------------------------------------------------------------------------

Acad::ErrorStatus qenLabelManager::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // Order of the record: version, number of components, for each its id, label count and pairs
    // of label id and kind; then number of viewports, for each its id, label count and label ids.
    // dwgInFields reads in just this order, so both must change together, along with the version.
    filer->writeInt32(kCurrentVersion);
    filer->writeInt32(static_cast<std::int32_t>(m_components.size()));
    for (const auto& [component, info] : m_components) {
        filer->writeSoftPointerId(component);
        filer->writeInt32(static_cast<std::int32_t>(info.labelIds.size()));
        for (std::size_t i = 0; i < info.labelIds.size(); ++i) {
            filer->writeSoftPointerId(info.labelIds[i]);
            // A string is written for every label id, even where no kind is known, because the
            // reader expects the pair.
            filer->writeString(i < info.kinds.size() ? info.kinds[i].str() : std::wstring());
        }
    }
    filer->writeInt32(static_cast<std::int32_t>(m_viewports.size()));
    for (const auto& [viewport, info] : m_viewports) {
        filer->writeSoftPointerId(viewport);
        filer->writeInt32(static_cast<std::int32_t>(info.labelIds.size()));
        for (const AcDbObjectId& id : info.labelIds)
            filer->writeSoftPointerId(id);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus qenLabelManager::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // With another version the layout cannot be relied on. This status asks the host to keep the
    // object as a proxy instead of reading it.
    if (version != kCurrentVersion)
        return Acad::eMakeMeProxy;
    // Reading goes into local maps, so a record that breaks off leaves the manager's maps as they
    // were.
    std::map<AcDbObjectId, CLabelingInfo> components, viewports;
    std::int32_t count = 0;
    if ((es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    for (std::int32_t c = 0; c < count; ++c) {
        AcDbSoftPointerId key;
        std::int32_t labels = 0;
        if ((es = filer->readSoftPointerId(&key)) != Acad::eOk || (es = filer->readInt32(&labels)) != Acad::eOk)
            return es;
        CLabelingInfo info;
        for (std::int32_t k = 0; k < labels; ++k) {
            AcDbSoftPointerId id;
            std::wstring kind;
            if ((es = filer->readSoftPointerId(&id)) != Acad::eOk || (es = filer->readString(kind)) != Acad::eOk)
                return es;
            // The test comes after both values are read, which keeps the filer in step. Id and
            // kind are dropped together, so the two lists still match by index.
            if (id.isNull())
                continue;
            info.labelIds.push_back(id);
            info.kinds.emplace_back(kind.c_str());
        }
        // Labels of a component that is gone have been read but are not kept. Records that come
        // back with the same key are joined into one entry.
        if (!key.isNull()) {
            CLabelingInfo& entry = components[key];
            entry.labelIds.insert(entry.labelIds.end(), info.labelIds.begin(), info.labelIds.end());
            entry.kinds.insert(entry.kinds.end(), info.kinds.begin(), info.kinds.end());
        }
    }
    if ((es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    for (std::int32_t v = 0; v < count; ++v) {
        AcDbSoftPointerId key;
        std::int32_t labels = 0;
        if ((es = filer->readSoftPointerId(&key)) != Acad::eOk || (es = filer->readInt32(&labels)) != Acad::eOk)
            return es;
        // The labels without viewport come back under the null key (and so do those of a
        // viewport that is gone).
        CLabelingInfo& entry = viewports[key];
        for (std::int32_t k = 0; k < labels; ++k) {
            AcDbSoftPointerId id;
            if ((es = filer->readSoftPointerId(&id)) != Acad::eOk)
                return es;
            if (!id.isNull())
                entry.labelIds.push_back(id);
        }
    }
    // Reached only when the whole record was read; version and maps change together.
    m_version = version;
    m_components = std::move(components);
    m_viewports = std::move(viewports);
    return filer->filerStatus();
}

Acad::ErrorStatus qenLabelManager::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // The fields of the base class and the version are handed over, but not the label lists, so
    // these do not travel through DXF.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return AcDbObject::dxfOutFields(f); }, L"qenLabelManager", kCurrentVersion);
}

Acad::ErrorStatus qenLabelManager::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return AcDbObject::dxfInFields(f); }, L"qenLabelManager", kCurrentVersion,
        version);
    // The version is taken over only after a successful read; the maps are left as they are.
    if (es == Acad::eOk)
        m_version = version;
    return es;
}
