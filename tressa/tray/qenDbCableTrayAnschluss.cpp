// Cable-tray connection ends: fields, filing, tooltip, free state and point operations.
#include "tressa/tray/qenDbCableTrayAnschluss.h"

#include "tressa/app/TressaModule.h"

#include "corvex/framework/CAnschlussGeo.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/project/qenGeschossManager.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/DwgItems.h>

#include <algorithm>

namespace {

// Keeps the state of one cable-tray end and answers for it: DWG filing, tooltip text, free or
// occupied, and the points of its section. The point operations build a CAnschlussGeo on the end
// and give it the owner's factor from unit() before asking for points. Writing and reading share
// one field order that has to stay in step. The two variables here are shared by all ends of the
// module; 7 sets bits 1 and 2, so the default tooltip has title and size but no edge heights.
int modeTooltip = 7;
int shadows = 1;

AcCmColor colorIndex7()
{
    AcCmColor color;
    color.setColorIndex(7);
    return color;
}

}  // namespace

qenDbCableTrayAnschluss::qenDbCableTrayAnschluss() : m_bodyColor(colorIndex7()), m_materialColor(colorIndex7()) {}

// Base state goes through the setters, the own fields directly. The flag word is taken whole, so
// the end cap comes along with the other bits.
qenDbCableTrayAnschluss& qenDbCableTrayAnschluss::operator=(const qenDbCableTrayAnschluss& other)
{
    if (this == &other)
        return *this;
    setPosition(other.getPosition());
    setCoords(other.getXVec(), other.getYVec());
    setVerbindungsTyp(other.getVerbindungsTyp());
    QenAnschlussBauteilData::setBreite(other.getBreite());
    QenAnschlussBauteilData::setHoehe(other.getHoehe());
    m_flagWord = other.m_flagWord;
    m_facePointCount = other.m_facePointCount;
    m_bodyColor = other.m_bodyColor;
    m_bodyLineWeight = other.m_bodyLineWeight;
    m_materialColor = other.m_materialColor;
    m_materialId = other.m_materialId;
    return *this;
}

qenDbCableTrayAnschluss::~qenDbCableTrayAnschluss() = default;

void qenDbCableTrayAnschluss::setHasDeckel(bool deckel)
{
    // The bit operation is done in int, hence the cast back. A flag word of 6 becomes 7 with the
    // cap and 6 again without it.
    m_flagWord = static_cast<std::int16_t>(deckel ? (m_flagWord | kDeckel) : (m_flagWord & ~kDeckel));
}

// Width 300 and height 60 give 18000 / 1000000 = 0.018.
double qenDbCableTrayAnschluss::getDeckelFlaeche() const { return getBreite() * getHoehe() / 1000000.0; }

double qenDbCableTrayAnschluss::getUmfang() const { return 2.0 * getBreite() + 2.0 * getHoehe(); }

double qenDbCableTrayAnschluss::unit() const
{
    // An end without a parent, or with a parent of another class, counts one drawing unit per
    // millimetre, so callers need no check of their own.
    const qenDbBaseObject* owner = getParent() != nullptr ? qenDbBaseObject::cast(getParent()) : nullptr;
    return owner != nullptr ? owner->objZeinh() : 1.0;
}

bool qenDbCableTrayAnschluss::isMirroredFor(const qenDbConnectedObject* owner) const
{
    // Without an owner there is no connection 0 to compare with, and the section stays unmirrored.
    return owner != nullptr && owner->getAnschluss(0) != this;
}

int qenDbCableTrayAnschluss::getModeTooltip() { return modeTooltip; }
void qenDbCableTrayAnschluss::setModeTooltip(int mode) { modeTooltip = mode; }
int qenDbCableTrayAnschluss::getShadows() { return shadows; }
void qenDbCableTrayAnschluss::setShadows(int on) { shadows = on; }
Acad::ErrorStatus qenDbCableTrayAnschluss::resetBlockDefIds() { return Acad::eOk; }

// ---- free state and symbol ------------------------------------------------------------------------

bool qenDbCableTrayAnschluss::isFree() const
{
    // An active object snap skips only the cap test; the base rule below still decides, so a
    // capped end can be reported as occupied even then.
    if (!CorvexUiWrapper::isAnschlussOsnapActive() && hasDeckel())
        return false;
    return QenAnschluss::isFree();
}

Acad::ErrorStatus qenDbCableTrayAnschluss::draw(AcGiCommonDraw* mode, int color, double size)
{
    // Asks the base rule directly instead of isFree(), so an active object snap does not bring the
    // arrow back on a capped end.
    if (QenAnschluss::isFree() && !hasDeckel())
        QenAnschluss::draw(mode, color, size);
    return Acad::eOk;
}

// ---- filing -----------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbCableTrayAnschluss::dwgOutFields(AcDbDwgFiler* filer) const
{
    // The base record goes first, and a failure there ends the writing. dwgInFields() reads in
    // this same order, so a field added here has to be added there at the same place.
    if (const Acad::ErrorStatus es = writeDwgFields(filer); es != Acad::eOk)
        return es;
    DwgItems out(filer);
    out.write(m_flagWord);
    out.write(m_passlaenge);
    return out.status();
}

Acad::ErrorStatus qenDbCableTrayAnschluss::dwgInFields(AcDbDwgFiler* filer)
{
    if (const Acad::ErrorStatus es = readDwgFields(filer); es != Acad::eOk)
        return es;
    // Both values are read into locals and taken over only when the status is good. A failed read
    // here leaves the flag word and fitting length as they were, though the connection record has
    // already been read by then.
    DwgItems in(filer);
    std::int16_t flags = 0;
    double passlaenge = 0.0;
    in.read(&flags);
    in.read(&passlaenge);
    if (in.status() != Acad::eOk)
        return in.status();
    m_flagWord = flags;
    m_passlaenge = passlaenge;
    return Acad::eOk;
}

Acad::ErrorStatus qenDbCableTrayAnschluss::dxfOutFields(AcDbDxfFiler* filer) const { return filer->filerStatus(); }

Acad::ErrorStatus qenDbCableTrayAnschluss::dxfInFields(AcDbDxfFiler* filer) { return filer->filerStatus(); }

// ---- tooltip ------------------------------------------------------------------------------------------

CString qenDbCableTrayAnschluss::getVerbindungsBezeichnung() const
{
    CString text;
    // The break goes in front of a line, and only when there is text already, so no choice of mode
    // bits leaves a blank line at the start or end.
    auto appendLine = [&](const CString& line) {
        if (!text.IsEmpty())
            text += L"\n";
        text += line;
    };
    if (modeTooltip & kTooltipTitle)
        appendLine(tressaTranslate(L"@Anschluss-Tooltip@Kabelkanal"));
    if (modeTooltip & kTooltipSize) {
        CString size;
        // Rounded to whole numbers: 299.6 by 60 shows as 300x60.
        size.Format(L"%.0fx%.0f", getBreite(), getHoehe());
        appendLine(size);
    }
    // With neither edge height wanted, the section points need not be worked out.
    if ((modeTooltip & (kTooltipTop | kTooltipBottom)) == 0)
        return text;
    const double u = unit();
    CAnschlussGeo geo(const_cast<qenDbCableTrayAnschluss*>(this));
    geo.setUnitFactor(u);
    AcGePoint3dArray points;
    geo.getGripPoints(0, points, false);
    // Both heights start at the end's own position, so they hold a usable value even if no points
    // come back.
    double top = getPosition().z;
    double bottom = getPosition().z;
    for (int i = 0; i < points.length(); ++i) {
        top = std::max(top, points[i].z);
        bottom = std::min(bottom, points[i].z);
    }
    qenGeschossManager* storeys = qenGeschossManager::instance();
    const struct {
        int bit;
        const wchar_t* key;
        double z;
    } lines[] = {{kTooltipTop, L"@Anschluss-Tooltip@OK=%s", top}, {kTooltipBottom, L"@Anschluss-Tooltip@UK=%s", bottom}};
    for (const auto& line : lines) {
        if ((modeTooltip & line.bit) == 0)
            continue;
        // The label goes in place of the format's %s: a translation is never a printf format.
        CString formatted = tressaTranslate(line.key);
        // Point heights are in drawing units; dividing by u gives millimetres. At a factor of
        // 0.001, a height of 2.5 becomes 2500.
        formatted.Replace(L"%s", storeys->getHoehenString(line.z / u, eFormatBlank, eBezugAuto));
        appendLine(formatted);
    }
    return text;
}

// ---- point operations -------------------------------------------------------------------------------

int qenDbCableTrayAnschluss::getAnschlussBoxPoints(const qenDbConnectedObject* owner, double distance,
                                                   AcGePoint3dArray& points) const
{
    CAnschlussGeo geo(const_cast<qenDbCableTrayAnschluss*>(this));
    geo.setUnitFactor(unit());
    points.setLogicalLength(0);
    geo.getAlignmentPoints(0, points, distance, isMirroredFor(owner));
    return points.length();
}

int qenDbCableTrayAnschluss::getAnschlussGripPoints(const qenDbConnectedObject* owner, AcGePoint3dArray& points) const
{
    CAnschlussGeo geo(const_cast<qenDbCableTrayAnschluss*>(this));
    geo.setUnitFactor(unit());
    geo.getGripPoints(0, points, isMirroredFor(owner));
    return points.length();
}

// The owner is ignored and nothing is mirrored, unlike the grip and box points.
int qenDbCableTrayAnschluss::getAnschlussOutlinePoints(const qenDbConnectedObject*, AcGePoint3dArray& points) const
{
    CAnschlussGeo geo(const_cast<qenDbCableTrayAnschluss*>(this));
    geo.setUnitFactor(unit());
    if (istRund())
        geo.getGripPoints(0, points, false);
    else if (istOval())
        geo.getOvalPoints(0, points);
    else
        geo.getRectPoints(0, points);
    return points.length();
}

int qenDbCableTrayAnschluss::getAnschlussFacePoints(const qenDbConnectedObject* owner, AcGePoint3dArray& points,
                                                    const double& offset)
{
    points.setLogicalLength(0);
    CAnschlussGeo geo(this);
    geo.setUnitFactor(unit());
    AcGePoint3dArray corners;
    geo.getAnschlussPoints(0, corners, 0.0, 4, isMirroredFor(owner));
    // The corners are taken at the end itself and then shifted against its unit normal. With
    // normal (1, 0, 0) and offset 20, a corner at x = 1000 moves to 980. The offset is not scaled
    // here, so callers pass drawing units.
    const AcGeVector3d inward = -getNormal().normal() * offset;
    for (int i = 0; i < corners.length(); ++i)
        points.append(offset != 0.0 ? corners[i] + inward : corners[i]);
    // Kept for getFacePointCount(), which is why this operation is not const.
    m_facePointCount = points.length();
    return m_facePointCount;
}
