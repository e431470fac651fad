// Record parsers: predefined types by schema, type objects and styles, layer sets, fills,
// relations with unknown members, and the enumeration readers.
#include "IfcReaderTestSupport.h"

#include "corvex/ifcimport/IfcElementRecords.h"
#include "corvex/ifcimport/IfcEnumerationReaders.h"
#include "corvex/ifcimport/IfcMaterialRecords.h"
#include "corvex/ifcimport/IfcRelationRecords.h"
#include "corvex/ifcimport/IfcTypeRecords.h"

TEST(IfcRecordParsersTest, WallPredefinedTypeIsReadUnderIfc4Only)
{
    // In IFC4 the predefined type is the ninth field of a wall; the IFC2X3 wall below ends after
    // eight.
    auto ifc4 = ifcModel(L"IFC4", {L"#1=IFCWALL('a',$,$,$,$,$,$,$,.PARAPET.)", L"#2=IFCWALL('b',$,$,$,$,$,$,$,.ELEMENTEDWALL.)",
                                   L"#3=IFCWALLSTANDARDCASE('c',$,$,$,$,$,$,$,.MOVABLE.)"});
    EXPECT_EQ(dynamic_cast<IfcWallArguments&>(*ifc4->getInstance(1)).PredefinedType, 1);
    EXPECT_EQ(dynamic_cast<IfcWallArguments&>(*ifc4->getInstance(2)).PredefinedType, 7);
    // The standard case is read into the same arguments as a plain wall, including its predefined
    // type.
    EXPECT_EQ(dynamic_cast<IfcWallArguments&>(*ifc4->getInstance(3)).PredefinedType, 0);
    auto ifc2x3 = ifcModel(L"IFC2X3", {L"#1=IFCWALL('a',$,$,$,$,$,$,$)"});
    // 7 is the answer for a wall without a predefined type and also for ELEMENTEDWALL, so the
    // number alone does not tell the two apart.
    EXPECT_EQ(dynamic_cast<IfcWallArguments&>(*ifc2x3->getInstance(1)).PredefinedType, 7);
}

TEST(IfcRecordParsersTest, DoorStyleCarriesTheKindOfDoorTypes)
{
    auto model = ifcModel(L"IFC2X3", {L"#1=IFCDOORSTYLE('g',$,'T\\X2\\00FC\\X0\\r',$,$,$,$,$,.SINGLE_SWING_LEFT.,.WOOD.,.T.,.F.)",
                                      L"#2=IFCWINDOWSTYLE('h',$,$,$,$,$,$,$,.ALUMINIUM.,.SINGLE_PANEL.,.F.,.T.)"});
    auto* style = dynamic_cast<IfcDoorStyle*>(model->getInstance(1));
    ASSERT_NE(style, nullptr);
    // Styles of IFC2X3 get the same kind as the door types, so code that goes by the kind handles
    // both alike.
    EXPECT_EQ(style->kind, kIfcDoorType);
    EXPECT_EQ(style->Name, L"T\u00FCr");
    // The operation type stays the raw text with its dots, while the two logical values after it
    // become 1 for .T. and 0 for .F.
    EXPECT_EQ(style->OperationType, L".SINGLE_SWING_LEFT.");
    EXPECT_EQ(style->ParameterTakesPrecedence, 1);
    EXPECT_EQ(style->Sizeable, 0);
    auto* window = dynamic_cast<IfcWindowStyle*>(model->getInstance(2));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->kind, kIfcWindowType);
    // Door and window styles are both entered in the model's list of type objects, in the order of
    // their ids here.
    EXPECT_EQ(model->relationIds(IfcFileModel::kTypeObjects), (std::vector<int>{1, 2}));
}

TEST(IfcRecordParsersTest, LayerSetSumsItsLayersAndTheUsageRefersToIt)
{
    // The offset is minus half of the total thickness, 162.5 / 2 = 81.25, as for a wall whose
    // reference line runs along its middle.
    auto model = ifcModel(L"IFC2X3", {L"#1=IFCMATERIAL('Beton')", L"#2=IFCMATERIALLAYER(#1,100.,.F.)",
                                      L"#3=IFCMATERIALLAYER(#1,50.,.T.)", L"#4=IFCMATERIALLAYER($,12.5,$)",
                                      L"#5=IFCMATERIALLAYERSET((#2,#3,#4),'Wand')",
                                      L"#6=IFCMATERIALLAYERSETUSAGE(#5,.AXIS2.,.NEGATIVE.,-81.25)"});
    auto* usage = dynamic_cast<IfcMaterialLayerSetUsage*>(model->getInstance(6));
    ASSERT_NE(usage, nullptr);
    ASSERT_NE(usage->ForLayerSet, nullptr);
    // 100 + 50 + 12.5 = 162.5: the layer without a material counts towards the sum too.
    EXPECT_DOUBLE_EQ(usage->ForLayerSet->totalThickness, 162.5);
    EXPECT_EQ(usage->ForLayerSet->MaterialLayers[1]->IsVentilated, 1);
    EXPECT_EQ(usage->LayerSetDirection, 2);
    EXPECT_EQ(usage->DirectionSense, 1);
    EXPECT_DOUBLE_EQ(usage->OffsetFromReferenceLine, -81.25);
}

TEST(IfcRecordParsersTest, FillsLinkOpeningAndDoorBothWaysOnlyWhenBothResolve)
{
    // The statement #77 does not exist, so the second relation has an opening but nothing to fill
    // it.
    auto model = ifcModel(L"IFC2X3", {L"#1=IFCOPENINGELEMENT('o',$,$,$,$,$,$,$)",
                                      L"#2=IFCDOOR('d',$,'T',$,$,$,$,$,2100.,$)",
                                      L"#3=IFCRELFILLSELEMENT('f',$,$,$,#1,#2)",
                                      L"#4=IFCOPENINGELEMENT('o2',$,$,$,$,$,$,$)",
                                      L"#5=IFCRELFILLSELEMENT('f2',$,$,$,#4,#77)"});
    ASSERT_NE(model->getInstance(3), nullptr);
    auto& opening = dynamic_cast<IfcOpeningElementArguments&>(*model->getInstance(1));
    auto& door = dynamic_cast<IfcDoorArguments&>(*model->getInstance(2));
    // Addresses are compared: both links have to lead to the very records the model holds, not to
    // copies.
    EXPECT_EQ(opening.filling, &door);
    EXPECT_EQ(door.filledOpening, &opening);
    EXPECT_DOUBLE_EQ(door.OverallHeight, 2100.0);
    // A dimension given as $ becomes DBL_MAX, which keeps a missing width apart from a width of 0.
    EXPECT_EQ(door.OverallWidth, DBL_MAX);
    // The relation itself is still read when one of its ends cannot be found; just the link is
    // left out, so the opening stays without a filling.
    ASSERT_NE(model->getInstance(5), nullptr);
    EXPECT_EQ(dynamic_cast<IfcOpeningElementArguments&>(*model->getInstance(4)).filling, nullptr);
}

TEST(IfcRecordParsersTest, RelationKeepsTheMembersItKnows)
{
    // IFCFURNITURE has no record of its own here, so #2 drops out of the relation while the wall
    // and the slab remain.
    auto model = ifcModel(L"IFC4", {L"#1=IFCWALL('a',$,$,$,$,$,$,$,$)", L"#2=IFCFURNITURE('f',$,$,$,$,$,$,$,$)",
                                    L"#3=IFCSLAB('s',$,$,$,$,$,$,$,.FLOOR.)", L"#4=IFCMATERIAL('M',$,$)",
                                    L"#5=IFCRELASSOCIATESMATERIAL('r',$,$,$,(#1,#2,#3),#4)"});
    auto* rel = dynamic_cast<IfcRelAssociatesMaterial*>(model->getInstance(5));
    ASSERT_NE(rel, nullptr);
    ASSERT_EQ(rel->RelatedObjects.size(), 2u);
    // The members close up over the dropped one: the slab was third in the statement and is now at
    // index 1. The size is asserted first for the sake of this index.
    EXPECT_EQ(rel->RelatedObjects[1]->GlobalId, L"s");
    EXPECT_EQ(dynamic_cast<IfcSlabArguments*>(rel->RelatedObjects[1])->PredefinedType, 0);
    EXPECT_EQ(rel->RelatingMaterial, model->getInstance(4));
}

TEST(IfcRecordParsersTest, EnumerationReaders)
{
    namespace E = IfcEnumerationReaders;
    struct Case {
        int (*reader)(std::wstring_view);
        const wchar_t* text;
        int value;
    };
    // The answer for $ differs from reader to reader: 7 for walls, 5 for slabs, 2 for Boolean
    // operators and 1 for the composition type. The whole text has to match, so x.RECESS. counts
    // as unknown and gives 3. CONTSAMEGRADIENT is the beginning of the longer transition name, and
    // a comparison of beginnings alone would mix up 2 and 3.
    const Case cases[] = {
        {E::wallType, L".PARAPET.", 1},          {E::wallType, L"$", 7},
        {E::slabType, L"$", 5},                  {E::slabType, L".ROOF.", 1},
        {E::openingType, L".RECESS.", 1},        {E::openingType, L"x.RECESS.", 3},
        {E::coveringType, L".WRAPPING.", 9},     {E::booleanOperator, L".UNION.", 0},
        {E::booleanOperator, L"$", 2},           {E::directionSense, L".NEGATIVE.", 1},
        {E::transition, L".CONTSAMEGRADIENTSAMECURVATURE.", 3}, {E::transition, L".CONTSAMEGRADIENT.", 2},
        {E::trimmingPreference, L".PARAMETER.", 1}, {E::surfaceSide, L".BOTH.", 2},
        {E::internalOrExternal, L".EXTERNAL.", 1}, {E::physicalOrVirtual, L".VIRTUAL.", 1},
        {E::compositionType, L"$", 1},           {E::profileType, L".CURVE.", 0},
        {E::layerSetDirection, L".AXIS3.", 3},
    };
    // The text in the message tells which row failed, as the loop runs on after a mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(c.reader(c.text), c.value) << CStringA(c.text).GetString();
}
