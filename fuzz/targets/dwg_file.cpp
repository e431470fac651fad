// The drawing-file reader: any file reads or gives an error status; a drawing that reads answers
// its look-ups, is walked entity by entity and is saved and read again.
#include "fuzz/FuzzTarget.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbObjectIterator.h>
#include <acad/AcDbSymbolTable.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Reads the input as a drawing, walks it, saves it, then reads and walks the saved copy in a
// second database. A refused input or a failed save ends the run quietly, while a saved copy that
// does not read aborts. The walk opens each record just long enough to query it and ignores the
// results, so only a crash in it counts.
void walk(AcDbDatabase& db)
{
    db.layerZero();
    db.byLayerLinetype();
    db.byBlockLinetype();
    db.continuousLinetype();
    // Renaming a record to its own name goes through its owner.
    AcDbLayerTable* layers = nullptr;
    if (db.getLayerTable(layers, AcDb::kForRead) == Acad::eOk) {
        // The ids are collected and the table closed before a layer is opened for write, because
        // renaming needs the owning table.
        const std::vector<AcDbObjectId> ids = layers->recordIds();
        layers->close();
        for (const AcDbObjectId& id : ids) {
            AcDbLayerTableRecord* layer = nullptr;
            if (acdbOpenObject(layer, id, AcDb::kForWrite) != Acad::eOk)
                continue;
            // A copy of the name is kept, so setName is not handed a pointer into the record it
            // changes.
            const std::wstring name = layer->name();
            layer->setName(name.c_str());
            layer->close();
        }
    }
    AcDbBlockTable* blocks = nullptr;
    if (db.getBlockTable(blocks, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbBlockTableIterator* it = nullptr;
    blocks->newIterator(it);
    // A null iterator skips the loop, and the step in the loop header also runs when a record
    // fails to open.
    for (; it && !it->done(); it->step()) {
        AcDbBlockTableRecord* block = nullptr;
        if (it->getRecord(block, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbBlockTableRecordIterator* entities = nullptr;
        block->newIterator(entities);
        for (; entities && !entities->done(); entities->step()) {
            AcDbEntity* entity = nullptr;
            if (entities->getEntity(entity, AcDb::kForRead) != Acad::eOk)
                continue;
            AcDbExtents extents;
            entity->getGeomExtents(extents);
            entity->layerId();
            entity->close();
        }
        delete entities;
        block->close();
    }
    delete it;
    blocks->close();
}

}  // namespace

QEN_FUZZ_TARGET(dwg_file)
{
    const std::wstring path = qenfuzz::writeInput("input.dwg", data, size).wstring();
    const std::wstring again = (qenfuzz::workDir() / "again.dwg").wstring();
    {
        // The first false leaves the database empty, as readDwgFile requires.
        AcDbDatabase db(false, true);
        if (db.readDwgFile(path.c_str()) != Acad::eOk)
            return 0;
        walk(db);
        if (db.saveAs(again.c_str()) != Acad::eOk)
            return 0;
    }
    AcDbDatabase db(false, true);
    // What was written reads again.
    if (db.readDwgFile(again.c_str()) != Acad::eOk)
        std::abort();
    walk(db);
    return 0;
}
