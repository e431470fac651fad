/*
 * Gives each layer test its own drawing, installs it as the host's working database and takes it
 * down again afterwards. The helpers create records in that drawing and close them at once,
 * handing out object ids, so a test can reopen the same object through the code it checks. Layer
 * states are read back as plain copies for the same reason. A small combo box holder, independent
 * of the database, serves tests that need a live control.
 */
#pragma once
// A fresh working database for the layer tests, with helpers to make layers, viewports and
// insertions of external references.
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbViewport.h>
#include <acad/AcDbXrefGraph.h>

#include <mfc/AfxControls.h>
#include <mfc/CDialog.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace layertest {

class LayerTest : public ::testing::Test {
protected:
    // The support path has to be in place before a test asks for a linetype from a file. The new
    // database is made the working one because some of the tested functions take no database
    // argument.
    void SetUp() override
    {
        // The host's "acadiso.lin".
        ::setenv("QEN_SUPPORT_PATH", QEN_ACAD_SUPPORT_DIR, 1);
        db = std::make_unique<AcDbDatabase>(true, true);
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override
    {
        // The host keeps only a borrowed pointer, so it is cleared before the database is
        // destroyed. The other order would leave the host with a dangling pointer for a moment.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
        ::unsetenv("QEN_SUPPORT_PATH");
    }

    // An unknown name gives a null id: the result of getAt() is not checked and id keeps its
    // initial value. Tests use this to show that a layer was not created.
    AcDbObjectId layerId(const wchar_t* name) const
    {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db->getLayerTable(table, AcDb::kForRead), Acad::eOk);
        AcDbObjectId id;
        table->getAt(name, id);
        table->close();
        return id;
    }

    // A layer with the given states (off, frozen).
    AcDbObjectId makeLayer(const wchar_t* name, bool off = false, bool frozen = false)
    {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(name);
        layer->setIsOff(off);
        layer->setIsFrozen(frozen);
        AcDbObjectId id;
        // Once added, the record belongs to the database, so it is closed and not deleted. Left
        // open, it would block later attempts to open it for writing.
        EXPECT_EQ(table->add(id, layer), Acad::eOk);
        layer->close();
        table->close();
        return id;
    }

    struct LayerState {
        bool off = false, frozen = false, locked = false;
        std::int16_t colorIndex = 0;
        AcDbObjectId linetype;
        CString name;
        AcDb::LineWeight lineWeight = AcDb::kLnWtByLwDefault;
    };
    // Copies the properties so that nothing stays open while the test compares them. If the record
    // cannot be opened, the defaults come back, with colour index 0 and a null linetype.
    static LayerState state(AcDbObjectId id)
    {
        LayerState s;
        AcDbLayerTableRecord* layer = nullptr;
        if (acdbOpenObject(layer, id, AcDb::kForRead) != Acad::eOk)
            return s;
        // The values are assigned by position and must follow the order of the members in
        // LayerState.
        s = { layer->isOff(), layer->isFrozen(), layer->isLocked(), layer->color().colorIndex(),
            layer->linetypeObjectId(), CString(layer->name().c_str()), layer->lineWeight() };
        layer->close();
        return s;
    }

    // Adds a new entity to the given block, or to the current space if the id is null. The entity
    // is closed here, so callers go on with the returned id and not with their pointer.
    AcDbObjectId append(AcDbEntity* entity, AcDbObjectId blockId = AcDbObjectId::kNull)
    {
        if (blockId.isNull())
            blockId = db->currentSpaceId();
        AcDbBlockTableRecord* block = nullptr;
        EXPECT_EQ(acdbOpenObject(block, blockId, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(block->appendAcDbEntity(id, entity), Acad::eOk);
        block->close();
        entity->close();
        return id;
    }

    // An insertion of an external reference on the layer.
    AcDbObjectId insertXref(const wchar_t* blockName, const wchar_t* layer)
    {
        AcDbObjectId blockId;
        // The block for the reference must exist first, as the insertion is built from its id. The
        // named layer must exist too, or setLayer() fails.
        EXPECT_EQ(acdbAttachXref(db.get(), L"C:\\Plans\\Plan.dwg", blockName, blockId), Acad::eOk);
        auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
        EXPECT_EQ(reference->setLayer(layer), Acad::eOk);
        return append(reference);
    }

    // Places the viewport in paper space, whatever the current space is. Each call makes a new
    // one, so it shows the layer defaults in force at that moment.
    AcDbObjectId makeViewport()
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbObjectId paperSpace;
        table->getAt(ACDB_PAPER_SPACE, paperSpace);
        table->close();
        return append(new AcDbViewport(), paperSpace);
    }

    // The answer is also false when the viewport cannot be opened.
    static bool frozenIn(AcDbObjectId viewportId, AcDbObjectId layer)
    {
        AcDbViewport* viewport = nullptr;
        if (acdbOpenObject(viewport, viewportId, AcDb::kForRead) != Acad::eOk)
            return false;
        const bool frozen = viewport->isLayerFrozenInViewport(layer);
        viewport->close();
        return frozen;
    }

    static AcDbObjectIdArray ids(std::initializer_list<AcDbObjectId> list)
    {
        AcDbObjectIdArray array;
        for (const AcDbObjectId& id : list)
            array.append(id);
        return array;
    }

    std::unique_ptr<AcDbDatabase> db;
};

// A combo box of a modeless dialog (controls keep state only inside a window).
struct DialogCombo {
    DialogCombo()
    {
        // The dialog window must exist before the combo box can attach to one of its controls.
        dialog.Create(100);
        combo.SubclassDlgItem(1000, &dialog);
    }
    // The window is destroyed here while both members are still alive.
    ~DialogCombo() { dialog.DestroyWindow(); }
    CDialog dialog;
    CComboBox combo;
};

inline AcCmColor colorIndex(std::int16_t index)
{
    AcCmColor color;
    color.setColorIndex(index);
    return color;
}

}  // namespace layertest
