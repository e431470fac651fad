// The layer naming manager: layer names and layers from records, layer keys and dictionary keys,
// the properties of new objects and layers, and the active parts mirrored into the drawing.
#include "LayerNamingFixture.h"

namespace {

using LayerNamingManagerTest = LayerNamingTest;
using namespace FrameworkHelpers;

CString lastMedium(const wchar_t* trade)
{
    return GetQeNtarVarsPtr()->getString(CString(trade) + L"_LASTSELECTED_MEDIUM_KZL", eVarSaveDwg, L"");
}

}  // namespace

TEST_F(LayerNamingManagerTest, NamesFromRecordsAndFromLayerKeys)
{
    // A null pointer takes the active record, a pointer to the null id drops the part.
    EXPECT_EQ(qenFrameworkManager::getLayername(nullptr, nullptr, nullptr, nullptr, &pipe, nullptr, false, false, db),
              L"L__RL___VL");
    EXPECT_EQ(qenFrameworkManager::getLayername(nullptr, nullptr, nullptr, nullptr, &pipe, &none, false, false, db),
              L"L__RL");
    EXPECT_EQ(qenFrameworkManager::getLayername(nullptr, nullptr, &heating, nullptr, &pipe, &back, false, false, db),
              L"H__RL___RL");

    // By layer keys: without create a key without record is absent and nothing is made; with
    // create it takes the active record and the layer is added.
    EXPECT_EQ(qenFrameworkManager::getLayername(L"", L"", L"H", L"", L"RL", L"XX", false, db), L"H__RL");
    EXPECT_TRUE(layerId(L"H__RL").isNull());
    EXPECT_EQ(qenFrameworkManager::getLayername(L"", L"", L"H", L"", L"RL", L"XX", true, db), L"H__RL___VL");
    EXPECT_FALSE(layerId(L"H__RL___VL").isNull());

    // Layer management off: the current layer, nothing created.
    setLayerManagement(false);
    EXPECT_EQ(qenFrameworkManager::getLayername(nullptr, nullptr, nullptr, nullptr, &pipe, &back, true, false, db),
              L"0");
    EXPECT_TRUE(layerId(L"L__RL___RL").isNull());
}

TEST_F(LayerNamingManagerTest, NewLayersTakeThePropertyRule)
{
    // Colour by layer on a medium of colour 3 gives 3; 0.35 mm beats the medium's 0.50 mm.
    qenFrameworkManager::getLayername(nullptr, nullptr, nullptr, nullptr, &pipe, &flow, true, false, db);
    LayerProps props = propsOf(layerId(L"L__RL___VL"));
    EXPECT_EQ(props.color, indexColor(3));
    EXPECT_EQ(props.weight, AcDb::kLnWt035);
    EXPECT_EQ(props.linetype, L"DASHED");

    // A component by block takes the medium's line weight.
    const AcDbObjectId duct = addComponent(L"KANAL", L"KA", indexColor(2), AcDb::kLnWtByBlock);
    qenFrameworkManager::getLayername(nullptr, nullptr, nullptr, nullptr, &duct, &flow, true, false, db);
    props = propsOf(layerId(L"L__KA___VL"));
    EXPECT_EQ(props.color, indexColor(2));
    EXPECT_EQ(props.weight, AcDb::kLnWt050);

    // Texts on a dashed medium draw continuous.
    const AcDbObjectId texts = addComponent(L"TEXTE", L"TX", byLayer(), AcDb::kLnWtByLayer);
    qenFrameworkManager::getLayername(nullptr, nullptr, nullptr, nullptr, &texts, &flow, true, false, db);
    EXPECT_EQ(propsOf(layerId(L"L__TX___VL")).linetype, L"Continuous");
}

TEST_F(LayerNamingManagerTest, LayerIdForAComponentAndForAnEntity)
{
    const AcDbObjectId layer = qenFrameworkManager::getLayerIdFor(L"ROHR", db);
    EXPECT_EQ(layer, layerId(L"L__RL___VL")) << "all other parts active, the layer made";
    EXPECT_FALSE(layer.isNull());
    EXPECT_TRUE(qenFrameworkManager::getLayerIdFor(L"KANAL", db).isNull());

    addComponent(L"GERAET", L"GE", indexColor(1), AcDb::kLnWtByLayer);
    // A device of trade L without medium gets the active medium; other trades keep none.
    const AcDbObjectId device = lineOn(L"L__GE");
    EXPECT_EQ(qenFrameworkManager::getLayerIdFor(device, L"ROHR"), layerId(L"L__RL___VL"));
    const AcDbObjectId heatingDevice = lineOn(L"H__GE");
    EXPECT_EQ(layerOf(heatingDevice), L"H__GE");
    const AcDbObjectId moved = qenFrameworkManager::getLayerIdFor(heatingDevice, L"ROHR");
    EXPECT_EQ(qenLayerUtil::getLayername(moved), L"H__RL");
    // An empty key keeps the entity's component.
    EXPECT_EQ(qenLayerUtil::getLayername(qenFrameworkManager::getLayerIdFor(device, L"")), L"L__GE___VL");
    // No such component: null; an entity on a layer that does not fit: the component's layer.
    EXPECT_TRUE(qenFrameworkManager::getLayerIdFor(device, L"KANAL").isNull());
    EXPECT_EQ(qenFrameworkManager::getLayerIdFor(lineOn(L"0"), L"ROHR"), layer);
    EXPECT_EQ(qenFrameworkManager::getLayerIdFor(AcDbObjectId::kNull, L"ROHR"), layer);
}

TEST_F(LayerNamingManagerTest, EntityPropertiesWithAndWithoutLayerManagement)
{
    addComponent(L"GERAET", L"GE", indexColor(1), AcDb::kLnWtByLayer);
    const AcDbObjectId device = lineOn(L"L__GE");

    qenEntPropsContainer props;
    props.linetypeId = db->continuousLinetype();
    EXPECT_TRUE(qenFrameworkManager::getEntityPropsFor(props, device, L"ROHR"));
    EXPECT_TRUE(props.color.isByLayer());
    EXPECT_TRUE(props.linetypeId.isNull());
    EXPECT_EQ(props.lineWeight, AcDb::kLnWtByLayer);
    EXPECT_EQ(props.layerId, layerId(L"L__RL___VL"));

    // A given medium is active only while the layer is found.
    EXPECT_TRUE(qenFrameworkManager::getEntityPropsFor(props, L"ROHR", L"RL", db));
    EXPECT_EQ(props.layerId, layerId(L"L__RL___RL"));
    EXPECT_EQ(qenMedienManager::instance()->getActSelection(db), flow);
    EXPECT_TRUE(qenFrameworkManager::getEntityPropsFor(props, L"ROHR", db));
    EXPECT_EQ(props.layerId, layerId(L"L__RL___VL"));

    // Off: the current layer and the property rule (the active medium unless one is given).
    setLayerManagement(false);
    const AcDbObjectId current = makeLayer(L"Current");
    ASSERT_EQ(db->setClayer(current), Acad::eOk);
    AcCmColor color;
    AcDbObjectId layer, linetype;
    AcDb::LineWeight weight = AcDb::kLnWtByLwDefault;
    EXPECT_TRUE(qenFrameworkManager::getEntityPropsFor(color, layer, linetype, weight, device, L"ROHR"));
    EXPECT_EQ(layer, current);
    EXPECT_EQ(color, indexColor(3));
    EXPECT_EQ(weight, AcDb::kLnWt035);
    EXPECT_EQ(qenLineTypeUtil::getTypeName(linetype), L"DASHED");
    EXPECT_TRUE(qenFrameworkManager::getEntityPropsFor(props, L"ROHR", L"RL", db));
    EXPECT_EQ(props.layerId, current);
    EXPECT_EQ(props.color, indexColor(5));
    EXPECT_TRUE(qenFrameworkManager::getEntityPropsFor(props, L"ROHR", db));
    EXPECT_EQ(props.color, indexColor(3));
}

TEST_F(LayerNamingManagerTest, LayersAndNamesFromDictionaryKeys)
{
    EXPECT_TRUE(GetLayerId(L"L", L"ROHR", L"VL", false).isNull());
    const AcDbObjectId layer = GetLayerId(L"L", L"ROHR", L"VL", true);
    ASSERT_FALSE(layer.isNull());
    EXPECT_EQ(qenLayerUtil::getLayername(layer), L"L__RL___VL");
    const LayerProps props = propsOf(layer);
    EXPECT_EQ(props.color.colorIndex(), 3);
    EXPECT_EQ(props.weight, AcDb::kLnWt035);
    EXPECT_EQ(props.linetype, L"DASHED");
    EXPECT_EQ(GetLayerId(L"L", L"ROHR", L"VL", true), layer) << "found, not made twice";
    // A key without record leaves its part out; null keys are the active records.
    EXPECT_EQ(qenLayerUtil::getLayername(GetLayerId(L"H", L"ROHR", L"XX", true)), L"H__RL");
    EXPECT_EQ(qenLayerUtil::getLayername(GetLayerId(nullptr, nullptr, nullptr, nullptr, L"ROHR", nullptr, true, db)),
              L"L__RL___VL");

    // Names: a null medium is the no-medium row, a key without record the active one.
    EXPECT_EQ(GetLayerNameFor(L"H", L"ROHR", L"RL", false), L"H__RL___RL");
    EXPECT_EQ(GetLayerNameFor(L"H", L"ROHR", L"", false), L"H__RL___VL");
    EXPECT_EQ(GetLayerNameFor(L"X", L"ROHR", nullptr, false), L"L__RL___VL") << "no $OHNE$ row yet";
    addRow(qenMedienManager::instance(), L"$OHNE$", L"");
    EXPECT_EQ(GetLayerNameFor(L"H", L"ROHR", nullptr, true), L"H__RL");
    EXPECT_FALSE(layerId(L"H__RL").isNull());
}

TEST_F(LayerNamingManagerTest, SetComponentInLayerNameReplacesOnlyTheComponent)
{
    addComponent(L"GERAET", L"GE", indexColor(1), AcDb::kLnWtByLayer);
    CString name = L"H__GE___RL";
    SetComponentInLayerName(name, L"ROHR", false);
    EXPECT_EQ(name, L"H__RL___RL");
    EXPECT_TRUE(layerId(L"H__RL___RL").isNull());
    EXPECT_EQ(SetComponentInLayer(L"H__GE___RL", L"ROHR", true), L"H__RL___RL");
    EXPECT_FALSE(layerId(L"H__RL___RL").isNull());
    EXPECT_EQ(SetComponentInLayer(L"0", L"ROHR", false), L"0");
    EXPECT_EQ(SetComponentInLayer(L"H______RL", L"ROHR", false), L"H______RL") << "no component part";
    setLayerManagement(false);
    EXPECT_EQ(SetComponentInLayer(L"H__GE___RL", L"ROHR", false), L"H__GE___RL");
}

TEST_F(LayerNamingManagerTest, ActiveSettingsFromALayerName)
{
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"L_LASTSELECTED_MEDIUM_KZL", CString(L"XX"), eVarSaveDwg), 0);
    EXPECT_TRUE(qenFrameworkManager::setActSettingsFromLayername(L"H__RL___RL"));
    EXPECT_EQ(qenGewerkeManager::instance()->getActSelection(db), heating);
    EXPECT_EQ(qenMedienManager::instance()->getActSelection(db), back);
    EXPECT_EQ(lastMedium(L"H"), L"RL");

    EXPECT_TRUE(qenFrameworkManager::setActSettingsFromLayername(L"L__RL___VL"));
    EXPECT_EQ(qenGewerkeManager::instance()->getActSelection(db), lighting);
    EXPECT_EQ(qenMedienManager::instance()->getActSelection(db), flow);
    EXPECT_EQ(lastMedium(L"L"), L"VL") << "an existing variable is overwritten";
    EXPECT_EQ(lastMedium(L"H"), L"RL");

    EXPECT_FALSE(qenFrameworkManager::setActSettingsFromLayername(L"0"));
    EXPECT_EQ(qenGewerkeManager::instance()->getActSelection(db), lighting);
}

TEST_F(LayerNamingManagerTest, SetLayerFromActSettingsWaitsForLayerCreation)
{
    const AcDbObjectId current = db->clayer();
    EXPECT_FALSE(qenFrameworkManager::setLayerFromActSettings());
    EXPECT_EQ(db->clayer(), current);
    EXPECT_TRUE(layerId(L"L__RL___VL").isNull());

    qenFrameworkManager::activateLayerCreation(true);
    AcCmColor red = indexColor(1);
    ASSERT_EQ(db->setCecolor(red), Acad::eOk);
    EXPECT_TRUE(qenFrameworkManager::setLayerFromActSettings());
    EXPECT_EQ(db->clayer(), layerId(L"L__RL___VL"));
    EXPECT_TRUE(db->cecolor().isByLayer());
    EXPECT_EQ(db->celweight(), AcDb::kLnWtByLayer);
    EXPECT_EQ(propsOf(db->clayer()).linetype, L"DASHED");

    // Off: the current properties follow the rule, the current layer stays.
    setLayerManagement(false);
    ASSERT_EQ(db->setClayer(db->layerZero()), Acad::eOk);
    EXPECT_FALSE(qenFrameworkManager::setLayerFromActSettings());
    EXPECT_EQ(db->clayer(), db->layerZero());
    EXPECT_EQ(db->cecolor(), indexColor(3));
    EXPECT_EQ(db->celweight(), AcDb::kLnWt035);
    EXPECT_EQ(qenLineTypeUtil::getTypeName(db->celtype()), L"DASHED");
}
