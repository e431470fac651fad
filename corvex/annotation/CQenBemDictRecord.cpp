/*
 * Stores the values of one dimension style as a database object and moves them in and out of
 * drawings. The accessors check the open mode and then touch a single field; the four filer
 * methods carry the whole set. Neither format names its fields, so position alone tells them
 * apart, and each writer and its reader must keep the same order. The DWG stream starts with a
 * version word that lets the reader accept the older layout, while the DXF stream has none and
 * treats the last value as optional. Both readers assign the members only after the required
 * values have arrived.
 */
#include "corvex/annotation/CQenBemDictRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

QEN_RX_APP_DEFINE_MEMBERS(CQenBemDictRecord, AcDbObject, L"CQenBemDictRecord", kCorvexAppDescription)

namespace {

constexpr int kCurrentVersion = 2;
// Keeps version words apart from the colour that opens a version 1 record: 256 is below the base
// and is read as a colour, 302 gives version 302 - 300 = 2. The split holds only while first
// colours stay below 300.
constexpr int kVersionBase = 300;
constexpr const wchar_t* kDxfName = L"CQenBemDictRecord";

// Group 70 or 40 item; the value as a 16-bit integer or a real.
Acad::ErrorStatus readDxfNumber(AcDbDxfFiler* filer, double& value)
{
    // The item may carry either code at any position, so a whole number stored as a real is
    // accepted too. Any other code ends the reading with eBadDxfSequence.
    resbuf item{};
    const Acad::ErrorStatus es = filer->readItem(&item);
    if (es != Acad::eOk)
        return es;
    if (item.restype == 70)
        value = item.resval.rint;
    else if (item.restype == 40)
        value = item.resval.rreal;
    else
        return Acad::eBadDxfSequence;
    return Acad::eOk;
}

}  // namespace

CQenBemDictRecord::CQenBemDictRecord()
{
    // One value from 256: "COLOR_025" first, then "TEXTFARBE"; a missing variable leaves it.
    int color = 256;
    if (QENTARVARS* vars = GetQeNtarVarsPtr()) {
        vars->get(L"COLOR_025", color, eVarSaveDwgOrCfg);
        // The same local runs through both reads, so lines and arrows must take it before the text
        // colour is looked up. With "COLOR_025" = 7 and no "TEXTFARBE", the text colour becomes 7
        // as well; without the variable store all four stay 256.
        m_extLineColor = m_dimLineColor = m_arrowColor = color;
        vars->get(L"TEXTFARBE", color, eVarSaveDwgOrCfg);
    }
    m_textColor = color;
}

CQenBemDictRecord::~CQenBemDictRecord() = default;

// Each getter needs the record open for read and each setter needs it open for write. The write
// check also records the old state for undo and marks the record modified, so it has to come
// before the assignment. Values are stored as given, without a range check.
int CQenBemDictRecord::extLineColor() const { assertReadEnabled(); return m_extLineColor; }
void CQenBemDictRecord::setExtLineColor(int color) { assertWriteEnabled(); m_extLineColor = color; }
int CQenBemDictRecord::dimLineColor() const { assertReadEnabled(); return m_dimLineColor; }
void CQenBemDictRecord::setDimLineColor(int color) { assertWriteEnabled(); m_dimLineColor = color; }
int CQenBemDictRecord::arrowColor() const { assertReadEnabled(); return m_arrowColor; }
void CQenBemDictRecord::setArrowColor(int color) { assertWriteEnabled(); m_arrowColor = color; }
int CQenBemDictRecord::textColor() const { assertReadEnabled(); return m_textColor; }
void CQenBemDictRecord::setTextColor(int color) { assertWriteEnabled(); m_textColor = color; }
double CQenBemDictRecord::arrowSize() const { assertReadEnabled(); return m_arrowSize; }
void CQenBemDictRecord::setArrowSize(double size) { assertWriteEnabled(); m_arrowSize = size; }
double CQenBemDictRecord::rounding() const { assertReadEnabled(); return m_rounding; }
void CQenBemDictRecord::setRounding(double step) { assertWriteEnabled(); m_rounding = step; }
int CQenBemDictRecord::decimals() const { assertReadEnabled(); return m_decimals; }
void CQenBemDictRecord::setDecimals(int decimals) { assertWriteEnabled(); m_decimals = decimals; }
double CQenBemDictRecord::textHeight() const { assertReadEnabled(); return m_textHeight; }
void CQenBemDictRecord::setTextHeight(double height) { assertWriteEnabled(); m_textHeight = height; }
double CQenBemDictRecord::overshoot() const { assertReadEnabled(); return m_overshoot; }
void CQenBemDictRecord::setOvershoot(double overshoot) { assertWriteEnabled(); m_overshoot = overshoot; }
double CQenBemDictRecord::textDistance() const { assertReadEnabled(); return m_textDistance; }
void CQenBemDictRecord::setTextDistance(double distance) { assertWriteEnabled(); m_textDistance = distance; }
int CQenBemDictRecord::arrowKind() const { assertReadEnabled(); return m_arrowKind; }
void CQenBemDictRecord::setArrowKind(int kind) { assertWriteEnabled(); m_arrowKind = kind; }
int CQenBemDictRecord::mmMode() const { assertReadEnabled(); return m_mmMode; }
void CQenBemDictRecord::setMmMode(int mode) { assertWriteEnabled(); m_mmMode = mode; }
bool CQenBemDictRecord::isAktuell() const { assertReadEnabled(); return m_aktuell; }
// Changes this record alone. Keeping a single style current is the task of CQenBemDict, so set the
// flag through CQenBemDict::setAktuell when other styles may carry it.
void CQenBemDictRecord::setAktuell(bool current) { assertWriteEnabled(); m_aktuell = current; }
double CQenBemDictRecord::extLineLength() const { assertReadEnabled(); return m_extLineLength; }
void CQenBemDictRecord::setExtLineLength(double length) { assertWriteEnabled(); m_extLineLength = length; }
// Tells which layout was last read from DWG, not which one will be written: a record read as
// version 1 reports 1 but is saved in the current layout.
int CQenBemDictRecord::version() const { assertReadEnabled(); return m_version; }

// Also serves copying and undo, which pass an object's state through the same pair of methods. A
// field added here must be added at the same place in dwgInFields, with a higher version so that
// existing drawings remain readable.
Acad::ErrorStatus CQenBemDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // A wblock clone follows hard references, so writing the owner as one brings the dictionary
    // along with its style. dwgInFields must consume this id under the same condition, or every
    // later value would be read out of step.
    if (filer->filerType() == AcDb::kWblockCloneFiler)
        filer->writeHardPointerId(ownerId());
    // The current version is written whatever m_version says, because the extension-line length
    // always follows at the end.
    filer->writeInt32(kVersionBase + kCurrentVersion);
    filer->writeInt32(m_extLineColor);
    filer->writeInt32(m_dimLineColor);
    filer->writeInt32(m_arrowColor);
    filer->writeInt32(m_textColor);
    filer->writeDouble(m_arrowSize);
    filer->writeDouble(m_rounding);
    filer->writeInt32(m_decimals);
    filer->writeDouble(m_textHeight);
    filer->writeDouble(m_overshoot);
    filer->writeDouble(m_textDistance);
    filer->writeInt32(m_arrowKind);
    filer->writeInt32(m_mmMode);
    filer->writeBool(m_aktuell);
    filer->writeDouble(m_extLineLength);
    return filer->filerStatus();
}

Acad::ErrorStatus CQenBemDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    if (filer->filerType() == AcDb::kWblockCloneFiler) {
        // Read only to move past the id that dwgOutFields wrote; the value itself is not used.
        AcDbHardPointerId owner;
        if ((es = filer->readHardPointerId(&owner)) != Acad::eOk)
            return es;
    }
    std::int32_t word = 0;
    if ((es = filer->readInt32(&word)) != Acad::eOk)
        return es;
    // Assume version 1, where the word just read is already the first colour. Only a word from 300
    // upwards is a version, and then the colour is the next Int32.
    int version = 1;
    std::int32_t extLineColor = word;
    if (word >= kVersionBase) {
        version = word - kVersionBase;
        if ((es = filer->readInt32(&extLineColor)) != Acad::eOk)
            return es;
    }
    // Read into locals so that a record that breaks off changes nothing.
    std::int32_t dimLineColor = 0, arrowColor = 0, textColor = 0, decimals = 0, arrowKind = 0, mmMode = 0;
    double arrowSize = 0.0, rounding = 0.0, textHeight = 0.0, overshoot = 0.0, textDistance = 0.0;
    double extLineLength = 0.0;
    bool current = false;
    // The order is that of dwgOutFields. The chain stops at the first failing read and es holds
    // that read's status.
    if ((es = filer->readInt32(&dimLineColor)) != Acad::eOk || (es = filer->readInt32(&arrowColor)) != Acad::eOk ||
        (es = filer->readInt32(&textColor)) != Acad::eOk || (es = filer->readDouble(&arrowSize)) != Acad::eOk ||
        (es = filer->readDouble(&rounding)) != Acad::eOk || (es = filer->readInt32(&decimals)) != Acad::eOk ||
        (es = filer->readDouble(&textHeight)) != Acad::eOk || (es = filer->readDouble(&overshoot)) != Acad::eOk ||
        (es = filer->readDouble(&textDistance)) != Acad::eOk || (es = filer->readInt32(&arrowKind)) != Acad::eOk ||
        (es = filer->readInt32(&mmMode)) != Acad::eOk || (es = filer->readBool(&current)) != Acad::eOk)
        return es;
    if (version >= 2) {
        if ((es = filer->readDouble(&extLineLength)) != Acad::eOk)
            return es;
    } else {
        // Version 1 has no length of its own: an overshoot of 1.2 gives 5.0 * 1.2 = 6.0. The next
        // save writes this 6.0 as an ordinary value.
        extLineLength = 5.0 * overshoot;
    }
    m_version = version;
    m_extLineColor = extLineColor;
    m_dimLineColor = dimLineColor;
    m_arrowColor = arrowColor;
    m_textColor = textColor;
    m_arrowSize = arrowSize;
    m_rounding = rounding;
    m_decimals = decimals;
    m_textHeight = textHeight;
    m_overshoot = overshoot;
    m_textDistance = textDistance;
    m_arrowKind = arrowKind;
    m_mmMode = mmMode;
    m_aktuell = current;
    m_extLineLength = extLineLength;
    return filer->filerStatus();
}

Acad::ErrorStatus CQenBemDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // Whole numbers go out under group 70 and reals under group 40, the two codes readDxfNumber
    // accepts. Since the codes repeat, only the order of the calls below identifies a value.
    const auto int16 = [filer](std::int32_t value) {
        filer->writeInt16(static_cast<AcDb::DxfCode>(70), static_cast<std::int16_t>(value));
    };
    const auto real = [filer](double value) { filer->writeDouble(static_cast<AcDb::DxfCode>(40), value); };
    // The subclass marker separates these values from those of AcDbObject; dxfInFields looks for
    // the same name before it reads anything.
    filer->writeString(static_cast<AcDb::DxfCode>(100), kDxfName);
    int16(m_extLineColor);
    int16(m_dimLineColor);
    int16(m_arrowColor);
    int16(m_textColor);
    real(m_arrowSize);
    real(m_rounding);
    int16(m_decimals);
    real(m_textHeight);
    real(m_overshoot);
    real(m_textDistance);
    int16(m_arrowKind);
    int16(m_mmMode);
    int16(m_aktuell ? 1 : 0);
    real(m_extLineLength);
    return filer->filerStatus();
}

Acad::ErrorStatus CQenBemDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kDxfName))
        return Acad::eBadDxfSequence;
    // Holds the required values in the order of dxfOutFields, from the extension-line colour at
    // index 0 to the current flag at index 12. An error in the loop returns before any member of
    // this class has changed.
    double values[13] = {};
    for (double& value : values)
        if ((es = readDxfNumber(filer, value)) != Acad::eOk)
            return es;
    m_extLineColor = static_cast<std::int32_t>(values[0]);
    m_dimLineColor = static_cast<std::int32_t>(values[1]);
    m_arrowColor = static_cast<std::int32_t>(values[2]);
    m_textColor = static_cast<std::int32_t>(values[3]);
    m_arrowSize = values[4];
    m_rounding = values[5];
    m_decimals = static_cast<std::int32_t>(values[6]);
    m_textHeight = values[7];
    m_overshoot = values[8];
    m_textDistance = values[9];
    m_arrowKind = static_cast<std::int32_t>(values[10]);
    m_mmMode = static_cast<std::int32_t>(values[11]);
    // The flag travels as 0 or 1, and any nonzero number counts as set.
    m_aktuell = values[12] != 0.0;
    double length = 0.0;
    // The length is optional: when the data ends here or the next item is no number, the member
    // keeps its value and the read still succeeds. A new record then stays at 5.0. m_version is
    // not touched by DXF input.
    if (!filer->atEOF() && readDxfNumber(filer, length) == Acad::eOk)
        m_extLineLength = length;
    return Acad::eOk;
}
