#pragma once
// In-memory item lists for the transition-chain search alone and the breadth-first oracle over
// the same items and candidate rule (shared by the tests and the benchmark).
#include "pelmor/connect/qenPipeSetItemsList.h"
#include "pelmor/connect/qenPipeUebergangsVerbindungenImp.h"

#include "corvex/framework/QenAnschlussBauteilData.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <random>
#include <set>

namespace chaintest {

// An item of an in-memory list (no record).
inline void addItem(qenPipeSetItemsList& list, double dnA, double dnB, eVerbindungsTyp a, eVerbindungsTyp b,
                    double length = 50.0, int isPipe = 0)
{
    list.appendRecord(AcDbObjectId::kNull, isPipe ? L"Rohr" : L"X", dnA, dnB, a, b, 0.0, 100.0, length, 0.0, 0.0, 0.0,
                      isPipe);
}

// The shortest item count from (dn, type) to the target by breadth-first search over the items
// and candidate rule of the list: at most 10 items, no item twice in a row, and from the third
// item on no DN change away from the target unless the item completes the way; 0 when none.
inline int oracleShortest(const qenPipeSetItemsList& list, double dn, eVerbindungsTyp type, double targetDn,
                          eVerbindungsTyp targetType)
{
    auto reaches = [&](const qenPipeWegItem* item) {
        return std::fabs(item->dnOut - targetDn) <= 1e-10 &&
               QenAnschlussBauteilData::fitsVerbindungstyp(item->typeOut, targetType);
    };
    struct Node {
        const qenPipeWegItem* item;
        int depth;
    };
    std::deque<Node> open;
    std::set<const qenPipeWegItem*> seen;
    for (const qenPipeWegItem* c : list.collectCandidates(dn, type, 0.0, 100.0, targetDn)) {
        if (reaches(c))
            return 1;
        if (seen.insert(c).second)
            open.push_back({c, 1});
    }
    while (!open.empty()) {
        const Node node = open.front();
        open.pop_front();
        if (node.depth >= qenPipeUebergangsVerbindungenImp::kMaxItems)
            continue;
        const int depth = node.depth + 1;
        for (const qenPipeWegItem* c :
             list.collectCandidates(node.item->dnOut, node.item->typeOut, node.item->pressureMin, node.item->pressureMax,
                                    targetDn)) {
            if (reaches(c))
                return depth;
            if (c == node.item)
                continue;
            if (depth >= 3 && ((c->dnIn > c->dnOut && targetDn > c->dnIn) || (c->dnOut > c->dnIn && c->dnIn > targetDn)))
                continue;
            if (seen.insert(c).second)
                open.push_back({c, depth});
        }
    }
    return 0;
}

// A seeded random list of n items over a DN ladder and a few connection types.
inline std::unique_ptr<qenPipeSetItemsList> randomList(unsigned seed, int n)
{
    std::mt19937 random(seed);
    static const double dns[] = {15, 20, 25, 32, 40, 50, 65, 80, 100, 125, 150, 200};
    static const eVerbindungsTyp kinds[] = {Schweissverbindung, Flanschverbindung, FlanschdichtungRund, Innengewinde,
                                           Aussengewinde, SteckverbindungRundInnen, SteckverbindungRundAussen};
    qenPipeSetItemsList::Key key;
    key.systemPressure = seed;
    auto list = std::make_unique<qenPipeSetItemsList>(key);
    std::uniform_int_distribution<int> dn(0, 11), kind(0, 6), step(-2, 2);
    while (list->count() < n) {
        const int i = dn(random);
        const int j = std::clamp(i + step(random), 0, 11);
        addItem(*list, dns[i], dns[j], kinds[kind(random)], kinds[kind(random)], 20.0 + i);
    }
    return list;
}

}  // namespace chaintest
