#include "corvex/annotation/QenPosNr.h"

#include "corvex/annotation/qenDbNumberManager.h"
#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/QenDxfItems.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

QEN_RX_APP_DEFINE_MEMBERS(QenPosNr, AcDbText, L"QENPOSNR", kCorvexAppDescription)

namespace {

constexpr int kCurrentVersion = 1;

Acad::ErrorStatus readText(AcDbDwgFiler* filer, CString& text)
{
    std::wstring value;
    const Acad::ErrorStatus es = filer->readString(value);
    if (es == Acad::eOk)
        text = CString(std::move(value));
    return es;
}

}  // namespace

QenPosNr::QenPosNr() : m_version(kCurrentVersion)
{
    setHorizontalMode(AcDb::kTextMid);
}

QenPosNr::~QenPosNr() = default;

void QenPosNr::setVersion() { m_version = getCurrentVersion(); }
int QenPosNr::getCurrentVersion() const { return kCurrentVersion; }

int QenPosNr::setAimpoint(const AcGePoint3d& point)
{
    assertReadEnabled();
    if (point != m_aimpoint) {
        assertWriteEnabled();
        m_aimpoint = point;
    }
    return 1;
}

int QenPosNr::setPosition(const AcGePoint3d& point)
{
    assertReadEnabled();
    if (point != m_position) {
        assertWriteEnabled();
        m_position = point;
    }
    return 0;
}

AcGePoint3d QenPosNr::aimpoint() const { assertReadEnabled(); return m_aimpoint; }
AcGePoint3d QenPosNr::position() const { assertReadEnabled(); return m_position; }
int QenPosNr::frameKind() const { assertReadEnabled(); return m_frameKind; }
void QenPosNr::setFrameKind(int kind) { assertWriteEnabled(); m_frameKind = kind; }
int QenPosNr::frameColor() const { assertReadEnabled(); return m_frameColor; }
void QenPosNr::setFrameColor(int colorIndex) { assertWriteEnabled(); m_frameColor = colorIndex; }
int QenPosNr::leaderColor() const { assertReadEnabled(); return m_leaderColor; }
void QenPosNr::setLeaderColor(int colorIndex) { assertWriteEnabled(); m_leaderColor = colorIndex; }
double QenPosNr::frameWidth() const { assertReadEnabled(); return m_frameWidth; }
double QenPosNr::frameHeight() const { assertReadEnabled(); return m_frameHeight; }

void QenPosNr::setFrameSize(double width, double height)
{
    assertWriteEnabled();
    m_frameWidth = width;
    m_frameHeight = height;
}

double QenPosNr::frameFactor() const { assertReadEnabled(); return m_frameFactor; }
void QenPosNr::setFrameFactor(double factor) { assertWriteEnabled(); m_frameFactor = factor; }
CString QenPosNr::frameLinetype() const { assertReadEnabled(); return m_frameLinetype; }
void QenPosNr::setFrameLinetype(const CString& name) { assertWriteEnabled(); m_frameLinetype = name; }
CString QenPosNr::leaderLinetype() const { assertReadEnabled(); return m_leaderLinetype; }
void QenPosNr::setLeaderLinetype(const CString& name) { assertWriteEnabled(); m_leaderLinetype = name; }

// The generic entity fields, then the symbol's own; the text class's fields are not filed.
Acad::ErrorStatus QenPosNr::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(m_version);
    filer->writeInt32(m_frameKind);
    filer->writeInt32(m_frameColor);
    filer->writeInt32(m_leaderColor);
    filer->writeInt32(m_reserved);
    filer->writeDouble(m_frameWidth);
    filer->writeDouble(m_frameHeight);
    filer->writeDouble(m_frameFactor);
    filer->writeString(m_frameLinetype.str());
    filer->writeString(m_leaderLinetype.str());
    filer->writePoint3d(m_aimpoint);
    filer->writePoint3d(m_position);
    return filer->filerStatus();
}

Acad::ErrorStatus QenPosNr::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    if (version == kCurrentVersion) {
        std::int32_t kind = 0, frameColor = 0, leaderColor = 0, reserved = 0;
        double width = 0.0, height = 0.0, factor = 0.0;
        CString frameType, leaderType;
        AcGePoint3d aim, position;
        if ((es = filer->readInt32(&kind)) != Acad::eOk || (es = filer->readInt32(&frameColor)) != Acad::eOk ||
            (es = filer->readInt32(&leaderColor)) != Acad::eOk || (es = filer->readInt32(&reserved)) != Acad::eOk ||
            (es = filer->readDouble(&width)) != Acad::eOk || (es = filer->readDouble(&height)) != Acad::eOk ||
            (es = filer->readDouble(&factor)) != Acad::eOk || (es = readText(filer, frameType)) != Acad::eOk ||
            (es = readText(filer, leaderType)) != Acad::eOk || (es = filer->readPoint3d(&aim)) != Acad::eOk ||
            (es = filer->readPoint3d(&position)) != Acad::eOk)
            return es;
        m_frameKind = kind;
        m_frameColor = frameColor;
        m_leaderColor = leaderColor;
        m_reserved = reserved;
        m_frameWidth = width;
        m_frameHeight = height;
        m_frameFactor = factor;
        m_frameLinetype = frameType;
        m_leaderLinetype = leaderType;
        m_aimpoint = aim;
        m_position = position;
    }
    setVersion();
    // The managers may not be read yet: the number is looked up on first use.
    if (filer->filerType() == AcDb::kFileFiler)
        m_numberPending = true;
    return filer->filerStatus();
}

void QenPosNr::showNumber() const
{
    AcDbDatabase* db = database();
    if (!m_numberPending || db == nullptr)
        return;
    m_numberPending = false;
    const CString number = qenDbNumberManager::getFormattedNumberIn(db, objectId());
    if (!number.IsEmpty())
        const_cast<QenPosNr*>(this)->setTextString(number);
}

CString QenPosNr::positionText() const
{
    assertReadEnabled();
    showNumber();
    return CString(textStringConst());
}

bool QenPosNr::subWorldDraw(AcGiWorldDraw* mode)
{
    showNumber();
    return AcDbText::subWorldDraw(mode);
}

Acad::ErrorStatus QenPosNr::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    showNumber();
    Acad::ErrorStatus es = AcDbText::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeString(AcDb::kDxfSubclass, L"QenPosNr");
    for (int value : {m_version, m_frameKind, m_frameColor, m_leaderColor, m_reserved})
        filer->writeInt32(AcDb::kDxfInt32, value);
    for (double value : {m_frameWidth, m_frameHeight, m_frameFactor})
        filer->writeDouble(qenDxfCode(40), value);
    filer->writeString(qenDxfCode(1), m_frameLinetype);
    filer->writeString(qenDxfCode(1), m_leaderLinetype);
    filer->writePoint3d(qenDxfCode(10), m_aimpoint);
    filer->writePoint3d(qenDxfCode(10), m_position);
    return filer->filerStatus();
}

Acad::ErrorStatus QenPosNr::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbText::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(L"QenPosNr"))
        return Acad::eBadDxfSequence;
    QenDxfItems items(filer);
    const int version = static_cast<int>(items.number());
    const int kind = static_cast<int>(items.number());
    const int frameColor = static_cast<int>(items.number());
    const int leaderColor = static_cast<int>(items.number());
    const int reserved = static_cast<int>(items.number());
    const double width = items.number();
    const double height = items.number();
    const double factor = items.number();
    const CString frameType = items.text();
    const CString leaderType = items.text();
    const AcGePoint3d aim = items.point();
    const AcGePoint3d position = items.point();
    if (items.status() != Acad::eOk)
        return items.status();
    if (version == kCurrentVersion) {
        m_frameKind = kind;
        m_frameColor = frameColor;
        m_leaderColor = leaderColor;
        m_reserved = reserved;
        m_frameWidth = width;
        m_frameHeight = height;
        m_frameFactor = factor;
        m_frameLinetype = frameType;
        m_leaderLinetype = leaderType;
        m_aimpoint = aim;
        m_position = position;
    }
    setVersion();
    return filer->filerStatus();
}
