// The body builder's working state, the faceted body, its intermediate frames and the traits.
#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "dravik/duct/qenDbDuct.h"
#include "dravik/duct/qenDuctDrawTraits.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPlanartRecord.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiSubEntityTraits.h>

#include <cmath>
#include <numbers>

// Set by takePartOf before a build; the builders and trait methods read the part from here instead
// of getting it as an argument.
qenDbDuct* qenDbDuctBodyUtils::s_duct = nullptr;
double qenDbDuctBodyUtils::s_zeinh = 1.0;
double qenDbDuctBodyUtils::s_deviation = 0.0;
int qenDbDuctBodyUtils::s_segments = 0;
// The shell lists are emptied by setting their logical length, which keeps their storage for the
// next part.
AcGePoint3dArray qenDbDuctBodyUtils::s_vertices(0, 64);
AcArray<std::int32_t> qenDbDuctBodyUtils::s_faceList(0, 64);
AcArray<std::uint8_t> qenDbDuctBodyUtils::s_edgeVisibility(0, 64);
AcGePoint3dArray qenDbDuctBodyUtils::s_ringPoints;
AcGePoint3dArray qenDbDuctBodyUtils::s_isoVertices(0, 64);
AcArray<std::int32_t> qenDbDuctBodyUtils::s_isoFaces(0, 64);
// Index of the first section point per connection. The eight slots are the reason buildShell stops
// after eight connections.
int qenDbDuctBodyUtils::s_ringStart[8] = {};
// -1 marks a side face that has not been built.
int qenDbDuctBodyUtils::s_sideFaceStart[4] = {-1, -1, -1, -1};
int qenDbDuctBodyUtils::s_anschlussIndex = 0;
// Running count while buildShell appends the rings; s_vertexTotal takes over from the real array
// length once the rings are complete.
int qenDbDuctBodyUtils::s_vertexCount = 0;
int qenDbDuctBodyUtils::s_lastCount = 0;
int qenDbDuctBodyUtils::s_vertexTotal = 0;
int qenDbDuctBodyUtils::s_faceListLength = 0;
int qenDbDuctBodyUtils::s_partType = -1;
// After the ring pass this still holds the extension of the last connection handled, already
// scaled, and the choice of a transition relies on that.
double qenDbDuctBodyUtils::s_anlaengung = 0.0;
int qenDbDuctBodyUtils::s_regenType = 0;
int qenDbDuctBodyUtils::s_surfaceMode = 0;
// Above 0, and together with m_isoId, it makes setDrawTraits use the insulation record.
double qenDbDuctBodyUtils::s_isoThickness = 0.0;
bool qenDbDuctBodyUtils::s_isoPass = false;
// Serves as an identity to compare with, so that a segment count is not reused for another part.
const qenDbDuct* qenDbDuctBodyUtils::s_segmentsDuct = nullptr;
const qenDbDuct* qenDbDuctBodyUtils::s_shellDuct = nullptr;

namespace {

AcDbDatabase* databaseOf(const QenStreamAcad& stream)
{
    // A stream without a database of its own falls back to the host's working database.
    return stream.m_pDb != nullptr ? stream.m_pDb : acdbHostApplicationServices()->workingDatabase();
}

// Transition flag and bend columns of the builder choice.
bool isTransitionType(int typ, double lastExtension)
{
    // The second group counts as a transition only if the last connection is extended; the
    // straight builder gets the answer as its flag.
    switch (typ) {
    case 4: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 59: case 60: case 107:
    case 108:
        return true;
    case 55: case 56: case 105: case 106:
        return lastExtension > 0.0;
    default:
        return false;
    }
}

// 0 no bend, 1 rounded bend, 2 mitred bend.
int bendKind(int typ)
{
    // buildShell asks for this kind only after it has ruled out flexible ducts and stubs.
    switch (typ) {
    case 5: case 6: case 53: case 103: return 1;
    case 7: case 8: case 54: case 104: return 2;
    default: return 0;
    }
}

// A stream over the same part without a draw context: it draws nothing, so the builders run
// through it when only their geometry is wanted.
class QuietStream : public QenStreamAcad {
public:
    // The cast picks the viewport constructor for the null context; a bare nullptr would not say
    // which overload is meant.
    explicit QuietStream(const QenStreamAcad& of) : QenStreamAcad(static_cast<AcGiViewportDraw*>(nullptr), of.m_pObject)
    {
        m_pDb = of.m_pDb;
        // buildShell copies the regen type into the shared state, where it decides the visibility
        // bytes of curved edges. Without it a quiet build would give other edge bytes than a drawn
        // one.
        m_regenType = of.m_regenType;
        m_bHlrActive = of.m_bHlrActive;
    }
};

}  // namespace

// Guards the host's shell call, which reads vertices by these indices without knowing where a
// wrong one came from. A zero count, a loop running past the end of the list or an index outside
// the vertices fails; an empty list passes. For 4, 0, 1, 2, 3 with count 4 the walk goes from 0 to
// 5 and ends.
bool qenDbDuctBodyUtils::faceListFits(const AcArray<std::int32_t>& faces, int count)
{
    for (int i = 0; i < faces.length();) {
        // Hole loops carry a negative count, but their indices are checked like those of a face.
        const int n = std::abs(faces[i]);
        if (n == 0 || i + n >= faces.length())
            return false;
        for (int k = 1; k <= n; ++k)
            if (faces[i + k] < 0 || faces[i + k] >= count)
                return false;
        i += n + 1;
    }
    return true;
}

qenDbDuctBodyUtils::qenDbDuctBodyUtils() = default;
qenDbDuctBodyUtils::~qenDbDuctBodyUtils() = default;

// Replaces the current part even if the cast fails, so a part from an earlier draw does not
// linger.
qenDbDuct* qenDbDuctBodyUtils::takePartOf(QenStreamAcad& stream)
{
    s_duct = stream.m_pObject != nullptr ? qenDbDuct::cast(stream.m_pObject) : nullptr;
    return s_duct;
}

// Compares addresses without touching the part, so it can be called while the part is being
// destroyed. The three pointers are tested separately because they may refer to different parts.
// The shell lists keep their contents but are no longer claimed for the part.
void qenDbDuctBodyUtils::forgetDuct(const qenDbDuct* duct)
{
    if (s_duct == duct)
        s_duct = nullptr;
    if (s_segmentsDuct == duct)
        s_segmentsDuct = nullptr;
    if (s_shellDuct == duct)
        s_shellDuct = nullptr;
}

// ---- tolerances ---------------------------------------------------------------------------------

int qenDbDuctBodyUtils::segmentsFor(QenStreamAcad& stream, const qenDbDuct& duct, double* deviation)
{
    // Determined before the flexible-duct return, so that setTolerances gets a deviation for those
    // parts too.
    const double dev = stream.deviation(kAcGiMaxDevForFacet, duct.startpoint());
    if (deviation != nullptr)
        *deviation = dev;
    if (duct.getBauteilArt() == eFlexrohr)
        return 16;
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    double step = 0.0;
    const int n = cfg != nullptr ? cfg->calcSegmentsInCircle(duct.objectId(), dev, 250.0 * duct.objZeinh(), step) : 16;
    // A count of 0 or less would leave round rings without points.
    return n > 0 ? n : 16;
}

// Must run before a shell is built: while s_segments is 0, ringSize answers 0 for a round
// connection.
void qenDbDuctBodyUtils::setTolerances(QenStreamAcad& stream, const qenDbDuct& duct)
{
    s_segments = segmentsFor(stream, duct, &s_deviation);
    s_segmentsDuct = &duct;
    s_zeinh = duct.objZeinh();
}

// Computes without storing, so a query for another part does not disturb the shared state of the
// current draw.
int qenDbDuctBodyUtils::currentSegmentsFor(QenStreamAcad& stream, const qenDbDuct& duct)
{
    if (s_segments > 0 && s_segmentsDuct == &duct)
        return s_segments;
    return segmentsFor(stream, duct);
}

// A set parameter overrides the angle, and its sign is dropped. Otherwise the share is rounded: 90
// degrees at 16 segments gives floor(4 + 0.5) = 4 steps, while 5 degrees gives 0 and is raised to
// 1.
int qenDbDuctBodyUtils::bendSteps(const qenDbDuct& duct, double angle, int segments)
{
    const int own = duct.getParameterInt(1);
    if (own != 0)
        return std::abs(own);
    const int n = static_cast<int>(std::floor(std::fabs(angle) / (2.0 * std::numbers::pi) * segments + 0.5));
    return n < 1 ? 1 : n;
}

AcGeMatrix3d qenDbDuctBodyUtils::bendTurn(const qenDbDuct& duct, double angle, int steps, const AcGePoint3d& centre)
{
    const AcGeVector3d axis = duct.normal().normal();
    const qenDbDuctAnschluss* a = duct.getKanalAnschluss(0);
    const qenDbDuctAnschluss* b = duct.getKanalAnschluss(1);
    // Without both ends there is no direction to compare with, so the angle is taken with its own
    // sign.
    if (a == nullptr || b == nullptr)
        return AcGeMatrix3d::rotation(angle / (steps > 0 ? steps : 1), axis, centre);
    return sweepTurn(-a->getNormal().normal(), b->getNormal().normal(), axis, angle, steps, centre);
}

// Turns the incoming direction by the whole angle both ways and keeps the sense that ends closer
// to the outgoing one. With in along +x, out along -y, the axis along +z and 90 degrees, the
// negative turn wins, so 4 steps give -22.5 degrees per step. A tie keeps the given sign, and a
// step count below 1 counts as 1.
AcGeMatrix3d qenDbDuctBodyUtils::sweepTurn(const AcGeVector3d& in, const AcGeVector3d& out, const AcGeVector3d& axis,
                                           double angle, int steps, const AcGePoint3d& centre)
{
    double step = angle / (steps > 0 ? steps : 1);
    AcGeVector3d plus = in, minus = in;
    plus.rotateBy(angle, axis);
    minus.rotateBy(-angle, axis);
    if (minus.dotProduct(out) > plus.dotProduct(out))
        step = -step;
    return AcGeMatrix3d::rotation(step, axis, centre);
}

// Solves for the s and t at which the link between both lines is perpendicular to both, then takes
// its middle, so lines that just miss each other still give a point. For p = (0,0,0) along x and q
// = (10,5,0) along y, s is 10 and t is -5, and both feet are (10,0,0).
bool qenDbDuctBodyUtils::mitrePoint(const AcGePoint3d& p, const AcGeVector3d& u, const AcGePoint3d& q,
                                    const AcGeVector3d& v, AcGePoint3d& out)
{
    // Nearest points p + s u and q + t v of the two lines.
    const AcGeVector3d w = p - q;
    const double a = u.dotProduct(u), b = u.dotProduct(v), c = v.dotProduct(v);
    const double d = u.dotProduct(w), e = v.dotProduct(w);
    const double det = a * c - b * b;
    // The determinant is compared with a * c, so the parallel test depends on the angle between
    // the lines and not on the length of the direction vectors. Directions of zero length end here
    // too, before the division.
    if (a <= 0.0 || c <= 0.0 || std::fabs(det) <= 1e-12 * a * c) {
        out = p + (q - p) * 0.5;
        return false;
    }
    const double s = (b * e - c * d) / det;
    const double t = (a * e - b * d) / det;
    const AcGePoint3d onP = p + u * s;
    const AcGePoint3d onQ = q + v * t;
    out = onP + (onQ - onP) * 0.5;
    return true;
}

// ---- faceted body -------------------------------------------------------------------------------

bool qenDbDuctBodyUtils::drawShellBody(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbDuct* duct = s_duct;
    if (duct == nullptr)
        return true;
    buildShell(stream, data);
    const int count = duct->getAnschlussCount(false);

    // Set after the build, because outline lines drawn while the rings are made may have left
    // other traits on the stream.
    setBodyTraits(stream);
    // If the list is empty or does not fit, just the shell is left out; the connection bodies and
    // the rest are still drawn.
    if (!s_faceList.isEmpty() && faceListFits(s_faceList, s_vertices.length())) {
        AcGiEdgeData edges;
        // The edge data holds a pointer and no copy, so the visibility array must not change until
        // the shell call is done.
        edges.setVisibility(s_edgeVisibility.asArrayPtr());
        stream.shell(static_cast<std::uint32_t>(s_vertices.length()), s_vertices.asArrayPtr(),
                     static_cast<std::uint32_t>(s_faceList.length()), s_faceList.asArrayPtr(), &edges);
    }

    for (int i = 0; i < count; ++i)
        if (qenDbDuctAnschluss* end = duct->getKanalAnschluss(i))
            end->drawBody(stream, data, s_segments, 0.0);
    for (int i = 0; i < duct->getAusschnittCount(); ++i)
        if (qenDbDuctAusschnitt* cut = duct->getKanalAusschnitt(i))
            cut->drawBody(stream, data, i);

    if (duct->getBauteilArt() == eKanal)
        drawSchussRahmen(stream, data);
    else if (duct->getBauteilArt() == eEtage || duct->getBauteilArt() == eUebergang)
        drawEtageSymbol(stream);

    duct->recordGraphicsModified(true);
    duct->setGraphicsDirty(false, false);
    return true;
}

// Leaves the same shared state as a drawn build, including the claim that the lists hold this
// part's shell. Without a current part the lists stay as they were.
bool qenDbDuctBodyUtils::buildShellBody(QenStreamAcad& stream, QenDispRepTData& data)
{
    if (s_duct == nullptr)
        return true;
    QuietStream quiet(stream);
    buildShell(quiet, data);
    return true;
}

// Relies on the rings of an earlier build still standing at the front of s_vertices; it does not
// make them itself.
bool qenDbDuctBodyUtils::buildStraightShell(QenStreamAcad& stream, QenDispRepTData& data, double growth)
{
    qenDbDuct* duct = s_duct;
    if (duct == nullptr || duct->getAnschlussCount(false) < 2)
        return true;
    // Back to the two end rings: the faces are made anew, the plate and old holes dropped.
    int first = 0, count = 0;
    // Connection 1's innermost ring is the last one of a two-ended part, so what lies behind it
    // was added by a builder. With two rectangular ends and no extension, first is 4 and count 4,
    // and 8 points remain.
    if (findSectionRing(duct->getKanalAnschluss(1), first, count) && s_vertices.length() > first + count)
        s_vertices.setLogicalLength(first + count);
    s_faceList.setLogicalLength(0);
    s_edgeVisibility.setLogicalLength(0);
    s_faceListLength = 0;
    s_vertexTotal = s_vertices.length();
    for (int& start : s_sideFaceStart)
        start = -1;
    // The lists are about to hold a variant with changed holes, which must not be taken for the
    // plain body shell.
    s_shellDuct = nullptr;
    // Saved around the builder call, so that the caller's insulation pass continues with its own
    // thickness whatever the builder sets.
    const double thickness = s_isoThickness;
    QuietStream quiet(stream);
    switch (duct->getBauteilTyp()) {
    case 100:
        buildRoundRound(false, quiet, data, growth);
        break;
    case 50:
        buildOvalOval(false, quiet, data, growth);
        break;
    default:
        buildRectRect(false, quiet, data, growth);
        break;
    }
    s_isoThickness = thickness;
    return true;
}

// Clears the shared state, appends the rings of the connections in order with their extension
// strips, and then lets one shape builder fill in the faces between them. Needs a non-null s_duct
// and a segment count that has been set.
void qenDbDuctBodyUtils::buildShell(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbDuct* duct = s_duct;
    s_zeinh = duct->objZeinh();
    s_vertices.setLogicalLength(0);
    s_faceList.setLogicalLength(0);
    s_edgeVisibility.setLogicalLength(0);
    for (int& start : s_ringStart)
        start = 0;
    for (int& start : s_sideFaceStart)
        start = -1;
    s_anschlussIndex = 0;
    s_vertexCount = 0;
    s_lastCount = 0;
    s_vertexTotal = 0;
    s_faceListLength = 0;
    s_anlaengung = 0.0;
    // Has to be set before the first strip, since curvedEdge reads it.
    s_regenType = stream.m_regenType;
    s_partType = duct->getBauteilTyp();
    // An undetermined type can be worked out only on a part open for write; otherwise it stays -1
    // and the part goes by its connection count.
    if (s_partType == -1 && duct->isWriteEnabled()) {
        duct->wasBinIch();
        s_partType = duct->getBauteilTyp();
    }

    for (int i = 0; i < duct->getAnschlussCount(false) && i < 8; ++i) {
        s_anschlussIndex = i;
        // Recorded before the null test, so a missing connection still gets a start index, with no
        // points behind it.
        s_ringStart[i] = s_vertexCount;
        qenDbDuctAnschluss* end = duct->getKanalAnschluss(i);
        if (end == nullptr)
            continue;
        s_ringPoints.setLogicalLength(0);
        end->getBodyRingPoints(duct, s_segments, s_ringPoints, 0.0, 0.0);
        for (int k = 0; k < s_ringPoints.length(); ++k)
            s_vertices.append(s_ringPoints[k]);
        s_lastCount = s_ringPoints.length();
        s_vertexCount += s_lastCount;
        s_anlaengung = duct->getAnlaengung(i) * s_zeinh;
        if (s_anlaengung == 0.0)
            continue;
        const int start = s_ringStart[i];
        // The extension ring goes directly behind its own section ring, which is the layout
        // findSectionRing counts on.
        const int m = appendExtensionRing(*end, s_anlaengung, start);
        if (m > 0) {
            // The first end runs from the section ring inward and the others from the inner ring
            // outward, so the strips keep one direction along the part. The visible edge stays on
            // the section ring, while the inner ring is hidden because the body continues there.
            if (i == 0)
                appendRingStrip(start, start + m, m, 1, 0);
            else
                appendRingStrip(start + m, start, m, 0, 1);
        }
        s_lastCount = m;
        s_vertexCount += m;
        const int typ = duct->getBauteilTyp();
        if (end->istOval() && typ != 51) {
            // A static scratch copy of the connection, moved inward by the parameter's length,
            // gives the silhouette its second end; the real connection is not changed.
            static qenDbDuctAnschluss back;
            back = *end;
            back.setPosition(end->getPosition() - end->getNormal().normal() * (duct->getParameterDouble(17) * s_zeinh));
            drawOvalSilhouette(*end, back, stream);
        } else if (end->istRund() && typ != 101) {
            drawRundSilhouette(*end, s_anlaengung, stream);
        }
    }
    // From here on the builders append behind the rings, so both totals are taken from the real
    // lengths.
    s_vertexTotal = s_vertices.length();
    s_faceListLength = s_faceList.length();

    const int count = duct->getAnschlussCount(false);
    if (count == 2) {
        // A bend type without a value in parameter 15 has nothing to bend and goes to the straight
        // builder.
        const bool bend = duct->getParameterDouble(15) != 0.0 && bendKind(s_partType) != 0;
        // The order of these tests decides: flexible ducts go first whatever their type, and stubs
        // come before bends and straight parts. A connection count other than 2, 3 or 4 leaves the
        // rings and their extension strips without a body between them.
        if (duct->getBauteilArt() == eFlexrohr)
            buildFlex(stream, data);
        else if (s_partType == 4 || s_partType == 52 || s_partType == 102)
            buildStutzen(stream, data);
        else if (bend)
            buildBend(bendKind(s_partType) == 1, stream, data);
        else
            buildStraight(isTransitionType(s_partType, s_anlaengung), stream, data);
    } else if (count == 3) {
        buildBranch(stream, data);
    } else if (count == 4) {
        buildDoubleBranch(stream, data);
    }
    // Claimed last, when the builder has finished with the lists.
    s_shellDuct = duct;
}

// Repeats one end's connection body at multiples of the section length. It uses s_zeinh as the
// shell build left it, so it has to run after that.
void qenDbDuctBodyUtils::drawSchussRahmen(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbDuct* duct = s_duct;
    qenDbDuctAnschluss* a = duct->getKanalAnschluss(0);
    qenDbDuctAnschluss* b = duct->getKanalAnschluss(1);
    if (a == nullptr || b == nullptr)
        return;
    const double section = duct->getSchusslaenge() * s_zeinh;
    const double length = duct->length();
    // A duct no longer than one section has no joint, and a length of 0 or less would make the
    // loops below run without progress.
    if (!(section > 0.0 && section < length))
        return;
    const double fa = a->getRahmenbreite();
    const double fb = b->getRahmenbreite();
    // If one end alone has a frame width, that end is used; otherwise the narrower one, and the
    // second if they are equal. Widths of 20 and 30 pick the first end, 30 and 20 the second, 0
    // and 30 the second.
    const bool fromFirst = (fa > 0.0 && fb <= 0.0) || (((fa > 0.0) == (fb > 0.0)) && fa < fb) || a == b;
    qenDbDuctAnschluss* end = fromFirst ? a : b;
    const bool capped = end->hasDeckel();
    // The frames are drawn through the real connection, so its cover is switched off meanwhile or
    // it would be repeated at the joints. An early return added below must switch it on again.
    if (capped)
        end->setHasDeckel(false);
    const double rest = 5.0 * s_zeinh;
    if (fromFirst) {
        // With a section of 1000 and a length of 2500 the distances are 1000 and 2000. A joint
        // closer than 5 units to the far end is left out.
        for (int k = 1;; ++k) {
            const double d = k * section;
            if (d >= length || length - d < rest)
                break;
            end->drawBody(stream, data, s_segments, d);
        }
    } else {
        // Counts down from the full length: the same 1000 and 2500 give 1500 and 500. It stops as
        // soon as the next distance would fall below 5 units.
        for (int k = 1;; ++k) {
            const double d = length - k * section;
            if (d <= 0.0)
                break;
            end->drawBody(stream, data, s_segments, d);
            if (d - section < rest)
                break;
        }
    }
    if (capped)
        end->setHasDeckel(true);
}

// ---- traits -------------------------------------------------------------------------------------

void qenDbDuctBodyUtils::setBodyTraits(QenStreamAcad& stream)
{
    s_regenType = stream.m_regenType;
    qenDbDuct* duct = s_duct;
    const qenVpDispCfg* vp = stream.vpDispCfg();
    if (duct == nullptr || vp == nullptr)
        return;
    const bool hide = s_regenType == kAcGiHideOrShadeCommand;
    const int mode = vp->oberflaecheDisplayMode();
    if (mode == 0) {
        AcCmEntityColor color = duct->entityColor();
        if (vp->useSectionColorOnBody() != 0) {
            AcDbObjectPointer<qenPlanartRecord> record(qenDuctPlanTypeOf(*duct, stream), AcDb::kForRead);
            if (record.openStatus() == Acad::eOk) {
                const AcCmColor planColor = record->color();
                // A plan type without a colour of its own leaves the entity's.
                if (!planColor.isByLayer() && !planColor.isByBlock() && !planColor.isNone())
                    color = planColor.entityColor();
            }
        }
        stream.pushTrueColor(color);
        stream.pushLinetype(duct->linetypeId());
        stream.pushLineWeight(duct->lineWeight());
        if (!hide)
            qenDuctSetMaterial(stream, qenDuctGlobalMaterial(stream));
        return;
    }
    if (mode != 1)
        return;
    const AcCmColor altColor = duct->getAltMatColor();
    const AcDbObjectId altMaterial = duct->getAltMatId();
    // Colour and material are settled separately: a part may bring its own colour and still take
    // the material from the dictionary, or the reverse.
    const bool haveColor = !altColor.isNone();
    const bool haveMaterial = !altMaterial.isNull();
    if (haveColor)
        stream.pushTrueColor(altColor.entityColor());
    if (haveMaterial && !hide)
        qenDuctSetMaterial(stream, altMaterial);
    // Saves opening the dictionary when it has nothing to add.
    if (haveColor && haveMaterial)
        return;
    AcDbObjectPointer<qenPartsDataDict> dict(duct->getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return;
    if (!haveColor) {
        const AcCmColor color = dict->getMaterialColor();
        stream.pushTrueColor(color.isNone() ? duct->entityColor() : color.entityColor());
    }
    if (!haveMaterial && !hide) {
        const AcDbObjectId material = dict->getMaterialId();
        qenDuctSetMaterial(stream, material.isNull() ? qenDuctGlobalMaterial(stream) : material);
    }
}

// The cases are tried in order of priority: edge display, insulation, then surface modes 0 and 1.
// The first that applies decides the traits, so moving a block changes which one wins.
Acad::ErrorStatus qenDbDuctBodyUtils::setDrawTraits(QenStreamAcad& stream)
{
    s_regenType = stream.m_regenType;
    const qenVpDispCfg* vp = stream.vpDispCfg();
    // Kept in the shared state; without a viewport configuration it is mode 0.
    s_surfaceMode = vp != nullptr ? vp->oberflaecheDisplayMode() : 0;
    qenDbDuct* duct = s_duct;
    if (duct == nullptr)
        return Acad::eOk;
    const bool hide = s_regenType == kAcGiHideOrShadeCommand;
    if (vp != nullptr && vp->showEdgesMode() != 0) {
        qenDuctSetMaterial(stream, qenDuctGlobalMaterial(stream));
        const qenDbDispCfg* cfg = stream.dbDispCfg();
        if (cfg == nullptr)
            return Acad::eOk;
        AcCmColor color = cfg->bodyColor;
        // A configured colour of ByBlock or ByLayer, also in the form of index 0 or 256, names no
        // colour of its own, so the duct's colour is used. If that is ByLayer as well, the
        // framework looks up a colour by the duct's layer name.
        if (color.isByBlock() || color.isByLayer() || (color.isByACI() && (color.colorIndex() == 0 ||
                                                                           color.colorIndex() == 256))) {
            color = duct->color();
            if (color.isByLayer() || (color.isByACI() && color.colorIndex() == 256))
                qenFrameworkManager::getMediumColor(CString(duct->layer()), color, databaseOf(stream));
        }
        stream.pushTrueColor(color.entityColor());
        stream.pushLineWeight(static_cast<AcDb::LineWeight>(cfg->bodyLineWeight));
        return Acad::eOk;
    }
    // Needs both the record and a positive thickness. This is the one branch that can return an
    // error, passed on from opening the record.
    if (!m_isoId.isNull() && s_isoThickness > 0.0) {
        AcDbObjectPointer<qenIsoDictRec> iso(m_isoId, AcDb::kForRead);
        if (iso.openStatus() != Acad::eOk)
            return iso.openStatus();
        stream.pushLinetype(iso->linetypeId());
        stream.pushTrueColor(iso->color().entityColor());
        stream.pushLineWeight(iso->lineWeight());
        if (s_surfaceMode == 1 && !hide)
            qenDuctSetMaterial(stream, iso->materialId());
        return Acad::eOk;
    }
    if (s_surfaceMode == 0) {
        stream.pushTrueColor(duct->entityColor());
        if (!hide)
            qenDuctSetMaterial(stream, AcDbObjectId::kNull);
        return Acad::eOk;
    }
    if (s_surfaceMode == 1) {
        const AcCmColor altColor = duct->getAltMatColor();
        const AcDbObjectId altMaterial = duct->getAltMatId();
        if (!altColor.isNone())
            stream.pushTrueColor(altColor.entityColor());
        if (!altMaterial.isNull() && !hide)
            qenDuctSetMaterial(stream, altMaterial);
        // With both set on the part, the dictionary is not needed.
        if (!altColor.isNone() && !altMaterial.isNull())
            return Acad::eOk;
        AcDbObjectPointer<qenPartsDataDict> dict(duct->getPartDictId(), AcDb::kForRead);
        // A dictionary that does not open is not an error here: what the part sets itself has
        // already been applied, and the rest of the stream's traits stay.
        if (dict.openStatus() != Acad::eOk)
            return Acad::eOk;
        if (altColor.isNone())
            stream.pushTrueColor(dict->getMaterialColor().entityColor());
        if (altMaterial.isNull() && !hide) {
            const AcDbObjectId material = dict->getMaterialId();
            qenDuctSetMaterial(stream, material.isNull() ? qenDuctGlobalMaterial(stream) : material);
        }
    }
    return Acad::eOk;
}
