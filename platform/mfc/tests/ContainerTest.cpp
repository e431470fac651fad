/*
 * Tests of the MFC-style arrays, lists, maps and typed pointer wrappers, run against real
 * instances with the expected contents written out after each step. The steps within a test build
 * on each other, so changing one insertion or removal shifts the indexes, counts and positions
 * expected further down. Out-of-range access and reading an empty list are expected to throw a
 * CInvalidArgException by pointer, which the handler has to release.
 */
#include <mfc/CArray.h>
#include <mfc/CList.h>
#include <mfc/CMap.h>
#include <mfc/CStringArray.h>
#include <mfc/CStringList.h>
#include <mfc/CTypedPtrArray.h>
#include <mfc/CTypedPtrList.h>
#include <mfc/CTypedPtrMap.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

template <class T>
std::vector<T> items(const CArray<T, T>& a)
{
    return std::vector<T>(a.begin(), a.end());
}

TEST(CArray, InsertAtAndRemoveAt)
{
    CArray<int, int> a;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.Add(i), i);
    // The arguments are index, value and count: two nines go in before the element that was at
    // index 2.
    a.InsertAt(2, 9, 2);
    EXPECT_EQ(items(a), (std::vector<int>{0, 1, 9, 9, 2, 3, 4}));
    // Drops three elements from index 1 on, here 1, 9 and 9.
    a.RemoveAt(1, 3);
    EXPECT_EQ(items(a), (std::vector<int>{0, 2, 3, 4}));
    // The size is 4, so indexes 4 and 5 are filled with zeros and the 7 lands at index 6, which
    // makes the size 7.
    a.InsertAt(6, 7);  // past the end: grows with default elements
    EXPECT_EQ(items(a), (std::vector<int>{0, 2, 3, 4, 0, 0, 7}));
    CArray<int, int> b;
    b.Add(-1);
    a.InsertAt(0, &b);
    EXPECT_EQ(a.GetAt(0), -1);
    EXPECT_EQ(a.GetUpperBound(), 7);
    // Append returns the index of the first element it added, which is the old size of 8.
    EXPECT_EQ(a.Append(a), 8);  // appending itself doubles it
    EXPECT_EQ(a.GetSize(), 16);
    a.SetAtGrow(20, 5);
    EXPECT_EQ(a.GetCount(), 21);
    a.SetSize(2);
    EXPECT_EQ(items(a), (std::vector<int>{-1, 0}));

    // With a size of 2 the valid indexes are 0 and 1, so these are the nearest invalid ones on
    // either side.
    for (auto bad : {-1, 2}) {
        try {
            a.GetAt(bad);
            ADD_FAILURE() << "no exception for index " << bad;
        } catch (CInvalidArgException* e) {
            e->Delete();
        }
    }
    try {
        // Index 1 is valid by itself, but two elements from there would reach index 2.
        a.RemoveAt(1, 2);
        ADD_FAILURE() << "no exception for a range past the end";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
}

TEST(CArray, AddOfAnOwnElementSurvivesGrowth)
{
    CStringArray a;
    a.Add(L"first");
    // a[0] may refer to storage inside the array itself. Add has to get the value out before a
    // reallocation frees that storage, otherwise later elements would be copies of freed memory.
    for (int i = 0; i < 100; ++i)
        a.Add(a[0]);
    EXPECT_EQ(a.GetSize(), 101);
    EXPECT_STREQ(a[100], L"first");
}

TEST(CList, PositionsWalkInsertAndRemove)
{
    CStringList l;
    l.AddTail(L"b");
    POSITION d = l.AddTail(L"d");
    l.AddHead(L"a");
    l.InsertBefore(d, L"c");
    POSITION e = l.InsertAfter(d, L"e");
    std::vector<CString> forward;
    // GetNext returns the element at p and moves p on. It sets p to null after the tail, which
    // ends the loop.
    for (POSITION p = l.GetHeadPosition(); p;)
        forward.push_back(l.GetNext(p));
    EXPECT_EQ(forward, (std::vector<CString>{L"a", L"b", L"c", L"d", L"e"}));

    l.RemoveAt(d);
    std::vector<CString> backward;
    for (POSITION p = l.GetTailPosition(); p;)
        backward.push_back(l.GetPrev(p));
    EXPECT_EQ(backward, (std::vector<CString>{L"e", L"c", L"b", L"a"}));

    // The position e was obtained before d was removed and must still name the same node.
    EXPECT_EQ(l.Find(L"e"), e);
    EXPECT_EQ(l.Find(L"a", l.GetHeadPosition()), nullptr);  // search starts after the position
    EXPECT_STREQ(l.GetAt(l.FindIndex(2)), L"c");
    EXPECT_EQ(l.FindIndex(4), nullptr);
    EXPECT_STREQ(l.RemoveHead(), L"a");
    EXPECT_STREQ(l.RemoveTail(), L"e");
    // Only b and c are left here, so the result is 4. The append has to stop at the old tail, or
    // it would chase the nodes it is adding.
    l.AddTail(&l);  // appending itself
    EXPECT_EQ(l.GetCount(), 4);
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    try {
        l.GetHead();
        ADD_FAILURE() << "no exception for an empty list";
    } catch (CInvalidArgException* ex) {
        ex->Delete();
    }
}

TEST(CMap, LookupRemoveAndIterateInOrderOfAddition)
{
    CMap<uint64_t, uint64_t, int, int> m;
    const int n = 1000;
    for (int i = 0; i < n; ++i)
        m[static_cast<uint64_t>(i) * 7919] = i;
    EXPECT_EQ(m.GetCount(), n);
    int v = -1;
    EXPECT_TRUE(m.Lookup(7919 * 500, v));
    EXPECT_EQ(v, 500);
    EXPECT_FALSE(m.Lookup(1, v));

    // Removing the association just visited is allowed.
    int seen = 0;
    int expected = 0;
    // GetNextAssoc moves p on before the body runs, so removing the key just returned does not
    // invalidate p. The values come back as 0, 1, 2 and so on because iteration follows insertion.
    for (POSITION p = m.GetStartPosition(); p;) {
        uint64_t key = 0;
        m.GetNextAssoc(p, key, v);
        EXPECT_EQ(v, expected++);
        if (v % 2 == 1) {
            EXPECT_TRUE(m.RemoveKey(key));
        }
        ++seen;
    }
    EXPECT_EQ(seen, n);
    EXPECT_EQ(m.GetCount(), n / 2);
    // This key belonged to the value 1, which is odd and so was removed in the loop.
    EXPECT_FALSE(m.RemoveKey(7919));
    m.SetAt(7919, 1);
    EXPECT_TRUE(m.Lookup(7919, v));
    EXPECT_EQ(v, 1);
}

TEST(CMap, StringKeys)
{
    CMap<CString, const CString&, int, int> byName;
    byName[L"Rohr"] = 1;
    byName.SetAt(L"Kanal", 2);
    int v = 0;
    EXPECT_TRUE(byName.Lookup(L"Kanal", v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(byName.Lookup(L"kanal", v));  // exact keys

    CMapStringToString texts;
    texts[L"a"] = L"x";
    texts.SetAt(L"a", L"y");
    CString value;
    EXPECT_TRUE(texts.Lookup(L"a", value));
    EXPECT_STREQ(value, L"y");
    EXPECT_EQ(texts.GetCount(), 1);

    CMapStringToString copy(texts);
    // The copy owns its entries, so clearing the source leaves it intact.
    texts.RemoveAll();
    EXPECT_TRUE(copy.Lookup(L"a", value));
}

struct Item {
    int id;
};

TEST(CTypedPtr, ContainersCastTheirPointers)
{
    Item one{1}, two{2};
    CTypedPtrArray<CPtrArray, Item*> array;
    array.Add(&one);
    array.Add(&two);
    EXPECT_EQ(array[1]->id, 2);
    array[0] = &two;
    EXPECT_EQ(array.GetAt(0), &two);

    CTypedPtrList<CPtrList, Item*> list;
    list.AddTail(&one);
    list.AddTail(&two);
    POSITION p = list.GetHeadPosition();
    EXPECT_EQ(list.GetNext(p)->id, 1);
    EXPECT_EQ(list.GetNext(p)->id, 2);
    EXPECT_EQ(p, nullptr);

    CTypedPtrMap<CMapStringToPtr, CString, Item*> map;
    map.SetAt(L"one", &one);
    map[L"two"] = &two;
    Item* found = nullptr;
    EXPECT_TRUE(map.Lookup(L"two", found));
    EXPECT_EQ(found, &two);
    // The association added first is returned first, hence "one".
    POSITION mp = map.GetStartPosition();
    CString key;
    map.GetNextAssoc(mp, key, found);
    EXPECT_STREQ(key, L"one");
    EXPECT_EQ(found, &one);

    CTypedPtrMap<CMapPtrToPtr, Item*, Item*> links;
    links.SetAt(&one, &two);
    EXPECT_TRUE(links.Lookup(&one, found));
    EXPECT_EQ(found, &two);
}

}  // namespace
