// The transition-chain search: its messages, fitting ends, the item lists and their cache, way
// lengths, the placement of exact-length chains, and the search beside a breadth-first oracle.
#include "TransitionChainFixture.h"

#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbHostApplicationServices.h>

using namespace chaintest;

namespace {

// The order of the list is kept, because the tests below check positions as well as the presence
// of a text.
std::vector<CString> textsOf(const qenPipeSetItemsList& list)
{
    std::vector<CString> texts;
    for (const qenPipeWegItem* item : list.items())
        texts.push_back(item->text);
    return texts;
}

// Asks the shared cache, which builds the list when it has none for this key. The same set goes
// into both set fields, as for two ends of one set. The cache keeps the list, so callers hold a
// bare pointer and ask again after a reset or after the drawing is closed.
const qenPipeSetItemsList* listFor(AcDbObjectId set, bool eccentric, double pressure = 16.0)
{
    qenPipeSetItemsList::Key key;
    key.db = set.database();
    key.partsSet1 = key.partsSet2 = set;
    key.systemPressure = pressure;
    // Part of the key, so a set can have two lists in the cache at once, one for each reducer
    // order.
    key.eccentric = eccentric;
    return qenPipeSetItemsCache::instance().find(key);
}

}  // namespace

TEST_F(TransitionChainTest, FailuresLeaveTheirMessage)
{
    const AcDbObjectId set = standardSet();
    // The general message ends in four line breaks, and the comparison at the end of this test
    // includes them.
    const CString general = CString(L"Allgemeiner interner Fehler") + L"\n\n\n\n";
    const QenAnschluss weld100 = connection(100, Schweissverbindung);
    {
        // No parts set given, on no object, and none current in the drawing.
        Found f = search(weld100, connection(80, Schweissverbindung), AcDbObjectId::kNull);
        EXPECT_EQ(f.ok, 0);
        EXPECT_EQ(f.message, CString(L"Kein Material angegeben."));
    }
    {
        // Mode 2 with the second connection beside the first one's axis.
        Found f = search(weld100, connection(80, Schweissverbindung, AcGePoint3d(500, 100, 0), -AcGeVector3d::kXAxis), set,
                         eTLFitExact, eTeFit2);
        EXPECT_EQ(f.ok, 0);
        // The second position is 500 along the first axis but 100 beside it, so opposite normals
        // alone do not count as facing.
        EXPECT_EQ(f.message, CString(L"Anschlüsse liegen nicht gegenüber."));
        // Coincident positions skip the facing test (the search then finds nothing that long).
        Found same = search(weld100, connection(80, Schweissverbindung, AcGePoint3d::kOrigin, AcGeVector3d::kYAxis), set,
                            eTLFitExact, eTeFit2);
        // Only the absence of the facing message is checked, since the normals here are at right
        // angles and the result itself is not the point.
        EXPECT_NE(same.message, CString(L"Anschlüsse liegen nicht gegenüber."));
    }
    {
        // A flanged end (geometry by PN) rated 10 at a system pressure of 16.
        QenAnschluss flanged = connection(100, Flanschverbindung, AcGePoint3d(500, 0, 0), -AcGeVector3d::kXAxis, 10.0);
        // A copy takes the system pressure, so that the later cases still start from an unchanged
        // weld100.
        QenAnschluss start = weld100;
        start.setSystemDruck(16.0);
        Found f = search(start, flanged, set);
        EXPECT_EQ(f.ok, 0);
        EXPECT_EQ(f.message, CString(L"Der Systemdruck ist für die zu verbindenden Bauteile zu hoch."));
    }
    {
        // The standard set has welded, flanged and gasket ends but no threaded one, so no chain
        // can end at this connection although the DN is the same.
        Found f = search(weld100, connection(100, Innengewinde), set);
        EXPECT_EQ(f.ok, 0);
        EXPECT_EQ(f.message, CString(L"Keine passenden Übergangsbauteile gefunden."));
    }
    {
        // The implementation is called directly because the fixture's search() passes two
        // connections and an open one in its calls; here the second connection and the open one
        // are both null.
        qenPipeUebergangsVerbindungenImp imp;
        AcArray<qenDbPipeBaseObject*> parts;
        CString message;
        int index = 0;
        AcDbObjectId s1 = set, s2;
        EXPECT_EQ(imp.find(parts, nullptr, index, message, 1.0, nullptr, 0, &weld100, nullptr, 0, nullptr, s1, s2,
                           eTLFitNone, eTeFit0, 0),
                  0);
        EXPECT_EQ(message, general);
        EXPECT_EQ(parts.length(), 0);
    }
}

TEST_F(TransitionChainTest, FittingEndsNeedNoPartsUnlessForced)
{
    const AcDbObjectId set = standardSet();
    // Both ends share one position, DN and type and have opposite normals, so they already join.
    const QenAnschluss a = connection(100, Schweissverbindung, AcGePoint3d(1, 2, 3));
    QenAnschluss b = connection(100, Schweissverbindung, AcGePoint3d(1, 2, 3), -AcGeVector3d::kXAxis);
    AcArray<qenDbPipeBaseObject*> parts;
    QenAnschluss open;
    CString message;
    // Starts at a value the call must replace, so the 5 checked below can only come from the
    // search.
    int index = -1;
    AcDbObjectId s1 = set, s2;
    qenPipeUebergangsVerbindungenImp imp;
    // The first end is given as a bare connection with the number 5 and no object. With no parts
    // to place, that number and the first connection itself come back as the open end, so a caller
    // can carry on from there as it would after a chain.
    ASSERT_EQ(imp.find(parts, &open, index, message, 1.0, nullptr, 5, &a, nullptr, 0, &b, s1, s2, eTLFitNone, eTeFit0, 0), 1);
    EXPECT_EQ(parts.length(), 0);
    EXPECT_EQ(index, 5);
    EXPECT_TRUE(open.getPosition().isEqualTo(a.getPosition()));
    EXPECT_TRUE(open.getNormal().isEqualTo(a.getNormal()));
    // Forced: a chain is searched (a pipe piece joins like ends).
    Found forced = search(a, b, set, eTLFitNone, eTeFit0, 1);
    // The same two ends with force set to 1 no longer take the short way out, and the result must
    // hold at least one part.
    EXPECT_EQ(forced.ok, 1);
    EXPECT_FALSE(forced.parts.empty());
}

TEST_F(TransitionChainTest, ItemListsNameTheirPartsAndOrderReducersByEndFit)
{
    const AcDbObjectId set = standardSet();
    const qenPipeSetItemsList* concentric = listFor(set, false);
    ASSERT_NE(concentric, nullptr);
    const std::vector<CString> texts = textsOf(*concentric);
    auto countOf = [&texts](const wchar_t* text) { return std::count(texts.begin(), texts.end(), CString(text)); };
    // A gasket between like flanges once; reducers both ways; a pipe per DN once.
    EXPECT_EQ(countOf(L"Dichtung 100-100"), 1);
    // A gasket has the same DN and type at both ends, so a reversed entry would only repeat the
    // first one.
    EXPECT_EQ(countOf(L"R-Dichtung 100-100"), 0);
    EXPECT_EQ(countOf(L"ReduK 100-80"), 2);  // concentric first, then the eccentric dictionary
    // The reversed entry is entered at the small end: its text names DN 80 first and 100 as the
    // outlet. There are two because both reducer dictionaries hold a 100-80 record.
    EXPECT_EQ(countOf(L"R-ReduK 80-100"), 2);
    EXPECT_EQ(countOf(L"Rohr 100-100"), 1);
    EXPECT_EQ(countOf(L"Flansch 100-100"), 1);
    // DN 100 is at both ends, but one is welded and the other flanged, so the flange needs an
    // entry for each direction, unlike the gasket.
    EXPECT_EQ(countOf(L"R-Flansch 100-100"), 1);

    // Finds the dictionary through the owner of an item's record and stops at the first one in the
    // reducer group, which concentric and eccentric dictionaries share. Dictionaries of another
    // class fail to open as this type, so the status is tested before the pointer is used. The
    // kind -1 means that no reducer was found.
    auto firstReducerKind = [](const qenPipeSetItemsList& list) {
        for (const qenPipeWegItem* item : list.items()) {
            AcDbObjectPointer<qenDbUebergangDataDict> dict(ownerIdFrom(item->recordId), AcDb::kForRead);
            if (dict.openStatus() == Acad::eOk && dict->getSetGroupName() == L"Reduzierungen")
                return dict->kind();
        }
        return TransitionKind(-1);
    };
    EXPECT_EQ(firstReducerKind(*concentric), eReducer);
    const qenPipeSetItemsList* eccentric = listFor(set, true);
    ASSERT_NE(eccentric, nullptr);
    EXPECT_EQ(firstReducerKind(*eccentric), eEccentricReducer);
    // Eight items come first: two pipes, two flanges in two directions each, and two gaskets (2 +
    // 4 + 2). Index 8 is therefore the first reducer, and a change to the standard set or to the
    // order of the groups moves it.
    EXPECT_EQ(textsOf(*eccentric)[8], CString(L"ReduE 100-80"));
    // End-fit modes 1 and 3 search the eccentric list, 0 and 2 the concentric one.
    // (Mode 3 also asks for the axis, which the eccentric reducer's outlet leaves.)
    EXPECT_EQ(search(connection(100, Schweissverbindung),
                     connection(80, Schweissverbindung, AcGePoint3d(80, 0, 0), -AcGeVector3d::kXAxis), set, eTLFitNone,
                     eTeFit3)
                  .ok,
              0);
    for (enTeFitMode mode : {eTeFit0, eTeFit1, eTeFit2}) {
        Found f = search(connection(100, Schweissverbindung),
                         connection(80, Schweissverbindung, AcGePoint3d(80, 0, 0), -AcGeVector3d::kXAxis), set,
                         eTLFitNone, mode);
        ASSERT_EQ(f.ok, 1) << mode << static_cast<const wchar_t*>(f.message);
        ASSERT_EQ(f.parts.size(), 1u);
        auto* reducerPart = qenDbUebergang::cast(f.parts[0].get());
        ASSERT_NE(reducerPart, nullptr);
        // The part itself does not tell the two kinds apart here; the kind is read from the
        // dictionary the part came from.
        AcDbObjectPointer<qenDbUebergangDataDict> dict(reducerPart->getPartDictId(), AcDb::kForRead);
        ASSERT_EQ(dict.openStatus(), Acad::eOk);
        EXPECT_EQ(dict->kind(), mode == eTeFit1 || mode == eTeFit3 ? eEccentricReducer : eReducer) << mode;
    }
}

TEST_F(TransitionChainTest, PipePiecesComeFromTheFirstPipeDictionaryAndFlangesFollowTheLastUsed)
{
    using namespace chaintest;
    std::vector<AcDbObjectId> ids;
    const std::wstring weld = types(L"Schweissverbindung", L"Schweissverbindung");
    const std::wstring flanged = types(L"Schweissverbindung", L"Flanschverbindung");
    // PipesA holds DN 100 alone and PipesB holds 100 and 80, so DN 100 is the size both could
    // supply. The two flange dictionaries are alike except for their names, so only the owner of a
    // record shows which was used.
    const AcDbObjectId set = pipingSet(L"TWO", {{L"Rohre rawData V2", pelmortest::catalogue(weld, pipe(100), L"PipesA")},
                                                {L"Rohre rawData V2", pelmortest::catalogue(weld, pipe(100) + pipe(80), L"PipesB")},
                                                {L"Flansch rawData V1", pelmortest::catalogue(flanged, flange(100), L"FlA")},
                                                {L"Flansch rawData V1", pelmortest::catalogue(flanged, flange(100), L"FlB")}},
                                       &ids);
    ASSERT_EQ(ids.size(), 4u);
    // Gives the owning dictionaries in list order, so element 0 belongs to the first matching
    // item. The prefix is compared from the start of the text, which leaves out the reversed
    // entries beginning with "R-".
    auto dictsOf = [](const qenPipeSetItemsList& list, const wchar_t* prefix) {
        std::vector<AcDbObjectId> out;
        for (const qenPipeWegItem* item : list.items())
            if (item->text.Left(static_cast<int>(std::wcslen(prefix))) == prefix)
                out.push_back(ownerIdFrom(item->recordId));
        return out;
    };
    const qenPipeSetItemsList* list = listFor(set, false);
    ASSERT_NE(list, nullptr);
    // B adds its DN 80, while its DN 100 is left out because A has supplied that size already.
    EXPECT_EQ(dictsOf(*list, L"Rohr "), (std::vector<AcDbObjectId>{ids[0], ids[1]}));  // 100 from A, 80 from B
    EXPECT_EQ(dictsOf(*list, L"Flansch")[0], ids[2]);

    // The set is closed again when the pointer leaves the scope, before the next list is asked
    // for.
    auto setLru = [&](const wchar_t* group, AcDbObjectId dict) {
        AcDbObjectPointer<qenPartsSet> s(set, AcDb::kForRead);
        s->setLruDictFor(group, dict);
    };
    // Flanges follow the last-used flange dictionary, cached or not.
    setLru(L"Flansche", ids[3]);
    // This key was cached while the first flange dictionary was in front, so the check shows that
    // a cached list follows a later change.
    list = listFor(set, false);
    EXPECT_EQ(dictsOf(*list, L"Flansch")[0], ids[3]);
    EXPECT_EQ(dictsOf(*listFor(set, true), L"Flansch")[0], ids[3]);  // built anew
    setLru(L"Flansche", ids[2]);
    EXPECT_EQ(dictsOf(*listFor(set, false), L"Flansch")[0], ids[2]);

    // Pipe pieces keep the dictionary of the time the list was built, until the reset.
    setLru(L"Rohre", ids[1]);
    // The last-used pipe dictionary is now B, yet the cached list still offers the DN 100 piece of
    // A. Code that changes it must reset the static data before the search sees the change.
    EXPECT_EQ(dictsOf(*listFor(set, false), L"Rohr 100")[0], ids[0]);
    qenPipeUebergangsVerbindungen::resetStaticData();
    EXPECT_EQ(qenPipeSetItemsCache::instance().count(), 0);
    // After the reset the list is built again and B comes first, so its own DN 100 record is taken
    // this time.
    EXPECT_EQ(dictsOf(*listFor(set, false), L"Rohr 100")[0], ids[1]);
}

TEST_F(TransitionChainTest, ItemListsGoWithTheirDrawing)
{
    const AcDbObjectId set = standardSet();
    ASSERT_NE(listFor(set, false), nullptr);
    // The fixture resets the static data before the test, so the one list counted here is the one
    // just asked for.
    EXPECT_EQ(qenPipeSetItemsCache::instance().count(), 1);
    // Closing the drawing drops its lists: a new drawing never sees the old ids' items.
    while (acDocManager->documentCount() > 0)
        acDocManager->closeDocument(acDocManager->documents().front().get());
    EXPECT_EQ(qenPipeSetItemsCache::instance().count(), 0);
    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    // The fixture's db still points to the closed drawing, and pipingSet() adds its objects
    // through db, so it must be set before the next call. The old set id must not be used from
    // here on either.
    db = acDocManager->curDocument()->database();
    const AcDbObjectId other = pipingSet(L"NEW", {{L"Rohre rawData V2",
                                                   pelmortest::catalogue(types(L"Schweissverbindung", L"Schweissverbindung"),
                                                                         pipe(50), L"P")}});
    const qenPipeSetItemsList* list = listFor(other, false);
    ASSERT_NE(list, nullptr);
    // One pipe record gives one item, so a larger count would mean items left over from the
    // standard set.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->items()[0]->text, CString(L"Rohr 50-50"));
}

TEST_F(TransitionChainTest, WayLengthsTakeInsertionDepths)
{
    qenPipeSetItemsList list(qenPipeSetItemsList::Key{});
    // The numbers after the pressure range 0 to 16 are the length, the insertion depth at the
    // inlet and the one at the outlet; the last argument marks a pipe piece. A is thus 60 long
    // with an outlet depth of 40.
    list.appendRecord({}, L"A", 100, 100, Schweissverbindung, Schweissverbindung, 0, 16, 60, 0, 40, 0, 0);
    list.appendRecord({}, L"B", 100, 100, Schweissverbindung, Schweissverbindung, 0, 16, 60, 0, 5, 0, 0);
    list.appendRecord({}, L"Rohr", 100, 100, Schweissverbindung, Schweissverbindung, 0, 16, 10, 0, 0, 0, 1);
    list.appendRecord({}, L"C", 100, 100, Schweissverbindung, Schweissverbindung, 0, 16, 60, 30, 0, 0, 0);
    // The items are read back by position, so the order of the four calls above matters.
    const qenPipeWegItem* deep = list.items()[0];
    const qenPipeWegItem* shallow = list.items()[1];
    const qenPipeWegItem* pipePiece = list.items()[2];
    const qenPipeWegItem* entering = list.items()[3];
    qenPipeWeg way;
    way.addItem(deep, 0.0);
    way.addItem(pipePiece, 0.0);
    // The piece is 10 long by itself, but the part before it reaches 40 into it, so it grows to
    // 40.
    EXPECT_DOUBLE_EQ(way.pipeLengths.back(), 40.0);
    qenPipeWeg other;
    other.addItem(shallow, 0.0);
    other.addItem(pipePiece, 0.0);
    // A depth of 5 fits into the piece's own 10, which stays as it is.
    EXPECT_DOUBLE_EQ(other.pipeLengths.back(), 10.0);
    other.addItem(entering, 0.0);
    // The part after the piece reaches 30 into it, and this is added: 10 + 30 = 40. The last entry
    // is still that of the pipe piece, though another part now follows it.
    EXPECT_DOUBLE_EQ(other.pipeLengths.back(), 40.0);
    // The way counts the piece with its grown length of 40 and not with the 10 of its item, which
    // makes 160 in all.
    EXPECT_DOUBLE_EQ(other.length, 60 + 40 + 60);
    // A copy keeps lists and lengths, but is neither valid nor complete.
    other.complete = 1;
    const qenPipeWeg copy(other);
    EXPECT_EQ(copy.valid, 0);
    EXPECT_EQ(copy.complete, 0);
    // The lists hold pointers, so the copy refers to the same items, and the item list must
    // outlive both ways.
    EXPECT_EQ(copy.items, other.items);
    EXPECT_DOUBLE_EQ(copy.length, other.length);
    // The first pipe piece takes the start depth; the end depth goes into a last one.
    qenPipeWeg first;
    first.addItem(pipePiece, 25.0);
    EXPECT_DOUBLE_EQ(first.pipeLengths[0], 25.0);
    first.finishAtEnd(15.0);
    // The end depth is added to the 25 the piece took from the start: 25 + 15 = 40.
    EXPECT_DOUBLE_EQ(first.pipeLengths[0], 40.0);
    qenPipeWeg ten;
    ten.addItem(pipePiece, 0.0);
    ten.finishAtEnd(15.0);
    // With no start depth the piece ends at 15, not at 10 + 15 = 25: its own 10 is covered by the
    // end depth.
    EXPECT_DOUBLE_EQ(ten.pipeLengths[0], 15.0);
}

TEST_F(TransitionChainTest, ExactLengthChainsSpanTheDistance)
{
    const AcDbObjectId set = standardSet();
    for (double unit : {1.0, 0.001}) {
        SCOPED_TRACE(unit);
        // 1500 mm between the connections.
        const QenAnschluss a = connection(100, Schweissverbindung);
        // The distance scales with the unit, 1500 in a millimetre drawing and 1.5 in a metre
        // drawing, while the parts set keeps its millimetre values. Both runs must therefore give
        // the same chain.
        const QenAnschluss b = connection(80, Schweissverbindung, AcGePoint3d(1500 * unit, 0, 0), -AcGeVector3d::kXAxis);
        Found f = search(a, b, set, eTLFitExact, eTeFit2, 0, unit);
        ASSERT_EQ(f.ok, 1) << static_cast<const wchar_t*>(f.message);
        ASSERT_EQ(f.parts.size(), 2u);
        auto* pipePart = qenDbRohr::cast(f.parts[1].get());
        ASSERT_NE(pipePart, nullptr);
        // The reducer (80) and the lengthened pipe piece (1420) make up the distance.
        EXPECT_NEAR(pipePart->startpoint().distanceTo(pipePart->endpoint()), 1420 * unit, unit);
        EXPECT_TRUE(f.parts[0]->startpoint().isEqualTo(a.getPosition(), AcGeTol(unit, unit)));
        EXPECT_TRUE(f.open.getPosition().isEqualTo(b.getPosition(), AcGeTol(unit, unit)));
        // The open end looks the way the chain runs, against the normal of the second connection,
        // so the two face each other.
        EXPECT_TRUE(f.open.getNormal().isEqualTo(-b.getNormal(), AcGeTol(1e-6, 1e-6)));
        // The number belongs to the last part, the pipe, whose end 1 is the free one.
        EXPECT_EQ(f.index, 1);
    }
    // Without a pipe piece and longer than the distance by more than the unit: none.
    const QenAnschluss a = connection(100, Schweissverbindung);
    // The reducer alone is 80 long, 40 more than the distance, and a pipe piece could only
    // lengthen the chain.
    const QenAnschluss near = connection(80, Schweissverbindung, AcGePoint3d(40, 0, 0), -AcGeVector3d::kXAxis);
    EXPECT_EQ(search(a, near, set, eTLFitExact, eTeFit2).ok, 0);
}

TEST_F(TransitionChainTest, PipePiecesOfAMetreDrawingAreScaled)
{
    const AcDbObjectId set = standardSet();
    // A pipe piece of 200 mm in a metre drawing is 0.2 long (fitting ends forced to a piece).
    const QenAnschluss a = connection(100, Schweissverbindung);
    const QenAnschluss b = connection(100, Schweissverbindung, AcGePoint3d(0.2, 0, 0), -AcGeVector3d::kXAxis);
    Found f = search(a, b, set, eTLFitExact, eTeFit2, 1, 0.001);
    ASSERT_EQ(f.ok, 1) << static_cast<const wchar_t*>(f.message);
    ASSERT_EQ(f.parts.size(), 1u);
    EXPECT_NEAR(f.parts[0]->startpoint().distanceTo(f.parts[0]->endpoint()), 0.2, 1e-9);
    // The unit is read without an object: it is static state left by the last search, not a
    // property of one search.
    EXPECT_DOUBLE_EQ(qenPipeUebergangsVerbindungenImp::unit(), 0.001);
}

TEST_F(TransitionChainTest, TenItemsAtMost)
{
    // A ladder of reducers 200 -> 190 -> ... : 10 steps are found, 11 are not, even where the
    // eleventh would complete the way.
    qenPipeSetItemsList list(qenPipeSetItemsList::Key{});
    // Twelve steps lead from 200 down to 80, so the ladder goes on beyond the longest way asked
    // for and the limit, not a lack of items, stops the search.
    for (int i = 0; i < 12; ++i)
        addItem(list, 200 - 10 * i, 190 - 10 * i, Schweissverbindung, Schweissverbindung);
    for (int steps : {9, 10, 11}) {
        qenPipeUebergangsVerbindungenImp::Target target;
        // Ten steps end at DN 100 and eleven at DN 90. Each item lowers the DN by 10, so no
        // shorter way exists.
        target.dn = 200 - 10 * steps;
        target.type = Schweissverbindung;
        target.endFit = eTeFit0;
        qenPipeUebergangsVerbindungenImp imp;
        // Runs on the list alone, with a pressure range of 0 to 16 and a start at DN 200, so no
        // parts are created and no drawing objects are needed.
        const int found = imp.searchWays(list, target, 0, 16, 200, Schweissverbindung);
        EXPECT_EQ(found, steps <= 10 ? 1 : 0) << steps;
        if (found) {
            EXPECT_EQ(imp.bestWay()->itemCount(), steps);
        }
        // The oracle takes its depth limit from the same kMaxItems, so both give up at the same
        // length.
        EXPECT_EQ(oracleShortest(list, 200, Schweissverbindung, target.dn, Schweissverbindung), steps <= 10 ? steps : 0);
    }
}

TEST_F(TransitionChainTest, TheSearchFindsTheShortestChainOfTheOracle)
{
    int compared = 0, reachable = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        // The sizes run from 60 to 220 items; seed 3, for example, gives 60 + 3 * 40 = 180.
        auto list = randomList(seed, 60 + static_cast<int>(seed % 5) * 40);
        std::mt19937 random(seed * 7919u);
        const auto& items = list->items();
        const qenPipeWegItem* from = items[random() % items.size()];
        const qenPipeWegItem* to = items[random() % items.size()];
        qenPipeUebergangsVerbindungenImp::Target target;
        target.dn = to->dnOut;
        // The complement of the outlet type is what that outlet can join, so the chosen item would
        // itself complete a way. The start type is made in the same manner from the inlet of the
        // other item.
        target.type = QenAnschlussBauteilData::getKomplementaerVerbindungsTyp(to->typeOut);
        target.endFit = eTeFit0;
        std::vector<int> counts;
        // The same search runs with the first-position index on and off, and the switch must not
        // change the number of items found.
        for (bool indexed : {true, false}) {
            qenPipeUebergangsVerbindungenImp::setFirstPositionIndex(indexed);
            qenPipeUebergangsVerbindungenImp imp;
            const int found = imp.searchWays(*list, target, 0, 100, from->dnIn,
                                             QenAnschlussBauteilData::getKomplementaerVerbindungsTyp(from->typeIn));
            // A search stopped by the step limit has not looked at all ways, so its count says
            // nothing about the shortest one. It is entered as -1, which keeps one entry per pass
            // and makes both comparisons below valid.
            if (imp.stepCount() > qenPipeUebergangsVerbindungenImp::kMaxSteps) {
                counts.push_back(-1);
                continue;
            }
            counts.push_back(found ? imp.bestWay()->itemCount() : 0);
        }
        // The switch is static and the loop leaves it off, so it is turned on again for the
        // searches of later tests.
        qenPipeUebergangsVerbindungenImp::setFirstPositionIndex(true);
        // This also holds for -1: both searches must stay within the step limit or both must
        // exceed it.
        EXPECT_EQ(counts[0], counts[1]) << "seed " << seed;
        if (counts[0] < 0)
            continue;
        const int shortest = oracleShortest(*list, from->dnIn,
                                            QenAnschlussBauteilData::getKomplementaerVerbindungsTyp(from->typeIn),
                                            target.dn, target.type);
        EXPECT_EQ(counts[0], shortest) << "seed " << seed;
        ++compared;
        reachable += shortest > 0;
    }
    // Guards against a test that passes without comparing anything, because seeds over the step
    // limit are skipped and an agreed 0 only shows that both found no way.
    EXPECT_GT(compared, 40);
    EXPECT_GT(reachable, 10);
}

TEST_F(TransitionChainTest, RandomExactChainsRunEndToEnd)
{
    using namespace chaintest;
    static const double dns[] = {25, 32, 40, 50, 65, 80, 100};
    std::mt19937 random(4711);
    std::wstring pipes, reducers;
    for (double dn : dns)
        pipes += pipe(dn, 0, 0);
    for (int i = 0; i < 10; ++i) {
        // Pairs with equal DN are dropped, so there may be fewer than ten reducers. The larger DN
        // is passed first, as in the standard set, and the lengths run from 40 to 85, which tells
        // repeated pairs apart.
        const int a = static_cast<int>(random() % 7), b = static_cast<int>(random() % 7);
        if (a != b)
            reducers += reducer(std::max(dns[a], dns[b]), std::min(dns[a], dns[b]), 40 + 5 * i);
    }
    const std::wstring weld = types(L"Schweissverbindung", L"Schweissverbindung");
    const AcDbObjectId set = pipingSet(L"RND", {{L"Rohre rawData V2", pelmortest::catalogue(weld, pipes, L"P")},
                                                {L"Reduzierung rawData V1", pelmortest::catalogue(weld, reducers, L"R")}});
    int chains = 0;
    for (int run = 0; run < 25; ++run) {
        const double dn1 = dns[random() % 7], dn2 = dns[random() % 7];
        // The fixed 1 in z keeps the vector from being zero, which could not be normalized,
        // whatever x and y between -2 and 2 turn out to be.
        AcGeVector3d n(double(random() % 5) - 2, double(random() % 5) - 2, 1.0);
        n.normalize();
        const AcGePoint3d p1(double(random() % 100), double(random() % 100), 0);
        // The distance lies between 600 and 1499 in whole steps.
        const AcGePoint3d p2 = p1 + n * (600.0 + double(random() % 900));
        const QenAnschluss a = connection(dn1, Schweissverbindung, p1, n);
        const QenAnschluss b = connection(dn2, Schweissverbindung, p2, -n);
        Found f = search(a, b, set, eTLFitExact, eTeFit2, 1);
        // The random reducers need not link the two DNs, so a run without a result is no failure;
        // the count at the end makes sure that enough runs had one.
        if (!f.ok)
            continue;
        ++chains;
        SCOPED_TRACE(run);
        ASSERT_FALSE(f.parts.empty());
        // Each part starts where the one before ends, from connection 1 to connection 2.
        AcGePoint3d at = p1;
        for (const auto& part : f.parts) {
            const QenAnschluss* e0 = part->getAnschluss(0);
            const QenAnschluss* e1 = part->getAnschluss(1);
            // A part can be entered at its end 1, as a reducer is when the chain goes from the
            // small DN to the large one. The end within 1 of the current point is taken as the
            // inlet.
            const bool forwards = e0->getPosition().distanceTo(at) <= 1.0;
            const QenAnschluss* in = forwards ? e0 : e1;
            const QenAnschluss* out = forwards ? e1 : e0;
            EXPECT_LE(in->getPosition().distanceTo(at), 1.0);
            // The normals of a part point out of it, so the inlet looks back along the run and the
            // outlet forwards.
            EXPECT_TRUE(in->getNormal().isEqualTo(-n, AcGeTol(1e-6, 1e-6)));
            EXPECT_TRUE(out->getNormal().isEqualTo(n, AcGeTol(1e-6, 1e-6)));
            at = out->getPosition();
        }
        // The last outlet must reach the second connection, so gaps of less than 1 between the
        // parts may not add up beyond it.
        EXPECT_LE(at.distanceTo(p2), 1.0);
    }
    EXPECT_GT(chains, 5);
}
