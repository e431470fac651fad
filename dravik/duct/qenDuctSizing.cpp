/*
 * Pure size rules for bends and round reducers, plus the choice of straight-duct type by length.
 * The first two work on plain numbers and answer through reference arguments; the last reads and
 * changes a duct.
 */
#include "dravik/duct/qenDuctSizing.h"

#include "dravik/duct/qenDbDuct.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

}  // namespace

void checkEFRichtungsAenderung(double b1, double b2, double angle, double radius, double /*ignored*/,
                               double& extra1, double& extra2, double& legStart, double& legEnd)
{
    // Rounding to hundredths of a degree sends angles such as 89.998 to the right-angle case, away
    // from the division by a sine close to zero below.
    const double beta = std::round((90.0 - angle) * 100.0) / 100.0 * kDegree;
    const double e = std::round(radius * std::tan(angle / 2.0 * kDegree));
    if (beta == 0.0) {
        legStart = b2 / 2.0 + e;
        legEnd = b1 / 2.0 + e;
        extra1 = extra2 = 0.0;
        return;
    }
    const double s = std::sin(beta);
    const double t = std::tan(beta);
    // The wider end's side: legs and extras exchange roles when the end is the wider one.
    const bool startWider = b1 > b2;
    const double wide = startWider ? b1 : b2;
    const double narrow = startWider ? b2 : b1;
    // These references let one set of formulas serve both directions; they write straight into the
    // caller's variables.
    double& nearLeg = startWider ? legStart : legEnd;
    double& farLeg = startWider ? legEnd : legStart;
    double& nearExtra = startWider ? extra2 : extra1;
    double& farExtra = startWider ? extra1 : extra2;
    const double m = std::round((wide - narrow / s) * t);
    double clamped = m;
    nearLeg = m / 2.0;
    if (m < 0.0) {
        // This equals half the size of m: for m = -40 the leg is 20 and the extra is 0.
        nearLeg = m / 2.0 - m;
        clamped = 0.0;
    }
    nearExtra = clamped;
    farExtra = 0.0;
    farLeg = std::sqrt(wide * wide + m * m - narrow * narrow) / 2.0;
    legStart += e;
    legEnd += e;
}

void recalcEFRund(int bezug, double d1, double d2, double& e, double& f)
{
    const double delta = d2 - d1;
    const double h = delta / 2.0;
    // Shift of a point at 45 degrees on the circle: d1 = 200 and d2 = 300 give k of about -14.6,
    // so position 0 yields 14.6 for e and f, and position 2 yields 85.4 for f.
    const double k = (d1 / 2.0 - d2 / 2.0) * (1.0 - std::cos(45.0 * kDegree));
    switch (bezug) {
    case 0: e = -k; f = -k; break;
    case 1: e = 0.0; f = h; break;
    case 2: e = -k; f = delta + k; break;
    case 3: e = h; f = 0.0; break;
    case 4: e = h; f = h; break;
    case 5: e = h; f = delta; break;
    case 6: e = delta + k; f = -k; break;
    case 7: e = delta; f = h; break;
    case 8: e = delta + k; f = delta + k; break;
    default: break;
    }
}

void updateKanalTypFromLength(qenDbDuct* duct)
{
    if (duct == nullptr)
        return;
    const int typ = duct->getBauteilTyp();
    if (typ != 1 && typ != 3)
        return;
    duct->setBauteilTyp(duct->length() <= 900.0 * duct->objZeinh() ? 3 : 1);
}
