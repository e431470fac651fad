#pragma once
// A fresh document with its working database and the display-configuration classes registered;
// helpers to add layers and to save and read the drawing back.
#include "CorvexTestDocument.h"

#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/acedViewport.h>

class DisplayConfigTest : public CorvexDocumentTest {
protected:
    void SetUp() override
    {
        qenDispCfgManager::rxInit();
        qenVpDispCfg::rxInit();
        qenDbDispCfg::rxInit();
        qenDispCfgManager::setGlobalDb(nullptr);
        CorvexDocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        viewport = acedActiveViewportId();
        ASSERT_FALSE(viewport.isNull());
    }

    void TearDown() override
    {
        qenDispCfgManager::setGlobalDb(nullptr);
        CorvexDocumentTest::TearDown();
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

    AcDbObjectId viewport;
};
