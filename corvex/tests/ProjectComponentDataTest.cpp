// Component data of position and parts lists, and the attribute definition's construction.
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/project/qenBauteildaten.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

namespace {

// Head and main data are the same for every component built here, so two of them differ only in
// the texts passed in.
qenBauteildaten component(const wchar_t* kurz, const wchar_t* lang, const wchar_t* pos)
{
    qenBauteildaten c;
    c.setHeadData(1, 2, 3, L"Acme");
    // The three amounts differ, so a mix-up of the arguments would show in the getters.
    const double menge = 2.0, posl = 5.0, gewicht = 1.5;
    c.setMainData(L"ACM", L"4711", menge, L"m", posl, L"Stk", gewicht);
    c.setTextData(kurz, lang, pos, L"DN 100");
    return c;
}

TEST(ProjectComponentData, NewAndFilledComponents)
{
    qenBauteildaten fresh;
    EXPECT_EQ(fresh.getStlMenge(), 0.0);
    // The two quantities start differently: 1 for the position list and 0 for the parts list.
    EXPECT_EQ(fresh.getPoslMenge(), 1.0);
    EXPECT_EQ(fresh.getBgt(), -1);
    fresh.addStlMenge(3.0);
    EXPECT_EQ(fresh.getStlMenge(), 3.0) << "an unset quantity stores the amount";
    fresh.addStlMenge(1.5);
    EXPECT_EQ(fresh.getStlMenge(), 4.5);

    const qenBauteildaten c = component(L"Rohr", L"Stahlrohr", L"A");
    EXPECT_EQ(c.getBgt(), 1);
    EXPECT_EQ(c.getBt(), 2);
    EXPECT_EQ(c.getBst(), 3);
    EXPECT_EQ(c.getHersteller(), L"Acme");
    EXPECT_EQ(c.getMMDKzl(), L"ACM");
    EXPECT_EQ(c.getArtikelnummer(), L"4711");
    EXPECT_EQ(c.getStlMenge(), 2.0);
    EXPECT_EQ(c.getStlEinheit(), L"m");
    // 5 and Stk were passed to setMainData, yet the defaults remain.
    EXPECT_EQ(c.getPoslMenge(), 1.0) << "the position-list quantity is not taken";
    EXPECT_EQ(c.getPoslEinheit(), L"");
    EXPECT_EQ(c.getGewicht(), 1.5);
    EXPECT_EQ(c.getKurzText(), L"Rohr");
    EXPECT_EQ(c.getLangText(), L"Stahlrohr");
    EXPECT_EQ(c.getPosText(), L"A");
    EXPECT_EQ(c.getDimText(), L"DN 100");
}

TEST(ProjectComponentData, EqualityForTheTwoLists)
{
    // The position list goes by the position text alone, so Rohr and Bogen at position A are
    // equal. The parts list ignores the position and compares the short text. Only when that is
    // empty does the long text decide, which is why lang 1 and lang 2 differ in the second row but
    // not in the first.
    const struct {
        qenBauteildaten a, b;
        bool posliste, stueckliste;
    } cases[] = {
        {component(L"Rohr", L"lang 1", L"A"), component(L"Rohr", L"lang 2", L"A"), true, true},
        {component(L"", L"lang 1", L"A"), component(L"", L"lang 2", L"A"), true, false},
        {component(L"Rohr", L"lang", L"A"), component(L"Rohr", L"lang", L"B"), false, true},
        {component(L"Rohr", L"lang", L"A"), component(L"Bogen", L"lang", L"A"), true, false},
    };
    for (const auto& c : cases) {
        // The pointer difference prints the row number of a failing case.
        EXPECT_EQ(c.a.isEqualBauteilForPosliste(c.b), c.posliste) << (&c - cases);
        EXPECT_EQ(c.a.isEqualBauteilForStueckliste(c.b), c.stueckliste) << (&c - cases);
    }
}

TEST(ProjectComponentData, ChildrenBelongToTheParentUntilHandedOut)
{
    qenBauteildaten parent;
    // The parent takes over the raw pointer and deletes the child unless it is handed out.
    parent.addChild(new qenBauteildaten(component(L"Muffe", L"", L"B")));
    // Leaving the children out of a copy keeps two parents from deleting the same child.
    const qenBauteildaten copy(parent);
    std::vector<qenBauteildaten*> listed;
    // The call needs a non-const object, hence the temporary. The listed pointer refers to it and
    // is dead after this statement, so only the size is checked.
    qenBauteildaten(copy).getBauteilDatenWithChilds(listed);
    EXPECT_EQ(listed.size(), 1u) << "a copy has no children";

    std::vector<qenBauteildaten*> handedOut;
    {
        auto owner = std::make_unique<qenBauteildaten>();
        auto* child = new qenBauteildaten(component(L"Bogen", L"", L"C"));
        // This grandchild must not appear in the list: two entries are expected, not three.
        child->addChild(new qenBauteildaten());
        owner->addChild(child);
        // Handing out ends the owner's hold on its children, so the child survives the end of this
        // block. The caller must delete it. The first entry is the owner itself and may not be
        // used after the block.
        ASSERT_TRUE(owner->getBauteilDatenWithChilds(handedOut));
        ASSERT_EQ(handedOut.size(), 2u) << "the component and its direct children";
        EXPECT_EQ(handedOut[0], owner.get());
        EXPECT_EQ(handedOut[1], child);
    }
    // The child outlives its former parent; deleting it deletes its own child.
    EXPECT_EQ(handedOut[1]->getKurzText(), L"Bogen");
    delete handedOut[1];
}

TEST(AttributeDefinition, ConstructorsHoldTheirValues)
{
    const qenCadAttDef text(L"QEN_TRADE", L"HZG", qenCadAttDef::kUnitText, true, false, eQenCadAttData, 1, true,
                            L"alt", true);
    EXPECT_EQ(text.m_key, L"QEN_TRADE");
    EXPECT_EQ(text.m_value, L"HZG");
    EXPECT_EQ(text.m_unit, 1000001);
    EXPECT_TRUE(text.isReadOnly());
    EXPECT_FALSE(text.editHasImpact());
    EXPECT_EQ(text.m_type, eQenCadAttData);
    EXPECT_TRUE(text.m_aliasCopy);
    EXPECT_TRUE(text.m_modified);
    EXPECT_EQ(text.m_savedValue, L"alt");
    EXPECT_TRUE(text.m_hasOptions);
    // A third state besides 0 and 1. It is separate from isValid, which already answers 1 for this
    // definition.
    EXPECT_EQ(text.m_valueValid, -1) << "validity not known yet";
    EXPECT_FALSE(text.m_typeWide);
    EXPECT_FALSE(text.m_removed);
    EXPECT_EQ(text.isValid(), 1);

    const qenCadAttDef number(L"QEN_WEIGHT", 2.5, 4001, false, true, eQenCadAttBuiltIn, 0, false, L"ignored", false);
    // Numbers are stored as text with ten decimals, so 2.5 becomes 2.5000000000. A comparison with
    // the text 2.5 would fail.
    EXPECT_EQ(number.m_value, L"2.5000000000");
    EXPECT_EQ(number.m_savedValue, L"");
    EXPECT_TRUE(number.editHasImpact());

    // Without key and value the definition counts as not valid, but its flags can still be set.
    qenCadAttDef typeOnly(eQenCadAttFmAttribs);
    EXPECT_EQ(typeOnly.isValid(), 0);
    EXPECT_EQ(typeOnly.m_unit, 0);
    EXPECT_EQ(typeOnly.m_valueValid, -1);
    typeOnly.setIsValueValid(true);
    EXPECT_EQ(typeOnly.m_valueValid, 1);
    typeOnly.setIsReadOnly(true);
    EXPECT_EQ(typeOnly.m_readOnly, 1);

    qenCadAttDef copy = text;
    EXPECT_EQ(copy.m_savedValue, L"alt");
}

}  // namespace
