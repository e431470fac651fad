/*
 * Drives a fixed chain of steps that builds a small drawing, saves it, opens the saved file as a
 * second document and makes the pictures and exports from that second one. Each step relies on
 * members set by earlier steps: the module's function pointers, the output paths, the two document
 * pointers and the saved object count. A step prints its own result or failure and answers with a
 * bool, which run() uses to stop the chain. Module functions that are optional may be null, and
 * the part that needs them is then left out.
 */
#include "DemoDrawing.h"

#include "Console.h"
#include "CadHostDemo.h"

#include <acad/AcApDocManager.h>
#include <acad/AcAxDocLock.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiRecording.h>
#include <acad/AcGiSvgRenderer.h>
#include <acad/AcHostRelease.h>
#include <acad/AcRxDynamicLinker.h>

#include <mfc/Format.h>
#include <win/CodePage.h>
#include <win/Module.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kBlockName = L"DEMO_MARK";
constexpr const wchar_t* kDrawingName = L"demo.dwg";
constexpr const wchar_t* kSvgName = L"demo.svg";
constexpr const wchar_t* kLayoutSvgName = L"demo-layout.svg";
// The pictures' scale: a duct of 1500 mm (30 units) is 120 pixels long.
constexpr double kPixelsPerUnit = 4.0;
// Paper space is in millimetres of the sheet.
constexpr double kLayoutPixelsPerUnit = 5.0;
// Primitive counts per line of the report.
constexpr int kCountsPerLine = 4;

// The path's narrow bytes are taken as UTF-8.
std::wstring wide(const fs::path& path) { return qenwin::codePageToWide(path.string(), CP_UTF8); }

void section(const wchar_t* name) { consolePrint(qenmfc::format(L"== %s ==\n", name)); }

AcGiSvgOptions pictureOptions(double pixelsPerUnit)
{
    AcGiSvgOptions options;
    options.pixelsPerUnit = pixelsPerUnit;
    options.margin = 24.0;
    return options;
}

// The live entities of a block.
int liveEntityCount(const AcDbBlockTableRecord* block)
{
    int count = 0;
    for (const AcDbObjectId& id : block->entityIds()) {
        if (!id.isErased())
            ++count;
    }
    return count;
}

// The objects a save writes: the live ones (an erased object is not written).
std::int64_t liveObjectCount(AcDbDatabase* db)
{
    std::int64_t count = 0;
    // The handle seed is the next handle to be given out, so the handles in use lie below it. The
    // loop probes each number from 1 up and passes over the gaps: with a seed of hex 20 it tries 1
    // to hex 1F, 31 handles.
    const std::uint64_t end = db->handseed().value();
    for (std::uint64_t handle = 1; handle < end; ++handle) {
        AcDbObjectId id;
        // The false argument keeps the lookup from creating an id for a handle that no object has.
        if (db->getAcDbObjectId(id, false, AcDbHandle(handle)) == Acad::eOk && !id.isErased())
            ++count;
    }
    return count;
}

// The block: a by-block circle and a by-block tick that shows which way a reference is mirrored.
Acad::ErrorStatus addMarkBlock(AcDbDatabase* db, AcDbObjectId& blockId)
{
    AcDbBlockTablePointer table(db, AcDb::kForWrite);
    if (table.openStatus() != Acad::eOk)
        return table.openStatus();
    AcDbBlockTableRecordPointer block;
    block.create();
    block->setName(kBlockName);
    // The record joins the table before it gets its entities, and add() fills in the id that the
    // block references need later.
    if (const Acad::ErrorStatus es = table->add(blockId, block); es != Acad::eOk)
        return es;

    AcDbObjectPointer<AcDbCircle> circle;
    circle.create();
    circle->setRadius(3.0);
    // Colour index 0 means by block: the circle takes the colour of the reference that shows it,
    // so one definition appears in colour 2 and in colour 4.
    circle->setColorIndex(0);
    if (const Acad::ErrorStatus es = block->appendAcDbEntity(circle); es != Acad::eOk)
        return es;
    AcDbObjectPointer<AcDbLine> tick;
    tick.create();
    tick->setStartPoint(AcGePoint3d(0.0, 0.0, 0.0));
    // The tick is about 5.4 units long and so reaches out of the circle of radius 3. In the
    // mirrored reference it points to (-5, 2) instead of (5, 2).
    tick->setEndPoint(AcGePoint3d(5.0, 2.0, 0.0));
    tick->setColorIndex(0);
    return block->appendAcDbEntity(tick);
}

Acad::ErrorStatus addReference(AcDbBlockTableRecord* space, AcDbObjectId blockId, const AcGePoint3d& position,
                               std::uint16_t color, bool mirrored)
{
    // The smart pointer deletes the reference if the function returns before it is appended; once
    // it is in the database, the pointer only closes it.
    AcDbObjectPointer<AcDbBlockReference> reference;
    reference.create();
    reference->setBlockTableRecord(blockId);
    reference->setPosition(position);
    reference->setColorIndex(color);
    if (mirrored) {
        // A scale of -1 in X mirrors the block about the Y axis through its insertion point.
        // Setting the scale can fail, so its status is passed on before anything is appended.
        if (const Acad::ErrorStatus es = reference->setScaleFactors(AcGeScale3d(-1.0, 1.0, 1.0)); es != Acad::eOk)
            return es;
    }
    return space->appendAcDbEntity(reference);
}

// A line, a circle and a closed polyline whose second segment is a half circle.
Acad::ErrorStatus addCurves(AcDbBlockTableRecord* space)
{
    AcDbObjectPointer<AcDbLine> line;
    line.create();
    line->setStartPoint(AcGePoint3d(0.0, 0.0, 0.0));
    line->setEndPoint(AcGePoint3d(70.0, 0.0, 0.0));
    line->setColorIndex(1);
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(line); es != Acad::eOk)
        return es;

    AcDbObjectPointer<AcDbCircle> circle;
    circle.create();
    circle->setCenter(AcGePoint3d(8.0, 12.0, 0.0));
    circle->setRadius(6.0);
    circle->setColorIndex(3);
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(circle); es != Acad::eOk)
        return es;

    AcDbObjectPointer<AcDbPolyline> polyline;
    polyline.create();
    polyline->addVertexAt(0, AcGePoint2d(20.0, 5.0));
    // A bulge is the tangent of a quarter of the arc's angle, so 1.0 stands for 180 degrees, and a
    // positive value runs counterclockwise. The segment from (32, 5) to (32, 19) becomes a half
    // circle of radius 7 that reaches x = 39.
    polyline->addVertexAt(1, AcGePoint2d(32.0, 5.0), 1.0);
    polyline->addVertexAt(2, AcGePoint2d(32.0, 19.0));
    polyline->addVertexAt(3, AcGePoint2d(20.0, 19.0));
    polyline->setClosed(true);
    polyline->setColorIndex(5);
    return space->appendAcDbEntity(polyline);
}

}  // namespace

DemoDrawing::DemoDrawing(fs::path outDir) : m_outDir(std::move(outDir)) {}

DemoDrawing::~DemoDrawing()
{
    // closeDocuments() sets each pointer it has closed to null, so a document closed by a complete
    // run is not closed again here.
    for (AcApDocument* document : {m_readDocument, m_document}) {
        if (document != nullptr)
            acDocManager->closeDocument(document);
    }
    unloadDemoModule();
}

bool DemoDrawing::run()
{
    // The order matters: prepareFolder() sets the paths that save() and the writers use,
    // readBack() needs the count taken by save(), and the steps after it work on m_readDocument.
    // The first false skips the rest of the chain.
    const bool done = loadDemoModule() && prepareFolder() && createDocument() && addEntities() && save() &&
                      readBack() && render() && renderViews() && renderLayout() && exportIfc() && exportFiles() &&
                      closeDocuments();
    // unloadDemoModule() stands on the left so that it runs whether or not the chain succeeded. A
    // failed unload turns an otherwise good run into false.
    return unloadDemoModule() && done;
}

bool DemoDrawing::loadDemoModule()
{
    // The address of a host function leads to the file of the binary that contains it. The demo
    // module is expected in the same folder, with the file suffix that this host release names.
    const std::string host =
        qenwin::moduleNativePath(qenwin::moduleFromAddress(reinterpret_cast<const void*>(&acHostRelease)));
    m_demoModule = wide(fs::path(host).parent_path()) + L"/" + kCadHostDemoModule + acHostRelease().moduleSuffix;
    if (!acrxDynamicLinker->loadModule(m_demoModule.c_str(), false)) {
        // An empty path tells unloadDemoModule() that there is nothing to unload.
        m_demoModule.clear();
        consolePrint(L"Demo failed: cannot load the demo module\n");
        return false;
    }
    // The module is already loaded, so this only looks up its handle and there is nothing to free.
    const HMODULE module = GetModuleHandleW(m_demoModule.c_str());
    m_addEntities = reinterpret_cast<CadHostDemoAddEntitiesFn>(GetProcAddress(module, kCadHostDemoAddEntities));
    m_description = reinterpret_cast<CadHostDemoDescriptionFn>(GetProcAddress(module, kCadHostDemoDescription));
    m_reportedClasses =
        reinterpret_cast<CadHostDemoReportedClassesFn>(GetProcAddress(module, kCadHostDemoReportedClasses));
    m_compare = reinterpret_cast<CadHostDemoCompareFn>(GetProcAddress(module, kCadHostDemoCompare));
    m_addLater = reinterpret_cast<CadHostDemoAddLaterFn>(GetProcAddress(module, kCadHostDemoAddLater));
    m_exportIfc = reinterpret_cast<CadHostDemoExportIfcFn>(GetProcAddress(module, kCadHostDemoExportIfc));
    m_exportFiles = reinterpret_cast<CadHostDemoExportFilesFn>(GetProcAddress(module, kCadHostDemoExportFiles));
    m_viewKeys = reinterpret_cast<CadHostDemoViewKeysFn>(GetProcAddress(module, kCadHostDemoViewKeys));
    m_showOnlyView = reinterpret_cast<CadHostDemoShowOnlyViewFn>(GetProcAddress(module, kCadHostDemoShowOnlyView));
    // Only these three entry points are required. The others may stay null, and the steps that use
    // them check for that. The module path stays set on this failure, so run() still unloads the
    // module.
    if (m_addEntities == nullptr || m_description == nullptr || m_reportedClasses == nullptr) {
        consolePrint(L"Demo failed: the demo module lacks its entry points\n");
        return false;
    }
    return true;
}

bool DemoDrawing::unloadDemoModule()
{
    // The pointers lead into the module's code and would dangle after the unload, so they are
    // cleared first.
    m_addEntities = nullptr;
    m_description = nullptr;
    m_reportedClasses = nullptr;
    m_compare = nullptr;
    m_addLater = nullptr;
    m_exportIfc = nullptr;
    m_exportFiles = nullptr;
    m_viewKeys = nullptr;
    m_showOnlyView = nullptr;
    // An empty path means never loaded or already unloaded. That counts as success, which lets
    // run() and the destructor both call this method.
    if (m_demoModule.empty())
        return true;
    const bool unloaded = acrxDynamicLinker->unloadModule(m_demoModule.c_str(), false);
    // Cleared even after a failed unload, so the destructor does not try a second time.
    m_demoModule.clear();
    if (!unloaded)
        consolePrint(L"Demo failed: cannot unload the demo module\n");
    return unloaded;
}

bool DemoDrawing::fail(std::wstring_view step, Acad::ErrorStatus status)
{
    // The %s format needs a terminated string, which a string_view does not promise, so the step
    // text is copied into a std::wstring first.
    consolePrint(qenmfc::format(L"Demo failed: %s: %s\n", std::wstring(step).c_str(), acadErrorStatusText(status)));
    return false;
}

bool DemoDrawing::prepareFolder()
{
    std::error_code error;
    if (m_outDir.empty()) {
        const fs::path temp = fs::temp_directory_path(error);
        if (error) {
            consolePrint(L"Demo failed: no temp folder: " + qenwin::codePageToWide(error.message(), CP_UTF8) + L"\n");
            return false;
        }
        // mkdtemp() overwrites the six X characters in place to get a unique name, so the pattern
        // must be a writable string. Afterwards it holds the name of the folder that was made.
        std::string pattern = (temp / "cadhost-demo-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            consolePrint(L"Demo failed: cannot make a folder under " + wide(temp) + L"\n");
            return false;
        }
        m_outDir = pattern;
    } else {
        fs::create_directories(m_outDir, error);
        // An existing folder is no error for create_directories(), so its return value is not
        // used. The error code and the check that the path really is a folder decide instead.
        if (error || !fs::is_directory(m_outDir)) {
            consolePrint(L"Demo failed: cannot make the output folder " + wide(m_outDir) + L"\n");
            return false;
        }
    }
    // An absolute path keeps the later steps independent of the current folder: "out/../pics"
    // under "/work" becomes "/work/pics". If the path cannot be made absolute, it stays as it was
    // given.
    if (fs::path absolute = fs::absolute(m_outDir, error); !error)
        m_outDir = absolute.lexically_normal();
    m_drawingFile = m_outDir / kDrawingName;
    m_svgFile = m_outDir / kSvgName;
    section(L"Drawing");
    consolePrint(L"Output folder: " + wide(m_outDir) + L"\n");
    return true;
}

bool DemoDrawing::createDocument()
{
    if (const Acad::ErrorStatus es = acDocManager->appContextNewDocument(nullptr); es != Acad::eOk)
        return fail(L"new document", es);
    // The call above answers only with a status, so the new document is picked up as the current
    // one.
    m_document = acDocManager->curDocument();
    if (m_document == nullptr)
        return fail(L"new document", Acad::eNoDocument);
    consolePrint(qenmfc::format(L"New document %s through the document manager: %d default objects\n",
                                m_document->docTitle(),
                                static_cast<int>(m_document->database()->approxNumObjects())));
    return true;
}

bool DemoDrawing::addEntities()
{
    AcDbDatabase* db = m_document->database();
    // The lock is held until the method returns, so it also covers the calls into the module
    // below.
    AcAxDocLock lock(db);
    if (lock.lockStatus() != Acad::eOk)
        return fail(L"lock the document", lock.lockStatus());

    // The block comes first because both references need its id.
    AcDbObjectId blockId;
    if (const Acad::ErrorStatus es = addMarkBlock(db, blockId); es != Acad::eOk)
        return fail(L"block " + std::wstring(kBlockName), es);

    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForWrite);
    if (space.openStatus() != Acad::eOk)
        return fail(L"open model space", space.openStatus());
    if (const Acad::ErrorStatus es = addCurves(space); es != Acad::eOk)
        return fail(L"add line, circle and polyline", es);
    if (const Acad::ErrorStatus es = addReference(space, blockId, AcGePoint3d(45.0, 12.0, 0.0), 2, false);
        es != Acad::eOk)
        return fail(L"add block reference", es);
    if (const Acad::ErrorStatus es = addReference(space, blockId, AcGePoint3d(60.0, 12.0, 0.0), 4, true);
        es != Acad::eOk)
        return fail(L"add mirrored block reference", es);

    // The module gets the space record already open for write, next to the database, and adds its
    // own objects to it.
    if (const Acad::ErrorStatus es = m_addEntities(db, space); es != Acad::eOk)
        return fail(L"add the modules' objects", es);

    // The count is taken after the module's call, so it is the five entities made here plus
    // whatever live entities the module added.
    consolePrint(qenmfc::format(L"Model space: %d entities (line, circle, polyline with a bulge, "
                                L"2 references to block %s, one mirrored%s)\n",
                                liveEntityCount(space), kBlockName, m_description()));
    if (m_addLater != nullptr) {
        // An object that is open for write cannot be opened again. The space is closed first
        // because m_addLater gets only the database and has to open what it needs itself.
        space.close();
        const wchar_t* added = m_addLater(db);
        // Null reports a failure; any other answer is the text for the report.
        if (added == nullptr)
            return fail(L"add the modules' later objects", Acad::eNotHandled);
        consolePrint(std::wstring(added) + L"\n");
    }
    return true;
}

bool DemoDrawing::save()
{
    section(L"Saved and read back");
    AcDbDatabase* db = m_document->database();
    if (const Acad::ErrorStatus es = db->saveAs(wide(m_drawingFile).c_str()); es != Acad::eOk)
        return fail(L"save " + wide(m_drawingFile), es);
    // readBack() compares this number with the object count of the reopened drawing, so it must
    // leave out erased objects, which do not reach the file.
    m_savedObjects = liveObjectCount(db);
    // With an error code passed in, file_size() does not throw. The size is only printed, so
    // failing to read it does not end the run.
    std::error_code error;
    consolePrint(qenmfc::format(L"Saved %s: %d objects, %d bytes\n", wide(m_drawingFile).c_str(),
                                static_cast<int>(m_savedObjects),
                                static_cast<int>(fs::file_size(m_drawingFile, error))));
    return true;
}

bool DemoDrawing::readBack()
{
    if (const Acad::ErrorStatus es = acDocManager->appContextOpenDocument(wide(m_drawingFile).c_str());
        es != Acad::eOk)
        return fail(L"read " + wide(m_drawingFile), es);
    m_readDocument = acDocManager->curDocument();
    // If the first document is still the current one, no second document was opened, and the
    // comparisons below would only compare the drawing with itself.
    if (m_readDocument == nullptr || m_readDocument == m_document)
        return fail(L"read " + wide(m_drawingFile), Acad::eNoDocument);
    const std::int64_t readObjects = m_readDocument->database()->approxNumObjects();
    if (readObjects != m_savedObjects) {
        consolePrint(qenmfc::format(L"Demo failed: read back %d objects, saved %d\n", static_cast<int>(readObjects),
                                    static_cast<int>(m_savedObjects)));
        return false;
    }
    consolePrint(qenmfc::format(L"Read back into a second document: %d objects, same object count as saved\n",
                                static_cast<int>(readObjects)));
    if (m_compare != nullptr) {
        // A negative answer means a difference was found; zero or more is the number of objects
        // compared.
        const int compared = m_compare(m_document->database(), m_readDocument->database());
        if (compared < 0) {
            consolePrint(L"Demo failed: the modules' objects read back differ from those saved\n");
            return false;
        }
        consolePrint(qenmfc::format(L"Compared %d module objects: equal to those saved\n", compared));
    }
    return true;
}

bool DemoDrawing::isReported(const std::wstring& className) const
{
    // The module's list of names ends with a null pointer. Names must match in full and in case,
    // so an object of a derived class is not found under its base class's name.
    for (const wchar_t* const* name = m_reportedClasses(); *name != nullptr; ++name) {
        if (className == *name)
            return true;
    }
    return false;
}

bool DemoDrawing::drawModelSpace(AcGiRecording& recording, int& drawn, std::map<std::wstring, int>& reportedPrimitives)
{
    // Callers pass an empty recording and an empty map: the primitives and counts are added to
    // what is already there, and only drawn is reset.
    AcDbDatabase* db = m_readDocument->database();
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
    if (space.openStatus() != Acad::eOk)
        return fail(L"open model space of the read drawing", space.openStatus());

    recording.setDatabase(db);
    AcDbBlockTableRecordIterator* rawIterator = nullptr;
    if (const Acad::ErrorStatus es = space->newIterator(rawIterator); es != Acad::eOk)
        return fail(L"iterate model space", es);
    // newIterator() leaves the iterator to the caller, so it is owned here and deleted on each way
    // out, including the early returns in the loop.
    const std::unique_ptr<AcDbBlockTableRecordIterator> iterator(rawIterator);
    drawn = 0;
    for (; !iterator->done(); iterator->step()) {
        AcDbEntity* raw = nullptr;
        if (const Acad::ErrorStatus es = iterator->getEntity(raw); es != Acad::eOk)
            return fail(L"open a model-space entity", es);
        AcDbObjectPointer<AcDbEntity> entity;
        // The smart pointer takes over the entity that getEntity() opened and closes it at the end
        // of each pass.
        entity.acquire(raw);
        // The growth of the list around draw() is what the entity drew: 40 primitives before and
        // 46 after add 6 to the count of its class.
        const std::size_t before = recording.primitives().size();
        recording.draw(entity);
        const std::wstring kind = entity->isA()->name();
        if (isReported(kind))
            reportedPrimitives[kind] += static_cast<int>(recording.primitives().size() - before);
        ++drawn;
    }
    // The iterator passes over erased entities, so its count has to equal the live count. A
    // recording without primitives is also a failure, even when every entity was visited.
    if (drawn != liveEntityCount(space) || recording.primitives().empty())
        return fail(L"draw model space", Acad::eInvalidExtents);
    return true;
}

bool DemoDrawing::render()
{
    AcGiRecording recording;
    int drawn = 0;
    std::map<std::wstring, int> reportedPrimitives;
    if (!drawModelSpace(recording, drawn, reportedPrimitives))
        return false;
    section(L"Pictures");
    // Each reported class must draw something, though not every entity of it does (a joined end
    // has no arrow).
    std::wstring counts;
    int onLine = 0;
    for (const wchar_t* const* name = m_reportedClasses(); *name != nullptr; ++name) {
        // The lookup adds a zero for a class that is not in the map, so a class without any entity
        // fails the test below just like one that drew nothing.
        const int primitives = reportedPrimitives[*name];
        if (primitives == 0)
            return fail(std::wstring(L"draw ") + *name, Acad::eNotHandled);
        counts += qenmfc::format(L"%s%s drew %d primitives", onLine == 0 ? L"" : L", ", *name, primitives);
        // With four counts to a line, six classes print as one line of four here and one line of
        // two after the loop.
        if (++onLine == kCountsPerLine) {
            consolePrint(counts + L"\n");
            counts.clear();
            onLine = 0;
        }
    }
    if (!counts.empty())
        consolePrint(counts + L"\n");

    const AcGiSvgRenderer renderer(pictureOptions(kPixelsPerUnit));  // top view
    if (const Acad::ErrorStatus es = renderer.writeFile(recording, wide(m_svgFile).c_str()); es != Acad::eOk)
        return fail(L"write " + wide(m_svgFile), es);
    consolePrint(qenmfc::format(L"SVG written: %s (%d model-space entities, %d primitives, top view)\n",
                                wide(m_svgFile).c_str(), drawn, static_cast<int>(recording.primitives().size())));
    return true;
}

bool DemoDrawing::renderViews()
{
    // One function lists the views and the other switches them, so the step needs both. Without
    // the pair it is skipped and counts as done.
    if (m_viewKeys == nullptr || m_showOnlyView == nullptr)
        return true;
    AcDbDatabase* db = m_readDocument->database();
    for (const wchar_t* const* key = m_viewKeys(); *key != nullptr; ++key) {
        // The switch changes the read drawing itself, which is why it has to come before the
        // entities are drawn in this pass.
        if (const Acad::ErrorStatus es = m_showOnlyView(db, *key); es != Acad::eOk)
            return fail(std::wstring(L"switch on only the view ") + *key, es);
        // Recording and map are new for each view, so nothing drawn for one view ends up in the
        // picture or the counts of the next.
        AcGiRecording recording;
        int drawn = 0;
        std::map<std::wstring, int> reportedPrimitives;
        // Unlike in render(), a reported class may draw nothing here, as a single view need not
        // show it. The picture as a whole must still hold at least one primitive.
        if (!drawModelSpace(recording, drawn, reportedPrimitives))
            return false;
        const fs::path file = m_outDir / (L"demo-" + std::wstring(*key) + L".svg");
        const AcGiSvgRenderer renderer(pictureOptions(kPixelsPerUnit));
        if (const Acad::ErrorStatus es = renderer.writeFile(recording, wide(file).c_str()); es != Acad::eOk)
            return fail(L"write " + wide(file), es);
        int modulePrimitives = 0;
        for (const auto& [kind, primitives] : reportedPrimitives)
            modulePrimitives += primitives;
        consolePrint(qenmfc::format(
            L"View SVG written: %s (only view %s on: %d primitives, %d of the modules' objects)\n",
            wide(file).c_str(), *key, static_cast<int>(recording.primitives().size()), modulePrimitives));
    }
    // A null key switches all views on again. The layout picture and the exports come later and
    // use the same database, so they would otherwise show only the last view.
    if (const Acad::ErrorStatus es = m_showOnlyView(db, nullptr); es != Acad::eOk)
        return fail(L"switch every view on again", es);
    return true;
}

bool DemoDrawing::renderLayout()
{
    AcDbDatabase* db = m_readDocument->database();
    AcDbBlockTable* table = nullptr;
    if (const Acad::ErrorStatus es = db->getBlockTable(table, AcDb::kForRead); es != Acad::eOk)
        return fail(L"open the block table of the read drawing", es);
    AcDbObjectId paperId;
    const Acad::ErrorStatus found = table->getAt(ACDB_PAPER_SPACE, paperId);
    // The table is closed before the result is tested, so it does not stay open when paper space
    // is not found.
    table->close();
    if (found != Acad::eOk)
        return fail(L"find paper space", found);
    AcDbBlockTableRecordPointer paper(paperId, AcDb::kForRead);
    if (paper.openStatus() != Acad::eOk)
        return fail(L"open paper space", paper.openStatus());
    AcGiRecording recording;
    recording.setDatabase(db);
    int drawn = 0;
    for (const AcDbObjectId& id : paper->entityIds()) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        // An entity that cannot be opened, such as an erased one, is skipped and not counted. The
        // step fails only if nothing at all was drawn.
        if (entity.openStatus() != Acad::eOk)
            continue;
        recording.draw(entity.object());
        ++drawn;
    }
    if (recording.primitives().empty())
        return fail(L"draw paper space", Acad::eInvalidExtents);
    const fs::path file = m_outDir / kLayoutSvgName;
    // At 5 pixels per unit, 100 mm of the sheet take up 500 pixels.
    const AcGiSvgRenderer renderer(pictureOptions(kLayoutPixelsPerUnit));
    if (const Acad::ErrorStatus es = renderer.writeFile(recording, wide(file).c_str()); es != Acad::eOk)
        return fail(L"write " + wide(file), es);
    consolePrint(qenmfc::format(L"Layout SVG written: %s (%d paper-space entities, %d primitives)\n",
                                wide(file).c_str(), drawn, static_cast<int>(recording.primitives().size())));
    return true;
}

bool DemoDrawing::exportFiles()
{
    if (m_exportFiles == nullptr)
        return true;
    // The strings made by wide() live until the end of this statement, so their pointers are valid
    // during the call but not after it.
    const wchar_t* report =
        m_exportFiles(m_readDocument->database(), wide(m_drawingFile).c_str(), wide(m_outDir).c_str());
    if (report == nullptr) {
        consolePrint(L"Demo failed: an export did not write its file\n");
        return false;
    }
    consolePrint(std::wstring(report) + L"\n");
    return true;
}

bool DemoDrawing::exportIfc()
{
    // The heading is printed before the null check because it also covers exportFiles(), which
    // runs next and prints no heading of its own.
    section(L"Exchange");
    if (m_exportIfc == nullptr)
        return true;
    const fs::path file = m_outDir / L"demo.ifc";
    const int elements = m_exportIfc(m_readDocument->database(), wide(file).c_str());
    // Only a negative answer is a failure; an export with 0 elements passes.
    if (elements < 0) {
        consolePrint(L"Demo failed: the IFC export did not write " + wide(file) + L"\n");
        return false;
    }
    consolePrint(qenmfc::format(L"IFC written: %s (%d elements)\n", wide(file).c_str(), elements));
    return true;
}

bool DemoDrawing::closeDocuments()
{
    section(L"Closed");
    int closed = 0;
    // The loop goes over the addresses of the members so that each one can be set to null once its
    // document is closed. If the second close fails, the destructor tries only that document
    // again.
    for (AcApDocument** document : {&m_readDocument, &m_document}) {
        if (const Acad::ErrorStatus es = acDocManager->closeDocument(*document); es != Acad::eOk)
            return fail(L"close document", es);
        *document = nullptr;
        ++closed;
    }
    consolePrint(qenmfc::format(L"Closed %d documents, %d left open\n", closed, acDocManager->documentCount()));
    return true;
}
