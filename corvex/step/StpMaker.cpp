/*
 * Walks drawing objects recursively and writes what they draw as STEP shells, B-reps and mapped
 * items. createStpFile loads the template and passes each object to exportEntityShape;
 * exportDrawable then gives it a fresh representation, has it draw into that and writes the
 * captured faces. For a block, exportBlockInstance sends the entities through exportDrawable again
 * and adds the placed result to the representation that was current. The free functions find the
 * maker through StpGiWrapper, so it must be registered and hold a file beforehand. Current
 * representation, current entity and colour stack are shared, and nested calls put them back on
 * leaving.
 */
#include "corvex/step/StpMaker.h"

#include "corvex/step/StpGenerator.h"
#include "corvex/step/StpGiContexts.h"
#include "corvex/step/StpGiWrapper.h"
#include "corvex/step/StpGraphicalRepresentationDirect.h"
#include "corvex/step/StpLineWriters.h"
#include "corvex/capture/qenCaptureLookups.h"
#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/CApp.h"
#include "corvex/framework/CorvexModule.h"

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbEntity.h>
#include <acad/AcRxClass.h>
#include <halcore/CTranslationModule.h>
#include <mfc/AfxMessageBox.h>
#include <mfc/CFileDialog.h>
#include <mfc/CWaitCursor.h>

#include <algorithm>
#include <memory>

namespace {

CString translated(const wchar_t* text)
{
    return pCorvexTranslation != nullptr ? pCorvexTranslation->TranslateText(text) : CString(text);
}

StpMaker* maker() { return StpGiWrapper::stpMakerPtr(); }

bool skipped(AcGiDrawable* drawable)
{
    const AcRxClass* cls = drawable->isA();
    return AcDbAnschluss::cast(drawable) != nullptr || (cls != nullptr && CString(cls->name()).Left(4) == L"Aecb");
}

// Draws the drawable into the current representation: a block reference as its definition.
void drawInto(AcGiDrawable* drawable)
{
    // A block reference goes to the capture's own sink instead of its worldDraw. For other
    // drawables, a false answer from worldDraw means the graphics depend on the view, so
    // viewportDraw is asked for them.
    if (AcDbBlockReference::cast(drawable) != nullptr)
        StpGiWrapper::worldGeometry().sink().draw(drawable);
    else if (!drawable->worldDraw(&StpGiWrapper::worldDraw()))
        drawable->viewportDraw(&StpGiWrapper::viewportDraw());
}

// The shells of the representation: the pending faces' in its colour, then those closed when
// its colour changed, each in its own.
StpMaker::ShellList writeShells(StpMaker& m, StpGraphicalRepresentationDirect& rep)
{
    StpMaker::ShellList shells;
    if (rep.hasFaces) {
        // The vertices come first, because closeShell looks up their numbers while writing the
        // loops.
        m.writeUniqueVerticesToStp(rep);
        const int shell = closeShell(rep);
        if (shell != -1)
            shells.emplace_back(shell, rep.colour);
    }
    shells.insert(shells.end(), rep.earlierShells.begin(), rep.earlierShells.end());
    return shells;
}

// The key under which a drawable of a block remembers its shells; empty outside blocks.
CString shellKey(const StpMaker& m)
{
    if (m.blockKeys.empty())
        return CString();
    CString key;
    // The fourth counted entity of block "1234" gets "1234:3". Only the innermost block counts, so
    // the key is the same however deeply the block is nested.
    key.Format(L"%s:%i", m.blockKeys.back().GetString(), m.blockEntityIndex.back());
    return key;
}

// The entities of a block drawn into the current representation itself, transformed by its
// transform (a placement that no mapped item can carry).
void flattenBlock(StpMaker& m, StpGraphicalRepresentationDirect& rep, AcDbBlockTableRecord* block)
{
    const StpGiWrapper::CurrentEntity outerEntity = StpGiWrapper::currentEntity();
    const int outerColour = rep.colour;
    // A counter and not a flag, since a block inside this one is flattened too and must not end
    // the outer flattening when it returns.
    ++rep.flattening;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        // Attribute definitions are templates for the attributes of an insertion and are no
        // geometry of the block.
        if (AcDbAttributeDefinition::cast(entity) == nullptr && !skipped(entity)) {
            const std::size_t stackBefore = StpGiWrapper::colourStack().size();
            StpGiWrapper::beginEntityColour(entity);
            StpGiWrapper::setTraitsFromEntity(entity);
            drawInto(entity);
            // Drops whatever the entity pushed, so its colours do not reach the next one.
            StpGiWrapper::colourStack().resize(stackBefore);
        }
        entity->close();
    }
    --rep.flattening;
    StpGiWrapper::currentEntity() = outerEntity;
    // Faces drawn after the block belong to the outer colour again. With -1 no colour had been
    // set, so there is none to return to.
    if (outerColour != -1)
        StpGiWrapper::applyColour(rep, outerColour);
    (void)m;
}

}  // namespace

StpMaker::StpMaker() = default;

StpMaker::~StpMaker()
{
    // The capture must not reach a maker that is gone.
    if (StpGiWrapper::stpMakerPtr() == this)
        StpGiWrapper::setStpMakerPtr(nullptr);
}

// Takes ownership of the file and forgets the numbers of the previous one.
void StpMaker::setCurStpFilePtr(StpGenerator* file)
{
    // Resetting to the pointer already held would delete the very file that is to be kept.
    if (currentFile.get() != file)
        currentFile.reset(file);
    // Vertex, block and shell numbers belong to the file they were written to.
    keyNumbers.clear();
    blockShells.clear();
    blockKeys.clear();
    blockEntityIndex.clear();
}

bool StpMaker::startFile(const CString& templatePath)
{
    // The generator is filled before it is installed, so a template that cannot be read leaves the
    // current file and its numbers untouched.
    auto file = std::make_unique<StpGenerator>();
    if (!file->readTemplate(templatePath)) {
        lastError = file->errorText;
        return false;
    }
    setCurStpFilePtr(file.release());
    return true;
}

void StpMaker::createStpFile(const AcArray<AcDbObjectId>& objectIds)
{
    CFileDialog dialog(FALSE, translated(L"Stp-Export").GetString(), nullptr, OFN_HIDEREADONLY,
                       translated(L"Alle Dateien (*.Stp)|*.Stp|").GetString(), nullptr, 0, TRUE);
    if (dialog.DoModal() != IDOK)
        return;
    const CString target = dialog.GetPathName();
    CWaitCursor wait;
    const CApp* app = corvexApplication();
    const CString folder = app != nullptr ? app->Get(DllModule::eInstallFolder) : CString();
    if (!startFile(folder + L"Basis\\Support\\base.stp")) {
        AfxMessageBox(lastError.GetString(), MB_OK | MB_ICONERROR);
        return;
    }
    for (int i = 0; i < objectIds.length(); ++i) {
        // Each object starts at the top level, with no representation around it.
        currentRepresentation = nullptr;
        const int shape = exportEntityShape(objectIds[i]);
        if (shape != -1)
            writeShapeDefinition(objectIds[i], shape);
    }
    if (currentFile->write(target)) {
        AfxMessageBox(translated(L"Export abgeschlossen.").GetString(), MB_OK | MB_ICONINFORMATION);
    } else {
        lastError = currentFile->errorText;
        AfxMessageBox(translated(L"Exportdatei konnte nicht geschrieben werden.").GetString(), MB_OK | MB_ICONERROR);
    }
}

void StpMaker::writeUniqueVerticesToStp(const StpGraphicalRepresentationDirect& representation)
{
    // The faces come from the argument, yet a current representation must be set as well;
    // exportDrawable sets it before it writes shells.
    if (currentRepresentation == nullptr || currentFile == nullptr)
        return;
    for (int f = 0; f < representation.length(); ++f) {
        const StpPointArray& face = *representation[f];
        for (int i = 0; i < face.length(); ++i) {
            // 0 means the point has no number yet. Two triangles sharing an edge have six corners
            // but lead to four points.
            if (keyNumbers.findPoint(face[i]) == 0)
                keyNumbers.setPoint(face[i], stpCartesianPoint(*currentFile, face[i]));
        }
    }
}

int closeShell(StpGraphicalRepresentationDirect& representation)
{
    StpMaker* m = maker();
    if (!representation.hasFaces || m == nullptr || m->currentFile == nullptr)
        return -1;
    StpGenerator& file = *m->currentFile;
    // The shell's number is taken ahead of its faces' numbers, but its line can be added only
    // after them, when it is known which faces were written.
    const int shell = file.takeNumber();
    std::vector<int> faces;
    faces.reserve(static_cast<std::size_t>(representation.length()));
    for (int i = 0; i < representation.length(); ++i) {
        const int face = stpFace(file, m->keyNumbers, *representation[i]);
        if (face != -1)
            faces.push_back(face);
    }
    file.addLine(CString(L"#") + CString(std::to_wstring(shell)) + L" = CLOSED_SHELL('',(" +
                 stpReferences(faces, L", ") + L"));");
    // Also resets hasFaces, so the same faces cannot go into a second shell.
    representation.clearFaces();
    return shell;
}

int writeStyledItem(int colour, int item)
{
    StpMaker* m = maker();
    if (m == nullptr || m->currentFile == nullptr)
        return -1;
    return stpStyledItem(*m->currentFile, colour, item);
}

std::vector<int> exportDrawable(AcGiDrawable* drawable)
{
    std::vector<int> result;
    StpMaker* m = maker();
    if (drawable == nullptr || m == nullptr || m->currentFile == nullptr || skipped(drawable))
        return result;
    StpGenerator& file = *m->currentFile;
    // Saved because drawing can come back here for the entities of a block, which set their own
    // entity and colours.
    const StpGiWrapper::CurrentEntity outerEntity = StpGiWrapper::currentEntity();
    const std::size_t stackBefore = StpGiWrapper::colourStack().size();
    if (const AcDbEntity* entity = AcDbEntity::cast(drawable))
        StpGiWrapper::beginEntityColour(entity);

    // The outer representation waits here while the nested one collects faces.
    StpGraphicalRepresentationDirect* kept = m->currentRepresentation;
    auto rep = std::make_unique<StpGraphicalRepresentationDirect>();
    m->currentRepresentation = rep.get();
    // A drawable of a block met before reuses the shells it wrote then.
    const CString key = shellKey(*m);
    // Shells are reused only once the block has a map number, that is after an earlier walk of it
    // finished with items. During its first walk the end iterator is chosen and the shells are
    // written.
    const auto remembered = key.IsEmpty() || m->keyNumbers.find(m->blockKeys.back()) == 0 ? m->blockShells.end()
                                                                                         : m->blockShells.find(key);
    rep->replaying = remembered != m->blockShells.end();
    StpGiWrapper::setTraitsFromEntity(drawable);
    // Drawing happens even when the shells are remembered, because block instances inside the
    // drawable add their mapped items to the representation meanwhile.
    drawInto(drawable);

    StpMaker::ShellList shells;
    if (rep->replaying) {
        rep->clearFaces();
        shells = remembered->second;
    } else {
        shells = writeShells(*m, *rep);
        // Remembered per block and entity, so the next insertion of the block can refer to these
        // shells instead of writing the faces again.
        if (!key.IsEmpty() && !shells.empty())
            m->blockShells[key] = shells;
    }
    std::vector<int> breps;
    // One B-rep per shell, so each part keeps the colour it was drawn in.
    for (const auto& [shell, colour] : shells) {
        breps.push_back(stpFacetedBrep(file, shell));
        writeStyledItem(colour, breps.back());
    }
    if (!breps.empty()) {
        const int map = stpRepresentationMap(file, breps);
        // The faces are already in the drawable's own coordinates, so the item is placed by the
        // identity.
        const int item = stpMappedItem(file, map, AcGeMatrix3d::kIdentity);
        result.push_back(item);
        writeStyledItem(rep->colour, item);
    }
    if (rep->hasMappedItems)
        result.insert(result.end(), rep->mappedItems.begin(), rep->mappedItems.end());

    // Must precede rep.reset(), or the maker would point to a deleted representation.
    m->currentRepresentation = kept;
    rep.reset();
    // The minimum lets the stack only shrink: if it is already shorter than before, a plain resize
    // would add entries nobody pushed.
    StpGiWrapper::colourStack().resize(std::min(stackBefore, StpGiWrapper::colourStack().size()));
    StpGiWrapper::currentEntity() = outerEntity;
    return result;
}

bool exportBlockInstance(AcDbBlockTableRecord* block)
{
    StpMaker* m = maker();
    StpGraphicalRepresentationDirect* rep = m != nullptr ? m->currentRepresentation : nullptr;
    if (block == nullptr || rep == nullptr || m->currentFile == nullptr || qenCaptureIgnoredBlock(block))
        return true;
    const AcDbObjectId blockId = block->objectId();
    // A block met again while it is still being walked would recurse without end. Each way out
    // below removes the entry again, so a later insertion is not mistaken for such a loop.
    if (std::find(m->blocksInExport.begin(), m->blocksInExport.end(), blockId) != m->blocksInExport.end())
        return true;
    m->blocksInExport.push_back(blockId);
    StpGenerator& file = *m->currentFile;
    // Inside a flattened block even a rigid insertion is flattened, since its mapped item would
    // miss the outer transform.
    if (rep->flattening > 0 || !stpIsRigid(rep->transform)) {
        flattenBlock(*m, *rep, block);
        m->blocksInExport.pop_back();
        return false;
    }
    CString key;
    // The low part of the handle in decimal: handle 2A gives "42". Such a key cannot equal a
    // vertex key of three decimal numbers, so both kinds can share keyNumbers.
    key.Format(L"%i", static_cast<int>(block->objectId().handle().low()));
    int map = m->keyNumbers.find(key);
    m->blockKeys.push_back(key);
    m->blockEntityIndex.push_back(0);
    std::vector<int> items;
    int index = 0;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        if (AcDbAttributeDefinition::cast(entity) == nullptr) {
            // Entities that yield no items still use up an index, while attribute definitions do
            // not. The count must run alike on each walk, since the remembered shells are found by
            // it.
            m->blockEntityIndex.back() = index++;
            const std::vector<int> entityItems = exportDrawable(entity);
            items.insert(items.end(), entityItems.begin(), entityItems.end());
        }
        entity->close();
    }
    m->blockKeys.pop_back();
    m->blockEntityIndex.pop_back();
    m->blocksInExport.pop_back();
    if (!items.empty()) {
        // A walk that yields items writes a new map, whose number replaces the earlier one. The
        // number found before the walk serves when the walk yields nothing; 0 then means there is
        // nothing to place.
        map = stpRepresentationMap(file, items);
        m->keyNumbers.set(key, map);
    }
    if (map != 0) {
        // The entities were drawn into representations of their own, so this one still holds the
        // transform of the insertion.
        const int mapped = stpMappedItem(file, map, rep->transform);
        rep->mappedItems.push_back(mapped);
        rep->hasMappedItems = true;
        if (rep->colour != -1)
            writeStyledItem(rep->colour, mapped);
    }
    return false;
}

int exportEntityShape(const AcDbObjectId& objectId)
{
    StpMaker* m = maker();
    if (m == nullptr || m->currentFile == nullptr)
        return -1;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, objectId, AcDb::kForRead) != Acad::eOk)
        return -1;
    const std::vector<int> items = exportDrawable(object);
    int result = -1;
    if (!items.empty() && !(items.size() == 1 && items[0] == 0)) {
        result = stpShapeRepresentation(*m->currentFile, items);
        // Empties the colour stack so that the next object starts without inherited colours.
        StpGiWrapper::colourStack().clear();
    }
    // Reached with or without a shape, because an object opened for reading has to be closed
    // again.
    object->close();
    return result;
}

int writeShapeDefinition(const AcDbObjectId&, int shapeRepresentation)
{
    StpMaker* m = maker();
    if (m == nullptr || m->currentFile == nullptr)
        return -1;
    return stpShapeDefinition(*m->currentFile, shapeRepresentation);
}
