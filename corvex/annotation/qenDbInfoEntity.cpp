/*
 * Shows a polyline or a circle, or stands for another object, and animates it by blinking or by a
 * position that travels along the polyline. startAnimation saves the value it is about to change,
 * repeated stepAnimation calls advance the effect, and endAnimation puts the saved value back. The
 * segment index and the distance travelled on it are shared: stepFlow moves them, placeDash and
 * subViewportDraw turn them into the visible piece. The entity also carries a sound as raw bytes,
 * and hitTest, together with setAudioPlayed, reports it as due once per entry into the circle. DWG
 * filing keeps settings, geometry and sound, but not the travel position.
 */
#include "corvex/annotation/qenDbInfoEntity.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenPrivateFolder.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcGiViewportDraw.h>
#include <win/Path.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

QEN_RX_APP_DEFINE_MEMBERS(qenDbInfoEntity, AcDbEntity, L"QENDBINFOENTITY", L"QENTAR_CAD_APP_DESCR")

namespace {

// First item of the record that dwgOutFields writes after the base entity's fields.
constexpr std::int32_t kVersion = 1;

// Lets a unique_ptr own the stream, so each early return closes it; unique_ptr does not call the
// deleter for a null pointer.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Items left in the record after the read position count at least one byte each; -1 when the
// filer cannot tell.
std::int64_t bytesLeft(AcDbDwgFiler* filer)
{
    const std::int64_t here = filer->tell();
    if (here < 0 || filer->seek(0, SEEK_END) != Acad::eOk)
        return -1;
    const std::int64_t end = filer->tell();
    // The caller goes on reading from here, so the position must return from the end of the record
    // to where it was.
    if (filer->seek(here, SEEK_SET) != Acad::eOk)
        return -1;
    return end - here;
}

// The folder of this run for the sound files, made on first use (again after a failure).
const qenPrivateFolder* soundFolder()
{
    static std::unique_ptr<qenPrivateFolder> folder;
    if (folder == nullptr) {
        try {
            folder = std::make_unique<qenPrivateFolder>("qenInfoSound");
        } catch (const std::exception&) {
            // A failure becomes a null result, which prepareAudioData passes on as false; the
            // static pointer stays empty, so the next call tries again.
            return nullptr;
        }
    }
    return folder.get();
}

// Unit direction from point segment to point segment + 1; both indexes must exist. Two coinciding
// points give the zero vector instead of a normalised zero length, so a position computed with it
// stays on the point.
AcGeVector3d segmentDirection(const AcGePoint3dArray& points, int segment)
{
    const AcGeVector3d along = points[segment + 1] - points[segment];
    return along.isZeroLength() ? AcGeVector3d() : along.normal();
}

}  // namespace

qenDbInfoEntity::qenDbInfoEntity() = default;

qenDbInfoEntity::~qenDbInfoEntity() = default;

// ---- values -----------------------------------------------------------------------------------

void qenDbInfoEntity::setInfoType(int type) { m_infoType = type; }
int qenDbInfoEntity::getInfoType() const { return m_infoType; }
void qenDbInfoEntity::setAnimateType(int type) { m_animateType = type; }
int qenDbInfoEntity::getAnimateType() const { return m_animateType; }

void qenDbInfoEntity::setBlinkColors(int color1, int color2)
{
    m_blinkColor1 = color1;
    m_blinkColor2 = color2;
}

void qenDbInfoEntity::setFlowColor(int color) { m_flowColor = color; }
void qenDbInfoEntity::setFlowStep(double step) { m_flowStep = step; }
void qenDbInfoEntity::setFlowLength(double length) { m_flowLength = length; }

void qenDbInfoEntity::setThicknesses(AcDb::LineWeight thickness1, AcDb::LineWeight thickness2)
{
    m_thickness1 = thickness1;
    m_thickness2 = thickness2;
}

// The normal is kept at the length given; hitTest normalises it where it needs a unit vector.
Acad::ErrorStatus qenDbInfoEntity::setCircle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal)
{
    m_center = center;
    m_radius = radius;
    m_normal = normal;
    return Acad::eOk;
}

// An invalid id is refused and the former reference stays. Only the id is checked here; whether
// the object opens shows up at each use.
Acad::ErrorStatus qenDbInfoEntity::setRefElementId(AcDbObjectId id)
{
    if (!id.isValid())
        return Acad::eInvalidInput;
    m_refElement = id;
    return Acad::eOk;
}

void qenDbInfoEntity::setNormal(const AcGeVector3d& normal)
{
    assertWriteEnabled();
    m_normal = normal;
}

Acad::ErrorStatus qenDbInfoEntity::setPoints(const AcGePoint3dArray& points)
{
    assertWriteEnabled();
    m_points = points;
    // The old segment index and distance mean nothing on the new points, so the travel starts
    // again at the first point, or at the origin for an empty list.
    m_segment = 0;
    m_travelled = 0.0;
    m_flowPosition = m_points.isEmpty() ? AcGePoint3d::kOrigin : m_points.first();
    return Acad::eOk;
}

// ---- sound ------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbInfoEntity::appendAudioData(const CString& path)
{
    // The bytes of the file replace the sound held so far. They are collected in a local vector
    // and swapped in at the end, so a file that cannot be opened or read leaves the old sound in
    // place.
    const File file(std::fopen(qenwin::toNativePath(path.GetString()).c_str(), "rb"));
    if (file == nullptr)
        return Acad::eInvalidInput;
    std::vector<std::uint8_t> audio;
    std::uint8_t chunk[65536];
    std::size_t read = 0;
    // Reads in chunks until fread returns 0: a file of 150000 bytes arrives as 65536, 65536 and
    // 18928.
    while ((read = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        audio.insert(audio.end(), chunk, chunk + read);
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(file.get()) != 0)
        return Acad::eInvalidInput;
    m_audio.swap(audio);
    return Acad::eOk;
}

bool qenDbInfoEntity::hasAudioData() const { return !m_audio.empty(); }

// Writes the sound to a new file in this run's folder on each call and returns its name as a
// Windows path. The path is set only on success; after a failed write the partial file is removed.
bool qenDbInfoEntity::prepareAudioData(CString& path) const
{
    const qenPrivateFolder* folder = soundFolder();
    if (folder == nullptr)
        return false;
    std::string name = (folder->path() / "SoundXXXXXX.wav").string();
    // Replaces the six X with a unique name and creates the file in one step. The 4 is the length
    // of the suffix ".wav", which must stay at the end.
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0)
        return false;
    // From here the stream owns the descriptor; only when fdopen fails must it be closed by hand.
    File file(fdopen(fd, "wb+"));
    if (file == nullptr) {
        ::close(fd);
        ::unlink(name.c_str());
        return false;
    }
    const bool written = std::fwrite(m_audio.data(), 1, m_audio.size(), file.get()) == m_audio.size();
    // Buffered bytes may fail to reach the disk only at closing, so the result of fclose counts
    // too. It stands first in the condition so that the file is closed even when the write fell
    // short.
    if (std::fclose(file.release()) != 0 || !written) {
        ::unlink(name.c_str());
        return false;
    }
    path = CString(qenwin::toWindowsPath(name).c_str());
    return true;
}

void qenDbInfoEntity::setAudioPlayed() { m_audioPlayed = true; }

// True while the point is within the circle and the sound has not been marked as played. A point
// outside clears the mark, so the next entry reports true again; a point exactly on the radius
// counts as inside.
bool qenDbInfoEntity::hitTest(const AcGePoint3d& point)
{
    if (!isCircle())
        return false;
    AcGeVector3d offset = point - m_center;
    // Removes the part of the offset along the normal, so the distance is measured in the circle's
    // plane. With centre (0,0,0), normal (0,0,1) and radius 6, the point (3,4,100) gives the
    // offset (3,4,0) of length 5 and is inside. With a zero normal the full spatial distance
    // counts.
    if (!m_normal.isZeroLength()) {
        const AcGeVector3d normal = m_normal.normal();
        offset -= normal * offset.dotProduct(normal);
    }
    if (offset.length() > m_radius) {
        m_audioPlayed = false;
        return false;
    }
    return !m_audioPlayed;
}

// ---- animation --------------------------------------------------------------------------------

void qenDbInfoEntity::startAnimation()
{
    // Must run before the first step, and not again before endAnimation: a second start would save
    // the animated colour or line weight as the one to restore.
    assertWriteEnabled();
    switch (m_animateType) {
    case eAnimBlinkColor:
        m_savedColor = color();
        setColorIndex(static_cast<std::uint16_t>(m_blinkColor1));
        break;
    case eAnimFlowOnce:
    case eAnimFlowRepeated:
    case eAnimFlowDash:
    case eAnimFlowColor:
        m_savedColor = color();
        setColorIndex(static_cast<std::uint16_t>(m_flowColor));
        break;
    case eAnimBlinkThickness:
        m_savedLineWeight = lineWeight();
        setLineWeight(m_thickness1);
        break;
    case eAnimBlinkVisibility: {
        AcDbEntity* ref = nullptr;
        // Only notes the present visibility; the first change comes with the first step. If the
        // object does not open, nothing is saved here.
        if (acdbOpenObject(ref, m_refElement, AcDb::kForRead) == Acad::eOk) {
            m_savedVisibility = ref->visibility();
            m_blinkVisibility = ref->visibility();
            ref->close();
        }
        break;
    }
    default:
        break;
    }
}

void qenDbInfoEntity::stepAnimation()
{
    // Colour and thickness blinking come before the circle test, so they work for circles as well;
    // the effects below it do not step on a circle. eAnimFlowColor has no step: its colour is set
    // at the start and stays until the end.
    assertWriteEnabled();
    if (m_animateType == eAnimBlinkColor) {
        toggleColor();
        return;
    }
    if (m_animateType == eAnimBlinkThickness) {
        toggleThickness();
        return;
    }
    if (isCircle())
        return;
    switch (m_animateType) {
    case eAnimFlowOnce:
    case eAnimFlowRepeated:
        if (bool wrapped = false; stepFlow(wrapped) && wrapped && m_animateType == eAnimFlowOnce) {
            // endAnimation chooses what to restore by the animation type, so it must run before
            // the type is cleared.
            endAnimation();
            m_animateType = eAnimNone;
        }
        break;
    case eAnimFlowDash:
        // placeDash indexes the current segment and its end point, which stepFlow guarantees only
        // when it returns true.
        if (bool wrapped = false; stepFlow(wrapped))
            placeDash();
        break;
    case eAnimBlinkVisibility: {
        AcDbEntity* ref = nullptr;
        if (acdbOpenObject(ref, m_refElement, AcDb::kForWrite) != Acad::eOk)
            break;
        // The toggle goes by the object's own visibility, so a change made elsewhere between two
        // steps is taken into account; m_blinkVisibility only follows what was set.
        const AcDb::Visibility next = ref->visibility() == AcDb::kVisible ? AcDb::kInvisible : AcDb::kVisible;
        if (ref->setVisibility(next) == Acad::eOk)
            m_blinkVisibility = next;
        ref->recordGraphicsModified();
        ref->close();
        break;
    }
    default:
        break;
    }
}

// Restores what startAnimation saved and empties the saved value, so a second call, or one without
// a start, changes nothing.
void qenDbInfoEntity::endAnimation()
{
    assertWriteEnabled();
    switch (m_animateType) {
    case eAnimBlinkColor:
    case eAnimFlowOnce:
    case eAnimFlowRepeated:
    case eAnimFlowDash:
    case eAnimFlowColor:
        if (m_savedColor) {
            setColor(*m_savedColor);
            m_savedColor.reset();
        }
        break;
    case eAnimBlinkThickness:
        if (m_savedLineWeight) {
            setLineWeight(*m_savedLineWeight);
            m_savedLineWeight.reset();
        }
        break;
    case eAnimBlinkVisibility:
        if (m_savedVisibility) {
            setRefVisibility(*m_savedVisibility);
            m_savedVisibility.reset();
        }
        break;
    default:
        break;
    }
}

void qenDbInfoEntity::toggleColor()
{
    // Any colour other than the first leads to the first. As startAnimation sets the first, the
    // first step shows the second.
    setColorIndex(static_cast<std::uint16_t>(colorIndex() == m_blinkColor1 ? m_blinkColor2 : m_blinkColor1));
}

void qenDbInfoEntity::toggleThickness()
{
    setLineWeight(lineWeight() == m_thickness1 ? m_thickness2 : m_thickness1);
}

// Advances the position by one flow step and returns false when there are fewer than two points.
// wrapped becomes true on the step that leaves the last segment and returns to the first point.
bool qenDbInfoEntity::stepFlow(bool& wrapped)
{
    wrapped = false;
    const int segments = m_points.length() - 1;
    if (segments < 1)
        return false;
    // dwgInFields can replace the points without touching the segment index, so an index that no
    // longer fits starts again at the first segment.
    if (m_segment < 0 || m_segment >= segments) {
        m_segment = 0;
        m_travelled = 0.0;
    }
    m_travelled += m_flowStep;
    // The excess over a segment's end is dropped, so each segment starts at its first point. With
    // a step of 4 on a segment of length 10 the distances are 4 and 8, and the third step, at 12,
    // lands on the start of the next segment.
    if (m_travelled > m_points[m_segment].distanceTo(m_points[m_segment + 1])) {
        m_travelled = 0.0;
        if (++m_segment >= segments) {
            m_segment = 0;
            wrapped = true;
        }
    }
    m_flowPosition = m_points[m_segment] + segmentDirection(m_points, m_segment) * m_travelled;
    return true;
}

void qenDbInfoEntity::placeDash()
{
    // Half a flow length to the middle and half to the end; a dash that reaches past the end of
    // its segment bends at that point (the middle) and ends on the next segment.
    const double half = m_flowLength / 2.0;
    const AcGePoint3d& segmentEnd = m_points[m_segment + 1];
    // With a flow length of 5 and the position 8 along a segment of length 10, the rest is 2: the
    // middle is the corner and the end lies 3 into the next segment. With a rest of 5 or more the
    // dash stays straight, its middle at 2.5. On the last segment the dash is cut off at the final
    // point.
    const double rest = m_flowPosition.distanceTo(segmentEnd);
    const AcGeVector3d along = segmentDirection(m_points, m_segment);
    if (rest >= m_flowLength) {
        m_dashMiddle = m_flowPosition + along * half;
        m_dashEnd = m_flowPosition + along * m_flowLength;
        return;
    }
    m_dashMiddle = segmentEnd;
    m_dashEnd = m_segment + 2 < m_points.length()
                    ? segmentEnd + segmentDirection(m_points, m_segment + 1) * (m_flowLength - rest)
                    : segmentEnd;
}

void qenDbInfoEntity::setRefVisibility(AcDb::Visibility visibility)
{
    AcDbEntity* ref = nullptr;
    if (acdbOpenObject(ref, m_refElement, AcDb::kForWrite) != Acad::eOk)
        return;
    if (ref->setVisibility(visibility) == Acad::eOk)
        m_blinkVisibility = visibility;
    ref->recordGraphicsModified();
    ref->close();
}

// ---- drawing and geometry ---------------------------------------------------------------------

void qenDbInfoEntity::subViewportDraw(AcGiViewportDraw* mode)
{
    assertReadEnabled();
    if (isErased())
        return;
    QenStreamAcad stream(mode, this);
    if (isCircle()) {
        stream.circle(m_center, m_radius, m_normal);
        return;
    }
    std::vector<AcGePoint3d> points;
    switch (m_animateType) {
    case eAnimFlowOnce:
    case eAnimFlowRepeated:
        // Guards the index against points replaced since the last step, as in stepFlow.
        if (m_segment < 0 || m_segment + 1 >= m_points.length())
            break;
        // The line shrinks from its start as the position advances: with four points and the
        // position on segment 1, it runs from there through points 2 and 3.
        points.push_back(m_flowPosition);
        points.insert(points.end(), m_points.begin() + m_segment + 1, m_points.end());
        break;
    case eAnimFlowDash:
        // Before the first step the dash points have not been placed. The same test leaves the
        // dash out on the step that wraps, which puts segment and distance back to 0.
        if (m_segment != 0 || m_travelled != 0.0)
            points = {m_flowPosition, m_dashMiddle, m_dashEnd};
        break;
    default:
        points.assign(m_points.begin(), m_points.end());
        break;
    }
    if (points.size() >= 2)
        stream.polyline(static_cast<std::uint32_t>(points.size()), points.data());
}

Acad::ErrorStatus qenDbInfoEntity::subTransformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    for (AcGePoint3d& point : m_points)
        point.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbInfoEntity::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    extents.set(AcGePoint3d(1.0, 1.0, 1.0), AcGePoint3d(-1.0, -1.0, -1.0));
    if (isCircle()) {
        // The box is a square flat at the centre's height: centre (10,5,0) and radius 2 give
        // (8,3,0) to (12,7,0).
        const AcGeVector3d corner(m_radius, m_radius, 0.0);
        extents.addPoint(m_center - corner);
        extents.addPoint(m_center + corner);
    } else if (m_infoType == eInfoRefElement) {
        AcDbEntity* ref = nullptr;
        // The box is taken from the referenced object. The method returns eOk even if that object
        // does not open.
        if (acdbOpenObject(ref, m_refElement, AcDb::kForRead) == Acad::eOk) {
            ref->getGeomExtents(extents);
            ref->close();
        }
    } else {
        for (const AcGePoint3d& point : m_points)
            extents.addPoint(point);
    }
    return Acad::eOk;
}

// ---- filing -----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbInfoEntity::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    if (const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // An entity not marked persistent puts only the base entity's fields into a file; other filers
    // get the full record.
    if (!m_persistent && filer->filerType() == AcDb::kFileFiler)
        return filer->filerStatus();
    // dwgInFields reads these items in the same order and widths, so a change here needs the same
    // change there. The info type comes early because it decides which geometry block follows.
    filer->writeInt32(kVersion);
    filer->writeUInt8(static_cast<std::uint8_t>(m_infoType));
    filer->writeUInt8(static_cast<std::uint8_t>(m_animateType));
    filer->writeInt32(m_blinkColor1);
    filer->writeInt32(m_blinkColor2);
    filer->writeInt32(m_flowColor);
    // Sixteen signed bits keep the negative special line weights, such as ByLayer with -1.
    filer->writeInt16(static_cast<std::int16_t>(m_thickness1));
    filer->writeInt16(static_cast<std::int16_t>(m_thickness2));
    filer->writeDouble(m_flowStep);
    filer->writeDouble(m_flowLength);
    if (m_infoType == eInfoCircle) {
        filer->writePoint3d(m_center);
        filer->writeDouble(m_radius);
        filer->writeVector3d(m_normal);
    } else if (m_infoType == eInfoRefElement) {
        filer->writeHardPointerId(m_refElement);
    } else {
        filer->writeInt32(m_points.length());
        for (const AcGePoint3d& point : m_points)
            filer->writePoint3d(point);
    }
    // The count precedes the bytes so that the reader can check it against the rest of the record.
    // The cast to a signed byte keeps the bits: 200 is written as -56 and read back as 200.
    filer->writeUInt32(static_cast<std::uint32_t>(m_audio.size()));
    for (const std::uint8_t byte : m_audio)
        filer->writeInt8(static_cast<std::int8_t>(byte));
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbInfoEntity::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    if (const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    // What came from a file is written in full to the next one.
    if (filer->filerType() == AcDb::kFileFiler)
        m_persistent = true;
    std::int32_t version = 0;
    filer->readInt32(&version);
    std::uint8_t infoType = 0, animateType = 0;
    filer->readUInt8(&infoType);
    filer->readUInt8(&animateType);
    m_infoType = infoType;
    m_animateType = animateType;
    std::int32_t color1 = 0, color2 = 0, flowColor = 0;
    filer->readInt32(&color1);
    filer->readInt32(&color2);
    filer->readInt32(&flowColor);
    m_blinkColor1 = color1;
    m_blinkColor2 = color2;
    m_flowColor = flowColor;
    std::int16_t thickness1 = 0, thickness2 = 0;
    filer->readInt16(&thickness1);
    filer->readInt16(&thickness2);
    m_thickness1 = static_cast<AcDb::LineWeight>(thickness1);
    m_thickness2 = static_cast<AcDb::LineWeight>(thickness2);
    filer->readDouble(&m_flowStep);
    filer->readDouble(&m_flowLength);
    // Emptied before the branch, so a circle or a reference read into a used entity keeps no old
    // points.
    m_points.setLogicalLength(0);
    if (m_infoType == eInfoCircle) {
        filer->readPoint3d(&m_center);
        filer->readDouble(&m_radius);
        filer->readVector3d(&m_normal);
    } else if (m_infoType == eInfoRefElement) {
        AcDbHardPointerId ref;
        filer->readHardPointerId(&ref);
        m_refElement = ref;
    } else {
        std::int32_t count = 0;
        filer->readInt32(&count);
        // A count larger than the record holds ends with the first failed read; a negative count
        // gives no points.
        for (std::int32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
            AcGePoint3d point;
            if (filer->readPoint3d(&point) == Acad::eOk)
                m_points.append(point);
        }
    }
    std::uint32_t length = 0;
    if (const Acad::ErrorStatus es = filer->readUInt32(&length); es != Acad::eOk)
        return es;
    const std::int64_t left = bytesLeft(filer);
    // Checked before memory is reserved: a length of 1000 with 200 bytes left ends with
    // eEndOfObject. If the filer cannot tell what is left, nothing is reserved and the first
    // failed read ends the loop below.
    if (left >= 0 && static_cast<std::int64_t>(length) > left) {
        filer->setFilerStatus(Acad::eEndOfObject);
        return Acad::eEndOfObject;
    }
    std::vector<std::uint8_t> audio;
    if (left >= 0)
        audio.reserve(length);
    for (std::uint32_t i = 0; i < length; ++i) {
        std::int8_t byte = 0;
        if (const Acad::ErrorStatus es = filer->readInt8(&byte); es != Acad::eOk)
            return es;
        audio.push_back(static_cast<std::uint8_t>(byte));
    }
    // The old sound is replaced only after the last byte has been read; the fields above have
    // already changed by then.
    m_audio.swap(audio);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbInfoEntity::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    // DXF carries only the base entity's data: type, geometry, animation settings and sound are
    // neither read here nor written by dxfOutFields.
    return AcDbEntity::dxfInFields(filer);
}

Acad::ErrorStatus qenDbInfoEntity::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return AcDbEntity::dxfOutFields(filer);
}
