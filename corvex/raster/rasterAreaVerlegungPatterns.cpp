// The laying patterns of the raster: feed legs, spiral, meander and double meander, and the
// join of the spiral's supply and return walkers.
#include "corvex/raster/rasterAreaVerlegung.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
// The tolerance accepts angles rounded to six places: 2.356194 still matches 3 * kPi / 4 =
// 2.35619449.
bool same(double a, double b) { return std::fabs(a - b) < 1e-6; }
// Straight-line distance in node spacings: 3 columns and 4 rows apart give 5.
double nodeDist(const rasterNode& a, const rasterNode& b)
{
    const double dc = a.col - b.col, dr = a.row - b.row;
    return std::sqrt(dc * dc + dr * dr);
}
}

// Walks without a target node. The outcome is in status and steps alone: the return value is
// always true, so callers test status.
bool rasterAreaVerlegung::runUntilStopped(int wi, int d, int& status, int& steps)
{
    w(wi).setDirection(d);
    int reported = -1;
    status = walk(wi, rasterNode{}, 0, true, 0, reported, steps);
    return true;
}

// Leads the walkers away from their starts, the first two toward the supply side, the others
// toward the return side. The answer is false as soon as a leg does not end as needed; nothing
// laid until then is undone here.
bool rasterAreaVerlegung::feedLegs(int F, bool loopLegs)
{
    const int n = walkerCount();
    int reported = -1, steps = 0, st = 0;
    for (int i = 0; i < n; ++i) {
        rasterPath& p = w(i);
        const int side = i < 2 ? m_supplySide : m_returnSide;
        if (loopLegs && i == m_returnIdx) {
            // Hairpin of the return walker.
            p.setDirection(side);
            if (straightRun(i, 1, false, reported, steps) != 4)
                return false;
            runUntilStopped(i, opposite(F), st, steps);
            if (st != 4)
                return false;
            // Kept apart because the next straightRun overwrites steps: 12 steps against F give 12
            // + 2 = 14 steps for the leg along F.
            const int back = steps;
            p.setDirection(side);
            int s2 = 0;
            if (!sideStep(i, side, 2, s2)) {
                p.setDirection(opposite(F));
                if (sideStepRetry(i, side, 2, 2, s2) != 4)
                    return false;
            }
            p.setDirection(F);
            if (straightRun(i, back + 2, false, reported, steps) != 4)
                return false;
            continue;
        }
        p.setDirection(side);
        // In situations 3 and 4 a walker goes one step; otherwise it goes as many steps as its
        // number, so number 3 goes 3 and the legs end staggered.
        const int count = (m_situation == 3 || m_situation == 4) ? 1 : p.number();
        if (straightRun(i, count, i == n - 1, reported, steps) != 4)
            return false;
    }
    if (loopLegs) {
        for (int i = 0; i < n; ++i) {
            if (i == m_supplyIdx || i == m_returnIdx)
                continue;
            rasterPath& p = w(i);
            const int before = p.count();
            const int dirBefore = p.direction();
            runUntilStopped(i, opposite(F), st, steps);
            if (st != 3)
                return false;
            // The run against F is given back entry by entry until the path has its former length
            // or backUp answers something other than 4. The direction is restored afterwards
            // because the run has changed it.
            while (p.count() > before && backUp(i, 1, rcFree) == 4) {
            }
            p.setDirection(dirBefore);
        }
        if (m_situation == 5) {
            rasterPath& last = w(n - 1);
            const rasterNode ph = w(m_supplyIdx).head(), qh = w(m_returnIdx).head();
            const int d = dir(ph, qh);
            rasterNode next;
            if (step(ph, d, 1, next)) {
                // setHead moves the head alone: this node is not entered in the path's lists, and
                // the run goes on from beside the supply head.
                last.setHead(next);
                runUntilStopped(n - 1, d, st, steps);
            }
        }
    }
    return true;
}

// Lays the spiral in rounds: each walker in turn follows the head of the one before it, and walker
// 0 follows the last. The budget starts at freeCount and falls by the steps of each round. Ending
// by the conditions below the walker loop joins the supply and return paths; most returns inside
// that loop leave them as they are.
void rasterAreaVerlegung::spiral()
{
    m_spiral = true;
    const bool loopLegs = (m_situation == 1 || m_situation == 5) && m_loop;
    if (!feedLegs(m_sense ? 6 : 2, loopLegs))
        return;
    const int n = walkerCount();
    long long budget = freeCount();
    long long round = 0, lastChange = 0;
    for (;;) {
        long long roundSteps = 0;
        for (int i = 0; i < n; ++i) {
            rasterPath& p = w(i);
            // A negative counter holds the walker back, from -2 for two of its turns. The break
            // also ends the round for the walkers after it.
            if (m_counters[i] < 0) {
                ++m_counters[i];
                break;
            }
            const rasterNode target = w((i + n - 1) % n).head();
            // A walker that has come up to its predecessor ends the round too. Walker 0 is exempt,
            // so a round can still start while it stands beside the last one.
            if (i > 0 && near(p.head(), target, 1))
                break;
            const rasterNode before = p.head();
            int reported = -1, steps = 0;
            const int st = walk(i, target, 2, false, 0, reported, steps);
            p.walkStatus = st;
            roundSteps += steps;
            if (p.head() != before)
                ++m_counters[i];
            if (st != 2)
                continue;
            const int dirBefore = p.direction();
            const int b = backUp(i, 1, rcReleased);
            p.backStatus = b;
            // On -2 the pattern is over; the supply and return walkers end it without the join.
            if (b == -2) {
                if (i != m_supplyIdx && i != m_returnIdx)
                    join();
                return;
            }
            if (b != 4)
                return;
            // The counters count turns in which the head moved; a step back that also changed the
            // direction takes one off again.
            if (p.direction() != dirBefore)
                --m_counters[i];
            // Later walkers give up one entry as well when their head is within 2 of their
            // predecessor's, and those still held back are passed over.
            for (int j = i + 1; j < n; ++j) {
                if (m_counters[j] < 0 || !near(w(j).head(), w(j - 1).head(), 2))
                    continue;
                if (backUp(j, 1, rcFree) != 4)
                    return;
            }
        }
        ++round;
        if (countersChanged())
            lastChange = round;
        // With more than 9 left in the budget only standstill ends the spiral: 8 rounds per walker
        // without a counter change, 32 for four walkers. From 6 to 9 it also ends when the supply
        // and return heads are 2 or less apart or both walkers have status 2. At 5 or less it ends
        // at once.
        if (budget > 5) {
            const rasterPath& P = w(m_supplyIdx);
            const rasterPath& Q = w(m_returnIdx);
            const bool apart = nodeDist(P.head(), Q.head()) > 2.0 || budget > 9;
            const bool moving = round - lastChange <= 8LL * n;
            const bool bothStuck = P.walkStatus == 2 && Q.walkStatus == 2 && budget <= 9;
            if (apart && moving && !bothStuck) {
                budget -= roundSteps;
                if (budget > 0)
                    continue;
            }
        }
        join();
        return;
    }
}

// Lays the leads of four walkers by fixed turns for each of the five angles, then answers the run
// direction R, the direction D of the steps between runs and their length side. Statuses of the
// lead turns are not read; only the supply walker's first run along D decides the answer.
bool rasterAreaVerlegung::meanderStart(int& R, int& D, int& side)
{
    const bool equal = m_supplySide == m_returnSide;
    int steps = 0, reported = -1;
    m_pass = true;
    auto run = [&](int wi, int d, int count) {
        w(wi).setDirection(d);
        return straightRun(wi, count, false, reported, steps);
    };
    auto turn = [&](int wi, int kind, bool sense) { return turnWalk(wi, kind, sense, steps); };
    const int a = same(m_angle, 0.0) ? 0 : same(m_angle, kPi / 4) ? 1 : same(m_angle, kPi / 2) ? 2
                : same(m_angle, 3 * kPi / 4) ? 3 : same(m_angle, kPi) ? 4 : -1;
    if (a < 0)
        return false;
    // Walker 1 and 2.
    run(0, m_supplySide, 1);
    auto w12 = [&](int wi) {
        switch (a) {
        case 0:
            if (equal) {
                turn(wi, 1, true);
                turn(wi, 2, true);
            } else
                turn(wi, 0, true);
            break;
        case 1:
        case 2:
            turn(wi, 1, true);
            break;
        case 3:
            if (m_situation == 0) {
                if (wi == 0)
                    straightRun(wi, 4, false, reported, steps);
            } else
                turn(wi, 0, true);
            break;
        case 4:
            turn(wi, 0, true);
            break;
        }
    };
    w12(0);
    run(1, m_supplySide, 2);
    // Taken before walker 2 turns off, because walker 4 is led to this very node below.
    const rasterNode H = w(1).head();
    w12(1);
    if (a == 0 || a == 2 || a == 4)
        backUp(1, 2, rcFree);
    // Walker 3 and 4.
    auto w34 = [&](int wi, bool isFour) {
        switch (a) {
        case 0:
            if (equal) {
                if (isFour || m_situation != 2)
                    turn(wi, 0, false);
            } else
                turn(wi, 2, true);
            break;
        case 1:
            if (equal)
                turn(wi, 0, false);
            else
                turn(wi, 2, true);
            break;
        case 2:
        case 3:
            turn(wi, 2, false);
            break;
        case 4:
            turn(wi, 2, false);
            if (m_returnSide != opposite(m_supplySide))
                turn(wi, 1, false);
            break;
        }
    };
    run(2, m_returnSide, 1);
    w34(2, false);
    setCode(w(2).head(), 1);
    {
        rasterPath& p4 = w(3);
        // append checks neither adjacency nor the grid codes, so walker 4 reaches H in a single
        // entry however far away it is.
        p4.append(H, dir(p4.head(), H));
    }
    w34(3, true);
    if (a == 0 || a == 2 || a == 4)
        backUpStraight(3, rcFree);
    else if (a == 3)
        backUp(3, 2, rcFree);

    // Both tables are indexed by the angle: 3 pi / 4 has index 3 and gives R = 3, D = 1 and, as a
    // diagonal angle, side = 4. The lines below replace single entries for certain situations and
    // for equal sides.
    static const int kR[5] = {6, 5, 4, 3, 2};
    static const int kD[5] = {0, 3, 2, 1, 0};
    R = kR[a];
    if (a == 0 && m_situation == 2)
        R = 2;
    if (a == 4 && m_situation == 0)
        R = 6;
    D = kD[a];
    if (a == 0 && equal)
        D = 4;
    side = (a == 1 || a == 3) ? 4 : 2;
    return run(m_supplyIdx, D, side) == 4;
}

// Moves the supply walker only: a run along R, a step aside along D, a run against R, and so on,
// with m_pass telling which way is next.
void rasterAreaVerlegung::meander()
{
    int R = 0, D = 0, side = 2;
    if (!meanderStart(R, D, side))
        return;
    long long budget = freeCount();
    for (long long guard = 0; guard <= m_nodeCount; ++guard) {
        int passSteps = 0;
        bool endAfter = false;
        rasterPath& p = w(m_supplyIdx);
        int st = 0, steps = 0;
        runUntilStopped(m_supplyIdx, m_pass ? R : opposite(R), st, steps);
        passSteps += steps;
        if (st == 3 || st == 4) {
            int s = 0;
            if (sideStep(m_supplyIdx, D, side, s))
                passSteps += s;
            else {
                int r = 0;
                sideStepRetry(m_supplyIdx, D, side, 1, r);
                passSteps += r;
                // A retry that made steps lets the meander go on whatever status it answered; only
                // one without steps ends it.
                endAfter = r == 0;
            }
        } else
            endAfter = true;
        m_pass = !m_pass;
        if (endAfter || nodeDist(p.head(), w(m_returnIdx).head()) <= 1.414 || budget < 5 || passSteps == 0)
            return;
        // A pass without steps has returned above, so the budget falls with each pass that reaches
        // this line.
        budget -= passSteps;
    }
}

// Leads the walkers in, drops the last one and lays the other three side by side in passes that
// alternate between R and its opposite. Returns before the passes leave only the feed legs and the
// runs that follow them.
void rasterAreaVerlegung::doubleMeander()
{
    const int a = same(m_angle, 0.0) ? 0 : same(m_angle, kPi / 4) ? 1 : same(m_angle, kPi / 2) ? 2
                : same(m_angle, 3 * kPi / 4) ? 3 : same(m_angle, kPi) ? 4 : -1;
    if (a < 0)
        return;
    static const int kR[5] = {2, 1, 0, 7, 6};
    static const int kD[5] = {0, 7, 2, 1, 0};
    const int R = kR[a];
    int D = kD[a];
    if (a == 2 && m_situation == 2)
        D = 6;
    // Direction 2 is taken only below pi / 2 in situation 2; the margin of 1e-9 keeps a slightly
    // rounded pi / 2 on the other branch.
    const int F = (m_angle >= kPi / 2 - 1e-9 || m_situation != 2) ? 6 : 2;
    if (!feedLegs(F, m_situation == 1 && m_loop))
        return;
    int st = 0, steps = 0;
    const int n4 = walkerCount();
    auto ok = [](int s) { return s == 4 || s == 5; };
    if (a == 2 || a == 3 || a == 1) {
        for (int i = 0; i < n4; ++i) {
            runUntilStopped(i, a == 1 ? 2 : 6, st, steps);
            if (!ok(st))
                return;
        }
    }
    if (a == 3) {
        int reported = -1;
        for (int i = 0; i + 1 < n4; ++i) {
            w(i).setDirection(i < 2 ? m_supplySide : m_returnSide);
            st = walk(i, rasterNode{}, 0, true, 10, reported, steps);
            if (st == 3)
                return;
        }
        // At 3 pi / 4 the first pass is a reversed one: it runs against R and takes the walkers in
        // the order 2, 1, 0.
        m_pass = false;
    } else
        m_pass = true;
    // The counters are indexed by walker, so their lists shrink along with the walkers. The passes
    // below count on exactly three remaining.
    m_walkers.pop_back();
    m_counters.resize(m_walkers.size());
    m_prevCounters.resize(m_walkers.size());

    // Indexed by the place in the pass, not by the walker, so that the turns nest. Over two passes
    // walker 0 steps aside 6 + 2, walker 1 4 + 4 and walker 2 2 + 6: 8 each, which keeps their
    // order and offsets.
    static const int kSide[3] = {6, 4, 2};
    long long budget = freeCount();
    int still = 0;
    for (long long guard = 0; guard <= m_nodeCount; ++guard) {
        long long passSteps = 0;
        bool endAfter = false;
        for (int k = 0; k < 3 && !endAfter; ++k) {
            const int i = m_pass ? k : 2 - k;
            // The neighbour that has just moved in this pass. Its anchor, where it ended its run
            // before stepping aside, is the target; its head has already moved on. The first
            // walker of a pass has no neighbour and gets an unset target.
            const int other = m_pass ? i - 1 : i + 1;
            rasterNode target;
            if (other >= 0 && other < 3)
                target = w(other).anchor();
            rasterPath& p = w(i);
            const rasterNode before = p.head();
            p.setDirection(m_pass ? R : opposite(R));
            int reported = -1, s = 0;
            st = walk(i, target, 1, true, 0, reported, s);
            p.walkStatus = st;
            passSteps += s;
            if (st == 3 || st == 4 || st == 5) {
                p.setAnchor(p.head());
                int side = 0;
                if (sideStep(i, D, kSide[k], side))
                    passSteps += side;
                else {
                    int r = 0;
                    const int rs = sideStepRetry(i, D, kSide[k], 2, r);
                    passSteps += r;
                    // Stricter than in meander: the retry must have made steps and also answered
                    // 4.
                    if (r == 0 || rs != 4)
                        endAfter = true;
                }
            }
            if (p.head() != before)
                ++m_counters[i];
        }
        m_pass = !m_pass;
        still = countersChanged() ? 0 : still + 1;
        const bool bothStuck = w(m_supplyIdx).walkStatus == 2 && w(m_returnIdx).walkStatus == 2 && budget < 10;
        // Three walkers may stand still for 23 passes in a row; the 24th ends the pattern.
        if (endAfter || budget < 5 || still >= 8 * walkerCount() || bothStuck || passSteps == 0)
            return;
        budget -= passSteps;
    }
}

// Shortens the supply and return paths to the place where their ends face each other most closely.
// No connecting nodes are added to either path.
void rasterAreaVerlegung::join()
{
    rasterPath& P = w(m_supplyIdx);
    rasterPath& Q = w(m_returnIdx);
    if (P.count() < 2 || Q.count() < 2)
        return;
    int ia = P.count() - 1, ib = Q.count() - 1;
    const double d00 = nodeDist(P.node(ia), Q.node(ib));
    // Neither end is nearer to the other path's last but one node, so there is nothing to cut.
    if (d00 <= nodeDist(P.node(ia - 1), Q.node(ib)) && d00 <= nodeDist(P.node(ia), Q.node(ib - 1)))
        return;
    double best = d00;
    // Both paths go back together while the gap strictly shrinks: gaps of 3, 2 and 2 cut one node
    // from each.
    while (ia > 0 && ib > 0) {
        const double d = nodeDist(P.node(ia - 1), Q.node(ib - 1));
        if (!(d < best))
            break;
        best = d;
        --ia;
        --ib;
    }
    const rasterNode Qb = Q.node(ib);
    rasterNode cur = P.node(ia);
    // The way across is only probed, before anything is cut: if a step fails, both paths keep
    // their full length. A node with code 1 or 3 ends the probe early.
    for (long long guard = 0; guard <= m_nodeCount && cur != Qb; ++guard) {
        rasterNode next;
        if (!step(cur, dir(cur, Qb), 1, next))
            return;
        cur = next;
        const int c = code(cur);
        if (cur == Qb || c == 1 || c == 3)
            break;
    }
    P.truncateAfter(ia);
    Q.truncateAfter(ib);
}
