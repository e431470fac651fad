#pragma once
// A fresh document with its working database and the display-configuration classes registered;
// helpers to add layers and to save and read the drawing back.
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/acedViewport.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Files only the host object's own fields: writes the part of a record that comes before a
// class's own fields, and reads it back.
class DispCfgBaseFields : public AcDbObject {
public:
    DispCfgBaseFields() = default;
};

class DisplayConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qenDispCfgManager::rxInit();
        qenVpDispCfg::rxInit();
        qenDbDispCfg::rxInit();
        qenDispCfgManager::setGlobalDb(nullptr);
        ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
        doc = acDocManager->curDocument();
        ASSERT_NE(doc, nullptr);
        db = doc->database();
        viewport = acedActiveViewportId();
        ASSERT_FALSE(viewport.isNull());
    }

    void TearDown() override
    {
        qenDispCfgManager::setGlobalDb(nullptr);
        qenacad::clearDocumentLockFailures();
        while (AcApDocument* d = acDocManager->curDocument()) {
            while (d->myLockMode() != AcAp::kNotLocked)
                acDocManager->unlockDocument(d);
            ASSERT_EQ(acDocManager->closeDocument(d), Acad::eOk);
        }
    }

    // A new layer of the drawing.
    AcDbObjectId addLayer(const wchar_t* name, AcDbDatabase* into = nullptr)
    {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ((into ? into : db)->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        EXPECT_EQ(layer->setName(name), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, layer), Acad::eOk);
        layer->close();
        table->close();
        return id;
    }

    // The id of the entry under key in the named objects dictionary (null when missing).
    AcDbObjectId namedEntry(const wchar_t* key, AcDbDatabase* of = nullptr)
    {
        AcDbDictionary* nod = nullptr;
        if ((of ? of : db)->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
            return AcDbObjectId::kNull;
        AcDbObjectId id;
        if (nod->getAt(key, id) != Acad::eOk)
            id.setNull();
        nod->close();
        return id;
    }

    // The drawing saved to a file and read into a new database.
    std::unique_ptr<AcDbDatabase> saveAndRead(const char* fileName = "drawing.dwg")
    {
        const std::wstring path = qentest::testPath(fileName).wstring();
        EXPECT_EQ(db->saveAs(path.c_str()), Acad::eOk);
        auto read = std::make_unique<AcDbDatabase>(false, true);
        EXPECT_EQ(read->readDwgFile(path.c_str()), Acad::eOk);
        return read;
    }

    // The handle of the object, to find its copy in a database read from a file.
    static AcDbObjectId sameObjectIn(AcDbDatabase* other, AcDbObjectId id)
    {
        AcDbObjectId found;
        if (other->getAcDbObjectId(found, false, id.handle()) != Acad::eOk)
            found.setNull();
        return found;
    }

    AcApDocument* doc = nullptr;
    AcDbDatabase* db = nullptr;
    AcDbObjectId viewport;
};
