// The display layer of a representation: the entity's layer composed again by the layer key with
// the component of the representation's key, created when missing, kept per layer and key.
#include "BaseObjectTestFixture.h"
#include "LayerPartTestSupport.h"

#include "corvex/project/qenFrameworkManager.h"

#include <acad/AcDbObjectPointer.h>

namespace {

// Checks how a representation's layer is derived from the entity's own layer. SetUp prepares layer
// management, a mask and one row for each key part that is used; the tests then compose the
// entity's layer from those rows and ask for the layer of another component. The rows and the mask
// have to exist first, because the layer names are made from them.
class BaseObjectDispLayerTest : public LayerPartTest {
protected:
    void SetUp() override
    {
        LayerPartTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for here.
        if (HasFatalFailure())
            return;
        // The base class is registered before the class derived from it, and the hierarchy is
        // built after both.
        qenDbBaseObject::rxInit();
        BaseObjTestEntity::rxInit();
        acrxBuildClassHierarchy();
        setLayerManagement(true);
        setLayerMask(L"<<EE>>_<<GGG>>_<<KKKK>>_<<MM>>");
        storey = addRow(qenGeschossManager::instance(), L"00", L"EG");
        trade = addRow(qenGewerkeManager::instance(), L"H", L"HZG");
        pipe = addRow(qenKomponentenManager::instance(), L"ROHR", L"RO");
        addRow(qenKomponentenManager::instance(), L"B_Daemmung", L"DA");
        flow = addRow(qenMedienManager::instance(), L"VL", L"VL");
    }

    AcDbObjectId storey, trade, pipe, flow;
};

}  // namespace

TEST_F(BaseObjectDispLayerTest, TheRepresentationsComponentReplacesTheEntitysComponent)
{
    const AcDbObjectId none;
    const CString own =
        qenFrameworkManager::getLayername(&storey, &none, &trade, &none, &pipe, &flow, true, false, db);
    // The component field is four wide, so RO is filled up to RO__; with the separator that makes
    // three underscores before VL.
    ASSERT_EQ(own, L"EG_HZG_RO___VL");
    BaseObjTestEntity entity;
    ASSERT_EQ(entity.setLayer(layerId(own)), Acad::eOk);

    EXPECT_TRUE(layerId(L"EG_HZG_DA___VL").isNull());
    const AcDbObjectId insulation = entity.getDispLayerFor(L"B_Daemmung");
    ASSERT_FALSE(insulation.isNull());
    EXPECT_EQ(insulation, layerId(L"EG_HZG_DA___VL")) << "created on demand";
    EXPECT_EQ(entity.getDispLayerFor(L"B_Daemmung"), insulation);

    // An erased layer is not answered from the cache.
    {
        // The layer is closed at the end of this block, before it is asked for again.
        AcDbObjectPointer<AcDbLayerTableRecord> layer(insulation, AcDb::kForWrite);
        ASSERT_EQ(layer.openStatus(), Acad::eOk);
        ASSERT_EQ(layer->erase(), Acad::eOk);
    }
    const AcDbObjectId again = entity.getDispLayerFor(L"B_Daemmung");
    // The erased record keeps its id, so a new layer of the same name must have a different one.
    EXPECT_NE(again, insulation);
    EXPECT_EQ(again, layerId(L"EG_HZG_DA___VL"));
}

TEST_F(BaseObjectDispLayerTest, ALayerOutsideTheLayerKeyAnswersTheEntitysOwnLayer)
{
    BaseObjTestEntity entity;
    EXPECT_EQ(entity.getDispLayerFor(L"B_Daemmung"), layerId(L"0"));
}
