/*
 * Runs a hidden-line job from its settings to finished block references. readSettings fixes the
 * mode and the style of hidden curves, captureObjects draws the listed entities into a first
 * collector, runPasses reduces them into a second one, and writeOutput turns that into blocks and
 * curves. The steps rely on this order: runPasses needs capture, writeOutput needs result and
 * mode, and view must be set before captureObjects. The two middle steps ask the cancel callback
 * as they go and return false when it says stop.
 */
#include "corvex/hiddenline/qenHLRJob.h"

#include "corvex/hiddenline/qenHLRCapture.h"
#include "corvex/hiddenline/qenHLRChainBuilder.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenLineTypeUtil.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLayout.h>
#include <acad/AcDbLayoutManager.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcDbViewport.h>
#include <acad/AcGiTypes.h>

#include <string>
#include <vector>

namespace {

constexpr double kMillimetresPerInch = 25.4;

AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

// The part of a record name behind its first "|"; the name itself without one.
std::wstring ownPart(const std::wstring& name)
{
    const std::size_t bar = name.find(L'|');
    return bar == std::wstring::npos ? name : name.substr(bar + 1);
}

// The record of the table named name, cloned from the source record under that name when the
// table has none; null when it cannot be read or added.
template <class Table>
AcDbObjectId recordNamed(Table* table, const std::wstring& name, const AcDbObjectId& sourceId)
{
    AcDbObjectId id;
    if (table->getAt(name.c_str(), id) == Acad::eOk)
        return id;
    AcDbSymbolTableRecord* source = nullptr;
    if (acdbOpenObject(source, sourceId, AcDb::kForRead) != Acad::eOk)
        return {};
    auto* copy = AcDbSymbolTableRecord::cast(source->clone());
    source->close();
    if (copy == nullptr)
        return {};
    // The table comes open for reading and is upgraded only when a record must be added. Until add
    // succeeds the copy belongs to no database and must be deleted here; afterwards it is closed
    // instead.
    if (copy->setName(name.c_str()) != Acad::eOk || table->upgradeOpen() != Acad::eOk || table->add(id, copy) != Acad::eOk) {
        delete copy;
        return {};
    }
    copy->close();
    return id;
}

std::wstring recordName(const AcDbObjectId& id, bool& ok)
{
    AcDbSymbolTableRecord* record = nullptr;
    ok = acdbOpenObject(record, id, AcDb::kForRead) == Acad::eOk;
    if (!ok)
        return {};
    std::wstring name = record->name();
    record->close();
    return name;
}

// The record itself, or for a name "X|name" of an attached drawing the record "name", cloned from it when missing;
// remembered per source record.
template <class Table, class Open>
AcDbObjectId mapByOwnName(std::map<AcDbObjectId, AcDbObjectId>& mapped, const AcDbObjectId& id, Open open)
{
    if (id.isNull())
        return {};
    // One map serves layers and linetypes, since their ids differ. A failed lookup is stored as a
    // null id too, so it is not tried again for each curve.
    if (const auto found = mapped.find(id); found != mapped.end())
        return found->second;
    bool ok = false;
    const std::wstring name = recordName(id, ok);
    AcDbObjectId target;
    if (ok && name.find(L'|') == std::wstring::npos) {
        target = id;
    } else if (ok) {
        Table* table = nullptr;
        if (open(table) == Acad::eOk) {
            target = recordNamed(table, ownPart(name), id);
            table->close();
        }
    }
    mapped[id] = target;
    return target;
}

// setRGBM takes colour method and value packed in one 32-bit number, the form
// AcCmEntityColor::color() gives, so ByLayer passes through as well.
AcCmColor colourOf(std::uint32_t rgbm)
{
    AcCmColor colour;
    colour.setRGBM(rgbm);
    return colour;
}

}  // namespace

qenHLRJob::qenHLRJob(AcArray<AcDbEntity*>& out, const AcArray<AcDbObjectId>& ids, const AcArray<AcDbObjectId>& layers,
                     const AcArray<AcDbExtents>& boxes, CancelCallback cancel, ProgressCallback report)
    : cancelCallback(cancel), progressCallback(report), outEntities(out), entityIds(ids), layerIds(layers),
      extents(boxes)
{
}

qenHLRJob::~qenHLRJob() = default;

bool qenHLRJob::cancelled() const
{
    // Starts as false, so a missing callback or one that writes nothing lets the run go on.
    bool cancel = false;
    if (cancelCallback != nullptr)
        cancelCallback(&cancel);
    return cancel;
}

void qenHLRJob::progress(int percent) const
{
    if (progressCallback != nullptr)
        progressCallback(percent);
}

double qenHLRJob::hiddenLinetypeScaleOf(double factor, double ltscale, double plotFactor)
{
    // The drawing's linetype scale is applied again on display, so it is divided out here. Factor
    // 1 with ltscale 0.5 and plot factor 50 gives 1 / 0.5 * 50 = 100; an ltscale of 0 or less
    // counts as 1.
    return factor / (ltscale > 0.0 ? ltscale : 1.0) * plotFactor;
}

double qenHLRJob::plotFactorOf(AcDbDatabase* db)
{
    std::wstring name;
    if (acdbLayoutManager()->getActiveLayoutName(name, true, db) != Acad::eOk)
        return 1.0;
    AcDbLayout* layout = nullptr;
    if (acdbOpenObject(layout, acdbLayoutManager()->findLayoutNamed(name.c_str(), db), AcDb::kForRead) != Acad::eOk)
        return 1.0;
    double numerator = 1.0, denominator = 1.0;
    double factor = 1.0;
    // Drawing units per paper unit: a scale of 1:50 gives 50, and on a layout in inches 50 / 25.4,
    // about 1.97. A zero numerator leaves 1.
    if (layout->getCustomPrintScale(numerator, denominator) == Acad::eOk && numerator != 0.0)
        factor = denominator / numerator;
    if (layout->plotPaperUnits() == AcDbPlotSettings::kInches)
        factor /= kMillimetresPerInch;
    layout->close();
    return factor;
}

void qenHLRJob::readSettings(AcDbDatabase* db)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    const int byLayer = static_cast<int>(AcCmEntityColor(AcCmEntityColor::kByLayer).color());
    const auto getInt = [&](const wchar_t* name, int fallback) {
        return vars != nullptr ? vars->getInt(name, eVarSaveDwgOrCfg, fallback) : fallback;
    };
    const int items = getInt(L"ABBILDGEN_ITEMS", 3);
    // Other values become 0. In writeOutput 1 leaves out the visible lines and 2 the hidden ones,
    // while 3 and 0 keep both.
    mode = items == 1 || items == 2 || items == 3 ? items : 0;
    hiddenColor = getInt(L"ABBILDGEN_COLOR_VERDECKT", byLayer);
    const CString linetype = vars != nullptr ? vars->getString(L"ABBILDGEN_LTYP_VERDECKT", eVarSaveDwgOrCfg, L"") : CString();
    hiddenLineWeight = static_cast<AcDb::LineWeight>(getInt(L"ABBILDGEN_LWEIGHT_VERDECKT", AcDb::kLnWtByBlock));
    const double factor = vars != nullptr ? vars->getDouble(L"ABBILDGEN_LTFAKTOR_VERDECKT", eVarSaveDwgOrCfg, 1.0) : 1.0;
    const int checkDwgExport = getInt(L"ABBILDGEN_CHECK_DWG_EXPORT", 0);
    const int dwgOutScaled = getInt(L"ABBILDGEN_DWGOUT_SCALED", 0);
    // False only when the first setting is on and the second is off; with both at their fallback
    // of 0 it is true.
    scaled = checkDwgExport == 0 || dwgOutScaled != 0;
    hiddenLinetype = qenLineTypeUtil::getTypeId(linetype.GetString(), db, false, L"acadiso.lin");
    hiddenLinetypeScale = hiddenLinetypeScaleOf(factor, db != nullptr ? db->ltscale() : 1.0, plotFactorOf(db));
}

bool qenHLRJob::captureObjects(const AcDbViewport* viewport)
{
    capture = std::make_unique<qenHLRCollectorImplementation>();
    qenHLRCaptureState& state = qenHLRCapture::state();
    state.collector = capture.get();
    qenHLRCapture::prepareCapture(kAcGiHideOrShadeCommand, mode);
    const qenHLRBox3f worldBox = qenHLRBox3f::fromExtents(view->worldBox);
    // The three lists run in parallel by index, so the shortest one bounds the loop.
    const int count = std::min({entityIds.length(), layerIds.length(), extents.length()});
    for (int i = 0; i < count; ++i) {
        if (viewport != nullptr && viewport->isLayerFrozenInViewport(layerIds[i]))
            continue;
        // The test in world coordinates is left out for a skewed view, where the one in view
        // coordinates below decides alone.
        if (!view->skewed && !qenHLRBox3f::fromExtents(extents[i]).overlaps3d(worldBox))
            continue;
        if (!qenHLRBox3f::fromTransformedExtents(extents[i], view->worldToView).overlaps3d(view->viewBox))
            continue;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, entityIds[i], AcDb::kForRead) != Acad::eOk)
            continue;
        qenHLRCapture::drawIntoCapture(entity, -1);
        entity->close();
        if (cancelled())
            return false;
    }
    progress(12);
    return true;
}

bool qenHLRJob::runPasses()
{
    qenHLRCollectorImplementation& source = *capture;
    source.updateBoxes();
    if (cancelled())
        return false;
    source.removeDuplicateLines();
    if (cancelled())
        return false;
    source.removeDuplicateFaces();
    if (cancelled())
        return false;
    source.removeCoveredLines();
    if (cancelled())
        return false;
    source.updateBoxes();
    if (cancelled())
        return false;
    progress(30);

    result = std::make_unique<qenHLRCollectorImplementation>();
    result->copySplitFrom(source);
    progress(44);
    if (cancelled())
        return false;
    // The shared state holds a bare pointer to this collector and must let go of it before it is
    // freed. From here on the job works on result alone.
    qenHLRCapture::state().collector = nullptr;
    capture.reset();
    progress(45);
    if (cancelled())
        return false;
    result->removeSelfHiddenLines();
    progress(59);
    if (cancelled())
        return false;
    result->removeCoveredLines();
    result->updateBoxes();
    progress(72);
    if (cancelled())
        return false;
    result->testOcclusion();
    progress(92);
    if (cancelled())
        return false;
    result->flattenLines();
    result->mergeAlignedLines();
    return true;
}

AcDbObjectId qenHLRJob::mapLayer(const AcDbObjectId& layerId)
{
    return mapByOwnName<AcDbLayerTable>(m_mapped, layerId, [](AcDbLayerTable*& table) {
        return workingDatabase()->getLayerTable(table, AcDb::kForRead);
    });
}

AcDbObjectId qenHLRJob::mapLinetype(const AcDbObjectId& linetypeId)
{
    return mapByOwnName<AcDbLinetypeTable>(m_mapped, linetypeId, [](AcDbLinetypeTable*& table) {
        return workingDatabase()->getLinetypeTable(table, AcDb::kForRead);
    });
}

bool qenHLRJob::writeOutput()
{
    outEntities.setGrowLength(100);
    AcDbBlockTable* table = nullptr;
    // result is tested first, so the block table is not opened when runPasses has not got that
    // far.
    if (result == nullptr || workingDatabase()->getBlockTable(table, AcDb::kForWrite) != Acad::eOk)
        return false;
    const AcGeMatrix3d& p = view->placement;
    const auto place = [&](const AcGePoint2d& v) {
        // Applies the first two rows of the placement to a flat point, without the z column. With
        // scale 2 and a shift of (10, 5), the point (3, 4) becomes (16, 13).
        return AcGePoint2d(p.entry[0][0] * v.x + p.entry[0][1] * v.y + p.entry[0][3],
                           p.entry[1][0] * v.x + p.entry[1][1] * v.y + p.entry[1][3]);
    };
    // Holds the open block of each record by entity index, so that a nested reference can be
    // appended to its parent's block. The parent must come before its children in the walk; the
    // entry of a block that could not be added stays null.
    std::vector<AcDbBlockTableRecord*> blocks(static_cast<std::size_t>(result->entityCount()), nullptr);
    qenHLRChainBuilder visible, hidden;
    for (bool more = result->firstEntity(); more; more = result->nextEntity()) {
        const qenHLRCollEntity& record = result->currentEntity();
        auto* block = new AcDbBlockTableRecord();
        // The name asks for an anonymous block, which gets a number of its own when it is added.
        block->setName(L"*U");
        AcDbObjectId blockId;
        if (table->add(blockId, block) != Acad::eOk) {
            delete block;
            continue;
        }
        blocks[static_cast<std::size_t>(result->currentEntityIndex())] = block;
        // Nested references sit at the origin too, since place has already put the curves where
        // they belong.
        auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
        reference->setColor(colourOf(record.color.color()));
        if (const AcDbObjectId linetype = mapLinetype(record.linetype); !linetype.isNull())
            reference->setLinetype(linetype);
        if (const AcDbObjectId layer = mapLayer(record.layer); !layer.isNull())
            reference->setLayer(layer);
        reference->setLineWeight(static_cast<AcDb::LineWeight>(record.lineWeight));
        reference->setLinetypeScale(record.linetypeScale);
        AcDbBlockTableRecord* parent =
            record.parentIndex >= 0 && record.parentIndex < static_cast<int>(blocks.size()) ? blocks[record.parentIndex] : nullptr;
        // A top-level reference is in no database yet and goes to outEntities unclosed, for the
        // receiver to add or delete. A nested one belongs to the parent's block once appended and
        // is closed; without a parent block it is deleted.
        if (record.parentIndex < 0) {
            outEntities.append(reference);
        } else if (parent != nullptr && parent->appendAcDbEntity(reference) == Acad::eOk) {
            reference->close();
        } else {
            delete reference;
        }

        for (bool sub = result->firstSubEntity(); sub; sub = result->nextSubEntity()) {
            const qenHLRCollSubEntity& style = result->currentSubEntity();
            const AcDbObjectId linetype = mapLinetype(style.linetype);
            const AcDbObjectId layer = mapLayer(style.layer);
            // Cleared for each sub-entity, so that segments of different styles are not joined
            // into one curve.
            visible.clear();
            hidden.clear();
            for (bool line = result->firstLine(); line; line = result->nextLine()) {
                const bool shown = result->lineIsVisible();
                // Hidden marker lines are left out in every mode; visible ones stay unless the
                // mode is 1.
                if ((shown && mode == 1) || (!shown && (mode == 2 || result->lineIsMarker())))
                    continue;
                (shown ? visible : hidden).addSegment(place(result->lineStart()), place(result->lineEnd()));
            }
            for (AcDbEntity* curve : visible.makeCurves()) {
                curve->setColor(colourOf(style.color.color()));
                if (!linetype.isNull())
                    curve->setLinetype(linetype);
                curve->setLinetypeScale(style.linetypeScale);
                curve->setLineWeight(static_cast<AcDb::LineWeight>(style.lineWeight));
                if (!layer.isNull())
                    curve->setLayer(layer);
                // An appended curve belongs to the block and is closed; a refused one has no owner
                // and is deleted.
                if (block->appendAcDbEntity(curve) == Acad::eOk)
                    curve->close();
                else
                    delete curve;
            }
            // Hidden curves take colour, linetype, scale and weight from the settings, and only
            // the layer from their sub-entity.
            for (AcDbEntity* curve : hidden.makeCurves()) {
                curve->setColor(colourOf(static_cast<std::uint32_t>(hiddenColor)));
                if (!hiddenLinetype.isNull())
                    curve->setLinetype(hiddenLinetype);
                curve->setLinetypeScale(hiddenLinetypeScale);
                curve->setLineWeight(hiddenLineWeight);
                if (!layer.isNull())
                    curve->setLayer(layer);
                if (block->appendAcDbEntity(curve) == Acad::eOk)
                    curve->close();
                else
                    delete curve;
            }
        }
    }
    // The blocks stay open until here because a later record may still append its reference to an
    // earlier block.
    for (AcDbBlockTableRecord* block : blocks)
        if (block != nullptr)
            block->close();
    table->close();
    return true;
}
