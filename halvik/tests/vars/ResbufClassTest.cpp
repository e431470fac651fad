/*
 * Tests RESBUFCLASS, a wrapper around a linked chain of resbuf elements, by adding, searching,
 * cutting, turning and copying elements. Three things have to agree after each change: the first
 * element, the tail where new elements are appended, and the current element that searching and
 * stepping move. The content is checked by following the raw links, the current element through
 * GetActIndex, and the tail by appending one more element and looking for it at the real end.
 */
#include "halvik/RESBUFCLASS.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Follows the raw links instead of the wrapper's own stepping, so a check does not move the
// current element.
std::vector<short> codesOf(const RESBUFCLASS& chain)
{
    std::vector<short> codes;
    for (const resbuf* rb = chain; rb; rb = rb->rbnext)
        codes.push_back(rb->restype);
    return codes;
}

// Meant for chains that hold text codes alone: rstring shares its memory with the numeric values,
// and a number would be read as a pointer.
std::vector<std::wstring> textsOf(const RESBUFCLASS& chain)
{
    std::vector<std::wstring> texts;
    for (const resbuf* rb = chain; rb; rb = rb->rbnext)
        texts.emplace_back(rb->resval.rstring ? rb->resval.rstring : L"<null>");
    return texts;
}

// Elements 1000 "A", "B", ... under one code.
void addTexts(RESBUFCLASS& chain, std::initializer_list<const wchar_t*> texts)
{
    // An ASSERT in a helper leaves just the helper; the calling test goes on with the elements
    // added so far.
    for (const wchar_t* t : texts)
        ASSERT_EQ(chain.Add(1000, t), RTNORM);
}

// The chain's last element found by walking it: the tail must be the real end.
void expectAppendsAtEnd(RESBUFCLASS& chain)
{
    // With a stale tail the new element would hang on a removed or inner element, and the length
    // or the last text would be wrong. The call leaves the chain one element longer and uses
    // SetLast, so check the content and the current element before it.
    const int before = chain.Length();
    ASSERT_EQ(chain.Add(1000, L"END"), RTNORM);
    ASSERT_EQ(chain.Length(), before + 1);
    const resbuf* last = chain;
    while (last->rbnext)
        last = last->rbnext;
    EXPECT_STREQ(last->resval.rstring, L"END");
    EXPECT_EQ(chain.SetLast(), last);
}

}  // namespace

// Add splits text under code 300, while the same 300 characters under code 1 stay in one element.
TEST(ResbufClass, Group300TextsAreSplitInSegmentsOf127)
{
    struct Case {
        int length;
        short code;
        std::vector<int> segments;
    };
    // 300 gives 127 + 127 + 46. 254 is exactly twice 127 and must not leave an empty third
    // segment, whereas an empty text does give one element.
    const Case cases[] = {
        {300, 300, {127, 127, 46}}, {300, 1, {300}}, {127, 300, {127}}, {128, 300, {127, 1}},
        {126, 300, {126}},          {0, 300, {0}},   {254, 300, {127, 127}},
    };
    for (const Case& c : cases) {
        std::wstring text;
        // Running through the alphabet makes a lost, doubled or swapped segment visible in the
        // joined text.
        for (int i = 0; i < c.length; ++i)
            text += static_cast<wchar_t>(L'a' + i % 26);
        RESBUFCLASS chain;
        ASSERT_EQ(chain.Add(c.code, text.c_str()), RTNORM);
        ASSERT_EQ(chain.Length(), static_cast<int>(c.segments.size())) << c.length << " under " << c.code;
        std::wstring joined;
        std::size_t i = 0;
        for (const resbuf* rb = chain; rb; rb = rb->rbnext, ++i) {
            EXPECT_EQ(rb->restype, c.code);
            // The ASSERT on the length above keeps i inside the expected list.
            EXPECT_EQ(static_cast<int>(std::wcslen(rb->resval.rstring)), c.segments[i]);
            joined += rb->resval.rstring;
        }
        EXPECT_EQ(joined, text);
    }
}

// The constructor, and a Set that finds its code, store the text in one piece. Where segments are
// needed the text has to go through Add.
TEST(ResbufClass, ConstructorKeepsLongTextWholeAndSetDoesNotSplit)
{
    const std::wstring text(300, L'x');
    RESBUFCLASS chain(300, text.c_str());
    EXPECT_EQ(chain.Length(), 1);
    ASSERT_EQ(chain.Set(300, std::wstring(200, L'y').c_str()), RTNORM);
    EXPECT_EQ(chain.Length(), 1);
    EXPECT_EQ(std::wcslen(static_cast<resbuf*>(chain)->resval.rstring), 200u);
}

TEST(ResbufClass, AddOfMinus3AppendsTheMarkerText)
{
    RESBUFCLASS chain;
    ASSERT_EQ(chain.Add(1001, L"APP"), RTNORM);
    // The value given for -3 is not kept: 42 goes in, and the element holds the text 1.
    ASSERT_EQ(chain.Add(-3, 42), RTNORM);
    const resbuf* marker = static_cast<resbuf*>(chain)->rbnext;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->restype, -3);
    EXPECT_STREQ(marker->resval.rstring, L"1");
    // The chain is released by the host's rules without trouble (checked by the sanitizers).
    resbuf* detached = chain.Detach();
    // Detach leaves the wrapper empty and passes the chain to the caller, who has to release it.
    EXPECT_EQ(chain.Length(), 0);
    acutRelRb(detached);
}

// Each code has one kind of value. A number stored under a text code would later be taken for a
// pointer, so Add and Set refuse it and leave the chain as it was.
TEST(ResbufClass, ValuesTheCodeCannotHoldAreRefused)
{
    RESBUFCLASS chain;
    EXPECT_EQ(chain.Add(1000, 5), RTERROR);            // a number where the host keeps a text
    EXPECT_EQ(chain.Add(70, L"text"), RTERROR);        // a text under a 16-bit code
    char bytes[2] = {1, 2};
    EXPECT_EQ(chain.Add(1000, ads_binary{2, bytes}), RTERROR);
    EXPECT_EQ(chain.Length(), 0);
    ASSERT_EQ(chain.Add(1000, L"a"), RTNORM);
    EXPECT_EQ(chain.Set(1000, 5.0), RTERROR);
    EXPECT_STREQ(static_cast<resbuf*>(chain)->resval.rstring, L"a");
}

// FindAgain goes on behind the current element and ends at a host type code such as 5003, so the
// last 70 is not reached.
TEST(ResbufClass, FindAgainStopsAtHostTypeCodes)
{
    RESBUFCLASS chain;
    chain.Add(70, 1);
    chain.Add(70, 2);
    chain.Add(5003, 3);
    chain.Add(70, 4);
    ASSERT_NE(chain.Find(70), nullptr);
    const resbuf* second = chain.FindAgain(70);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->resval.rint, 2);
    EXPECT_EQ(chain.FindAgain(70), nullptr);
    EXPECT_EQ(chain.Find(71), nullptr);
    // A failed search clears the current element. FindAgain then has no starting point until
    // another call sets one.
    EXPECT_EQ(chain.GetAct(), nullptr);
    EXPECT_EQ(chain.FindAgain(70), nullptr);  // no current element
}

TEST(ResbufClass, Navigation)
{
    RESBUFCLASS chain;
    addTexts(chain, {L"A", L"B", L"C"});
    // Appending does not move the current element, which is still the first.
    EXPECT_EQ(chain.GetActIndex(), 0);
    EXPECT_EQ(chain.testedStep(1000), 1);
    // testedStep moves first and then says whether the new element has the code. The answer is 0
    // here, but the current element has gone on to index 2.
    EXPECT_EQ(chain.testedStep(70), 0);
    EXPECT_EQ(chain.GetActIndex(), 2);
    EXPECT_EQ(chain.testedStep(1000), 0);  // no next element: stays
    EXPECT_EQ(chain.GetActIndex(), 2);
    // Unlike testedStep, Step leaves the chain at its end, and GetActIndex then gives -1.
    EXPECT_EQ(chain.Step(), nullptr);
    EXPECT_EQ(chain.GetActIndex(), -1);
    // An index out of range returns null and puts the current element on the first one.
    EXPECT_EQ(chain.SetIndex(7), nullptr);
    EXPECT_EQ(chain.GetActIndex(), 0);
    ASSERT_NE(chain.SetIndex(1), nullptr);
    EXPECT_STREQ(chain.GetAct()->resval.rstring, L"B");

    RESBUFCLASS points;
    const double p0[3] = {0, 0, 0}, p1[3] = {1, 2, 3};
    points.Add(10, p0);
    points.Add(11, p1);
    points.Add(10, p1);
    // Code and point must both match: index 0 has the code but another point, index 1 has the
    // point but code 11, so the answer is 2.
    EXPECT_EQ(points.GetIndex(10, p1), 2);
    EXPECT_EQ(points.GetIndex(12, p1), -1);
}

TEST(ResbufClass, CutFromToIndex)
{
    struct Case {
        int from, to;
        int result;
        std::vector<std::wstring> left;
    };
    // The bounds stay and what lies between them goes, in either order: 0 and 3 remove B and C.
    // Equal bounds remove that one element. Neighbours such as 1 and 2 have nothing between them
    // and give RTERROR. -1 as second bound stands for the last element, so 1 and -1 keep B and E
    // and remove C and D.
    const Case cases[] = {
        {1, 1, RTNORM, {L"A", L"C", L"D", L"E"}},
        {1, 2, RTERROR, {L"A", L"B", L"C", L"D", L"E"}},
        {0, 3, RTNORM, {L"A", L"D", L"E"}},
        {3, 0, RTNORM, {L"A", L"D", L"E"}},
        {1, -1, RTNORM, {L"A", L"B", L"E"}},
        {2, 7, RTERROR, {L"A", L"B", L"C", L"D", L"E"}},
        {-2, 2, RTERROR, {L"A", L"B", L"C", L"D", L"E"}},
    };
    for (const Case& c : cases) {
        RESBUFCLASS chain;
        addTexts(chain, {L"A", L"B", L"C", L"D", L"E"});
        // Puts the current element on C, which three of the cases remove. After a cut it has to be
        // back on the first element and not on a released one.
        chain.SetIndex(2);
        EXPECT_EQ(chain.CutFromToIndex(c.from, c.to), c.result) << c.from << ".." << c.to;
        EXPECT_EQ(textsOf(chain), c.left) << c.from << ".." << c.to;
        if (c.result == RTNORM) {
            EXPECT_EQ(chain.GetActIndex(), 0);
        }
        expectAppendsAtEnd(chain);
    }
}

TEST(ResbufClass, RemovingKeepsTailAndCurrentInTheChain)
{
    RESBUFCLASS chain;
    addTexts(chain, {L"A", L"B", L"C"});
    // The current element is now the one about to be cut, so CutLast has to move it as well as the
    // tail.
    chain.SetLast();
    EXPECT_EQ(chain.CutLast(), RTNORM);
    EXPECT_NE(chain.GetActIndex(), -1);
    expectAppendsAtEnd(chain);                  // A B END
    EXPECT_EQ(chain.SubOnIndex(5), RTERROR);
    // Index 2 is the END just appended, so removing by index also has to draw the tail back to B.
    EXPECT_EQ(chain.SubOnIndex(2), RTNORM);     // A B
    expectAppendsAtEnd(chain);                  // A B END
    EXPECT_EQ(chain.Sub(70), RTERROR);
    EXPECT_EQ(chain.Sub(1000), RTNORM);         // B END
    EXPECT_EQ(textsOf(chain), (std::vector<std::wstring>{L"B", L"END"}));
    RESBUFCLASS empty;
    EXPECT_EQ(empty.CutLast(), RTERROR);
}

TEST(ResbufClass, ShiftRotates)
{
    RESBUFCLASS chain;
    addTexts(chain, {L"A", L"B", L"C", L"D"});
    // The first two elements go behind the rest. The old tail D ends up inside the chain, and B
    // becomes the new tail.
    EXPECT_EQ(chain.Shift(2), 1);
    EXPECT_EQ(textsOf(chain), (std::vector<std::wstring>{L"C", L"D", L"A", L"B"}));
    // A shift by the full length returns 0 and leaves the order alone.
    EXPECT_EQ(chain.Shift(4), 0);
    EXPECT_EQ(textsOf(chain), (std::vector<std::wstring>{L"C", L"D", L"A", L"B"}));
    expectAppendsAtEnd(chain);
}

// ReversePointList keeps the first element and turns the rest, so a point list keeps its start
// while its direction changes. Reverse turns the whole chain.
TEST(ResbufClass, ReverseAndReversePointList)
{
    RESBUFCLASS chain;
    addTexts(chain, {L"P0", L"P1", L"P2", L"P3"});
    ASSERT_NE(chain.ReversePointList(), nullptr);
    EXPECT_EQ(textsOf(chain), (std::vector<std::wstring>{L"P0", L"P3", L"P2", L"P1"}));
    EXPECT_EQ(chain.GetActIndex(), 0);
    expectAppendsAtEnd(chain);

    RESBUFCLASS reversed;
    addTexts(reversed, {L"A", L"B", L"C"});
    const resbuf* head = reversed.Reverse();
    EXPECT_STREQ(head->resval.rstring, L"C");
    EXPECT_EQ(textsOf(reversed), (std::vector<std::wstring>{L"C", L"B", L"A"}));
    expectAppendsAtEnd(reversed);

    RESBUFCLASS one(1000, L"X");
    // A single element has nothing to turn but is still returned; null is the answer for an empty
    // chain.
    EXPECT_NE(one.ReversePointList(), nullptr);
    EXPECT_EQ(one.Length(), 1);
    RESBUFCLASS none;
    EXPECT_EQ(none.ReversePointList(), nullptr);
    EXPECT_EQ(none.Reverse(), nullptr);
}

// Construction and assignment from a raw chain both have to find the end of a chain that the
// wrapper did not build itself.
TEST(ResbufClass, TakingOverAChainAppendsAtItsEnd)
{
    resbuf* raw = acutBuildList(1000, L"A", 1000, L"B", 1070, 5, 0);
    RESBUFCLASS chain(raw);
    EXPECT_EQ(chain.Length(), 3);
    expectAppendsAtEnd(chain);
    RESBUFCLASS other;
    // Detached first, so that two wrappers do not own the same elements and release them twice.
    resbuf* again = chain.Detach();
    other = again;
    EXPECT_EQ(other.Length(), 4);
    expectAppendsAtEnd(other);
}

TEST(ResbufClass, CopyAndAddToIndex)
{
    RESBUFCLASS source;
    addTexts(source, {L"A", L"B", L"C", L"D", L"E"});
    RESBUFCLASS target;
    // Start 1 with 2 copies the start element and the two after it, three in all. 0 in the same
    // place is refused and does not mean the start element alone.
    EXPECT_EQ(target.Copy(&source, 1, 2), RTNORM);
    EXPECT_EQ(textsOf(target), (std::vector<std::wstring>{L"B", L"C", L"D"}));
    EXPECT_EQ(target.Copy(&source, 0, 0), RTERROR);
    RESBUFCLASS empty;
    EXPECT_EQ(target.Copy(&empty, 0, -1), RTERROR);
    RESBUFCLASS all;
    // A start below zero is taken as the beginning and not counted from the end, and -1 copies as
    // far as the chain goes.
    EXPECT_EQ(all.Copy(&source, -3, -1), RTNORM);
    EXPECT_EQ(all.Length(), 5);
    // Copying a chain into itself copies what it held before.
    EXPECT_EQ(all.Copy(&all, 3, -1), RTNORM);
    // The elements at 3 and 4 are appended to the five, which gives 7.
    EXPECT_EQ(all.Length(), 7);

    RESBUFCLASS other;
    other.Add(1000, L"X");
    other.Add(5000, 0);
    other.Add(1071, 100000L);
    RESBUFCLASS into;
    addTexts(into, {L"A", L"B"});
    // RTERROR does not mean that nothing was inserted: X and the 1071 element are now behind index
    // 0.
    EXPECT_EQ(into.AddToIndex(0, &other), RTERROR);  // the 5000 element is passed over
    EXPECT_EQ(codesOf(into), (std::vector<short>{1000, 1000, 1071, 1000}));
    EXPECT_EQ(static_cast<resbuf*>(into)->rbnext->rbnext->resval.rlong, 100000);
    // The source loses its current element in the call, so set it again before stepping through
    // it.
    EXPECT_EQ(other.GetAct(), nullptr);
    EXPECT_EQ(into.AddToIndex(9, &other), RTERROR);
    // After the last element: the tail moves on.
    RESBUFCLASS tail;
    tail.Add(1070, 7);
    EXPECT_EQ(into.AddToIndex(3, &tail), RTNORM);
    expectAppendsAtEnd(into);
}

TEST(ResbufClass, CopyIsDeep)
{
    // The zero in the middle shows that binary data is copied by its length and not like a string.
    char bytes[3] = {5, 0, static_cast<char>(0xAB)};
    RESBUFCLASS source;
    source.Add(1000, L"text");
    source.Add(1004, ads_binary{3, bytes});
    RESBUFCLASS copy;
    ASSERT_EQ(copy.Copy(&source, 0, -1), RTNORM);
    const resbuf* a = source;
    const resbuf* b = copy;
    EXPECT_NE(a->resval.rstring, b->resval.rstring);
    EXPECT_NE(a->rbnext->resval.rbinary.buf, b->rbnext->resval.rbinary.buf);
    // If the copy shared its buffers with the source, the reads below would touch released memory.
    source.Empty();
    EXPECT_STREQ(b->resval.rstring, L"text");
    EXPECT_EQ(b->rbnext->resval.rbinary.buf[2], static_cast<char>(0xAB));
}

TEST(ResbufClass, BinaryChunksAreSplitAndSetReplaces)
{
    std::vector<char> bytes(300, 'b');
    RESBUFCLASS chain;
    ASSERT_EQ(chain.Add(1004, ads_binary{300, bytes.data()}), RTNORM);
    ASSERT_EQ(chain.Length(), 3);
    EXPECT_EQ(static_cast<resbuf*>(chain)->rbnext->rbnext->resval.rbinary.clen, 46);
    // An empty chunk is accepted but adds no element, unlike an empty text under code 300.
    EXPECT_EQ(chain.Add(1004, ads_binary{0, nullptr}), RTNORM);
    EXPECT_EQ(chain.Length(), 3);
    char two[2] = {1, 2};
    ASSERT_EQ(chain.Set(1004, ads_binary{2, two}), RTNORM);
    EXPECT_EQ(static_cast<resbuf*>(chain)->resval.rbinary.clen, 2);
    EXPECT_EQ(chain.GetActIndex(), 0);
}

// As with text, the constructor does not split. It copies the bytes, and even an empty block gives
// an element, where Add gives none.
TEST(ResbufClass, BinaryConstructorMakesOneElement)
{
    std::vector<char> bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i);
    RESBUFCLASS whole(1004, ads_binary{300, bytes.data()});
    ASSERT_EQ(whole.Length(), 1);
    const resbuf* rb = whole;
    EXPECT_EQ(rb->resval.rbinary.clen, 300);
    EXPECT_NE(rb->resval.rbinary.buf, bytes.data());
    EXPECT_EQ(std::memcmp(rb->resval.rbinary.buf, bytes.data(), 300), 0);
    RESBUFCLASS empty(1004, ads_binary{0, nullptr});
    ASSERT_EQ(empty.Length(), 1);
    EXPECT_EQ(static_cast<resbuf*>(empty)->resval.rbinary.clen, 0);
}

TEST(ResbufClass, SetReplacesTheFirstOrAppends)
{
    RESBUFCLASS chain;
    chain.Add(1000, L"A");
    chain.Add(1070, 1);
    chain.Add(1070, 2);
    // Replaces the 1 and makes that element current; the second 1070 element stays.
    ASSERT_EQ(chain.Set(1070, 9), RTNORM);
    EXPECT_EQ(chain.GetActIndex(), 1);
    EXPECT_EQ(chain.GetAct()->resval.rint, 9);
    ASSERT_EQ(chain.Set(1040, 2.5), RTNORM);
    EXPECT_EQ(chain.Length(), 4);
    ASSERT_EQ(chain.Set(1000, L"B"), RTNORM);
    EXPECT_STREQ(static_cast<resbuf*>(chain)->resval.rstring, L"B");
    ASSERT_EQ(chain.Set(300, std::wstring(200, L'z').c_str()), RTNORM);  // appended, split
    // The four elements so far and the 200 characters as 127 + 73 make 6.
    EXPECT_EQ(chain.Length(), 6);
}

TEST(ResbufClass, ToStringListsEveryElement)
{
    char bytes[3] = {0x05, 0x00, static_cast<char>(0xAB)};
    RESBUFCLASS chain;
    chain.Add(1001, L"APP");
    chain.Add(1004, ads_binary{3, bytes});
    chain.Add(1070, 5);
    chain.Add(1071, 100000L);
    chain.Add(1040, 2.5);
    const double p[3] = {1, 2, 3};
    chain.Add(1010, p);
    chain.Add(330, 255L);
    chain.Add(999, L"comment");
    const CString text = chain.ToString();
    const std::wstring expected =
        L"1001 kDxfRegAppName           : \"APP\"\n"
        L"1004 kDxfXdBinaryChunk        : clen=3, buf=\"0500AB\"\n"
        L"1070 kDxfXdInteger16          : 5\n"
        L"1071 kDxfXdInteger32          : 100000\n"
        L"1040 kDxfXdReal               : 2.500000\n"
        L"1010 <type>                   : 1.000000,2.000000,3.000000\n"
        L"330  kDxfSoftPointerId        : 0xff\n";
    // The lines up to code 330 must match exactly, where the 255 is printed as hexadecimal 0xff.
    // For 999 just the start of its line is looked up.
    EXPECT_EQ(std::wstring(text.GetString()).substr(0, expected.size()), expected);
    EXPECT_NE(std::wstring(text.GetString()).find(L"999  <type>"), std::wstring::npos);
}

// The copy belongs to the caller and is released with free, so AllocString must not allocate it
// with new.
TEST(ResbufClass, AllocString)
{
    wchar_t* out = nullptr;
    ASSERT_EQ(RESBUFCLASS::AllocString(out, L"abc"), RTNORM);
    EXPECT_STREQ(out, L"abc");
    std::free(out);
}
