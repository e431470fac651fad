/*
 * Draws the two pipes of a qenDbPipeArea and answers object snaps on the area. The draw method
 * works on copies of the pipe points: it lifts them, adds leads to the connections, refreshes the
 * colour cache and then either hands the pipes to PipeDrawer or strokes the polylines that
 * schematicRun builds from the contour. Both paths take their colours from gColours, so
 * fillColours has to run before a colour is asked for. The snap method reads the area directly and
 * uses neither the cache nor the lifted copies.
 */
#include "zandor/display/qenRohrVerlegungDispRep.h"

#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenDbPipeArea.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDrawRohr.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePlane.h>

#include <algorithm>
#include <array>
#include <cmath>

QEN_RX_DXF_DEFINE_MEMBERS(qenRohrVerlegungDispRep, QenDbDispRep, L"qenRohrVerlegungDispRep", zandorAppDescription())

namespace {

constexpr double kPi = 3.14159265358979323846;

// Shared by all instances; both colouring paths of draw read it to choose between halves and a
// temperature gradient.
bool gBiColor = false;
bool gShowPipeGrips = false;

// The colour cache: supply and return as RGB and their channel differences.
struct ColourCache {
    // These values hold until the first fillColours. Each delta is return minus supply, so red to
    // blue gives -255, 0, 255.
    std::array<int, 3> supply{255, 0, 0};
    std::array<int, 3> ret{0, 0, 255};
    std::array<int, 3> delta{-255, 0, 255};
};
ColourCache gColours;

std::array<int, 3> rgbOf(const AcCmEntityColor& color)
{
    // An indexed colour has to be looked up before it has channels. The packed value holds red in
    // bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0xFF8000 gives 255, 128, 0.
    if (color.isByACI()) {
        const std::uint32_t rgb = AcCmEntityColor::lookUpRGB(static_cast<std::uint8_t>(color.colorIndex()));
        return {static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff), static_cast<int>(rgb & 0xff)};
    }
    return {color.red(), color.green(), color.blue()};
}

// Channels must lie in 0..255, since the casts keep only the low byte; rgbOf and mixed both stay
// in that range.
AcCmEntityColor colourOf(const std::array<int, 3>& rgb)
{
    AcCmEntityColor color;
    color.setRGB(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]), static_cast<std::uint8_t>(rgb[2]));
    return color;
}

// The supply and return colours of the drawing: media "VL" and "RL", else indices 1 and 5.
void fillColours(AcDbDatabase* db)
{
    const auto mediumColour = [db](const wchar_t* key, std::uint8_t fallback) {
        AcCmEntityColor color;
        // Set first, so that a medium without a record, or with one that cannot be opened, keeps
        // the fallback index.
        color.setColorIndex(fallback);
        const AcDbObjectId id = qenMedienManager::instance()->getAtDictkuerzel(key, db);
        // Opens the record on construction and closes it when the lambda returns, so no medium
        // stays open between the two lookups.
        AcDbObjectPointer<qenMediumRecord> medium(id, AcDb::kForRead);
        if (!id.isNull() && medium.openStatus() == Acad::eOk)
            color = medium->color().entityColor();
        return rgbOf(color);
    };
    gColours.supply = mediumColour(L"VL", 1);
    gColours.ret = mediumColour(L"RL", 5);
    for (int c = 0; c < 3; ++c)
        gColours.delta[c] = gColours.ret[c] - gColours.supply[c];
}

// The colour for the share f of the way from supply to return (1 for a share outside 0..1).
AcCmEntityColor mixed(double f)
{
    // Equal supply and return temperatures make shareAt divide by zero, and the resulting infinity
    // or NaN ends up here as the plain return colour.
    if (!std::isfinite(f) || f < 0.0 || f > 1.0)
        f = 1.0;
    std::array<int, 3> rgb{};
    // The cast truncates: from 255, 0, 0 to 0, 0, 255 a share of 0.25 gives 191, 0, 63.
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<int>(gColours.supply[c] * (1.0 - f) + gColours.ret[c] * f);
    return colourOf(rgb);
}

// The share of the way from supply to return temperature.
double shareAt(const qenDbPipeArea& area, double temperature)
{
    // Entries 0 and 1 are the reference temperatures for the whole area. With 40 and 30, a
    // temperature of 37.5 gives the share 0.25.
    const double supply = area.getTemperatur(0), ret = area.getTemperatur(1);
    return (supply - temperature) / (supply - ret);
}

// One pipe drawn with rounded corners.
class PipeDrawer {
public:
    // Keeps references, so stream and area must outlive the drawer. A radius above 0 selects
    // tubes, 0 selects lines. The view direction is fetched once for all tube calls.
    PipeDrawer(QenStreamAcad& stream, const qenDbPipeArea& area, double tubeRadius)
        : m_stream(stream), m_area(area), m_tube(tubeRadius)
    {
        m_stream.viewDirection(m_view);
    }

    // Needs at least two points. Each pass draws from p, the end of what is already drawn, to the
    // next corner and round it; s is the length along the unrounded path divided by the unit
    // factor.
    void draw(const AcGePoint3dArray& pts, double cornerLimit, bool sharp,
              const std::function<AcCmEntityColor(double)>& colourAt)
    {
        const double z = m_area.objZeinh();
        double s = 0.0;
        AcGePoint3d p = pts[0];
        for (int i = 1; i + 1 < pts.length(); ++i) {
            const AcGePoint3d& v = pts[i];
            const AcGePoint3d& before = pts[i - 1];
            const AcGePoint3d& after = pts[i + 1];
            // Asked before s grows, so a segment and the arc at its end share the colour that
            // belongs to the segment's start.
            m_stream.pushTrueColor(colourAt(s));
            s += before.distanceTo(v) / z;
            const double r = sharp ? 0.0 : qenRohrVerlegungDispRep::cornerRadius(before, v, after, cornerLimit);
            // Radii up to an eighth of the limit are drawn as a plain corner; with a limit of 100
            // that means 12.5 or less. The sharp case arrives here with 0.
            if (r <= cornerLimit / 8.0) {
                line(p, v);
                p = v;
            } else {
                const AcGeVector3d d1 = (v - before).normal(), d2 = (after - v).normal();
                const double alpha = (before - v).angleTo(after - v);
                // Distance from the corner to both tangent points; at a right angle it equals r.
                // Because cornerRadius limits r by half of each leg, t stays within half a leg and
                // the arcs of neighbouring corners cannot overlap.
                const double t = r / std::tan(alpha / 2.0);
                const AcGePoint3d t1 = v - d1 * t, t2 = v + d2 * t;
                // Two arcs that each use up half of a segment meet in its middle and leave no
                // straight piece.
                if (!p.isEqualTo(t1))
                    line(p, t1);
                // The difference of the two directions bisects the corner towards its inside. The
                // centre lies r / sin(alpha / 2) along it, about 1.414 r at a right angle, and the
                // arc turns by the supplement of alpha: a 60 degree corner sweeps 120 degrees.
                const AcGeVector3d u = (d2 - d1).normal();
                const AcGePoint3d centre = v + u * (r / std::sin(alpha / 2.0));
                arc(t1, centre - u * r, t2, centre, d1.crossProduct(d2).normal(), kPi - alpha, r);
                p = t2;
            }
            m_stream.popTrueColor();
        }
        // The last segment has no corner after it. For a two-point pipe the loop does not run and
        // this is the whole drawing.
        m_stream.pushTrueColor(colourAt(s));
        line(p, pts.last());
        m_stream.popTrueColor();
    }

private:
    void line(const AcGePoint3d& a, const AcGePoint3d& b)
    {
        if (m_tube > 0.0) {
            // A tube between equal points would have no direction.
            if (a.isEqualTo(b))
                return;
            drawRohr(m_stream.m_pGeoCache, m_stream.commonDraw(), m_view, a, b, m_tube, 8, 2.0 * kPi / 8.0, 0.0, 0.0,
                     0, 0);
        } else {
            m_stream.cachedLine(a, b);
        }
    }

    void arc(const AcGePoint3d& a, const AcGePoint3d& mid, const AcGePoint3d& b, const AcGePoint3d& centre,
             const AcGeVector3d& axis, double angle, double /*radius*/)
    {
        // Step counts and step angles go in as pairs, 4 with angle / 4 and 8 with a full turn / 8,
        // so they must be changed together.
        if (m_tube > 0.0)
            drawRohrBogen(m_stream.m_pGeoCache, m_stream.commonDraw(), m_view, a, centre, axis, angle, m_tube, 4,
                          angle / 4.0, 8, 2.0 * kPi / 8.0, 0, 0, 0);
        else
            m_stream.circularArc(a, mid, b);
    }

    QenStreamAcad& m_stream;
    const qenDbPipeArea& m_area;
    double m_tube;
    AcGeVector3d m_view;
};

// The schematic run along the contour of an area with pair 1: up to two polylines.
std::vector<AcGePoint3dArray> schematicRun(const qenDbPipeArea& area, bool& exchanged)
{
    // Walks the contour edges from one connection point of pair 1 to the other, joining the inset
    // edges at their intersections. A pair 2 point on the way ends the first polyline, and the
    // next one starts the second.
    const AcGePoint3dArray& p = area.getFlMp().getKonturPoints();
    const int n = p.length();
    int s0 = 0, e0 = 0, s1 = 0, e1 = 0;
    double o0 = 0.0, o1 = 0.0;
    area.getAnschlussDesc(0, s0, e0, o0);
    area.getAnschlussDesc(1, s1, e1, o1);
    std::vector<AcGePoint3dArray> runs;
    // A contour without area or an edge index outside it yields no runs and leaves exchanged
    // untouched, which is why the caller presets it to false.
    if (n < 3 || std::max({s0, e0, s1, e1}) >= n || std::min({s0, e0, s1, e1}) < 0)
        return runs;
    AcGePoint3d start = area.getEinAusTrittsPunkt(1), end = area.getEinAusTrittsPunkt(0);
    int startEdge = s1, endEdge = s0;
    // With both points on one edge, the one with the larger o value becomes the start, so the walk
    // goes round the contour instead of back along the edge. With o0 = 300 and o1 = 200 point 0
    // starts and point 1 ends. The edges are equal, so they need no swap.
    exchanged = s0 == s1 && e0 == e1 && o0 > o1;
    if (exchanged)
        std::swap(start, end);
    const AcGeVector3d normal = area.getFlMp().getNormal().normal();
    const double half = area.verlegeAbstand() / 2.0 * area.objZeinh();
    // For a normal along z and an edge along x this points along y, which is the inside of a
    // contour running counter-clockwise about its normal.
    const auto inward = [&](int edge) { return normal.crossProduct(p[(edge + 1) % n] - p[edge]).normal() * half; };
    const auto insetLine = [&](int edge) {
        return AcGeLine3d(p[edge] + inward(edge), p[(edge + 1) % n] + inward(edge));
    };

    // Entry points of pair 2 that interrupt the run, met in walking order.
    std::vector<AcGePoint3d> breaks;
    if (area.hasAnschPaar2())
        breaks = {area.getEinAusTrittsPunkt(2), area.getEinAusTrittsPunkt(3)};
    // State of the walk: at 0 the first run is open, at 1 the walk is in the gap between the pair
    // 2 points, at 2 the second run is open.
    int breaksMet = 0;
    runs.emplace_back();
    runs.back().append(start);
    runs.back().append(start + inward(startEdge));
    // The pieces of an edge walked from `from` to its end: breaks on it, nearer to the start first.
    const auto walkEdge = [&](int edge, const AcGePoint3d& from) {
        if (breaksMet >= 2 || breaks.empty())
            return;
        // Starts at the given point rather than at the edge's first corner, so that on the start
        // edge points behind the start are not taken as already passed.
        const AcGeLineSeg3d piece(from, p[(edge + 1) % n]);
        std::vector<AcGePoint3d> on;
        for (const AcGePoint3d& b : breaks) {
            if (piece.isOn(b, AcGeContext::gTol))
                on.push_back(b);
        }
        std::sort(on.begin(), on.end(), [&](const AcGePoint3d& a, const AcGePoint3d& b) {
            return a.distanceTo(p[edge]) < b.distanceTo(p[edge]);
        });
        for (const AcGePoint3d& b : on) {
            // The first run leaves the inset line and ends on the contour; the second enters from
            // the contour and returns to the inset line.
            if (breaksMet == 0) {
                runs.back().append(b + inward(edge));
                runs.back().append(b);
            } else {
                runs.emplace_back();
                runs.back().append(b);
                runs.back().append(b + inward(edge));
            }
            ++breaksMet;
        }
    };
    walkEdge(startEdge, start);
    int edge = startEdge;
    // The end test comes after the step, so equal start and end edges still give a full round:
    // with 4 edges and edge 2 for both, the corners after 2, 3, 0 and 1 are visited.
    for (int steps = 0; steps < n; ++steps) {
        const int next = (edge + 1) % n;
        AcGePoint3d corner;
        if (!insetLine(edge).intersectWith(insetLine(next), corner))
            break;
        // Corners in the gap between the two pair 2 points belong to neither run.
        if (breaksMet != 1)
            runs.back().append(corner);
        edge = next;
        if (edge == endEdge)
            break;
        walkEdge(edge, p[edge]);
    }
    // The end edge up to the end point.
    if (breaksMet < 2 && !breaks.empty()) {
        // The loop above stops before walking the end edge, so a second pair 2 point lying on it
        // ahead of the end point opens the second run here.
        const AcGeLineSeg3d last(p[endEdge], end);
        for (const AcGePoint3d& b : breaks) {
            if (breaksMet == 1 && last.isOn(b, AcGeContext::gTol)) {
                runs.emplace_back();
                runs.back().append(b);
                runs.back().append(b + inward(endEdge));
                ++breaksMet;
            }
        }
    }
    runs.back().append(end + inward(endEdge));
    runs.back().append(end);
    // Applied last, because the isOn tests above compare against points in the contour plane.
    const AcGeVector3d lift = normal * ((area.daemmungsHoehe() + area.rohrHoehe()) * area.objZeinh());
    for (AcGePoint3dArray& run : runs) {
        for (int i = 0; i < run.length(); ++i)
            run[i] += lift;
    }
    return runs;
}

}  // namespace

qenRohrVerlegungDispRep::qenRohrVerlegungDispRep() = default;
qenRohrVerlegungDispRep::~qenRohrVerlegungDispRep() = default;

AcRxClass* qenRohrVerlegungDispRep::getEntityClass() const { return qenDbPipeArea::desc(); }

bool qenRohrVerlegungDispRep::isBiColor() { return gBiColor; }

void qenRohrVerlegungDispRep::setBiColor(bool flag)
{
    // Set before the variable is looked up, so the flag changes even if there are no variables to
    // mirror it into.
    gBiColor = flag;
    if (QENTARVARS* vars = zandorVars())
        vars->set(L"BICOLOR", flag ? 1 : 0, eVarSaveDwgOrCfg);
}

bool qenRohrVerlegungDispRep::isShowPipeGripsTrue() { return gShowPipeGrips; }
void qenRohrVerlegungDispRep::setShowPipeGrips(bool flag) { gShowPipeGrips = flag; }

AcCmEntityColor qenRohrVerlegungDispRep::supplyColor() { return colourOf(gColours.supply); }
AcCmEntityColor qenRohrVerlegungDispRep::returnColor() { return colourOf(gColours.ret); }

double qenRohrVerlegungDispRep::cornerRadius(const AcGePoint3d& a, const AcGePoint3d& v, const AcGePoint3d& b,
                                             double limit)
{
    const AcGeVector3d in = a - v, out = b - v;
    // A neighbour that coincides with v gives no direction to measure an angle from.
    if (in.length() <= 0.0 || out.length() <= 0.0)
        return 0.0;
    const double alpha = in.angleTo(out);
    // A straight run and a reversal have no corner to round.
    if (alpha >= kPi - 1e-9 || alpha <= 1e-9)
        return 0.0;
    // An arc of radius r touches a leg r / tan(alpha / 2) away from v. Keeping that within half of
    // each leg leaves the other half to the next corner: legs of 100 and 60 at a right angle with
    // limit 50 give min(50, 50, 30) = 30.
    const double t = std::tan(alpha / 2.0);
    return std::min({limit, t * in.length() / 2.0, t * out.length() / 2.0});
}

bool qenRohrVerlegungDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    const qenDbPipeArea* area = stream.m_pObject != nullptr ? qenDbPipeArea::cast(stream.m_pObject) : nullptr;
    if (area == nullptr || area->isBlindFlaeche() || (area->database() == nullptr && !area->isDurchleitung()))
        return false;
    const double z = area->objZeinh();
    const int mode = displayMode(stream);
    const bool passThrough = area->isDurchleitung();
    // The radius is at least 5 before scaling: a diameter of 16 gives 8, one of 8 gives 5. The
    // value 0 makes PipeDrawer draw lines.
    const double tube = isShaded(stream) && !stream.m_bHlrActive ? std::max(5.0, area->rohrDurchmesser() / 2.0) * z : 0.0;

    // Copies, so the reversal, lift and leads below do not touch the area's own points.
    AcGePoint3dArray pipes[2] = {area->getRohrPunkte(0), area->getRohrPunkte(1)};
    pipes[1].reverse();
    const qenFlaecheMitPunkten& contour = area->getFlMp();
    const AcGeVector3d normal = contour.getNormal().normal();
    if (area->rohrHoehe() != 0.0 && contour.isValid()) {
        const AcGeVector3d lift = normal * (area->rohrHoehe() * z);
        for (AcGePoint3dArray& pipe : pipes) {
            for (int i = 0; i < pipe.length(); ++i)
                pipe[i] += lift;
        }
    }

    // Leads from the pipe ends to their connections (ends 0, 1 of pipe 1, 2, 3 of pipe 2).
    bool led[4] = {false, false, false, false};
    if (area->hasAnschPaar1() || area->hasAnschPaar2()) {
        for (int end = 0; end < 4; ++end) {
            const int slot = area->getRohrEndeAnschluss(end);
            // Pipe 2 is reversed: its start (end 2) is the copy's last point.
            AcGePoint3dArray& pipe = pipes[end / 2];
            const bool atFront = end == 0 || end == 3;
            if (slot < 0 || pipe.isEmpty())
                continue;
            AcGePoint3d e;
            AcGeVector3d v;
            area->getEinAusTrittsDesc(slot, e, v);
            const QenAnschluss* con = area->getAnschluss(slot);
            const AcGePoint3d pos = con->getPosition();
            // Refers into the pipe's own array, so it must not be used after the inserts below.
            const AcGePoint3d& tip = atFront ? pipe.first() : pipe.last();
            if (pos.isEqualTo(e) || pos.isEqualTo(tip))
                continue;
            AcGePoint3dArray lead;  // seen from outside
            lead.append(pos + normal * (area->rohrHoehe() * z));
            // True when v points against the connection's normal within about 26 degrees. The lead
            // then runs beside the connection and the entry point: for a connection at (0,0), an
            // entry at (100,0), v = (0,1) and reach 50 it bends at (0,50) and (100,50).
            if ((-v).dotProduct(con->getNormal()) > 0.9) {
                // End 2 reaches 30 further, so its cross piece does not share the distance used by
                // the other ends.
                const double reach = (end == 2 ? 80.0 : 50.0) * z;
                lead.append(pos + v * reach);
                lead.append(e + v * reach);
            }
            // Taken from the back, so the connection becomes the outermost point at either end:
            // lead A, B, C and pipe P give A, B, C, P in front and P, C, B, A behind.
            for (int i = 0; i < lead.length(); ++i) {
                if (atFront)
                    pipe.insertAt(0, lead[lead.length() - 1 - i]);
                else
                    pipe.append(lead[lead.length() - 1 - i]);
            }
            led[end] = true;
        }
    }

    fillColours(stream.m_pDb != nullptr ? stream.m_pDb : area->database());
    stream.pushLinetype(area->linetypeId());
    stream.pushLineWeight(area->lineWeight());
    stream.pushLayer(area->layerId());
    // Pops in the reverse order of the pushes; each way out of draw from here on must call it
    // once.
    const auto popTraits = [&stream] {
        stream.popLayer();
        stream.popLineWeight();
        stream.popLinetype();
    };

    // The counts include the lead points added above.
    const bool longPipe = pipes[0].length() > 4 || pipes[1].length() > 4;
    const bool anyLed = led[0] || led[1] || led[2] || led[3];
    if ((mode == eBauteilDetailliert && (longPipe || anyLed)) || passThrough) {
        const AcCmEntityColor own = area->entityColor();
        const double limit = (passThrough ? 50.0 : area->verlegeAbstand()) * z;
        const bool sharp = area->isShownForEdit() || (passThrough && mode == eBauteilVereinfacht);
        PipeDrawer drawer(stream, *area, tube);
        for (int k = 0; k < 2; ++k) {
            const AcGePoint3dArray& pipe = pipes[k];
            const AcGePoint3dArray& other = pipes[1 - k];
            // Also keeps pipes of fewer than two points away from PipeDrawer, which reads the
            // first point unchecked.
            if (pipe.length() < 2 ||
                !(pipe.length() > 4 || other.length() > 4 || led[2 * k] || led[2 * k + 1] || passThrough))
                continue;
            // Pipe 1 uses temperatures 2 and 3, pipe 2 uses 4 and 5. The length is multiplied by
            // 1000 to match the unit of s.
            const double tStart = area->getTemperatur(2 + 2 * k), tEnd = area->getTemperatur(3 + 2 * k);
            const double length = (k == 0 ? area->rohrLaenge() : area->rohrLaenge2()) * 1000.0;
            const bool otherEmpty = area->getRohrPunkte(1 - k).isEmpty();
            drawer.draw(pipe, limit, sharp, [&](double s) {
                // An explicit colour on the area overrides every other scheme.
                if (own.isByColor() || own.isByACI())
                    return own;
                if (passThrough)
                    return k == 0 ? supplyColor() : returnColor();
                if (!gBiColor) {
                    // Falls linearly from the start value: 40 to 30 over a length of 100000 gives
                    // 37.5 at s = 25000. A zero length gives a non-finite value, which mixed turns
                    // into the return colour.
                    const double t = tStart - std::fabs(tStart - tEnd) * s / length;
                    return mixed(shareAt(*area, t));
                }
                // A pipe without a partner carries both colours and changes at half its length;
                // with two pipes each keeps one.
                if (k == 0)
                    return otherEmpty && s >= length / 2.0 ? returnColor() : supplyColor();
                return otherEmpty && s < length / 2.0 ? supplyColor() : returnColor();
            });
        }
        popTraits();
        return true;
    }

    // In a mode other than 0 an area that has pipe points draws nothing here, yet the result is
    // still true.
    if ((mode == eBauteilVereinfacht || (pipes[0].isEmpty() && pipes[1].isEmpty())) && area->hasAnschPaar1()) {
        bool exchanged = false;
        const std::vector<AcGePoint3dArray> runs = schematicRun(*area, exchanged);
        const bool both = area->hasAnschPaar2();
        // An exchanged run starts at the other connection, so colours and temperatures swap with
        // it.
        const AcCmEntityColor supply = exchanged ? returnColor() : supplyColor();
        const AcCmEntityColor ret = exchanged ? supplyColor() : returnColor();
        // Summed over both runs, and s is not reset between them, so the gradient carries on
        // across the gap.
        double total = 0.0;
        for (const AcGePoint3dArray& run : runs)
            total += qenDbPipeArea::pathLength(run);
        double s = 0.0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const AcGePoint3dArray& run = runs[r];
            double ta = area->getTemperatur(5), tb = r == 0 ? area->getTemperatur(2) : area->getTemperatur(4);
            if (exchanged)
                std::swap(ta, tb);
            for (int i = 0; i + 1 < run.length(); ++i) {
                // A corner that meets an inset point gives no segment.
                if (run[i].isEqualTo(run[i + 1]))
                    continue;
                AcCmEntityColor color;
                // A single run changes colour by segment count, not by length: 8 points give 7
                // segments, of which 0 to 2 take ret and 3 to 6 supply.
                if (gBiColor) {
                    if (both)
                        color = r == 0 ? ret : supply;
                    else if (r == 0)
                        color = i < run.length() / 2 - 1 ? ret : supply;
                    else
                        color = i < run.length() / 2 - 1 ? supply : ret;
                } else {
                    color = mixed(shareAt(*area, ta + (tb - ta) * (total > 0.0 ? s / total : 0.0)));
                }
                stream.pushTrueColor(color);
                stream.line(run[i], run[i + 1]);
                stream.popTrueColor();
                s += run[i].distanceTo(run[i + 1]);
            }
        }
    }
    popTraits();
    return true;
}

Acad::ErrorStatus qenRohrVerlegungDispRep::getLogicalOsnapPoints(
    const qenVpDispCfg* /*vpDispCfg*/, const AcDbEntity* entity, AcDb::OsnapMode osnapMode, AcGsMarker /*gsSelectionMark*/,
    const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform,
    AcGePoint3dArray& snapPoints, AcDbIntArray& /*geomIds*/) const
{
    const qenDbPipeArea* area = entity != nullptr ? qenDbPipeArea::cast(entity) : nullptr;
    if (area == nullptr || (osnapMode != AcDb::kOsModeEnd && osnapMode != AcDb::kOsModePerp &&
                            osnapMode != AcDb::kOsModeNear))
        return Acad::eOk;
    if (osnapMode == AcDb::kOsModeEnd) {
        const bool passThrough = area->isDurchleitung();
        // A pass-through area pairs connections 0 with 2 and 1 with 3, other areas 0 with 1 and 2
        // with 3.
        const int pair1[2] = {0, passThrough ? 2 : 1};
        const int pair2[2] = {passThrough ? 1 : 2, 3};
        for (int k = 0; k < 2; ++k) {
            if (area->hasAnschPaar1())
                snapPoints.append(area->getAnschluss(pair1[k])->getPosition());
        }
        for (int k = 0; k < 2; ++k) {
            if (area->hasAnschPaar2())
                snapPoints.append(area->getAnschluss(pair2[k])->getPosition());
        }
    }
    // The pipe segment where the pick ray meets the area.
    const AcGeVector3d view = viewXform.inverse() * AcGeVector3d(0.0, 0.0, 1.0);
    const qenFlaecheMitPunkten& contour = area->getFlMp();
    AcGePoint3d hit;
    // Connection points collected above stay in the result even if the ray misses the area.
    if (view.length() <= 0.0 || !AcGeLine3d(pickPoint, view).intersectWith(contour.getPlane(), hit) ||
        !contour.isPointInside(hit, true, true, false))
        return Acad::eOk;
    AcGeLineSeg3d segment;
    int list = -1, index = -1;
    if (!area->findRohrSegmentAt(hit, segment, list, index))
        return Acad::eOk;
    if (osnapMode == AcDb::kOsModeEnd) {
        snapPoints.append(segment.startPoint());
        snapPoints.append(segment.endPoint());
    } else if (osnapMode == AcDb::kOsModeNear) {
        snapPoints.append(segment.closestPointTo(hit));
    } else {
        // Measured on the unbounded line, so the foot may lie beyond the segment: for (0,0) to
        // (10,0) and a last point (15,5) it is (15,0).
        snapPoints.append(AcGeLine3d(segment.startPoint(), segment.endPoint()).closestPointTo(lastPoint));
    }
    return Acad::eOk;
}
