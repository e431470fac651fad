// The connector of a duct connection end: kind and end cap, the choice of sleeve, spigot and
// frame-connector records, the connector data taken from them, texts, quantities and the
// connector's way into another drawing.
#include "dravik/duct/qenDbDuctAnschluss.h"

#include "dravik/catalog/qenDbMuffenDataDict.h"
#include "dravik/catalog/qenDbRahmenverbinderDataDict.h"
#include "dravik/catalog/qenDbVerbinderDict.h"
#include "dravik/duct/DravikModule.h"
#include "dravik/duct/qenDbDuct.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/framework/CAnschlussGeo.h"
#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbObjectPointer.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

lueftungAnschlussProperty lastUsedKind = eKeinVerbinder;
AcDbObjectId lastUsedRecord;

enum Profil { kRund, kOval, kRechteck };

struct Lengths {
    bool found = false;
    double laenge1 = 0.0;
    double laenge2 = 0.0;
};

template <class RecordT>
Lengths lengthsOf(const AcDbObjectId& id)
{
    Lengths lengths;
    AcDbObjectPointer<RecordT> record(id, AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return lengths;
    lengths.found = true;
    lengths.laenge1 = record->laenge1;
    lengths.laenge2 = record->laenge2;
    return lengths;
}

// The lengths of the sleeve record class of the profile.
Lengths sleeveLengths(int profil, const AcDbObjectId& id)
{
    switch (profil) {
    case kRund: return lengthsOf<qenDbRundMuffenDataDictRecord>(id);
    case kOval: return lengthsOf<qenDbOvalMuffenDataDictRecord>(id);
    default: return lengthsOf<qenDbRechteckMuffenDataDictRecord>(id);
    }
}

bool opensAs(const AcDbObjectId& id, AcRxClass* cls)
{
    if (id.isNull() || cls == nullptr)
        return false;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk || object == nullptr)
        return false;
    const bool kind = object->isKindOf(cls);
    object->close();
    return kind;
}

CString upper(CString text)
{
    text.MakeUpper();
    return text;
}

bool contains(const CString& text, const wchar_t* part) { return text.Find(part) >= 0; }

int profilOf(const qenDbDuctAnschluss& end) { return end.istRund() ? kRund : end.istOval() ? kOval : kRechteck; }

}  // namespace

double qenDbDuctAnschluss::drawingUnit() const
{
    const qenDbBaseObject* base = qenDbBaseObject::cast(getParent());
    return base != nullptr ? base->objZeinh() : 1.0;
}

bool qenDbDuctAnschluss::parentWritable() const
{
    const AcDbEntity* parent = getParent();
    return parent == nullptr || parent->isWriteEnabled();
}

// ---- kind and end cap ---------------------------------------------------------------------------

void qenDbDuctAnschluss::setAnschlussTyp(lueftungAnschlussProperty kind)
{
    if (kind < eKeinVerbinder || kind > eRahmenverbinder)
        return;
    constexpr std::uint16_t kinds =
        kRahmenverbinderBit | kMuffeBit | kSchaftBit | kVerbinderBit | kVerbinderParked | kRahmenverbinderParked;
    m_flags = static_cast<std::uint16_t>(m_flags & ~kinds);
    const bool capped = hasDeckel();
    switch (kind) {
    case eMuffe: m_flags |= kMuffeBit; break;
    case eSchaft: m_flags |= kSchaftBit; break;
    case eVerbinderDefinition: m_flags |= capped ? kVerbinderParked : kVerbinderBit; break;
    case eRahmenverbinder: m_flags |= capped ? kRahmenverbinderParked : kRahmenverbinderBit; break;
    case eKeinVerbinder: break;
    }
    if (getParent() == nullptr)
        return;
    const int profil = profilOf(*this);
    if (kind == eMuffe || kind == eSchaft) {
        selectMuffeSchaft(kind, profil);
    } else if (kind == eRahmenverbinder) {
        selectRahmenverbinder(profil == kRechteck);
        updateVerbinderData();
    }
}

void qenDbDuctAnschluss::setHasDeckel(bool deckel)
{
    if (deckel) {
        m_flags |= kDeckel;
        if (m_flags & kVerbinderBit)
            m_flags = static_cast<std::uint16_t>((m_flags & ~kVerbinderBit) | kVerbinderParked);
        else if (m_flags & kRahmenverbinderBit)
            m_flags = static_cast<std::uint16_t>((m_flags & ~kRahmenverbinderBit) | kRahmenverbinderParked);
        return;
    }
    m_flags = static_cast<std::uint16_t>(m_flags & ~kDeckel);
    if (m_flags & kVerbinderParked) {
        m_flags = static_cast<std::uint16_t>((m_flags & ~kVerbinderParked) | kVerbinderBit);
        updateVerbinderData();
    } else if (m_flags & kRahmenverbinderParked) {
        m_flags = static_cast<std::uint16_t>((m_flags & ~kRahmenverbinderParked) | kRahmenverbinderBit);
        updateVerbinderData();
    }
}

void qenDbDuctAnschluss::setBreite(double breite)
{
    const double old = getBreite();
    QenAnschlussBauteilData::setBreite(breite);
    if (breite != old)
        followSectionSize();
}

void qenDbDuctAnschluss::setHoehe(double hoehe)
{
    const double old = getHoehe();
    QenAnschlussBauteilData::setHoehe(hoehe);
    if (hoehe != old)
        followSectionSize();
}

void qenDbDuctAnschluss::followSectionSize()
{
    const lueftungAnschlussProperty kind = getAnschlussTyp();
    if (istOval()) {
        if (kind == eVerbinderDefinition || kind == eRahmenverbinder)
            selectRahmenverbinderOval();
        else if (kind == eMuffe)
            selectMuffeOval();
        else if (kind == eSchaft)
            selectSchaftOval();
        return;
    }
    if (kind == eRahmenverbinder)
        selectRahmenverbinderRechteckig();
    else if (kind == eVerbinderDefinition)
        updateVerbinderData();
    else if (kind == eMuffe)
        selectMuffeRechteckig();
    else if (kind == eSchaft)
        selectSchaftRechteckig();
}

void qenDbDuctAnschluss::setDurchmesser(double durchmesser)
{
    const double old = getDurchmesser();
    QenAnschlussBauteilData::setDurchmesser(durchmesser);
    if (durchmesser == old)
        return;
    const lueftungAnschlussProperty kind = getAnschlussTyp();
    if (kind == eVerbinderDefinition || kind == eRahmenverbinder)
        selectRahmenverbinderRund();
    else if (kind == eMuffe)
        selectMuffeRund();
    else if (kind == eSchaft)
        selectSchaftRund();
}

Acad::ErrorStatus qenDbDuctAnschluss::setVerbinderFromConnectedEntity()
{
    qenDbConnectedObject* partner = nullptr;
    if (acdbOpenObject(partner, getConBauteilId(), AcDb::kForRead) != Acad::eOk || partner == nullptr)
        return Acad::eInvalidInput;
    const qenDbDuct* duct = qenDbDuct::cast(partner);
    const qenDbVariant* variant = qenDbVariant::cast(partner);
    if ((duct == nullptr && variant == nullptr) ||
        (variant != nullptr && (variant->getBauteilTyp() == 200 || variant->getBauteilTyp() == 201))) {
        partner->close();
        return Acad::eInvalidInput;
    }
    const int number = getConAnsNr();
    if (istRechteckig() && number >= 0 && number < partner->getAnschlussCount(false)) {
        const qenDbDuctAnschluss* other =
            duct != nullptr ? duct->getKanalAnschluss(number) : dynamic_cast<qenDbDuctAnschluss*>(partner->getAnschluss(number));
        if (other != nullptr) {
            const AcDbObjectId record = other->getRecIdVerbinder();
            const lueftungAnschlussProperty kind = other->getAnschlussTyp();
            partner->close();
            partner = nullptr;
            setRecIdVerbinder(record);
            setAnschlussTyp(kind);
        }
    }
    if (partner != nullptr)
        partner->close();
    updateVerbinderData();
    return Acad::eOk;
}

// ---- selection ----------------------------------------------------------------------------------

AcDbObjectId qenDbDuctAnschluss::selectMuffeSchaft(lueftungAnschlussProperty kind, int profil)
{
    assertParentWrite();
    m_recIdVerbinder = AcDbObjectId::kNull;
    m_dictIdVerbinder = AcDbObjectId::kNull;
    m_setIdVerbinder = AcDbObjectId::kNull;
    m_laenge1 = 0.0;
    m_laenge2 = 0.0;
    if (getAnschlussTyp() != kind)
        return AcDbObjectId::kNull;
    const qenDbBaseObject* parent = qenDbBaseObject::cast(getParent());
    if (parent == nullptr)
        return AcDbObjectId::kNull;
    static const wchar_t* const groups[] = {L"RundMuffeSchaft", L"OvalMuffeSchaft", L"KanalMuffeSchaft"};
    static const wchar_t* const subTypes[2][3][2] = {
        {{L"RundMuffeV2", L"RundMuffe"}, {L"OvalMuffeV2", L"OvalMuffe"}, {L"KanalMuffe", nullptr}},
        {{L"RundSchaftV2", L"RundSchaft"}, {L"OvalSchaftV2", L"OvalSchaft"}, {L"KanalSchaft", nullptr}}};
    std::vector<AcDbObjectId> dicts;
    {
        AcDbObjectPointer<qenPartsSet> set(parent->getPartsSetId(), AcDb::kForRead);
        if (set.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        for (const wchar_t* subType : subTypes[kind == eMuffe ? 0 : 1][profil]) {
            if (subType == nullptr || !dicts.empty())
                break;
            if (profil == kRund)
                set->getDataDicts(groups[profil], subType, 0.0, 1, dicts);
            else
                set->getDataDicts(groups[profil], subType, 0.0, dicts);
        }
    }
    if (dicts.empty())
        return AcDbObjectId::kNull;
    AcDbObjectId record;
    {
        AcDbObjectPointer<qenPartsDataDict> dict(dicts.front(), AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        record = profil == kRund ? dict->getAt(getDn()) : dict->getAt(getHoehe(), getBreite());
    }
    setRecIdVerbinder(record);
    const Lengths lengths = sleeveLengths(profil, record);
    if (lengths.found) {
        const double unit = drawingUnit();
        m_laenge1 = unit * lengths.laenge1;
        m_laenge2 = unit * lengths.laenge2;
        const qenDbDuct* duct = qenDbDuct::cast(getParent());
        if (duct != nullptr && (duct->isKanal() || (profil == kRund && kind == eMuffe && duct->isDoppelmuffe())))
            m_laenge1 = -m_laenge1;
    }
    return record;
}

AcDbObjectId qenDbDuctAnschluss::selectMuffeRund() { return selectMuffeSchaft(eMuffe, kRund); }
AcDbObjectId qenDbDuctAnschluss::selectMuffeOval() { return selectMuffeSchaft(eMuffe, kOval); }
AcDbObjectId qenDbDuctAnschluss::selectMuffeRechteckig() { return selectMuffeSchaft(eMuffe, kRechteck); }
AcDbObjectId qenDbDuctAnschluss::selectSchaftRund() { return selectMuffeSchaft(eSchaft, kRund); }
AcDbObjectId qenDbDuctAnschluss::selectSchaftOval() { return selectMuffeSchaft(eSchaft, kOval); }
AcDbObjectId qenDbDuctAnschluss::selectSchaftRechteckig() { return selectMuffeSchaft(eSchaft, kRechteck); }

AcDbObjectId qenDbDuctAnschluss::selectRahmenverbinder(bool rechteckig)
{
    if (getAnschlussTyp() != eRahmenverbinder)
        return m_recIdVerbinder;
    assertParentWrite();
    if (!getConBauteilId().isNull() && opensAs(getConBauteilId(), qenDbVariant::desc()))
        return AcDbObjectId::kNull;
    const double size = istRund() ? getDurchmesser() : std::max(getBreite(), getHoehe());
    double below = 0.0;
    double reached = 0.0;
    if (rechteckig && opensAs(m_recIdVerbinder, qenDbRahmenverbinderDataDictRecord::desc())) {
        AcDbObjectId record;
        {
            AcDbObjectPointer<qenDbRahmenverbinderDataDict> dict(m_dictIdVerbinder, AcDb::kForRead);
            if (dict.openStatus() != Acad::eOk)
                return m_recIdVerbinder;
            record = dict->selectRahmenverbinderBySize(size, below, reached);
        }
        setRecIdVerbinder(record);
    } else {
        // The definitions of the part's own drawing, so that the record never lies in another one.
        const AcDbEntity* parent = getParent();
        AcDbDatabase* db = parent != nullptr && parent->database() != nullptr
                               ? parent->database()
                               : acdbHostApplicationServices()->workingDatabase();
        setRecIdVerbinder(qenDbVerbinderDict::instance()->selectVerbinderBySize(db, size, below, reached));
    }
    m_sizeBelow = below;
    m_sizeChosen = reached;
    return m_recIdVerbinder;
}

AcDbObjectId qenDbDuctAnschluss::selectRahmenverbinderRechteckig() { return selectRahmenverbinder(true); }
AcDbObjectId qenDbDuctAnschluss::selectRahmenverbinderRund() { return selectRahmenverbinder(false); }
AcDbObjectId qenDbDuctAnschluss::selectRahmenverbinderOval() { return selectRahmenverbinder(false); }

// ---- connector data -----------------------------------------------------------------------------

bool qenDbDuctAnschluss::updateVerbinderData()
{
    const lueftungAnschlussProperty kind = getAnschlussTyp();
    const double unit = drawingUnit();
    if (kind == eKeinVerbinder) {
        m_rahmenbreite = 0.0;
        m_laenge1 = 0.0;
        m_laenge2 = 0.0;
        return false;
    }
    if (kind == eMuffe || kind == eSchaft) {
        const Lengths lengths = sleeveLengths(profilOf(*this), m_recIdVerbinder);
        if (!lengths.found)
            return false;
        m_laenge1 = unit * lengths.laenge1;
        m_laenge2 = unit * lengths.laenge2;
        return true;
    }
    // No record: nothing to take (a collar's first end keeps no connector).
    if (m_recIdVerbinder.isNull())
        return false;
    bool chooseBySize = false;
    bool known = false;
    {
        AcDbObjectPointer<qenDbVerbinderDictRecord> definition(m_recIdVerbinder, AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk) {
            known = true;
            chooseBySize = definition->getLayerkuerzel() == L"+";
        } else {
            AcDbObjectPointer<qenDbRahmenverbinderDataDictRecord> frame(m_recIdVerbinder, AcDb::kForRead);
            if (frame.openStatus() == Acad::eOk) {
                known = true;
                chooseBySize = frame->schluessel == L"+";
            }
        }
    }
    if (!known) {
        // Kind 4 alone among the kinds; the cap and the tangential mark stay.
        m_flags = static_cast<std::uint16_t>((m_flags & (kDeckel | kTangential)) | kRahmenverbinderBit);
        chooseBySize = true;
    }
    if (chooseBySize)
        selectRahmenverbinderRechteckig();
    {
        AcDbObjectPointer<qenDbVerbinderDictRecord> definition(m_recIdVerbinder, AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk) {
            m_rahmenbreite = unit * definition->rahmenbreite;
            m_color = definition->farbe;
            m_lineWeight = definition->linienstaerke;
            m_materialId = definition->materialId;
            return true;
        }
    }
    AcDbObjectPointer<qenDbRahmenverbinderDataDictRecord> frame(m_recIdVerbinder, AcDb::kForRead);
    if (frame.openStatus() != Acad::eOk)
        return false;
    m_rahmenbreite = unit * frame->rahmenbreite;
    m_color = frame->farbe;
    m_lineWeight = frame->linienstaerke;
    m_materialId = frame->materialId;
    return true;
}

void qenDbDuctAnschluss::setLastUsedVerbinder(const AcDbObjectId& recordId, lueftungAnschlussProperty kind)
{
    if (recordId.isNull()) {
        lastUsedRecord = qenDbVerbinderDict::instance()->getAtLayerkuerzel(
            L"+", acdbHostApplicationServices()->workingDatabase());
        lastUsedKind = eRahmenverbinder;
        return;
    }
    if (opensAs(recordId, qenDbVerbinderDictRecord::desc()) ||
        opensAs(recordId, qenDbRahmenverbinderDataDictRecord::desc())) {
        lastUsedRecord = recordId;
        lastUsedKind = kind;
    }
}

lueftungAnschlussProperty qenDbDuctAnschluss::lastUsedLapVerbinder() { return lastUsedKind; }
AcDbObjectId qenDbDuctAnschluss::lastUsedRecIdVerbinder() { return lastUsedRecord; }

// ---- stored ids and lengths ---------------------------------------------------------------------

AcDbObjectId qenDbDuctAnschluss::getDictIdVerbinder()
{
    if (!opensAs(m_recIdVerbinder, qenPartsDataDictRecord::desc()))
        return AcDbObjectId::kNull;
    const AcDbObjectId owner = ownerIdFrom(m_recIdVerbinder);
    if (parentWritable())
        m_dictIdVerbinder = owner;
    return owner;
}

AcDbObjectId qenDbDuctAnschluss::getSetIdVerbinder()
{
    if (!opensAs(m_recIdVerbinder, qenPartsDataDictRecord::desc()))
        return AcDbObjectId::kNull;
    const AcDbObjectId dict = ownerIdFrom(m_recIdVerbinder);
    const AcDbObjectId set = ownerIdFrom(dict);
    if (parentWritable()) {
        m_dictIdVerbinder = dict;
        m_setIdVerbinder = set;
    }
    return set;
}

double qenDbDuctAnschluss::getLaengeMuffeSchaft()
{
    const double unit = drawingUnit();
    Lengths lengths = lengthsOf<qenDbRundMuffenDataDictRecord>(m_recIdVerbinder);
    if (lengths.found)
        return unit * lengths.laenge1;
    const qenDbBaseObject* parent = qenDbBaseObject::cast(getParent());
    if (parent == nullptr)
        return 0.0;
    std::vector<AcDbObjectId> dicts;
    {
        AcDbObjectPointer<qenPartsSet> set(parent->getPartsSetId(), AcDb::kForRead);
        if (set.openStatus() != Acad::eOk)
            return 0.0;
        set->getDataDicts(L"RundMuffeSchaft", L"RundSchaftV2", 0.0, 1, dicts);
        if (dicts.empty())
            set->getDataDicts(L"RundMuffeSchaft", L"RundSchaft", 0.0, 1, dicts);
    }
    AcDbObjectId record;
    if (!dicts.empty()) {
        AcDbObjectPointer<qenPartsDataDict> dict(dicts.front(), AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk)
            record = dict->getAt(getDn());
        if (parentWritable())
            m_recIdVerbinder = record;
    }
    lengths = lengthsOf<qenDbRundMuffenDataDictRecord>(record);
    return lengths.found ? unit * lengths.laenge1 : 0.0;
}

// ---- texts --------------------------------------------------------------------------------------

CString qenDbDuctAnschluss::getVerbinderName() const
{
    if (!m_recIdVerbinder.isNull()) {
        {
            AcDbObjectPointer<qenDbVerbinderDictRecord> definition(m_recIdVerbinder, AcDb::kForRead);
            if (definition.openStatus() == Acad::eOk)
                return definition->getBezeichnung();
        }
        CString name;
        {
            AcDbObjectPointer<qenDbRahmenverbinderDataDictRecord> frame(m_recIdVerbinder, AcDb::kForRead);
            if (frame.openStatus() != Acad::eOk)
                return CString();
            name = frame->name;
        }
        if (name == dravikTranslate(L"ohne Rahmenverbinder"))
            return name;
        CString hersteller;
        AcDbObjectPointer<qenPartsSet> set(m_setIdVerbinder, AcDb::kForRead);
        if (set.openStatus() == Acad::eOk)
            hersteller = set->getHersteller();
        return hersteller + L" " + name;
    }
    switch (getAnschlussTyp()) {
    case eKeinVerbinder: return dravikTranslate(L"ohne Verbinder");
    case eMuffe: return dravikTranslate(L"Muffenverbinder");
    case eSchaft: return dravikTranslate(L"Schaftverbinder");
    default: return CString();
    }
}

CString qenDbDuctAnschluss::getVerbindungsBezeichnung() const
{
    const int mode = getModeTooltip();
    const CString usage = getVerwendung() != L"UDF" ? CString(L"\n") + getVerwendungsBezeichnung() : CString();
    CString text;
    auto appendLine = [&](const CString& line) {
        if (!text.IsEmpty())
            text += L"\n";
        text += usage;
        text += line;
    };
    CString sizes;
    if (istRechteckig() || istOval())
        sizes.Format(L"%.0fx%.0f", getBreite(), getHoehe());
    if (istRechteckig()) {
        if (mode & 1)
            text = dravikTranslate(L"@Anschluss-Tooltip@Kanal rechteckig") + usage;
        if (mode & 2)
            appendLine(sizes);
        if (mode & 4) {
            CString designation;
            designation.Format(L"%s", qenDbVerbinderDict::instance()->getBezeichnung(m_recIdVerbinder));
            appendLine(designation);
        }
    } else if (istRund()) {
        if (mode & 1)
            text = dravikTranslate(L"@Anschluss-Tooltip@Kanal rund") + usage;
        if (mode & 2) {
            CString dn;
            dn.Format(dravikTranslateFormat(L"@Anschluss-Tooltip@%.0f mm").GetString(), getDn());
            appendLine(dn);
        }
    } else if (istOval()) {
        if (mode & 1)
            text = dravikTranslate(L"@Anschluss-Tooltip@Kanal oval") + usage;
        if (mode & 2)
            appendLine(sizes);
    } else {
        return dravikTranslate(L"Undefiniert");
    }
    if (mode & (8 | 16)) {
        qenDbDuctAnschluss probe(*this);
        CAnschlussGeo geo(&probe);
        const double unit = drawingUnit();
        geo.setUnitFactor(unit);
        AcGePoint3dArray points;
        geo.getGripPoints(0, points, false);
        double top = getPosition().z;
        double bottom = getPosition().z;
        for (int i = 0; i < points.length(); ++i) {
            top = std::max(top, points[i].z);
            bottom = std::min(bottom, points[i].z);
        }
        qenGeschossManager* storeys = qenGeschossManager::instance();
        for (const auto& [bit, key, z] : {std::tuple{8, L"@Anschluss-Tooltip@OK=%s", top},
                                          std::tuple{16, L"@Anschluss-Tooltip@UK=%s", bottom}}) {
            if ((mode & bit) == 0)
                continue;
            CString level;
            level.Format(dravikTranslateFormat(key).GetString(),
                         storeys->getHoehenString(z / unit, eFormatBlank, eBezugAuto));
            if (!text.IsEmpty())
                text += L"\n";
            text += level;
        }
    }
    return text;
}

int qenDbDuctAnschluss::getVerbinderDatenformatCode(const qenDbDuctAnschluss& end, int mode)
{
    if (end.getAnschlussTyp() == eKeinVerbinder || mode != 1)
        return 0;
    const CString name = upper(end.getVerbinderName());
    const bool fitting = end.getPasslaenge() > 0.0;
    if (!contains(name, L"SB"))
        return 0;
    const bool va = contains(name, L"VA");
    const bool gemeinsam = contains(name, L"GEMEINSAMER RAHMEN");
    if (contains(name, L"20"))
        return va ? (fitting ? 25 : 24) : gemeinsam ? 52 : (fitting ? 21 : 20);
    if (contains(name, L"30"))
        return va ? (fitting ? 35 : 34) : gemeinsam ? 53 : (fitting ? 31 : 30);
    if (contains(name, L"40"))
        return gemeinsam ? 54 : (fitting ? 41 : 40);
    return 0;
}

// ---- quantities ---------------------------------------------------------------------------------

double qenDbDuctAnschluss::calcAnschlussFlaeche(const qenDbDuctAnschluss& end, double dicke)
{
    if (end.istRechteckig())
        return (end.getBreite() + 2.0 * dicke) * (end.getHoehe() + 2.0 * dicke) / 1000000.0;
    if (end.istRund())
        return end.getDurchmesser() * end.getDurchmesser() * std::numbers::pi / 4.0 / 1000000.0;
    if (end.istOval()) {
        const double larger = std::max(end.getBreite(), end.getHoehe());
        const double smaller = std::min(end.getBreite(), end.getHoehe());
        return ((larger - smaller) * smaller + smaller * smaller * std::numbers::pi / 4.0) / 1000000.0;
    }
    return 0.0;
}

double qenDbDuctAnschluss::calcAnschlussUmfang(const qenDbDuctAnschluss& end, double dicke)
{
    if (end.istRechteckig())
        return 2.0 * (end.getHoehe() + 2.0 * dicke) + 2.0 * (end.getBreite() + 2.0 * dicke);
    if (end.istRund())
        return (end.getDurchmesser() + 2.0 * dicke) * std::numbers::pi;
    if (end.istOval()) {
        const double larger = std::max(end.getBreite(), end.getHoehe());
        const double smaller = std::min(end.getBreite(), end.getHoehe());
        return (smaller + 2.0 * dicke) * std::numbers::pi + 2.0 * (larger - smaller);
    }
    return 0.0;
}

double qenDbDuctAnschluss::calcVerbinderGewicht(const qenDbDuctAnschluss& end)
{
    double weight = 0.0;
    {
        AcDbObjectPointer<qenDbVerbinderDictRecord> definition(end.getRecIdVerbinder(), AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk)
            weight = definition->gewichtProMeter;
        else {
            AcDbObjectPointer<qenDbRahmenverbinderDataDictRecord> frame(end.getRecIdVerbinder(), AcDb::kForRead);
            if (frame.openStatus() != Acad::eOk)
                return 0.0;
            weight = frame->gewichtProMeter;
        }
    }
    return calcAnschlussUmfang(end, 0.0) / 1000.0 * weight;
}

kanalAufmassEntry qenDbDuctAnschluss::getDeckelMassen(bool flag, double dicke) const
{
    kanalAufmassEntry entry(flag);
    if (!hasDeckel())
        return entry;
    CString size;
    if (istRechteckig()) {
        entry.stueckliste.bauteilTyp = 21;
        entry.kuerzel = dravikTranslate(L"@rechteckiger Boden@BO");
    } else if (istRund()) {
        entry.stueckliste.bauteilTyp = 115;
        entry.stueckliste.stlText = dravikTranslate(L"@Kurztext@Runder Enddeckel");
        entry.kuerzel = dravikTranslate(L"@runder Boden@RBO");
    } else {
        entry.stueckliste.bauteilTyp = 67;
        entry.stueckliste.stlText = dravikTranslate(L"@Kurztext@Ovaler Enddeckel");
        entry.kuerzel = dravikTranslate(L"@ovaler Boden@OBO");
    }
    if (istRund())
        size.Format(L" %.0f", getDurchmesser());
    else if (flag)
        size.Format(L" %.0fx%.0f", getHoehe(), getBreite());
    else
        size.Format(L" %.0fx%.0f", getBreite(), getHoehe());
    entry.stueckliste.stlText += size;
    entry.isoDicke = std::fabs(dicke);
    const double minimum = flag ? 0.5 : 1.0;
    const double area = calcAnschlussFlaeche(*this, dicke);
    if (dicke == 0.0) {
        entry.flaeche = area;
        entry.abrechnungsFlaeche = std::max(area, minimum);
    } else if (dicke > 0.0) {
        entry.isoFlaeche = area;
        entry.isoAbrechnungsFlaeche = flag && area > 0.0 ? std::max(area, 0.5) : area;
    } else {
        entry.innenIsoFlaeche = area;
        entry.innenIsoAbrechnungsFlaeche = std::max(area, minimum);
    }
    if (!istRechteckig()) {
        entry.flaeche = 0.0;
        entry.abrechnungsFlaeche = 0.0;
    }
    return entry;
}

// ---- deep clone ---------------------------------------------------------------------------------

Acad::ErrorStatus qenDbDuctAnschluss::deepClone(qenDbDuctAnschluss* clone, AcDbIdMapping& idMap, bool isPrimary)
{
    if (clone == nullptr || m_recIdVerbinder.isNull())
        return Acad::eOk;
    const AcDb::DeepCloneType context = idMap.deepCloneContext();
    AcDbDatabase* origin = nullptr;
    AcDbDatabase* destination = nullptr;
    idMap.origDb(origin);
    idMap.destDb(destination);
    if ((context != AcDb::kDcInsert && context != AcDb::kDcInsertCopy) || origin == destination ||
        destination == nullptr)
        return Acad::eOk;
    AcDbIdPair mapped(clone->m_recIdVerbinder, AcDbObjectId::kNull, false);
    if (clone->m_recIdVerbinder.database() == destination || idMap.compute(mapped))
        return Acad::eOk;
    const int profil = profilOf(*this);
    const lueftungAnschlussProperty kind = clone->getAnschlussTyp();
    if (kind == eMuffe || kind == eSchaft) {
        clone->selectMuffeSchaft(kind, profil);
        return Acad::eOk;
    }
    if (profil != kRechteck || (kind != eVerbinderDefinition && kind != eRahmenverbinder))
        return Acad::eOk;
    auto mapOnce = [&](const AcDbObjectId& from, const AcDbObjectId& to) {
        AcDbIdPair known(from, AcDbObjectId::kNull, false);
        if (!to.isNull() && !idMap.compute(known))
            idMap.assign(AcDbIdPair(from, to, true, isPrimary));
    };
    // A connector definition: the destination's entry of the same layer key, else a clone there.
    CString layerKey;
    bool definition = false;
    {
        AcDbObjectPointer<qenDbVerbinderDictRecord> source(m_recIdVerbinder, AcDb::kForRead);
        if (source.openStatus() == Acad::eOk) {
            definition = true;
            layerKey = source->getLayerkuerzel();
        }
    }
    qenDbVerbinderDict* definitions = qenDbVerbinderDict::instance();
    if (definition) {
        AcDbObjectId target = definitions->getAtLayerkuerzel(layerKey, destination);
        if (target.isNull()) {
            AcDbDictionary* dict = definitions->getDict(destination, AcDb::kForWrite);
            AcDbObjectPointer<qenDbVerbinderDictRecord> source(m_recIdVerbinder, AcDb::kForRead);
            if (dict != nullptr && source.openStatus() == Acad::eOk) {
                AcDbObject* copy = nullptr;
                if (source->deepClone(dict, copy, idMap, isPrimary) == Acad::eOk && copy != nullptr) {
                    if (dict->setAt(layerKey, copy, target) != Acad::eOk)
                        target = copy->objectId();
                    copy->close();
                }
            }
            if (dict != nullptr)
                dict->close();
        }
        mapOnce(m_recIdVerbinder, target);
        return Acad::eOk;
    }
    if (!opensAs(m_recIdVerbinder, qenDbRahmenverbinderDataDictRecord::desc()))
        return Acad::eOk;
    // A frame-connector catalogue record: the set of the same name, its dictionary like the
    // source's, its record of the same size limit, each cloned where the destination lacks it.
    const AcDbObjectId sourceSet = m_setIdVerbinder;
    const AcDbObjectId sourceDict = m_dictIdVerbinder;
    const wchar_t* name = qenPartsSetsManager::partsSetName(sourceSet);
    if (name == nullptr)
        return Acad::eOk;
    const CString setName = name;
    AcDbObjectId targetSet = qenPartsSetsManager::findPartsSet(setName, destination);
    if (targetSet.isNull()) {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(destination, AcDb::kForWrite);
        AcDbObjectPointer<AcDbObject> source(sourceSet, AcDb::kForRead);
        if (root != nullptr && source.openStatus() == Acad::eOk) {
            AcDbObject* copy = nullptr;
            if (source->deepClone(root, copy, idMap, true) == Acad::eOk && copy != nullptr) {
                if (root->setAt(setName, copy, targetSet) != Acad::eOk)
                    targetSet = copy->objectId();
                copy->close();
            }
        }
        if (root != nullptr)
            root->close();
    }
    if (targetSet.isNull())
        return Acad::eOk;
    AcDbObjectId targetDict;
    {
        AcDbObjectPointer<qenPartsSet> set(targetSet, AcDb::kForWrite);
        if (set.openStatus() != Acad::eOk)
            return Acad::eOk;
        targetDict = set->containsADictLikeThis(sourceDict);
        if (targetDict.isNull()) {
            AcDbObjectPointer<qenPartsDataDict> source(sourceDict, AcDb::kForRead);
            if (source.openStatus() == Acad::eOk) {
                AcDbObject* copy = nullptr;
                if (source->deepClone(set.object(), copy, idMap, isPrimary) == Acad::eOk && copy != nullptr) {
                    qenPartsDataDict* dict = qenPartsDataDict::cast(copy);
                    targetDict = dict != nullptr ? set->appendDict(dict, source->getSetGroupName()) : copy->objectId();
                    copy->close();
                }
            }
        }
    }
    AcDbObjectId targetRecord;
    {
        AcDbObjectPointer<qenPartsDataDict> dict(targetDict, AcDb::kForWrite);
        AcDbObjectPointer<qenDbRahmenverbinderDataDictRecord> source(m_recIdVerbinder, AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk && source.openStatus() == Acad::eOk) {
            targetRecord = dict->getAt(source->groesseMax);
            if (targetRecord.isNull()) {
                AcDbObject* copy = nullptr;
                if (source->deepClone(dict.object(), copy, idMap, isPrimary) == Acad::eOk && copy != nullptr) {
                    qenPartsDataDictRecord* record = qenPartsDataDictRecord::cast(copy);
                    targetRecord = record != nullptr ? dict->appendRec(record) : copy->objectId();
                    copy->close();
                }
            }
        }
    }
    mapOnce(m_recIdVerbinder, targetRecord);
    mapOnce(sourceDict, targetDict);
    mapOnce(sourceSet, targetSet);
    return Acad::eOk;
}
