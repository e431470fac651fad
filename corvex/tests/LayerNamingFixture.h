/*
 * Prepares a drawing in which layer names can be built from known records, and offers helpers to
 * fill and inspect it. SetUp resets shared state, loads a linetype, stores the key, adds the rows
 * and then makes one trade and one medium active. Tests put lines on named layers with lineOn,
 * call the code under test and read the outcome with layerOf and propsOf. The UI service and the
 * managers are reached through shared instances, so TearDown resets what a test may have changed
 * before the base class cleans up.
 */
#pragma once
// The layer naming fixture: layer management on, the layer key "<<GG>>_<<KKKK>>_<<MM>>", trade
// L/"L" (active) and H/"H", component ROHR/"RL" (colour by layer, 0.35 mm), medium VL/"VL"
// (colour 3, 0.50 mm, dashed, active) and RL/"RL" (colour 5); the display-configuration classes
// registered and the UI service's script and messages cleared.
#include "LayerPartTestSupport.h"

#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/FrameworkHelpers.h"
#include "corvex/project/qenFrameworkManager.h"
#include "halvik/qenLayerUtil.h"
#include "halvik/qenLineTypeUtil.h"

#include <acad/AcDbLine.h>
#include <win/UiService.h>

#include <fstream>

class LayerNamingTest : public LayerPartTest {
protected:
    void SetUp() override
    {
        qenDispCfgManager::rxInit();
        qenVpDispCfg::rxInit();
        qenDbDispCfg::rxInit();
        // Reset here and in TearDown, so that no database set by one test is carried into the
        // next.
        qenDispCfgManager::setGlobalDb(nullptr);
        LayerPartTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the set-up would go on with a half-built base.
        if (HasFatalFailure())
            return;
        ui().clear();
        // While this is off, setLayerFromActSettings makes no layer; a test that needs it switches
        // it on.
        qenFrameworkManager::activateLayerCreation(false);
        const std::filesystem::path lin = qentest::testPath("media.lin");
        // DASHED must exist under this name for medium VL below. The temporary stream closes at
        // the end of the statement, so the file is complete before initialize gets its path.
        std::ofstream(lin) << "*DASHED,Dashed __ __ __\nA,12.7,-6.35\n";
        qenFrameworkManager::initialize(CString(lin.wstring()));
        setLayerManagement(true);
        setLayerMask(L"<<GG>>_<<KKKK>>_<<MM>>");
        lighting = addRow(qenGewerkeManager::instance(), L"L", L"L");
        heating = addRow(qenGewerkeManager::instance(), L"H", L"H");
        // ROHR is the dictionary key and RL the text in layer names. A medium is also called RL,
        // so in H__RL___RL position alone tells component from medium.
        pipe = addRow<qenKomponenteRecord>(qenKomponentenManager::instance(), L"ROHR", L"RL", [](auto& r) {
            r.setColor(byLayer());
            r.setLineWeight(AcDb::kLnWt035);
        });
        flow = addRow<qenMediumRecord>(qenMedienManager::instance(), L"VL", L"VL", [](auto& r) {
            r.setColor(indexColor(3));
            r.setLineWeight(AcDb::kLnWt050);
            r.setLinetypeName(L"DASHED");
        });
        back = addRow<qenMediumRecord>(qenMedienManager::instance(), L"RL", L"RL",
                                       [](auto& r) { r.setColor(indexColor(5)); });
        // The rows must exist before they can be selected. Names built without a given trade or
        // medium then get L and VL.
        ASSERT_TRUE(qenGewerkeManager::instance()->setActSelection(lighting, db));
        ASSERT_TRUE(qenMedienManager::instance()->setActSelection(flow, db));
    }

    void TearDown() override
    {
        qenFrameworkManager::activateLayerCreation(false);
        qenFrameworkManager::beforeEnsureVisibility(true, db);
        ui().clear();
        qenDispCfgManager::setGlobalDb(nullptr);
        LayerPartTest::TearDown();
    }

    static qenwin::UiService& ui() { return qenwin::UiService::instance(); }

    static AcCmColor byLayer()
    {
        AcCmColor color;
        color.setByLayer();
        return color;
    }

    // A component row with that colour and line weight.
    AcDbObjectId addComponent(const wchar_t* dictKey, const wchar_t* layerKey, const AcCmColor& color,
                              AcDb::LineWeight weight)
    {
        return addRow<qenKomponenteRecord>(qenKomponentenManager::instance(), dictKey, layerKey, [&](auto& r) {
            r.setColor(color);
            r.setLineWeight(weight);
        });
    }

    // A new layer of that name (colour 7, continuous).
    AcDbObjectId makeLayer(const wchar_t* name)
    {
        // A failure is reported but does not stop the test; the caller then gets whatever layerId
        // finds.
        EXPECT_NE(qenLayerUtil::addLayer(name, L"CONTINUOUS", AcDb::kLnWtByLwDefault, indexColor(7), false, 0, db), 0);
        return layerId(name);
    }

    // A line in model space on that layer (created when missing).
    AcDbObjectId lineOn(const wchar_t* layer)
    {
        // Made just when missing, so several lines can share a layer, and before setLayer, which
        // looks the layer up by name.
        if (layerId(layer).isNull())
            makeLayer(layer);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        EXPECT_EQ(line->setLayer(layer), Acad::eOk);
        return addToModelSpace(line);
    }

    static CString layerOf(AcDbObjectId entityId) { return qenLayerUtil::getLayername(entityId); }

    struct LayerProps {
        AcCmColor color;
        AcDb::LineWeight weight = AcDb::kLnWtByLwDefault;
        CString linetype;
    };
    static LayerProps propsOf(AcDbObjectId layer)
    {
        LayerProps props;
        AcDbLayerTableRecord* record = nullptr;
        // If the layer cannot be opened, for instance for a null id, the defaults are returned:
        // default line weight and empty linetype name.
        if (acdbOpenObject(record, layer, AcDb::kForRead) != Acad::eOk)
            return props;
        props.color = record->color();
        props.weight = record->lineWeight();
        props.linetype = qenLineTypeUtil::getTypeName(record->linetypeObjectId());
        // The values are read before closing. A record left open for read would block a later open
        // for write.
        record->close();
        return props;
    }

    AcDbObjectId lighting, heating, pipe, flow, back;
    // A member rather than a literal, because getLayername takes pointers to ids and tests pass
    // its address to leave a part out.
    const AcDbObjectId none{};
};

