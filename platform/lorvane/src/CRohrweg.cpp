#include <lorvane/CRohrweg.h>

#include "Geometrie2d.h"

#include <array>
#include <limits>
#include <queue>
#include <tuple>

using namespace lorvane;

namespace {

// Directions on the lattice: 0 east, 1 north, 2 west, 3 south.
constexpr int kDx[4] = {1, 0, -1, 0};
constexpr int kDy[4] = {0, 1, 0, -1};

// The lattice of cells at the spacing that keep the wall offset.
struct Gitter {
    int nx = 0, ny = 0;
    double x0 = 0.0, y0 = 0.0, s = 1.0;
    std::vector<char> frei;
    std::vector<char> rechts, oben;   // the link to the east and to the north neighbour
    std::vector<double> wand;         // the centre's distance to the nearest wall

    int id(int i, int j) const { return i + j * nx; }
    int col(int c) const { return c % nx; }
    int row(int c) const { return c / nx; }
    Punkt mitte(int c) const { return {x0 + col(c) * s, y0 + row(c) * s}; }
    bool innen(int i, int j) const { return i >= 0 && j >= 0 && i < nx && j < ny; }
    // The neighbour of c in direction d, -1 outside the lattice.
    int nachbar(int c, int d) const
    {
        const int i = col(c) + kDx[d], j = row(c) + kDy[d];
        return innen(i, j) ? id(i, j) : -1;
    }
    bool verbunden(int c, int d) const
    {
        const int m = nachbar(c, d);
        if (m < 0)
            return false;
        switch (d) {
        case 0: return rechts[c] != 0;
        case 1: return oben[c] != 0;
        case 2: return rechts[m] != 0;
        default: return oben[m] != 0;
        }
    }
    int richtung(int a, int b) const
    {
        for (int d = 0; d < 4; ++d)
            if (nachbar(a, d) == b)
                return d;
        return -1;
    }
};

double wandDistanz(const std::vector<Strecke>& walls, const Punkt& a, const Punkt& b)
{
    double d = 1e300;
    for (const Strecke& w : walls)
        d = std::min(d, streckeStrecke(a, b, w.a, w.b));
    return d;
}

Gitter baueGitter(const CRohrweg::Eingabe& in, const std::vector<Strecke>& walls, double phaseX, double phaseY)
{
    Gitter g;
    g.s = in.abstand;
    double minX = in.umriss.front().x, maxX = minX, minY = in.umriss.front().y, maxY = minY;
    for (const Punkt& p : in.umriss) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double off = in.wandAbstand;
    const double w = maxX - minX - 2.0 * off, h = maxY - minY - 2.0 * off;
    if (w < -1e-9 || h < -1e-9)
        return g;
    g.nx = static_cast<int>(std::floor(w / g.s + 1e-9)) + 1;
    g.ny = static_cast<int>(std::floor(h / g.s + 1e-9)) + 1;
    if (static_cast<double>(g.nx) * g.ny > 4e6) {
        g.nx = g.ny = 0;
        return g;
    }
    // The lattice centred in the box, so that a box-filling outline keeps the offset at both sides.
    g.x0 = minX + off + (w - (g.nx - 1) * g.s) / 2.0;
    g.y0 = minY + off + (h - (g.ny - 1) * g.s) / 2.0;
    if (phaseX != 0.0 || phaseY != 0.0) {
        // Shifted by a fraction of the spacing: one more cell each way.
        g.x0 += phaseX - g.s;
        g.y0 += phaseY - g.s;
        g.nx += 2;
        g.ny += 2;
    }
    const std::size_t count = static_cast<std::size_t>(g.nx) * g.ny;
    g.frei.assign(count, 0);
    g.rechts.assign(count, 0);
    g.oben.assign(count, 0);
    g.wand.assign(count, 0.0);
    const double tol = 1e-9 * std::max(1.0, g.s);
    // Inside by the crossings of each row with the edges (outline and holes alike: even-odd).
    std::vector<char> inside(count, 0);
    std::vector<double> xs;
    for (int j = 0; j < g.ny; ++j) {
        const double y = g.y0 + j * g.s;
        xs.clear();
        for (const Strecke& w : walls)
            if ((w.a.y > y) != (w.b.y > y))
                xs.push_back(w.a.x + (y - w.a.y) * (w.b.x - w.a.x) / (w.b.y - w.a.y));
        std::sort(xs.begin(), xs.end());
        std::size_t k = 0;
        for (int i = 0; i < g.nx; ++i) {
            const double x = g.x0 + i * g.s;
            while (k < xs.size() && xs[k] < x)
                ++k;
            inside[g.id(i, j)] = (k & 1) != 0;
        }
    }
    // The distance to the nearest wall, counted up to the offset and a spacing: each edge visits
    // the cells within that reach of it.
    const double reach = off + g.s;
    std::fill(g.wand.begin(), g.wand.end(), reach);
    for (const Strecke& w : walls) {
        const int i0 = std::max(0, static_cast<int>(std::floor((std::min(w.a.x, w.b.x) - reach - g.x0) / g.s)));
        const int i1 = std::min(g.nx - 1, static_cast<int>(std::ceil((std::max(w.a.x, w.b.x) + reach - g.x0) / g.s)));
        const int j0 = std::max(0, static_cast<int>(std::floor((std::min(w.a.y, w.b.y) - reach - g.y0) / g.s)));
        const int j1 = std::min(g.ny - 1, static_cast<int>(std::ceil((std::max(w.a.y, w.b.y) + reach - g.y0) / g.s)));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const int c = g.id(i, j);
                g.wand[c] = std::min(g.wand[c], punktStrecke(g.mitte(c), w.a, w.b));
            }
    }
    for (int c = 0; c < static_cast<int>(count); ++c)
        g.frei[c] = inside[c] && g.wand[c] >= off - tol;
    for (int c = 0; c < static_cast<int>(count); ++c) {
        if (!g.frei[c])
            continue;
        for (int d : {0, 1}) {
            const int m = g.nachbar(c, d);
            if (m < 0 || !g.frei[m])
                continue;
            // Every point of the link lies within half a spacing of one of its ends.
            const bool sure = std::min(g.wand[c], g.wand[m]) >= off + g.s / 2.0;
            const bool ok = sure || wandDistanz(walls, g.mitte(c), g.mitte(m)) >= off - tol;
            (d == 0 ? g.rechts : g.oben)[c] = ok;
        }
    }
    return g;
}

// The most cells that 2 x 2 blocks of free, linked cells cover at one of the four block offsets.
int blockZellen(const Gitter& g)
{
    int best = 0;
    for (int ox : {0, 1}) {
        for (int oy : {0, 1}) {
            int count = 0;
            for (int j = oy; j + 1 < g.ny; j += 2) {
                for (int i = ox; i + 1 < g.nx; i += 2) {
                    const int bl = g.id(i, j), br = g.id(i + 1, j), tl = g.id(i, j + 1);
                    count += g.frei[bl] && g.frei[br] && g.frei[tl] && g.frei[g.id(i + 1, j + 1)] && g.rechts[bl] &&
                             g.rechts[tl] && g.oben[bl] && g.oben[br];
                }
            }
            best = std::max(best, 4 * count);
        }
    }
    return best;
}

// The lattice of the outline: centred in its box, and where an edge longer than the spacing runs
// askew to the axes the one of nine shifts by thirds of the spacing that the blocks cover best.
Gitter waehleGitter(const CRohrweg::Eingabe& in, const std::vector<Strecke>& walls)
{
    // Coordinates cut to whole units leave edges along the axes a unit askew.
    const double tol = 0.02 * in.abstand;
    bool askew = false;
    for (const Strecke& w : walls)
        askew = askew || (std::fabs(w.a.x - w.b.x) > tol && std::fabs(w.a.y - w.b.y) > tol &&
                          abstand(w.a, w.b) > in.abstand);
    Gitter best = baueGitter(in, walls, 0.0, 0.0);
    if (!askew || best.nx <= 0)
        return best;
    int bestCells = blockZellen(best);
    for (int kx = -1; kx <= 1; ++kx) {
        for (int ky = -1; ky <= 1; ++ky) {
            if (kx == 0 && ky == 0)
                continue;
            Gitter g = baueGitter(in, walls, kx * in.abstand / 3.0, ky * in.abstand / 3.0);
            const int cells = blockZellen(g);
            if (cells > bestCells) {
                bestCells = cells;
                best = std::move(g);
            }
        }
    }
    return best;
}

// The cells of the lattice sorted by their distance to p (the nearest count of them).
std::vector<int> naechste(const Gitter& g, const std::vector<char>& domain, const Punkt& p, std::size_t count)
{
    std::vector<std::pair<double, int>> all;
    for (int c = 0; c < static_cast<int>(domain.size()); ++c)
        if (domain[c])
            all.push_back({abstand(g.mitte(c), p), c});
    const std::size_t k = std::min(count, all.size());
    std::partial_sort(all.begin(), all.begin() + static_cast<long>(k), all.end());
    std::vector<int> out;
    for (std::size_t i = 0; i < k; ++i)
        out.push_back(all[i].second);
    return out;
}

// The walk around a spanning tree of the 2 x 2 blocks of the domain at the block offset (ox,
// oy), from the block nearest to root: the cells in order, every one next to the one before and
// the last next to the first.
std::vector<int> umlauf(const Gitter& g, const std::vector<char>& domain, int ox, int oy, const Punkt& root,
                        CRohrweg::EMuster muster, bool cw)
{
    const int bx = (g.nx - ox) / 2, by = (g.ny - oy) / 2;
    if (bx <= 0 || by <= 0)
        return {};
    const auto cell = [&](int I, int J, int a, int b) { return g.id(ox + 2 * I + a, oy + 2 * J + b); };
    const auto in = [&](int c) { return domain[c] != 0; };
    std::vector<char> valid(static_cast<std::size_t>(bx) * by, 0);
    int rootBlock = -1;
    double best = 1e300;
    for (int J = 0; J < by; ++J) {
        for (int I = 0; I < bx; ++I) {
            const int bl = cell(I, J, 0, 0), br = cell(I, J, 1, 0), tl = cell(I, J, 0, 1), tr = cell(I, J, 1, 1);
            const bool ok = in(bl) && in(br) && in(tl) && in(tr) && g.rechts[bl] && g.rechts[tl] && g.oben[bl] &&
                            g.oben[br];
            valid[I + J * bx] = ok;
            if (ok) {
                const Punkt m = g.mitte(bl);
                const double d = abstand({m.x + g.s / 2, m.y + g.s / 2}, root);
                if (d < best) {
                    best = d;
                    rootBlock = I + J * bx;
                }
            }
        }
    }
    if (rootBlock < 0)
        return {};
    // Blocks B and its neighbour in direction d are joined when both links between them are free.
    const auto blockNeighbour = [&](int B, int d) {
        const int I = B % bx + kDx[d], J = B / bx + kDy[d];
        if (I < 0 || J < 0 || I >= bx || J >= by || !valid[I + J * bx])
            return -1;
        const int I0 = B % bx, J0 = B / bx;
        bool ok = false;
        switch (d) {
        case 0: ok = g.rechts[cell(I0, J0, 1, 0)] && g.rechts[cell(I0, J0, 1, 1)]; break;
        case 1: ok = g.oben[cell(I0, J0, 0, 1)] && g.oben[cell(I0, J0, 1, 1)]; break;
        case 2: ok = g.rechts[cell(I, J, 1, 0)] && g.rechts[cell(I, J, 1, 1)]; break;
        default: ok = g.oben[cell(I, J, 0, 1)] && g.oben[cell(I, J, 1, 1)]; break;
        }
        return ok ? I + J * bx : -1;
    };

    // Tree edges as (block, direction) with the block on the west or south side.
    std::vector<std::array<char, 2>> edges(valid.size(), {0, 0});   // east, north
    std::vector<char> seen(valid.size(), 0);
    const auto link = [&](int a, int d, int b) {
        if (d == 0)
            edges[a][0] = 1;
        else if (d == 1)
            edges[a][1] = 1;
        else if (d == 2)
            edges[b][0] = 1;
        else
            edges[b][1] = 1;
    };
    if (muster == CRohrweg::eSchnecke) {
        // Following the walls inwards: the wall side first, then straight on, then away from it.
        const int side = cw ? 1 : 3;   // left turn (+1) for clockwise, right turn (+3) otherwise
        int heading = 0;
        for (int d = 0; d < 4; ++d) {
            if (blockNeighbour(rootBlock, d) >= 0 && blockNeighbour(rootBlock, (d + side) % 4) < 0) {
                heading = d;
                break;
            }
        }
        struct Frame {
            int block, heading, tried;
        };
        std::vector<Frame> stack{{rootBlock, heading, 0}};
        seen[rootBlock] = 1;
        const int order[3] = {side, 0, (side + 2) % 4};
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.tried >= 3) {
                stack.pop_back();
                continue;
            }
            const int d = (f.heading + order[f.tried++]) % 4;
            const int nb = blockNeighbour(f.block, d);
            if (nb < 0 || seen[nb])
                continue;
            seen[nb] = 1;
            link(f.block, d, nb);
            stack.push_back({nb, d, 0});
        }
    } else {
        // Rows of blocks along X joined at no cost; the joins between rows where the pattern
        // turns: the meander near the root's column (a comb), the double meander at alternate
        // ends (a serpentine).
        const int I0 = rootBlock % bx, J0 = rootBlock / bx;
        const int far = I0 < bx / 2 ? bx - 1 : 0;
        const auto weight = [&](int B, int d) {
            if (d == 0 || d == 2)
                return 0.0;
            const int I = B % bx, J = B / bx;
            const int lower = d == 1 ? J : J - 1;
            const int step = lower >= J0 ? lower - J0 : J0 - 1 - lower;
            const int target = muster == CRohrweg::eMaeander || step % 2 == 1 ? I0 : far;
            return 1.0 + 1e-3 * std::abs(I - target);
        };
        using Item = std::tuple<double, long, int, int, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
        long order = 0;
        const auto push = [&](int B) {
            for (int d = 0; d < 4; ++d) {
                const int nb = blockNeighbour(B, d);
                if (nb >= 0 && !seen[nb])
                    queue.push({weight(B, d), order++, B, d, nb});
            }
        };
        seen[rootBlock] = 1;
        push(rootBlock);
        while (!queue.empty()) {
            const auto [w, o, B, d, nb] = queue.top();
            queue.pop();
            if (seen[nb])
                continue;
            seen[nb] = 1;
            link(B, d, nb);
            push(nb);
        }
    }

    // Each block anticlockwise on its own; a tree edge opens two facing sides into one walk.
    std::vector<int> next(g.frei.size(), -1);
    int count = 0;
    for (int B = 0; B < static_cast<int>(valid.size()); ++B) {
        if (!seen[B])
            continue;
        const int I = B % bx, J = B / bx;
        const int bl = cell(I, J, 0, 0), br = cell(I, J, 1, 0), tl = cell(I, J, 0, 1), tr = cell(I, J, 1, 1);
        next[bl] = br;
        next[br] = tr;
        next[tr] = tl;
        next[tl] = bl;
        count += 4;
    }
    for (int B = 0; B < static_cast<int>(valid.size()); ++B) {
        if (!seen[B])
            continue;
        const int I = B % bx, J = B / bx;
        if (edges[B][0]) {
            next[cell(I, J, 1, 0)] = cell(I + 1, J, 0, 0);
            next[cell(I + 1, J, 0, 1)] = cell(I, J, 1, 1);
        }
        if (edges[B][1]) {
            next[cell(I, J, 1, 1)] = cell(I, J + 1, 1, 0);
            next[cell(I, J + 1, 0, 0)] = cell(I, J, 0, 1);
        }
    }
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(count));
    const int first = cell(rootBlock % bx, rootBlock / bx, 0, 0);
    int c = first;
    do {
        out.push_back(c);
        c = next[c];
    } while (c != first && c >= 0 && static_cast<int>(out.size()) <= count);
    if (c != first)
        return {};
    return out;
}

// Detours into free cells beside the path: two neighbours p, q of the path with free cells p', q'
// beside them on one side become p, p', q', q.
void umwege(const Gitter& g, const std::vector<char>& domain, std::vector<int>& path)
{
    std::vector<char> used(domain.size(), 0);
    for (int c : path)
        used[c] = 1;
    const auto free = [&](int c) { return c >= 0 && domain[c] && !used[c]; };
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<int> out;
        out.reserve(path.size() + 16);
        for (std::size_t i = 0; i < path.size(); ++i) {
            out.push_back(path[i]);
            if (i + 1 == path.size())
                break;
            const int p = path[i], q = path[i + 1];
            const int d = g.richtung(p, q);
            for (int side : {1, 3}) {
                const int e = (d + side) % 4;
                const int p2 = g.nachbar(p, e), q2 = g.nachbar(q, e);
                if (!free(p2) || !free(q2) || !g.verbunden(p, e) || !g.verbunden(q, e) || !g.verbunden(p2, d))
                    continue;
                out.push_back(p2);
                out.push_back(q2);
                used[p2] = used[q2] = 1;
                changed = true;
                break;
            }
        }
        path.swap(out);
    }
}

// The cheapest chain of linked cells from a to b, hugging the walls.
std::vector<int> korridor(const Gitter& g, const std::vector<char>& domain, int a, int b, double off)
{
    std::vector<double> cost(domain.size(), std::numeric_limits<double>::infinity());
    std::vector<int> from(domain.size(), -1);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    cost[a] = 0.0;
    queue.push({0.0, a});
    while (!queue.empty()) {
        const auto [c0, c] = queue.top();
        queue.pop();
        if (c0 > cost[c])
            continue;
        if (c == b)
            break;
        for (int d = 0; d < 4; ++d) {
            const int m = g.nachbar(c, d);
            if (m < 0 || !domain[m] || !g.verbunden(c, d))
                continue;
            const double step = 1.0 + 4.0 * std::min(1.0, std::max(0.0, g.wand[m] - off) / g.s);
            if (c0 + step < cost[m]) {
                cost[m] = c0 + step;
                from[m] = c;
                queue.push({cost[m], m});
            }
        }
    }
    if (from[b] < 0 && a != b)
        return {};
    std::vector<int> out;
    for (int c = b; c >= 0; c = from[c])
        out.push_back(c);
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<Punkt> alsRoute(const Gitter& g, const std::vector<int>& path, const CRohrweg::Eingabe& in)
{
    std::vector<Punkt> out;
    if (in.mitAnschluessen)
        out.push_back(in.vorlauf);
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Straight runs keep their ends.
        if (i > 0 && i + 1 < path.size() && g.richtung(path[i - 1], path[i]) == g.richtung(path[i], path[i + 1]))
            continue;
        out.push_back(g.mitte(path[i]));
    }
    if (in.mitAnschluessen)
        out.push_back(in.ruecklauf);
    return out;
}

struct Ergebnis {
    std::vector<int> path;
    std::vector<Punkt> route;
};

// The first of the candidate paths (built by index, best first) whose leads are free, before and
// after the detours; kept when it is longer than the result so far.
template <typename Build>
bool waehle(const Gitter& g, std::size_t count, const Build& build, const std::vector<char>& domain,
            const CRohrweg::Eingabe& in, Ergebnis& result)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<int> path = build(i);
        if (in.mitAnschluessen && !CRohrweg::zuleitungenFrei(alsRoute(g, path, in), in))
            continue;
        umwege(g, domain, path);
        std::vector<Punkt> route = alsRoute(g, path, in);
        if (route.size() >= 3 && (!in.mitAnschluessen || CRohrweg::zuleitungenFrei(route, in))) {
            // The longest route; of equally long ones the one with the fewest corners.
            if (path.size() > result.path.size() ||
                (path.size() == result.path.size() && route.size() < result.route.size())) {
                result.path = std::move(path);
                result.route = std::move(route);
            }
            return true;
        }
    }
    return false;
}

constexpr std::size_t kCandidates = 24;

// Supply and return next to each other: the walk around the tree cut where it passes them.
void nahe(const Gitter& g, const std::vector<char>& domain, const CRohrweg::Eingabe& in, Ergebnis& result)
{
    for (int ox : {0, 1}) {
        for (int oy : {0, 1}) {
            const std::vector<int> cyc = umlauf(g, domain, ox, oy, in.vorlauf, in.muster, in.imUhrzeigersinn);
            const std::size_t n = cyc.size();
            if (n < 4)
                continue;
            std::vector<std::tuple<double, std::size_t, bool>> cuts;
            for (std::size_t k = 0; k < n; ++k) {
                const Punkt a = g.mitte(cyc[k]), b = g.mitte(cyc[(k + 1) % n]);
                cuts.push_back({abstand(b, in.vorlauf) + abstand(a, in.ruecklauf), k, true});
                cuts.push_back({abstand(a, in.vorlauf) + abstand(b, in.ruecklauf), k, false});
            }
            const std::size_t m = std::min(kCandidates, cuts.size());
            std::partial_sort(cuts.begin(), cuts.begin() + static_cast<long>(m), cuts.end());
            const auto build = [&](std::size_t i) {
                const auto [score, k, forward] = cuts[i];
                std::vector<int> path;
                path.reserve(n);
                for (std::size_t t = 0; t < n; ++t)
                    path.push_back(forward ? cyc[(k + 1 + t) % n] : cyc[(k + n - t) % n]);
                return path;
            };
            waehle(g, m, build, domain, in, result);
        }
    }
}

// Supply and return apart: a corridor along the walls from the supply towards the return, then
// the walk around the tree of the rest, cut next to the corridor's end.
void fern(const Gitter& g, const std::vector<char>& domain, const CRohrweg::Eingabe& in, Ergebnis& result)
{
    const std::vector<int> starts = naechste(g, domain, in.vorlauf, 3);
    const std::vector<int> ends = naechste(g, domain, in.ruecklauf, 3);
    if (starts.empty() || ends.empty())
        return;
    const std::vector<int> full = korridor(g, domain, starts.front(), ends.front(), in.wandAbstand);
    if (full.size() < 2)
        return;
    for (std::size_t keep = full.size() - 1; keep + 4 >= full.size() && keep >= 1; --keep) {
        const std::vector<int> lane(full.begin(), full.begin() + static_cast<long>(keep));
        std::vector<char> rest = domain;
        for (int c : lane)
            rest[c] = 0;
        bool found = false;
        for (int ox : {0, 1}) {
            for (int oy : {0, 1}) {
                const std::vector<int> cyc = umlauf(g, rest, ox, oy, in.ruecklauf, in.muster, in.imUhrzeigersinn);
                const std::size_t n = cyc.size();
                if (n < 4)
                    continue;
                std::vector<std::tuple<double, std::size_t, bool>> cuts;
                for (std::size_t k = 0; k < n; ++k) {
                    // Entered at k from the lane's end, leaving at its neighbour towards the return.
                    for (int d = 0; d < 4; ++d) {
                        if (g.nachbar(lane.back(), d) != cyc[k] || !g.verbunden(lane.back(), d))
                            continue;
                        cuts.push_back({abstand(g.mitte(cyc[(k + n - 1) % n]), in.ruecklauf), k, true});
                        cuts.push_back({abstand(g.mitte(cyc[(k + 1) % n]), in.ruecklauf), k, false});
                    }
                }
                const std::size_t m = std::min(kCandidates, cuts.size());
                std::partial_sort(cuts.begin(), cuts.begin() + static_cast<long>(m), cuts.end());
                const auto build = [&](std::size_t i) {
                    const auto [score, k, forward] = cuts[i];
                    std::vector<int> path = lane;
                    for (std::size_t t = 0; t < n; ++t)
                        path.push_back(forward ? cyc[(k + t) % n] : cyc[(k + n - t) % n]);
                    return path;
                };
                found = waehle(g, m, build, rest, in, result) || found;
            }
        }
        if (found)
            return;
    }
}

}  // namespace

bool CRohrweg::zuleitungenFrei(const std::vector<qenBasePoint2d>& route, const Eingabe& in)
{
    const std::size_t n = route.size();
    if (n < 3)
        return false;
    const std::vector<Strecke> walls = kanten(in.umriss, in.loecher);
    const double eps = 1e-9 * std::max(1.0, in.abstand);
    const double clearance = 0.25 * in.abstand;
    for (const bool first : {true, false}) {
        const Punkt& wall = first ? route[0] : route[n - 1];
        const Punkt& inner = first ? route[1] : route[n - 2];
        // The lead may graze the wall near its connection (a connection point cut off the wall by
        // rounding lies a little outside).
        const double length = abstand(wall, inner);
        const double t = length > 0.0 ? std::min(0.5, (0.1 * in.wandAbstand) / length + 1e-3) : 0.0;
        const Punkt near{wall.x + (inner.x - wall.x) * t, wall.y + (inner.y - wall.y) * t};
        for (const Strecke& w : walls)
            if (schneiden(near, inner, w.a, w.b))
                return false;
        const std::size_t lead = first ? 0 : n - 2;
        for (std::size_t j = 0; j + 1 < n; ++j) {
            if (j == lead)
                continue;
            const bool neighbour = j + 1 == lead || j == lead + 1;
            if (neighbour) {
                // No fold back onto the neighbour.
                const Punkt& far = first ? route[2] : route[n - 3];
                if (punktStrecke(far, route[lead], route[lead + 1]) <= eps ||
                    punktStrecke(wall, route[j], route[j + 1]) <= eps)
                    return false;
                continue;
            }
            // A pipe's width clear of the rest of the route.
            if (streckeStrecke(route[lead], route[lead + 1], route[j], route[j + 1]) <= clearance)
                return false;
        }
    }
    return true;
}

double CRohrweg::wandDistanz(const qenBasePoint2d& a, const qenBasePoint2d& b, const Eingabe& in)
{
    return ::wandDistanz(kanten(in.umriss, in.loecher), a, b);
}

std::vector<qenBasePoint2d> CRohrweg::lege(const Eingabe& in)
{
    if (in.umriss.size() < 3 || !(in.abstand > 0.0) || !(in.wandAbstand >= 0.0))
        return {};
    const std::vector<Strecke> walls = kanten(in.umriss, in.loecher);
    const Gitter g = waehleGitter(in, walls);
    if (g.nx <= 0 || g.ny <= 0)
        return {};
    Ergebnis result;
    bool together = true;
    if (in.mitAnschluessen) {
        const std::vector<int> a = naechste(g, g.frei, in.vorlauf, 1), b = naechste(g, g.frei, in.ruecklauf, 1);
        if (a.empty() || b.empty())
            return {};
        together = std::abs(g.col(a[0]) - g.col(b[0])) + std::abs(g.row(a[0]) - g.row(b[0])) <= 1;
    }
    if (together) {
        nahe(g, g.frei, in, result);
        if (result.route.empty() && in.mitAnschluessen)
            fern(g, g.frei, in, result);
    } else {
        fern(g, g.frei, in, result);
        // The corridor may also run from the return: the route is then laid the other way round.
        Eingabe back = in;
        std::swap(back.vorlauf, back.ruecklauf);
        back.imUhrzeigersinn = !in.imUhrzeigersinn;
        Ergebnis reversed;
        fern(g, g.frei, back, reversed);
        if (reversed.path.size() > result.path.size()) {
            std::reverse(reversed.route.begin(), reversed.route.end());
            result = std::move(reversed);
        }
        if (result.route.empty())
            nahe(g, g.frei, in, result);
    }
    return result.route;
}
