/*
 * Keeps the type, size, pressure range and usage of a connection, builds display texts from them,
 * tests whether two connections fit, and files the data in DWG and DXF records. Above
 * SpezialVerbindung a type is identified by the text key in m_ext, which setVerbindungsTyp and the
 * readers set together with the type. Both writers put the record version first and both readers
 * choose the field layout by it, so the order of fields must stay the same on both sides. The
 * record fields are read into locals and reach the members only after the filer has reported no
 * error.
 */
#include "corvex/framework/QenAnschlussBauteilData.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenDxfItems.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/DwgItems.h>
#include <halcore/CQenSubStr.h>
#include <halcore/CTranslationManager.h>

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

namespace {

// Absolute, not relative: it absorbs rounding in sizes and pressures and is no fitting allowance.
constexpr double kEps = 1e-10;
// Goes out at the head of the DWG and the DXF record alike. Raise it with every change of layout
// and keep the reading branches of the older versions.
constexpr std::int32_t kRecordVersion = 4;

bool nearlyEqual(double a, double b) { return std::fabs(a - b) <= kEps; }

CString translate(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(text, pCorvexTranslation);
}

// A double as the 32-bit integer of a record: truncated, and held inside the integer's range.
std::int32_t truncated(double value)
{
    // fmin and fmax drop a NaN operand, so without this test a NaN would come out as the upper
    // limit. Otherwise 16.7 gives 16 and DBL_MAX gives 2147483647.
    if (std::isnan(value))
        return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::fmax(lo, std::fmin(hi, std::trunc(value))));
}

// Compares the numeric values of the enumerators, so renumbering or inserting types silently
// changes which ones fitsDimension treats as ducts.
bool isDuctType(eVerbindungsTyp typ) { return (typ >= 13 && typ <= 15) || (typ >= 28 && typ <= 33); }

struct InchSize {
    int dn;
    const wchar_t* inch;
};

// The same nominal size maps to different inch sizes in the two tables: DN 15 is 1/2 as an R
// thread but 1 as a G thread. Sizes must be whole numbers, because threadText compares them as
// int.
constexpr InchSize kRThreads[] = {{6, L"1/8"},   {8, L"1/4"},   {10, L"3/8"},  {15, L"1/2"}, {20, L"3/4"},
                                  {25, L"1"},    {32, L"1 1/4"}, {40, L"1 1/2"}, {50, L"2"},  {65, L"2 1/2"},
                                  {80, L"3"},    {100, L"4"},   {125, L"5"},   {150, L"6"}};
constexpr InchSize kGThreads[] = {{15, L"1"},   {20, L"1 1/4"}, {25, L"1 1/2"}, {32, L"2"}, {40, L"2 1/2"},
                                  {50, L"3"},   {65, L"4"},     {80, L"5"},     {100, L"6"}};

CString dnText(double dn)
{
    CString text;
    text.Format(L"%s %.0f", translate(L"@Nennweite@DN").GetString(), dn);
    return text;
}

// "R 1\"": the thread letter, a blank, the inch size and the inch sign. A DN of 0 gives the
// empty text; a DN without an inch size is shown as its nominal size.
template <std::size_t N>
CString threadText(const wchar_t* letter, const InchSize (&sizes)[N], double dn)
{
    // Converting a double outside the range of int is undefined, hence the clamp before the cast.
    // The cast truncates, so 15.9 is looked up as 15 and anything below 1 in magnitude counts as
    // 0.
    const int nominal = static_cast<int>(std::fmax(std::fmin(dn, 1e9), -1e9));
    if (nominal == 0)
        return CString();
    for (const InchSize& size : sizes) {
        if (size.dn == nominal) {
            CString text;
            text.Format(L"%s ", translate(letter).GetString());
            text += size.inch;
            text += L'"';
            return text;
        }
    }
    return dnText(dn);
}

}  // namespace

// m_ext is created here for every object, and the other methods dereference it without a null
// test.
QenAnschlussBauteilData::QenAnschlussBauteilData() : m_ext(std::make_unique<QenAnschlussBauteilDataExt>()) {}

// Delegates to the default constructor first, because copyFrom writes through m_ext and needs this
// object's own extension to exist.
QenAnschlussBauteilData::QenAnschlussBauteilData(const QenAnschlussBauteilData& other) : QenAnschlussBauteilData()
{
    copyFrom(other);
}

QenAnschlussBauteilData& QenAnschlussBauteilData::operator=(const QenAnschlussBauteilData& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

QenAnschlussBauteilData::~QenAnschlussBauteilData() = default;

// Assigns the content of the extension, not the pointer, so two objects never share one. m_version
// is left alone; a new data member has to be added here or copies lose it.
void QenAnschlussBauteilData::copyFrom(const QenAnschlussBauteilData& other)
{
    m_dn = other.m_dn;
    m_breite = other.m_breite;
    m_hoehe = other.m_hoehe;
    m_connectionDistanceTolerance = other.m_connectionDistanceTolerance;
    m_pn = other.m_pn;
    m_minPn = other.m_minPn;
    m_verbindungsTyp = other.m_verbindungsTyp;
    m_verwendung = other.m_verwendung;
    m_berechnungsTyp = other.m_berechnungsTyp;
    m_swpNr = other.m_swpNr;
    *m_ext = *other.m_ext;
}

// The qualified call bypasses the virtual dispatch. QenAnschluss overrides getCurrentVersion with
// the version of its own record, which must not end up in this class's m_version.
void QenAnschlussBauteilData::setCurrentVersion() { m_version = QenAnschlussBauteilData::getCurrentVersion(); }

int QenAnschlussBauteilData::getCurrentVersion() const { return kRecordVersion; }

// Falls back step by step: no usage gives an empty text, the code UDF a translated word, a code in
// the type table its name, and an unknown code is shown as it stands.
CString QenAnschlussBauteilData::getVerwendungsBezeichnung() const
{
    if (m_verwendung.IsEmpty())
        return CString();
    if (m_verwendung == L"UDF")
        return translate(L"undefiniert");
    if (const CString* name = QenAnschlussTypTabellen::instance().findName(m_verwendung))
        return *name;
    return m_verwendung;
}

CString QenAnschlussBauteilData::getVerbindungsBezeichnung() const
{
    if (m_verbindungsTyp <= SpezialVerbindung)
        return getVerbindungsBezeichnung(m_verbindungsTyp);
    return translate(L"Systemverbindung") + L" (" + m_ext->spezialKennung + L")";
}

// A width of 0 or 1 counts as not given, and the nominal size takes its place. With DN 100, a
// width of 1 gives 100 and a width of 108 gives 108.
double QenAnschlussBauteilData::getDurchmesser() const
{
    return nearlyEqual(m_breite, 0.0) || nearlyEqual(m_breite, 1.0) ? m_dn : m_breite;
}

// A stored minimum of 0 means none was set; the range then shrinks to the single value m_pn. An
// m_pn of DBL_MAX stands for no upper limit, so the minimum becomes 0 instead.
double QenAnschlussBauteilData::getMinPn() const
{
    if (m_minPn != 0.0)
        return m_minPn;
    return m_pn != DBL_MAX ? m_pn : 0.0;
}

// Type and key change together here: a special type gets its internal name as key, any other type
// clears it. Setting the current type again returns early and leaves the existing key untouched.
void QenAnschlussBauteilData::setVerbindungsTyp(eVerbindungsTyp typ)
{
    if (typ == m_verbindungsTyp)
        return;
    m_verbindungsTyp = typ;
    m_ext->spezialKennung = typ > SpezialVerbindung ? getInterneVerbindungsBezeichnung(typ) : CString();
}

// A stored text wins over everything derived. Otherwise the type decides which members are shown:
// DN, width x height such as 400.0x200.0, or a thread size.
CString QenAnschlussBauteilData::getDimensionBezeichnung() const
{
    if (!m_ext->dimensionBezeichnung.IsEmpty())
        return m_ext->dimensionBezeichnung;
    CString text;
    switch (m_verbindungsTyp) {
    case Flanschverbindung: case Schweissverbindung: case RohrEinschweissung: case SteckverbindungRundInnen:
    case SteckverbindungRundAussen: case FlanschdichtungRund: case InnenLoetEnde: case AussenLoetEnde:
    case SchlauchEnde: case KanalMuffeRund: case KanalNippelRund: case GlattesRohrende:
        return dnText(m_dn);
    case VierkantFlansch: case SteckverbindungRechteckInnen: case SteckverbindungRechteckAussen:
    case SteckverbindungOvalInnen: case SteckverbindungOvalAussen: case KanalflanschRechteckig:
    case KanalflanschOval: case FlanschdichtungRechteckig: case FlanschdichtungOval: case KanalMuffeRechteckig:
    case KanalMuffeOval: case KanalNippelRechteckig: case KanalNippelOval:
        text.Format(L"%.1fx%.1f", m_breite, m_hoehe);
        return text;
    case Innengewinde: case Aussengewinde: case SchweissAussengewinde:
        return threadText(L"@Gewindetyp@R", kRThreads, m_dn);
    case VerschraubungInnengewinde: case VerschraubungAussengewinde:
        return threadText(L"@Gewindetyp@G", kGThreads, m_dn);
    case GewindeMetrischInnen: case GewindeMetrischAussen:
        text.Format(L"%s %.0f", translate(L"@Gewindetyp@M").GetString(), m_dn);
        return text;
    case Bauteilverbindung: case UndefinierteVerbindung:
        return CString();
    default:
        break;
    }
    // Special types have no fixed shape, so the sizes decide: two positive ones give width x
    // height, anything else the nominal size.
    if (m_verbindungsTyp >= SpezialVerbindung) {
        if (m_breite > 0.0 && m_hoehe > 0.0) {
            text.Format(L"%.1fx%.1f", m_breite, m_hoehe);
            return text;
        }
        return dnText(m_dn);
    }
    // The remaining types show only the width, rounded to a whole number.
    text.Format(L"%.0f", m_breite);
    return text;
}

bool QenAnschlussBauteilData::istRund() const { return istRund(m_verbindungsTyp, m_ext->spezialKennung); }
bool QenAnschlussBauteilData::istOval() const { return istOval(m_verbindungsTyp, m_ext->spezialKennung); }
bool QenAnschlussBauteilData::istRechteckig() const { return istRechteckig(m_verbindungsTyp, m_ext->spezialKennung); }
bool QenAnschlussBauteilData::istGeometriePnAbhaengig() const { return istGeometriePnAbhaengig(m_verbindungsTyp); }

bool QenAnschlussBauteilData::istDurchgangsflansch() const
{
    // For a flange the sign of the height is a marker, not a measure. Code that sets or normalises
    // m_hoehe must keep it.
    return m_verbindungsTyp == Flanschverbindung && m_hoehe < 0.0;
}

// The reduction is taken once from each side of a rectangle and has no effect on the other shapes:
// 400 x 200 with a reduction of 2 gives 398 * 198 = 78804.
double QenAnschlussBauteilData::getFlaeche(double reduction) const
{
    switch (m_verbindungsTyp) {
    case KanalflanschRechteckig: case KanalMuffeRechteckig: case KanalNippelRechteckig:
        return (m_hoehe - reduction) * (m_breite - reduction);
    case KanalflanschOval: case KanalMuffeOval: case KanalNippelOval:
        // A flat oval is a rectangle of length width minus height plus a full circle with the
        // height as diameter. For 400 x 200 that is 200 * 200 + 31415.9 = 71415.9. The width must
        // be the longer side.
        return (m_breite - m_hoehe) * m_hoehe + std::numbers::pi * m_hoehe * m_hoehe / 4.0;
    default:
        return std::numbers::pi * m_breite * m_breite / 4.0;
    }
}

eVerbindungsTyp QenAnschlussBauteilData::getKomplementaerVerbindungsTyp() const
{
    return getKomplementaerVerbindungsTyp(m_verbindungsTyp);
}

bool QenAnschlussBauteilData::fitsVerbindungstyp(const QenAnschlussBauteilData& other) const
{
    return fitsVerbindungstyp(m_verbindungsTyp, other.m_verbindungsTyp);
}

// A nominal size of 0 on either side means unspecified and fits every size.
bool QenAnschlussBauteilData::fitsDn(const QenAnschlussBauteilData& other) const
{
    return nearlyEqual(m_dn, other.m_dn) || nearlyEqual(m_dn, 0.0) || nearlyEqual(other.m_dn, 0.0);
}

bool QenAnschlussBauteilData::fitsDimension(const QenAnschlussBauteilData& other, bool turned) const
{
    if (!isDuctType(m_verbindungsTyp))
        return fitsDn(other);
    // Round ducts may differ by less than 4 in diameter: 160 fits 163. At 164 the diameter test
    // fails and the nominal sizes decide.
    if (istRund() && other.istRund())
        return std::fabs(getDurchmesser() - other.getDurchmesser()) < 4.0 || fitsDn(other);
    // Rectangles and ovals are compared exactly, without tolerance. When turned, the sides are
    // swapped, so 400 x 200 fits only 200 x 400.
    if ((istRechteckig() && other.istRechteckig()) || (istOval() && other.istOval())) {
        if (turned)
            return m_breite == other.m_hoehe && m_hoehe == other.m_breite;
        return m_breite == other.m_breite && m_hoehe == other.m_hoehe;
    }
    return false;
}

bool QenAnschlussBauteilData::fitsPn(const QenAnschlussBauteilData& other, bool) const
{
    // Pressure matters only if the geometry of both types depends on it; otherwise every rating
    // fits.
    if (!istGeometriePnAbhaengig() || !other.istGeometriePnAbhaengig())
        return true;
    auto inRange = [](double value, double lo, double hi) { return value >= lo - kEps && value <= hi + kEps; };
    const double lo = getMinPn();
    const double hi = m_pn;
    const double otherLo = other.getMinPn();
    const double otherHi = other.m_pn;
    // Tests whether the two ranges overlap. The third test covers a range lying wholly inside the
    // other's: for 10 to 16 against 6 to 25, neither 6 nor 25 is within 10 to 16, but 10 is within
    // 6 to 25.
    return inRange(otherLo, lo, hi) || inRange(otherHi, lo, hi) || inRange(lo, otherLo, otherHi);
}

bool QenAnschlussBauteilData::fitsLogicalWith(const QenAnschlussBauteilData& other, bool flag) const
{
    return fitsVerbindungstyp(other) && fitsDimension(other, false) && fitsPn(other, flag);
}

// ---- filing -------------------------------------------------------------------------------------

Acad::ErrorStatus QenAnschlussBauteilData::writeDwgData(AcDbDwgFiler* filer) const
{
    DwgItems f(filer);
    const bool special = m_verbindungsTyp > SpezialVerbindung;
    f.write(kRecordVersion);
    f.write(m_dn);
    f.write(m_breite);
    f.write(m_hoehe);
    f.write(m_pn);
    f.write(m_minPn);
    // For a special type only the general number is filed. The key written further down identifies
    // it, and readDwgV2To4 gets the type back from that key.
    f.write(static_cast<std::int32_t>(special ? SpezialVerbindung : m_verbindungsTyp));
    // "SCREWCOUNT:<n>", formatted in place: this runs for every part on every save.
    wchar_t screws[32] = L"SCREWCOUNT:";
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, m_ext->screwCount).ptr;
    // 11 is the length of the prefix already in the buffer. A 32-bit count adds at most 11
    // characters with its sign, so with the terminator 23 of the 32 places are used.
    std::size_t n = 11;
    for (const char* d = digits; d != end; ++d)
        screws[n++] = static_cast<wchar_t>(*d);
    screws[n] = L'\0';
    f.writeString(screws);
    if (m_ext->dimensionBezeichnung.IsEmpty()) {
        f.writeString(m_verwendung.str());
    } else {
        // Usage and dimension text share one string, as in ABC:400x200. The reader splits at the
        // first colon, so the dimension text may contain colons but the usage must not.
        CString usage = m_verwendung;
        usage += L":" + m_ext->dimensionBezeichnung;
        f.writeString(usage.str());
    }
    f.writeString(m_berechnungsTyp.str());
    f.write(m_swpNr);
    // The key field is written for ordinary types too, because the version 4 reader always expects
    // a string here.
    if (special)
        f.writeString(m_ext->spezialKennung.str());
    else
        f.writeString(L"");
    // The permitted partner types go only into drawing files, not to other filers such as undo or
    // copying. They are filed by name, not number. The reader repeats this condition; if the two
    // differ, everything after this record is read out of step.
    if (f.filerType() == AcDb::kFileFiler && special && !m_ext->spezialKennung.IsEmpty()) {
        VerbindungsTypArray partner;
        getGueltigeVerbindungenFor(partner, m_verbindungsTyp);
        f.write(partner.length());
        for (const eVerbindungsTyp typ : partner)
            f.writeString(getInterneVerbindungsBezeichnung(typ).str());
    }
    return f.status();
}

Acad::ErrorStatus QenAnschlussBauteilData::readDwgData(AcDbDwgFiler* filer)
{
    DwgItems f(filer);
    std::int32_t version = 0;
    if (f.read(&version) != Acad::eOk)
        return f.status();
    if (version < 1)
        return Acad::eMakeMeProxy;
    const Acad::ErrorStatus es = version == 1 ? readDwgV1(filer) : readDwgV2To4(filer, std::min(version, kRecordVersion));
    m_version = kRecordVersion;
    return es;
}

// Version 1 has a single size, which becomes both nominal size and width. Members without a field
// in it, such as the minimum pressure and the calculation type, keep their values.
Acad::ErrorStatus QenAnschlussBauteilData::readDwgV1(AcDbDwgFiler* filer)
{
    double dn = 0.0;
    double hoehe = 0.0;
    std::int32_t pn = 0;
    std::int32_t typ = 0;
    std::wstring first;
    std::wstring usage;
    filer->readDouble(&dn);
    filer->readDouble(&hoehe);
    filer->readInt32(&pn);
    filer->readInt32(&typ);
    // Read only to move past the field; the value is not used.
    filer->readString(first);
    filer->readString(usage);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    m_dn = dn;
    m_breite = dn;
    m_hoehe = hoehe;
    m_pn = pn;
    m_verbindungsTyp = static_cast<eVerbindungsTyp>(typ);
    m_ext->spezialKennung.Empty();
    m_verwendung = CString(std::move(usage));
    return Acad::eOk;
}

Acad::ErrorStatus QenAnschlussBauteilData::readDwgV2To4(AcDbDwgFiler* filer, int version)
{
    DwgItems f(filer);
    double dn = 0.0;
    double breite = 0.0;
    double hoehe = 0.0;
    double pn = 0.0;
    double minPn = 0.0;
    f.read(&dn);
    f.read(&breite);
    f.read(&hoehe);
    // Version 2 filed both pressures as 32-bit integers, later versions as doubles. Reading the
    // wrong kind would shift all the fields that follow.
    if (version == 2) {
        std::int32_t pnInt = 0;
        std::int32_t minPnInt = 0;
        f.read(&pnInt);
        f.read(&minPnInt);
        pn = pnInt;
        minPn = minPnInt;
    } else {
        f.read(&pn);
        f.read(&minPn);
    }
    std::int32_t typ = 0;
    std::int32_t swpNr = 0;
    std::wstring keyValues;
    std::wstring usage;
    std::wstring berechnungsTyp;
    std::wstring key;
    f.read(&typ);
    f.readString(keyValues);
    f.readString(usage);
    f.readString(berechnungsTyp);
    f.read(&swpNr);
    if (version >= 4)
        f.readString(key);
    // One check covers all the reads above, and a failure returns before any member has changed.
    if (f.status() != Acad::eOk)
        return f.status();

    m_dn = dn;
    m_breite = breite;
    m_hoehe = hoehe;
    m_pn = pn;
    m_minPn = minPn;
    m_ext->screwCount = screwCountFromKeyValues(CString(std::move(keyValues)), m_ext->screwCount);
    CString usageText(std::move(usage));
    // Undoes the joining done in writeDwgData. Without a colon the whole string is the usage and
    // an earlier dimension text is cleared. The dimension must be cut out before usageText is
    // moved from.
    const int colon = usageText.Find(L':');
    m_ext->dimensionBezeichnung = colon < 0 ? CString() : usageText.Mid(colon + 1);
    m_verwendung = colon < 0 ? std::move(usageText) : usageText.Left(colon);
    m_berechnungsTyp = CString(std::move(berechnungsTyp));
    m_swpNr = swpNr;

    m_verbindungsTyp = static_cast<eVerbindungsTyp>(typ);
    m_ext->spezialKennung.Empty();
    // A key overrides the type number just set, since the number of a special type comes from
    // looking up its key.
    if (!key.empty()) {
        m_ext->spezialKennung = CString(std::move(key));
        m_verbindungsTyp = getSpezialAnschlussVerbindungsTyp(m_ext->spezialKennung);
        if (f.filerType() == AcDb::kFileFiler) {
            std::int32_t count = 0;
            f.read(&count);
            // Checking the status in each round ends the loop at the first failed read, however
            // large the count in the record is.
            for (std::int32_t i = 0; i < count && f.status() == Acad::eOk; ++i) {
                std::wstring partner;
                if (f.readString(partner) == Acad::eOk)
                    addGueltigeVerbindung(m_verbindungsTyp, getVerbindungsTypFromStrKennung(CString(partner)));
            }
        }
    }
    return f.status();
}

// Returns current when the key SCREWCOUNT has no value or does not occur; if it occurs more than
// once, the last value wins. A:1:SCREWCOUNT:8 gives 8, and SCREWCOUNT: with nothing after the
// colon gives 0.
int QenAnschlussBauteilData::screwCountFromKeyValues(const CString& keyValues, int current)
{
    // Pairs of key and value separated by ':', walked in place: this runs for every connection of
    // every part read. The value is read as a number as CQenSubStr reads it.
    const std::wstring_view text = keyValues.str();
    std::size_t pos = 0;
    bool more = !text.empty();
    // Hands out the next token and is false once the text is used up. A colon at the end still
    // yields one more, empty token, which is how an empty value is told from a missing one.
    const auto next = [&](std::wstring_view& token) {
        if (!more)
            return false;
        const std::size_t end = text.find(L':', pos);
        more = end != std::wstring_view::npos;
        token = text.substr(pos, more ? end - pos : std::wstring_view::npos);
        pos = more ? end + 1 : text.size();
        return true;
    };
    std::wstring_view key, value;
    while (next(key)) {
        const bool screws = key == L"SCREWCOUNT";
        if (!next(value) || !screws)
            continue;
        // Up to nine digits, as written, read here; anything else as CQenSubStr reads it.
        const bool negative = !value.empty() && value.front() == L'-';
        const std::wstring_view digits = value.substr(negative ? 1 : 0);
        // Nine digits reach at most 999999999, so the sum below cannot overflow an int. For -12, n
        // runs through 1 and 12 and the sign is applied last.
        if (!digits.empty() && digits.size() <= 9 &&
            digits.find_first_not_of(L"0123456789") == std::wstring_view::npos) {
            int n = 0;
            for (wchar_t d : digits)
                n = n * 10 + (d - L'0');
            current = negative ? -n : n;
        } else if (value.empty()) {
            current = 0;
        } else {
            CQenSubStr number;
            number.GetInit(CString(std::wstring(value)), L':');
            number.Get(current);
        }
    }
    return current;
}

Acad::ErrorStatus QenAnschlussBauteilData::writeDxfData(AcDbDxfFiler* filer) const
{
    filer->writeInt32(qenDxfCode(90), kRecordVersion);
    filer->writeDouble(qenDxfCode(40), m_dn);
    filer->writeDouble(qenDxfCode(40), m_breite);
    filer->writeDouble(qenDxfCode(40), m_hoehe);
    // Both pressures are integers in DXF, so decimals are lost: 16.5 is filed as 16.
    filer->writeInt32(qenDxfCode(90), truncated(m_pn));
    filer->writeInt32(qenDxfCode(90), truncated(m_minPn));
    filer->writeInt32(qenDxfCode(90), m_verbindungsTyp);
    // Holds the place of the text that readDxfData skips; without it the usage would be taken for
    // that text.
    filer->writeString(qenDxfCode(1), L"");
    filer->writeString(qenDxfCode(1), m_verwendung);
    filer->writeString(qenDxfCode(1), m_berechnungsTyp);
    filer->writeInt32(qenDxfCode(90), m_swpNr);
    return filer->filerStatus();
}

Acad::ErrorStatus QenAnschlussBauteilData::readDxfData(AcDbDxfFiler* filer)
{
    QenDxfItems items(filer);
    // Each call of number or text consumes the next item, so the order of these statements is the
    // record layout. The conditional reads below leave out the items that version 1 does not have.
    const int version = truncated(items.number());
    if (items.status() != Acad::eOk)
        return items.status();
    if (version < 1)
        return Acad::eMakeMeProxy;
    const double dn = items.number();
    const double breite = version == 1 ? dn : items.number();
    const double hoehe = items.number();
    const double pn = items.number();
    const double minPn = items.number();
    const auto typ = static_cast<eVerbindungsTyp>(truncated(items.number()));
    items.text();
    const CString usage = items.text();
    const CString berechnungsTyp = version == 1 ? m_berechnungsTyp : items.text();
    const int swpNr = version == 1 ? m_swpNr : truncated(items.number());
    if (items.status() != Acad::eOk)
        return items.status();
    m_dn = dn;
    m_breite = breite;
    m_hoehe = hoehe;
    m_pn = pn;
    m_minPn = minPn;
    m_verbindungsTyp = typ;
    // The DXF record holds the type number but no key, so the key is derived again from the type.
    // Screw count and dimension text are not in the record either and stay as they were.
    m_ext->spezialKennung = typ > SpezialVerbindung ? getInterneVerbindungsBezeichnung(typ) : CString();
    m_verwendung = usage;
    m_berechnungsTyp = berechnungsTyp;
    m_swpNr = swpNr;
    m_version = kRecordVersion;
    return Acad::eOk;
}
