/*
 * Does arithmetic on the nine reference positions of a rectangular section: naming, edge tests,
 * stepping, mirroring, turning, and conversion to a vector. Steps and mirrors split a position
 * into column and row and join it again with at, while turns look up its place in kRing and move
 * along that ring. translate combines both, mirroring first and turning second. Nothing here keeps
 * state.
 */
#include "halvik/qenBezug.h"

#include "halvik/HalvikModule.h"

#include <acad/AcGeTol.h>
#include <halcore/CTranslationManager.h>

#include <array>
#include <numbers>

namespace {

// Indexed by the position value, so the order must follow enBezugType. The texts are also what
// bezeichnung passes to the translation lookup.
constexpr std::array<const wchar_t*, 9> kTexts = {L"Oben-Links",  L"Mitte-Links", L"Unten-Links",
                                                  L"Oben-Mitte",  L"Mitte-Mitte", L"Unten-Mitte",
                                                  L"Oben-Rechts", L"Mitte-Rechts", L"Unten-Rechts"};

// Neighbouring entries are 45 degrees apart. The centre, 4, is missing because turning does not
// move it.
constexpr std::array<int, 8> kRing = {0, 1, 2, 5, 8, 7, 6, 3};

int column(enBezugType bezug) { return static_cast<int>(bezug) / 3; }
int row(enBezugType bezug) { return static_cast<int>(bezug) % 3; }
// Inverse of column and row: 5 splits into column 1 and row 2, and 3 * 1 + 2 gives 5 again. Both
// arguments must lie in 0 to 2.
enBezugType at(int column, int row) { return static_cast<enBezugType>(3 * column + row); }

int ringIndex(enBezugType bezug)
{
    for (int i = 0; i < static_cast<int>(kRing.size()); ++i)
        if (kRing[static_cast<std::size_t>(i)] == bezug)
            return i;
    return -1;
}

// Whole 45 degree steps of an angle in [0, 2 pi): the limits are the odd multiples of pi / 8.
int eighthSteps(double angle)
{
    constexpr double kEighth = std::numbers::pi / 8.0;
    // Runs from the largest limit down, so the first one exceeded decides. 100 degrees is above
    // 67.5 but not 112.5 and gives 2 steps; above 337.5 degrees the eighth step wraps to 0.
    for (int k = 7; k >= 0; --k)
        if (angle > (2 * k + 1) * kEighth)
            return (k + 1) % 8;
    return 0;
}

}  // namespace

CString qenBezug::bezeichnung(enBezugType bezug)
{
    const wchar_t* text = isValid(bezug) ? kTexts[static_cast<std::size_t>(bezug)] : L"undefiniert";
    return CTranslationManager::GetInstance()->GetDataText(text, pHalvikTranslation);
}

bool qenBezug::isValid(enBezugType bezug) { return bezug >= eObenLinks && bezug <= eUntenRechts; }

bool qenBezug::leftIsFix(enBezugType bezug) { return isValid(bezug) && column(bezug) == 0; }
bool qenBezug::rightIsFix(enBezugType bezug) { return isValid(bezug) && column(bezug) == 2; }
bool qenBezug::topIsFix(enBezugType bezug) { return isValid(bezug) && row(bezug) == 0; }
bool qenBezug::bottomIsFix(enBezugType bezug) { return isValid(bezug) && row(bezug) == 2; }
bool qenBezug::centerHorIsFix(enBezugType bezug) { return isValid(bezug) && row(bezug) == 1; }
bool qenBezug::centerVerIsFix(enBezugType bezug) { return isValid(bezug) && column(bezug) == 1; }

enBezugType qenBezug::stepHor(enBezugType bezug, bool toRight)
{
    if (!isValid(bezug))
        return bezug;
    const int c = column(bezug) + (toRight ? 1 : -1);
    // Stepping right from 1 gives 4; from 7 the column would be 3, so 7 is returned.
    return c < 0 || c > 2 ? bezug : at(c, row(bezug));
}

enBezugType qenBezug::stepVer(enBezugType bezug, bool up)
{
    if (!isValid(bezug))
        return bezug;
    const int r = row(bezug) + (up ? -1 : 1);
    return r < 0 || r > 2 ? bezug : at(column(bezug), r);
}

enBezugType qenBezug::rotate(enBezugType bezug, int count)
{
    const int i = ringIndex(bezug);
    if (i < 0)
        return bezug;  // the centre or an invalid value
    const int n = static_cast<int>(kRing.size());
    // The remainder of a negative number is negative in C++, hence the added n. Index 0 with count
    // -1 gives -1, then 7, which is position 3.
    const int j = ((i + count) % n + n) % n;
    return static_cast<enBezugType>(kRing[static_cast<std::size_t>(j)]);
}

enBezugType qenBezug::spiegelbild(enBezugType bezug, bool leftRight)
{
    if (!isValid(bezug))
        return bezug;
    // Subtracting from 2 swaps the outer columns or rows and keeps the middle one: 0 becomes 6
    // left to right, or 2 top to bottom.
    return leftRight ? at(2 - column(bezug), row(bezug)) : at(column(bezug), 2 - row(bezug));
}

enBezugType qenBezug::translate(const AcGeVector3d& a, const AcGeVector3d& b, const AcGeVector3d& c,
                                const AcGeVector3d& d, enBezugType bezug)
{
    if (bezug == eMitteMitte)
        return bezug;
    const AcGeVector3d na = a.crossProduct(b);
    const AcGeVector3d nb = c.crossProduct(d);
    const AcGeTol tol(AcGeContext::gTol.equalPoint(), 0.14);
    // Opposite normals count as parallel here too; the sign of the dot product below tells the two
    // cases apart.
    if (!na.isParallelTo(nb, tol))
        return bezug;
    // Mirroring has to precede the turn, as the order changes the result: position 0 mirrored and
    // turned one step is 3, turned and then mirrored it is 7.
    if (na.dotProduct(nb) < 0.0)
        bezug = spiegelbild(bezug, true);
    // Measured about na, the angle covers the full circle, which is the range eighthSteps expects.
    return rotate(bezug, eighthSteps(b.angleTo(d, na)));
}

AcGeVector3d qenBezug::calcBezugVec(enBezugType bezug, const AcGeVector3d& direction, const AcGeVector3d& normal,
                                    double width, double height)
{
    constexpr double kPi = std::numbers::pi;
    const double bw = width / 2.0;
    const double bh = height / 2.0;
    // Half the diagonal: a width of 6 and a height of 8 give 5.
    const double g = std::sqrt(bw * bw + bh * bh);
    double angle = 0.0;
    double length = 0.0;
    switch (bezug) {
    case eObenMitte: angle = 0.0; length = bh; break;
    case eMitteLinks: angle = kPi / 2.0; length = bw; break;
    case eUntenMitte: angle = kPi; length = bh; break;
    case eMitteRechts: angle = 3.0 * kPi / 2.0; length = bw; break;
    case eObenLinks: angle = kPi / 4.0; length = g; break;
    case eUntenLinks: angle = 3.0 * kPi / 4.0; length = g; break;
    case eUntenRechts: angle = 5.0 * kPi / 4.0; length = g; break;
    case eObenRechts: angle = 7.0 * kPi / 4.0; length = g; break;
    default: return AcGeVector3d();  // the centre, or an invalid position
    }
    // Brought to unit length so that the result's length comes from the section size alone.
    AcGeVector3d u = direction.normal();
    return u.rotateBy(angle, normal) * length;
}

AcGeVector3d qenBezug::calcBezugVec(enBezugType bezug, const AcGeVector3d& direction, const AcGeVector3d& normal,
                                    double halfSize)
{
    return calcBezugVec(bezug, direction, normal, 2.0 * halfSize, 2.0 * halfSize);
}
