/*
 * Offers the free connection end of a picked entity as an object snap and shows whether the end
 * being dragged fits it. The host asks the extension registered for the picked entity's class;
 * that extension finds the end, compares it with the dragging data, appends the point and leaves
 * state and tooltip in a shared static, plus a copy of the end in the glyph. The mode reads the
 * tooltip and the glyph reads the state when the host displays the snap. setUp has to run before
 * the host can query, and tearDown withdraws the objects from the host before it deletes them.
 */
#include "corvex/framework/AcDbAnschlussOsnap.h"

#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDbConnectedBlockRef.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCustomOsnapManager.h>
#include <acad/AcGiViewportDraw.h>
#include <halcore/CTranslationManager.h>

#include <array>
#include <cfloat>
#include <cmath>

// The run-time class made here is the key under which the extensions are added and looked up.
// AcDbAnschlussOsnap declares none of its own and is registered under this key too.
QEN_RX_NO_CONS_DEFINE_MEMBERS(AcDbAnschlussOsnapBaseClass, AcDbCustomOsnapInfo)

namespace {

CString translate(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(text, pCorvexTranslation);
}

struct SnapState {
    int state = 0;
    CString tooltip;
    AcGeVector3d viewDirection{0.0, 0.0, 1.0};
};

// Created on first use, so access does not depend on the order in which static objects are built.
SnapState& snap()
{
    static SnapState state;
    return state;
}

// The four process-wide snap objects.
struct SnapObjects {
    AcDbAnschlussOsnapBaseClass* base = nullptr;
    // One object registered for two classes; it is deleted once through this pointer, not through
    // what delX hands back.
    AcDbAnschlussOsnap* osnap = nullptr;
    AcDbAnschlussOsnapGlyph* glyph = nullptr;
    AcDbAnschlussOsnapMode* mode = nullptr;
};

SnapObjects& objects()
{
    static SnapObjects o;
    return o;
}

// Types for which tooltipFor adds the nominal pressure.
bool isFlangeType(int typ) { return typ == 0 || typ == 4 || typ == 16 || typ == 17 || typ == 18; }

// Types that tooltipFor describes by shape and size instead of by the dimension text.
bool isDuctFlangeType(int typ) { return typ >= 13 && typ <= 15; }

// The message of the first failed check of the placed end against the found one; empty when
// every check that is on passes.
CString checkMessage(const QenAnschluss& found, const QenAnschluss& placed, bool checkTyp, bool checkDimension,
                     bool checkPn)
{
    CString message;
    // An end that fails in type, dimension and pressure alike is reported as a type mismatch,
    // because the first failure returns.
    if (checkTyp && !found.fitsVerbindungstyp(placed)) {
        message.Format(translate(L"@Anschluss-Osnap@Verbindung passt nicht: %s auf %s !").GetString(),
                       placed.getVerbindungsBezeichnung().GetString(), found.getVerbindungsBezeichnung().GetString());
        return message;
    }
    if (checkDimension && !found.fitsDimension(placed, false)) {
        // Round ends are named by DN, others by width and height: a placed DN 100 on a found 200
        // by 150 gives "100 auf 200/150 !".
        CString detail;
        if (placed.istRund() && found.istRund())
            detail.Format(translate(L"@Anschluss-Osnap@%.0f auf %.0f !").GetString(), placed.getDn(), found.getDn());
        else if (placed.istRund())
            detail.Format(translate(L"@Anschluss-Osnap@%.0f auf %.0f/%.0f !").GetString(), placed.getDn(),
                          found.getBreite(), found.getHoehe());
        else
            detail.Format(translate(L"@Anschluss-Osnap@%.0f/%.0f auf %.0f !").GetString(), placed.getBreite(),
                          placed.getHoehe(), found.getDn());
        return translate(L"@Anschluss-Osnap@Dimension passt nicht: ") + detail;
    }
    if (checkPn && !found.fitsPn(placed, true)) {
        // A minimum of 0 means that the end has a single pressure and no range: placed PN 25
        // without a minimum on found PN 16 with minimum 6 reads "PN 25 auf PN 6-16".
        const double f = found.getMinPn();
        const double p = placed.getMinPn();
        if (f != 0.0 && p != 0.0)
            message.Format(translate(L"@Anschluss-Osnap@Druckstufen passen nicht: PN %.0f-%.0f auf PN %.0f-%.0f !")
                               .GetString(),
                           p, placed.getPn(), f, found.getPn());
        else if (f != 0.0)
            message.Format(
                translate(L"@Anschluss-Osnap@Druckstufen passen nicht: PN %.0f auf PN %.0f-%.0f !").GetString(),
                placed.getPn(), f, found.getPn());
        else if (p != 0.0)
            message.Format(
                translate(L"@Anschluss-Osnap@Druckstufen passen nicht: PN %.0f-%.0f auf PN %.0f !").GetString(), p,
                placed.getPn(), found.getPn());
        else
            message.Format(translate(L"@Anschluss-Osnap@Druckstufen passen nicht: PN %.0f auf PN %.0f !").GetString(),
                           placed.getPn(), found.getPn());
    }
    return message;
}

CString usageLine(const QenAnschluss& end)
{
    // The line break belongs to the result, so callers can append it untested; for the usage UDF
    // it stays empty.
    CString line;
    if (end.getVerwendung() != L"UDF")
        line.Format(L"\n%s", end.getVerwendungsBezeichnung().GetString());
    return line;
}

}  // namespace

// ---- mode ---------------------------------------------------------------------------------------

AcDbAnschlussOsnapMode::AcDbAnschlussOsnapMode() : m_modeString(osnapModeString()) {}

AcDbAnschlussOsnapMode::~AcDbAnschlussOsnapMode() = default;

CString AcDbAnschlussOsnapMode::osnapModeString() { return translate(L"@Fangmodus@ANSchluss"); }

// Points into m_modeString, which is filled in the constructor and not changed afterwards, so the
// pointer holds as long as the mode exists.
const ACHAR* AcDbAnschlussOsnapMode::localModeString() const { return m_modeString.GetString(); }

const ACHAR* AcDbAnschlussOsnapMode::globalModeString() const { return m_modeString.GetString(); }

// Tells the host which extension to look for on a picked entity; it must be the same class that
// setUp passes to addX.
const AcRxClass* AcDbAnschlussOsnapMode::entityOsnapClass() const { return AcDbAnschlussOsnapBaseClass::desc(); }

AcGiGlyph* AcDbAnschlussOsnapMode::glyph() const { return objects().glyph; }

const ACHAR* AcDbAnschlussOsnapMode::tooltipString() const
{
    // Kept in a member because the host gets a raw pointer, which would dangle if the text were a
    // local. The next call replaces it.
    m_tooltip = snap().tooltip.IsEmpty() ? translate(L"Anschluss-Magnet") : snap().tooltip;
    return m_tooltip.GetString();
}

void AcDbAnschlussOsnapMode::setUp()
{
    SnapObjects& o = objects();
    AcRxClass* protocol = AcDbAnschlussOsnapBaseClass::desc();
    // The mode is created last and cleared by tearDown, so its pointer tells whether a set-up is
    // in force. Without the run-time class there is no key to register under, and nothing is
    // created.
    if (o.mode != nullptr || protocol == nullptr)
        return;
    // A new set-up starts without a snap.
    snap() = SnapState();
    // The extension of the more derived class wins the lookup: a block reference gets the snap,
    // while an entity with no closer extension falls back to the base and yields no point.
    o.base = new AcDbAnschlussOsnapBaseClass();
    o.osnap = new AcDbAnschlussOsnap();
    // addX hands back what it replaces; the caller owns that.
    delete AcDbEntity::desc()->addX(protocol, o.base);
    delete AcDbBlockReference::desc()->addX(protocol, o.osnap);
    if (AcRxClass* connected = qenDbConnectedObject::desc())
        connected->addX(protocol, o.osnap);
    o.glyph = new AcDbAnschlussOsnapGlyph();
    o.mode = new AcDbAnschlussOsnapMode();
    acdbCustomOsnapManager()->addCustomOsnapMode(o.mode);
}

void AcDbAnschlussOsnapMode::tearDown()
{
    SnapObjects& o = objects();
    if (o.mode == nullptr)
        return;
    // The manager and the classes must drop their pointers before the objects are deleted,
    // otherwise the host could still call into freed memory.
    acdbCustomOsnapManager()->removeCustomOsnapMode(o.mode);
    if (AcRxClass* protocol = AcDbAnschlussOsnapBaseClass::desc()) {
        AcDbEntity::desc()->delX(protocol);
        AcDbBlockReference::desc()->delX(protocol);
        if (AcRxClass* connected = qenDbConnectedObject::desc())
            connected->delX(protocol);
    }
    delete o.glyph;
    delete o.mode;
    delete o.osnap;
    delete o.base;
    // With the pointers null again a second tearDown returns early, and setUp can build a new set.
    o = SnapObjects();
}

AcDbAnschlussOsnapMode* AcDbAnschlussOsnapMode::instance() { return objects().mode; }

int AcDbAnschlussOsnapMode::snapState() { return snap().state; }

const CString& AcDbAnschlussOsnapMode::tooltip() { return snap().tooltip; }

const AcGeVector3d& AcDbAnschlussOsnapMode::lastViewDirection() { return snap().viewDirection; }

// ---- protocol -----------------------------------------------------------------------------------

AcDbAnschlussOsnapBaseClass::AcDbAnschlussOsnapBaseClass() = default;

AcDbAnschlussOsnapBaseClass::~AcDbAnschlussOsnapBaseClass() = default;

Acad::ErrorStatus AcDbAnschlussOsnapBaseClass::getOsnapInfo(AcDbEntity*, AcGsMarker, const AcGePoint3d&,
                                                            const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray&,
                                                            AcDbIntArray&, AcGeCurve3dPtrArray&, AcDbIntArray&)
{
    // Success with untouched arrays tells the host that the entity has no such point, which is not
    // an error.
    return Acad::eOk;
}

AcDbAnschlussOsnap::AcDbAnschlussOsnap() = default;

AcDbAnschlussOsnap::~AcDbAnschlussOsnap() = default;

CString AcDbAnschlussOsnap::tooltipFor(const QenAnschluss& end)
{
    const int typ = end.getVerbindungsTyp();
    CString text;
    if (isDuctFlangeType(typ)) {
        // Without a net component as parent the type name is the whole text, with neither size nor
        // usage.
        if (qenDbNetComponent::cast(end.getParent()) == nullptr)
            return end.getVerbindungsBezeichnung();
        // A rectangular end 400 wide and 200 high gives the title, then "400x200" on the second
        // line, then the usage if there is one.
        CString title;
        CString size;
        if (end.istRund()) {
            title = translate(L"@Anschluss-Tooltip@Kanal rund");
            size.Format(L"%.0f", end.getDn());
        } else {
            title = translate(end.istOval() ? L"@Anschluss-Tooltip@Kanal oval" : L"@Anschluss-Tooltip@Kanal rechteckig");
            size.Format(L"%.0fx%.0f", end.getBreite(), end.getHoehe());
        }
        return title + L"\n" + size + usageLine(end);
    }
    text = end.getVerbindungsBezeichnung() + L" " + end.getDimensionBezeichnung();
    if (isFlangeType(typ)) {
        const CString pn = translate(L"@Nenndruck@PN");
        const double minPn = end.getMinPn();
        CString part;
        // A range appears when the minimum is a real lower bound: 6 with PN 16 gives "PN 6 - 16".
        // A minimum of 0, of DBL_MAX or equal to PN leaves the single value "PN 16".
        if (minPn > 0.0 && minPn < DBL_MAX && minPn != end.getPn())
            part.Format(L", %s %.0f - %.0f", pn.GetString(), minPn, end.getPn());
        else
            part.Format(L", %s %.0f", pn.GetString(), end.getPn());
        text += part;
    }
    // A pressure of zero or less counts as not set and adds no line.
    if (end.getSystemDruck() > 0.0) {
        CString pressure;
        pressure.Format(L"\n%s: %.1f %s", translate(L"Betriebsdruck").GetString(), end.getSystemDruck(),
                        translate(L"@Einheit für Druck@bar").GetString());
        text += pressure;
    }
    return text + usageLine(end);
}

Acad::ErrorStatus AcDbAnschlussOsnap::getOsnapInfo(AcDbEntity* pickedObject, AcGsMarker, const AcGePoint3d& pickPoint,
                                                   const AcGePoint3d&, const AcGeMatrix3d& viewXform,
                                                   AcGePoint3dArray& snapPoints, AcDbIntArray&, AcGeCurve3dPtrArray&,
                                                   AcDbIntArray&)
{
    // The inverse of the view transform takes the view's z axis back to world coordinates. A zero
    // vector has no direction and is left as it is.
    AcGeVector3d view = viewXform.inverse() * AcGeVector3d(0.0, 0.0, 1.0);
    if (!view.isZeroLength())
        view.normalize();
    // Stored before the early returns, so even a query that yields no point changes it.
    snap().viewDirection = view;
    if (pickedObject == nullptr)
        return Acad::eOk;
    // Two data objects take part: the one of the picked entity's database knows which block is
    // model space, the one of the working database further down holds the dragging and snapping
    // data.
    AcDbDatabase* db = pickedObject->database();
    CorvexDbData* pickedData = db != nullptr ? CorvexDbData::instance(db) : nullptr;
    if (pickedData == nullptr || pickedObject->ownerId() != pickedData->modelSpaceId())
        return Acad::eOk;

    // Read now, because a picked block reference is closed below and its pointer must not be used
    // after that.
    const AcDbObjectId pickedId = pickedObject->objectId();
    // Remains the identity for a connected object; for a block reference with normal (0, 0, 1) it
    // leaves the point unchanged as well.
    AcGeMatrix3d pointTransform;
    qenDbConnectedObject* connected = nullptr;
    qenDbConnectedBlockRef* wrapper = nullptr;
    if (auto* reference = AcDbBlockReference::cast(pickedObject)) {
        pointTransform = AcGeMatrix3d::worldToPlane(reference->normal());
        pickedObject->close();
        // The wrapper gives a block reference the interface of a connected object. It works from
        // the id, so the host's own open pointer is closed first.
        wrapper = new qenDbConnectedBlockRef();
        qenDbConnectedBlockRef::attachToBlockReference(wrapper, pickedId);
        connected = wrapper;
    } else {
        connected = qenDbConnectedObject::cast(pickedObject);
        // Nothing has to be closed on this return, since the wrapper exists in the other branch
        // alone.
        if (connected == nullptr)
            return Acad::eOk;
    }

    int index = -1;
    QenAnschluss* found = connected->getAnschlussOn(index, pickPoint, view, true, 1);
    // An end that is taken or has no type gives no point, and state and tooltip then keep their
    // values from the last hit.
    if (found != nullptr && found->isFree() && found->getVerbindungsTyp() != KeinVerbindungsTyp) {
        snap().state = 0;
        CString message;
        CorvexDbData* working = CorvexDbData::instance();
        QenAnschluss placed;
        bool active = false;
        bool checkTyp = false;
        bool checkDimension = false;
        bool checkPn = false;
        // Without dragging data there is nothing to compare: the message stays empty and the state
        // 0, so the snap also works while no end is being placed.
        if (working != nullptr && working->getAnschlussDraggingData(active, &placed, checkTyp, checkDimension, checkPn))
            message = checkMessage(*found, placed, checkTyp, checkDimension, checkPn);
        if (!message.IsEmpty())
            snap().state = 2;
        // The point and the snapping data are handed on even after a failed check; a mismatch
        // changes glyph and tooltip but does not prevent the snap.
        snapPoints.append(pointTransform * found->getPosition());
        if (working != nullptr)
            working->setAnschlussSnappingData(found, pickedId, index);
        // The glyph is drawn after this query has ended, so it works on its own copy of the end.
        if (objects().glyph != nullptr)
            objects().glyph->setAnschluss(*found);
        snap().tooltip = message.IsEmpty() ? tooltipFor(*found) : message;
    }
    // Comes last because found was obtained through the wrapper and is read up to the tooltip.
    if (wrapper != nullptr)
        wrapper->virtualClose();
    return Acad::eOk;
}

// ---- glyph --------------------------------------------------------------------------------------

AcDbAnschlussOsnapGlyph::AcDbAnschlussOsnapGlyph() = default;

AcDbAnschlussOsnapGlyph::~AcDbAnschlussOsnapGlyph() = default;

// This point places the stroke of state 2; the circles and the symbol are placed by the position
// of m_anschluss.
Acad::ErrorStatus AcDbAnschlussOsnapGlyph::setLocation(const AcGePoint3d& dcsPoint)
{
    m_location = dcsPoint;
    return Acad::eOk;
}

void AcDbAnschlussOsnapGlyph::subViewportDraw(AcGiViewportDraw* mode)
{
    CorvexDbData* working = CorvexDbData::instance();
    bool valid = false;
    AcDbObjectId id;
    int index = -1;
    // The end itself is not requested (nullptr), as setAnschluss has already stored a copy.
    if (mode == nullptr || working == nullptr || !working->getAnschlussSnappingData(valid, nullptr, id, index))
        return;
    AcGiViewport& viewport = mode->viewport();
    AcGiViewportGeometry& geometry = mode->geometry();
    AcGiSubEntityTraits& traits = mode->subEntityTraits();
    const double g = acdbCustomOsnapManager()->osnapGlyphSize();
    AcGePoint2d pixels;
    viewport.getNumPixelsInUnitSquare(AcGePoint3d::kOrigin, pixels);
    // Pixels per drawing unit turn the glyph size into model units: g = 10 at 2 pixels per unit
    // gives r = 5, again 10 pixels on the screen. A density of 0 is replaced by 1 to avoid
    // dividing by zero.
    const double q = pixels.x > 0.0 ? pixels.x : 1.0;
    const double r = g / q;
    const AcGePoint3d& p = m_anschluss.getPosition();
    AcGeVector3d n = m_anschluss.getNormal();
    if (!n.isZeroLength())
        n.normalize();
    AcGeVector3d v = viewport.viewDir();
    if (!v.isZeroLength())
        v.normalize();

    if (snap().state != 2) {
        // 0.98 is the cosine of about 11.5 degrees, and the absolute value accepts a view from
        // either side. Closer to face-on the arrow would shrink to a point, and v and n would be
        // too nearly parallel to give a steady x axis.
        if (std::fabs(n.dotProduct(v)) > 0.98) {
            traits.setFillType(kAcGiFillNever);
            geometry.circle(p, r, n);
            traits.setFillType(kAcGiFillAlways);
            geometry.circle(p, 0.6 * r, n);
            traits.setFillType(kAcGiFillNever);
            geometry.circle(p, 0.6 * r, n);
            return;
        }
        // The symbol's y axis runs along the end's normal and its x axis across the view, which
        // turns its plane about the normal towards the viewer. With r = 6 the unit is s = 4: the
        // square is 8 wide and the tip lies 18 from the end.
        const AcGeVector3d x = v.crossProduct(n).normal();
        const double s = r / 1.5;
        AcGeMatrix3d place;
        place.setCoordSystem(p, x * s, n * s, x.crossProduct(n) * s);
        geometry.pushModelTransform(place);
        const std::array<AcGePoint3d, 4> outer = {AcGePoint3d(1, 1, 0), AcGePoint3d(-1, 1, 0), AcGePoint3d(-1, -1, 0),
                                                  AcGePoint3d(1, -1, 0)};
        const std::array<AcGePoint3d, 4> inner = {AcGePoint3d(0.7, 0.7, 0), AcGePoint3d(-0.7, 0.7, 0),
                                                  AcGePoint3d(-0.7, -0.7, 0), AcGePoint3d(0.7, -0.7, 0)};
        const std::array<AcGePoint3d, 3> tip = {AcGePoint3d(1, 1.5, 0), AcGePoint3d(0, 4.5, 0), AcGePoint3d(-1, 1.5, 0)};
        // The first pass fills, the second draws the outlines over it. No return may come between
        // push and pop, or the transform would stay in force for later drawing.
        for (AcGiFillType fill : {kAcGiFillAlways, kAcGiFillNever}) {
            traits.setFillType(fill);
            geometry.polygon(4, outer.data());
            geometry.polygon(4, inner.data());
            geometry.polygon(3, tip.data());
        }
        geometry.popModelTransform();
        return;
    }

    traits.setColor(1);
    const double big = 2.0 * r;
    for (AcGiFillType fill : {kAcGiFillAlways, kAcGiFillNever}) {
        traits.setFillType(fill);
        // The view direction as normal keeps these circles round on the screen, whichever way the
        // end points.
        geometry.circle(p, big, v);
        geometry.circle(p, 0.8 * big, v);
    }
    // The cross in pixels: its corners lie on the circle of 2 g pixels whatever the zoom.
    const double k = std::sqrt(2.0) * g;
    const double u = 1.0;
    const double x0 = m_location.x;
    const double y0 = m_location.y;
    // The six lines are parallel and together form one thick diagonal stroke. Measured from the
    // centre, x + y is 0, -1, -2 along the first lines and 1, 2, 3 along the second ones. The
    // inset of 3 keeps the ends short of the corners.
    for (int h = 4; h <= 6; ++h) {
        const std::array<AcGePoint3d, 2> first = {AcGePoint3d(x0 - k + 3 * u, y0 + k - (h - 1) * u, 0.0),
                                                  AcGePoint3d(x0 + k - (h - 1) * u, y0 - k + 3 * u, 0.0)};
        const std::array<AcGePoint3d, 2> second = {AcGePoint3d(x0 - k + h * u, y0 + k - 3 * u, 0.0),
                                                   AcGePoint3d(x0 + k - 3 * u, y0 - k + h * u, 0.0)};
        geometry.polylineDc(2, first.data());
        geometry.polylineDc(2, second.data());
    }
}
