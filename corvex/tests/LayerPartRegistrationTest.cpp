// The project-structure record classes as the host knows them.
#include "LayerPartTestSupport.h"

#include "corvex/display/CorvexAppDescription.h"

#include <acad/acrxClassDictionary.h>

namespace {

using LayerPartRegistrationTest = LayerPartTest;

// One expected row of the class table. desc and rxInit are kept as function pointers because they
// are static functions of the record classes, so the loop can call them without an object.
struct ClassCase {
    AcRxClass* (*desc)();
    void (*rxInit)();
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxfName;
};

// SetUp has already registered these classes, so the rxInit call in the loop is a repeat and must
// leave the existing descriptor in place.
TEST_F(LayerPartRegistrationTest, EachClassIsRegisteredOnceWithItsParentDxfNameAndFactory)
{
    // The names are compared case-sensitively: qenGeschossRecord has an upper-case DXF name, while
    // the other rows repeat the class name. qenIsoDictRec hangs directly under AcDbObject, not
    // under the common base record.
    const ClassCase cases[] = {
        {qenLayerPartsBaseRecord::desc, qenLayerPartsBaseRecord::rxInit, L"qenLayerPartsBaseRecord", L"AcDbObject",
         L"qenLayerPartsBaseRecord"},
        {qenGeschossRecord::desc, qenGeschossRecord::rxInit, L"qenGeschossRecord", L"qenLayerPartsBaseRecord",
         L"QENGESCHOSSRECORD"},
        {qenAnlageRecord::desc, qenAnlageRecord::rxInit, L"qenAnlageRecord", L"qenLayerPartsBaseRecord",
         L"qenAnlageRecord"},
        {qenGewerkRecord::desc, qenGewerkRecord::rxInit, L"qenGewerkRecord", L"qenLayerPartsBaseRecord",
         L"qenGewerkRecord"},
        {qenKomponenteRecord::desc, qenKomponenteRecord::rxInit, L"qenKomponenteRecord", L"qenLayerPartsBaseRecord",
         L"qenKomponenteRecord"},
        {qenMediumRecord::desc, qenMediumRecord::rxInit, L"qenMediumRecord", L"qenLayerPartsBaseRecord",
         L"qenMediumRecord"},
        {qenPlanartRecord::desc, qenPlanartRecord::rxInit, L"qenPlanartRecord", L"qenLayerPartsBaseRecord",
         L"qenPlanartRecord"},
        {qenDisciplineRecord::desc, qenDisciplineRecord::rxInit, L"qenDisciplineRecord", L"qenLayerPartsBaseRecord",
         L"qenDisciplineRecord"},
        {qenIsoDictRec::desc, qenIsoDictRec::rxInit, L"qenIsoDictRec", L"AcDbObject", L"qenIsoDictRec"},
    };
    for (const ClassCase& c : cases) {
        AcRxClass* cls = c.desc();
        ASSERT_NE(cls, nullptr) << CString(c.name).GetString();
        c.rxInit();
        EXPECT_EQ(c.desc(), cls) << "registered once";
        EXPECT_EQ(acrxFindAcRxClass(c.name), cls);
        EXPECT_STREQ(cls->parentName(), c.parent);
        EXPECT_STREQ(cls->dxfName(), c.dxfName);
        EXPECT_STREQ(cls->appName(), kCorvexAppDescription);
        EXPECT_EQ(cls->proxyFlags(), 1);
        // Starting at -1 exposes a version that was never written; a maintenance starting at 0
        // would match by accident.
        int dwg = -1;
        int maintenance = -1;
        cls->getClassVersion(dwg, maintenance);
        EXPECT_EQ(dwg, 25);
        EXPECT_EQ(maintenance, 0);
        // create hands over a new object that belongs to no database, so the test has to delete
        // it.
        const std::unique_ptr<AcRxObject> made(cls->create());
        ASSERT_NE(made, nullptr);
        // isA is virtual and names the object's real class, so a factory that built the base
        // record instead would fail here.
        EXPECT_EQ(made->isA(), cls);
    }
}

TEST_F(LayerPartRegistrationTest, NewRecordsCarryTheirDefaults)
{
    // The records live on the stack and never enter a database, so the values read are those set
    // by construction.
    qenKomponenteRecord component;
    EXPECT_EQ(component.color().colorIndex(), 7);
    EXPECT_EQ(component.lineWeight(), AcDb::kLnWtByLayer);
    EXPECT_TRUE(component.isUnnamed());
    // An unnamed record still carries the default text, so isUnnamed cannot be replaced by a test
    // for an empty Bezeichnung.
    EXPECT_EQ(component.getBezeichnung(), qenLayerPartsBaseRecord::defaultBezeichnung());
    EXPECT_FALSE(component.getBezeichnung().IsEmpty());
    EXPECT_TRUE(component.getLayerkuerzel().IsEmpty());
    EXPECT_TRUE(component.getDictkuerzel().IsEmpty()) << "not in a dictionary";
    EXPECT_EQ(component.getCurrentVersion(), 1);
    EXPECT_EQ(component.getDwgVersion(), 1);
    component.setBezeichnung(L"Rohr");
    EXPECT_FALSE(component.isUnnamed());

    qenMediumRecord medium;
    EXPECT_EQ(medium.color().colorIndex(), 7);
    EXPECT_EQ(medium.linetypeName(), L"Continuous");
    EXPECT_EQ(medium.number(), 0);
    qenPlanartRecord planType;
    EXPECT_TRUE(planType.color().isByBlock());
    EXPECT_DOUBLE_EQ(planType.factor(), 1.0);
    // Versions differ by class: 1 for the component, 2 for the plan type and the base record.
    EXPECT_EQ(planType.getCurrentVersion(), 2);
    qenGeschossRecord storey;
    EXPECT_EQ(storey.getFlag(0), 1);
    EXPECT_EQ(storey.getFlag(3), 0);
    EXPECT_EQ(qenLayerPartsBaseRecord().getCurrentVersion(), 2);
}

}  // namespace
