// The slots of the own virtual operations of the duct part, its connection ends and cut-outs and
// the branch and transition catalogues: outside modules call them through the class tables, so
// their order is part of the interface.
#include "corvex/tests/VirtualSlot.h"

#include "dravik/catalog/qenDbAbzweigDataDict.h"
#include "dravik/catalog/qenDbUebergangDataDict.h"
#include "dravik/duct/qenDbDuct.h"
#include "dravik/duct/qenDbDuctAusschnitt.h"

#include "corvex/project/qenPartsDataDict.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace {

// The slots follow one another from the first one on.
void expectConsecutive(const std::vector<std::ptrdiff_t>& slots)
{
    // ASSERT leaves just this helper, not the calling test, and comes first because front() on an
    // empty vector is undefined.
    ASSERT_FALSE(slots.empty());
    // Only the first slot needs the sign check: the loop ties the rest to it, so a negative value
    // further on would fail there.
    ASSERT_GE(slots.front(), 0) << "the first operation is virtual";
    // With a first slot of 7, entry 2 must be 9. An operation inserted between two listed ones
    // shifts those after it and fails here, while a shift of the whole block passes.
    for (std::size_t i = 1; i < slots.size(); ++i)
        EXPECT_EQ(slots[i], slots.front() + static_cast<std::ptrdiff_t>(i)) << "operation " << i;
}

}  // namespace

// The list is in declaration order, so getLevelOptions must sit three slots after leerOp1. A new
// virtual operation placed among these six would move the later ones.
TEST(DuctOperationOrder, TheDuctPartsSixOwnOperationsAskTheCatalogueLevelsFourth)
{
    expectConsecutive({slotOf(&qenDbDuct::leerOp1), slotOf(&qenDbDuct::getAnschlussUmriss),
                       slotOf(&qenDbDuct::updateRahmenverbinder), slotOf(&qenDbDuct::getLevelOptions),
                       slotOf(&qenDbDuct::leerOp5), slotOf(&qenDbDuct::updateGeometry)});
}

TEST(DuctOperationOrder, ConnectionEndsCloneBeforeDxfAndDrawThroughTheirTable)
{
    using End = qenDbDuctAnschluss;
    // deepClone stands between the DWG and DXF pairs here. Callers that go through the table
    // depend on that place, not on the name.
    expectConsecutive({slotOf(&End::dwgInFields), slotOf(&End::dwgOutFields), slotOf(&End::deepClone),
                       slotOf(&End::dxfInFields), slotOf(&End::dxfOutFields), slotOf(&End::drawBody),
                       slotOf(&End::drawShadow), slotOf(&End::drawIsoBody), slotOf(&End::setOnRadius),
                       slotOf(&End::getOnRadius), slotOf(&End::isOnRadius)});
    // Pins the block against the base class too, since the run above holds wherever it starts.
    EXPECT_GT(slotOf(&End::dwgInFields), slotOf(&QenAnschluss::isFree)) << "after the generic end's table";
}

TEST(DuctOperationOrder, CutOutsOverrideTheEndsDrawingAndAddTheirInsulationBandLast)
{
    using End = qenDbDuctAnschluss;
    using Cut = qenDbDuctAusschnitt;
    // A changed signature in the cut-out would make a new slot instead of an override, and the
    // pair would differ.
    for (const auto& [cut, end] : {std::pair{slotOf(&Cut::dwgInFields), slotOf(&End::dwgInFields)},
                                   std::pair{slotOf(&Cut::dxfOutFields), slotOf(&End::dxfOutFields)},
                                   std::pair{slotOf(&Cut::drawBody), slotOf(&End::drawBody)},
                                   std::pair{slotOf(&Cut::isOnRadius), slotOf(&End::isOnRadius)}})
        EXPECT_EQ(cut, end) << "an override keeps the end's slot";
    using Band = int (Cut::*)(QenStreamAcad&, QenDispRepTData&, int, double);
    // drawIsoBody is overloaded in the cut-out, so the cast picks the signature with the int and
    // double. That overload is new and takes the slot right after the end's last operation,
    // isOnRadius.
    EXPECT_EQ(slotOf(static_cast<Band>(&Cut::drawIsoBody)), slotOf(&End::isOnRadius) + 1);
}

TEST(DuctOperationOrder, BranchAndTransitionCataloguesAnswerTheirOwnQueriesFirst)
{
    // getSetGroupName is the reference slot from the common base; the catalogues' own queries are
    // counted from it.
    const std::ptrdiff_t base = slotOf(&qenPartsDataDict::getSetGroupName);
    ASSERT_GE(base, 0);
    // These sibling classes each extend the base on their own, so their first query lands on the
    // same number, base + 1.
    for (const std::ptrdiff_t slot :
         {slotOf(&qenDbRundAbzweigDataDict::isExzentrisch), slotOf(&qenDbOvalAbzweigDataDict::isExzentrisch),
          slotOf(&qenDbRechteckAbzweigDataDict::isExzentrisch), slotOf(&qenDbRundUebergangDataDict::isExzentrisch),
          slotOf(&qenDbOvalUebergangDataDict::isExzentrisch)})
        EXPECT_EQ(slot, base + 1);
    // Putting base in the list makes the run start there, so the three queries must be at base +
    // 1, + 2 and + 3.
    expectConsecutive({base, slotOf(&qenDbRechteckUebergangDataDict::isExzentrisch),
                       slotOf(&qenDbRechteckUebergangDataDict::isAusgangRund),
                       slotOf(&qenDbRechteckUebergangDataDict::isAusgangOval)});
}
