/*
 * Puts an info marker and a graphic multi-text into a block space, and later checks how both came
 * through saving and reading back. The check finds the entities by class in the current space of
 * each drawing. It compares the markers as the bytes they file, and judges the multi-text by its
 * erased state and by what it draws. It expects exactly one entity of each class per drawing,
 * erased ones counted, so a second run of the adding function on the same space makes it fail.
 */
#include "DemoInfoMarker.h"
#include "DemoLayout.h"

#include "corvex/annotation/qenDbInfoEntity.h"
#include "corvex/annotation/qenGraphMultiText.h"
#include "corvex/framework/qenPrivateFolder.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiRecording.h>
#include <win/Path.h>

#include <fstream>
#include <vector>

namespace demo {

namespace {

constexpr int kSoundBytes = 64;

// The model-space entities of the class in db, erased ones too.
template <class T>
std::vector<AcDbObjectId> entitiesOf(AcDbDatabase* db)
{
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
    if (space.openStatus() != Acad::eOk)
        return ids;
    for (const AcDbObjectId& id : space->entityIds()) {
        // The open status serves as the class filter: an entity of another class does not open as
        // T and is passed over. The last argument lets erased entities open too, without which the
        // multi-text erased in the drawing read back would not be listed.
        AcDbObjectPointer<T> entity(id, AcDb::kForRead, true);
        if (entity.openStatus() == Acad::eOk)
            ids.push_back(id);
    }
    return ids;
}

// Opens without the erased flag, so an erased marker gives an empty record just as a failed open
// does.
std::vector<std::uint8_t> recordOf(AcDbObjectId id)
{
    AcDbObjectPointer<qenDbInfoEntity> marker(id, AcDb::kForRead);
    if (marker.openStatus() != Acad::eOk)
        return {};
    // Ids as handles: the same in both drawings.
    AcDbDwgMemoryFiler filer(AcDb::kFileFiler, marker->database());
    marker->dwgOutFields(&filer);
    return filer.data();
}

}  // namespace

Acad::ErrorStatus addInfoMarkerAndMultiText(AcDbBlockTableRecord* space)
{
    AcDbObjectPointer<qenDbInfoEntity> marker;
    marker.create();
    marker->setColorIndex(1);
    marker->setInfoType(qenDbInfoEntity::eInfoCircle);
    marker->setAnimateType(qenDbInfoEntity::eAnimBlinkColor);
    marker->setCircle(AcGePoint3d(70.0, -30.0, 0.0) + areaOffset(Area::kAnnotation), 4.0, AcGeVector3d::kZAxis);
    {
        const qenPrivateFolder folder("DemoSound");
        const std::filesystem::path file = folder.path() / "demo.wav";
        std::ofstream out(file, std::ios::binary);
        // Writes 0, 4, 8 and so on up to 63 * 4 = 252, so the bytes all differ and still fit in
        // eight bits.
        for (int i = 0; i < kSoundBytes; ++i)
            out.put(static_cast<char>(i * 4));
        // Closing flushes the stream. The marker is handed only the path, so the bytes must be in
        // the file before the next call.
        out.close();
        const Acad::ErrorStatus es = marker->appendAudioData(CString(qenwin::toWindowsPath(file.string()).c_str()));
        if (es != Acad::eOk)
            return es;
    }
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(marker); es != Acad::eOk)
        return es;

    AcDbObjectPointer<qenGraphMultiText> text;
    text.create();
    AcCmEntityColor blue, red;
    blue.setRGB(0, 96, 255);
    red.setRGB(220, 40, 40);
    const struct {
        const wchar_t* text;
        AcGePoint3d point;
        AcCmEntityColor color;
    } lines[] = {{L"Zuluft", AcGePoint3d(0.0, 10.0, 0.0) + areaOffset(Area::kAnnotation), blue},
                 {L"Abluft", AcGePoint3d(0.0, 13.0, 0.0) + areaOffset(Area::kAnnotation), red}};
    for (const auto& line : lines) {
        // The four arrays run in parallel, entry i of each belonging to text i, so a text needs
        // one append to each of them.
        text->m_texts.append(CString(line.text));
        text->m_points.append(line.point);
        text->m_offsets.append(0.0);
        text->m_colors.append(line.color);
    }
    return space->appendAcDbEntity(text);
}

int compareInfoMarkerAndMultiText(AcDbDatabase* saved, AcDbDatabase* read)
{
    const std::vector<AcDbObjectId> savedMarkers = entitiesOf<qenDbInfoEntity>(saved);
    const std::vector<AcDbObjectId> readMarkers = entitiesOf<qenDbInfoEntity>(read);
    if (savedMarkers.size() != 1 || readMarkers.size() != 1)
        return -1;
    const std::vector<std::uint8_t> savedRecord = recordOf(savedMarkers.front());
    // Two failed opens would give equal empty records, so an empty one counts as a difference.
    if (savedRecord.empty() || savedRecord != recordOf(readMarkers.front()))
        return -1;

    const std::vector<AcDbObjectId> savedTexts = entitiesOf<qenGraphMultiText>(saved);
    const std::vector<AcDbObjectId> readTexts = entitiesOf<qenGraphMultiText>(read);
    if (savedTexts.size() != 1 || readTexts.size() != 1 || savedTexts.front().isErased() ||
        !readTexts.front().isErased())
        return -1;
    AcDbObjectPointer<qenGraphMultiText> text(savedTexts.front(), AcDb::kForRead);
    if (text.openStatus() != Acad::eOk)
        return -1;
    AcGiRecording recording;
    recording.setDatabase(saved);
    recording.draw(text.object());
    return recording.primitives(AcGiRecordedPrimitive::kText).size() == 2 ? 2 : -1;
}

}  // namespace demo
