// The connector of a duct connection end: kind and end cap, the choice of sleeve, spigot and
// frame-connector records and the connector data taken from them.
#include "dravik/duct/qenDbDuctAnschluss.h"

#include "dravik/duct/qenDbDuctAnschlussRecords.h"

#include "dravik/catalog/qenDbMuffenDataDict.h"
#include "dravik/catalog/qenDbRahmenverbinderDataDict.h"
#include "dravik/catalog/qenDbVerbinderDict.h"
#include "dravik/duct/DravikModule.h"
#include "dravik/duct/qenDbDuct.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/project/qenPartsSet.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>

#include <algorithm>
#include <vector>

namespace {

using namespace qenDuctAnschlussRecords;

// Keeps the connector of a duct end in step with its kind, end cap and section size. The kind
// lives in flag bits; setting it, or changing a size, picks a fitting record from the parts set or
// from the drawing's connector definitions, and updateVerbinderData copies width, lengths and
// display properties from that record into the end. Selection reads kind and sizes back from the
// end, so these must be stored before it runs. Lengths and widths from records are multiplied by
// the parent's drawing unit. Changes to the record need the parent open for write.
lueftungAnschlussProperty lastUsedKind = eKeinVerbinder;
// This pair is shared by all ends and all drawings of the running program. The id is null until
// setLastUsedVerbinder has stored one.
AcDbObjectId lastUsedRecord;

// Raw lengths as the record holds them, not yet scaled to the drawing. The found mark separates a
// record that did not open from one whose lengths are really zero.
struct Lengths {
    bool found = false;
    double laenge1 = 0.0;
    double laenge2 = 0.0;
};

// Opening with the record class doubles as a class test: a null id or a record of another class
// leaves found at false.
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


}  // namespace

// Factor from catalogue lengths to drawing lengths. An end without a parent, or with a parent of
// another class, works unscaled with 1.0.
double qenDbDuctAnschluss::drawingUnit() const
{
    const qenDbBaseObject* base = qenDbBaseObject::cast(getParent());
    return base != nullptr ? base->objZeinh() : 1.0;
}

// An end without a parent counts as writable, as no database object has to be open for it. The id
// getters ask this before they store what they found.
bool qenDbDuctAnschluss::parentWritable() const
{
    const AcDbEntity* parent = getParent();
    return parent == nullptr || parent->isWriteEnabled();
}

// ---- kind and end cap ---------------------------------------------------------------------------

void qenDbDuctAnschluss::setAnschlussTyp(lueftungAnschlussProperty kind)
{
    // The range test relies on eKeinVerbinder being the lowest and eRahmenverbinder the highest
    // kind; a value outside leaves the end unchanged.
    if (kind < eKeinVerbinder || kind > eRahmenverbinder)
        return;
    constexpr std::uint16_t kinds =
        kRahmenverbinderBit | kMuffeBit | kSchaftBit | kVerbinderBit | kVerbinderParked | kRahmenverbinderParked;
    // Clears every kind bit, the parked ones too, so that one kind at most is set afterwards. The
    // end cap and the tangential mark are not in the mask and survive.
    m_flags = static_cast<std::uint16_t>(m_flags & ~kinds);
    const bool capped = hasDeckel();
    switch (kind) {
    case eMuffe: m_flags |= kMuffeBit; break;
    case eSchaft: m_flags |= kSchaftBit; break;
    // Under an end cap a definition or frame connector goes into its parked bit, from which
    // setHasDeckel(false) brings it back. Sleeve and spigot have no parked form.
    case eVerbinderDefinition: m_flags |= capped ? kVerbinderParked : kVerbinderBit; break;
    case eRahmenverbinder: m_flags |= capped ? kRahmenverbinderParked : kRahmenverbinderBit; break;
    case eKeinVerbinder: break;
    }
    // Without a parent just the flags change; selection needs the parent for the parts set and the
    // drawing.
    if (getParent() == nullptr)
        return;
    const int profil = profilOf(*this);
    // A sleeve or spigot gets its record and lengths in the selection itself, while a frame
    // connector needs the data update afterwards. For the other two kinds the stored record is
    // left as it is, so a caller that wants eVerbinderDefinition has to set the record separately.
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
        // The connector is parked instead of dropped: its bit moves, its record id stays. Setting
        // the cap twice does no harm, since the active bit is already gone the second time.
        if (m_flags & kVerbinderBit)
            m_flags = static_cast<std::uint16_t>((m_flags & ~kVerbinderBit) | kVerbinderParked);
        else if (m_flags & kRahmenverbinderBit)
            m_flags = static_cast<std::uint16_t>((m_flags & ~kRahmenverbinderBit) | kRahmenverbinderParked);
        return;
    }
    m_flags = static_cast<std::uint16_t>(m_flags & ~kDeckel);
    // Taking the cap off makes the parked kind active again and rereads the record. The bit has to
    // move first, as updateVerbinderData goes by the active kind.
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
    // The base class stores the width first because the selection reads it back through
    // getBreite(). An unchanged width skips the search, so the present record is kept.
    QenAnschlussBauteilData::setBreite(breite);
    if (breite != old)
        followSectionSize();
}

void qenDbDuctAnschluss::setHoehe(double hoehe)
{
    const double old = getHoehe();
    // Same order as for the width: store, then select with the new value.
    QenAnschlussBauteilData::setHoehe(hoehe);
    if (hoehe != old)
        followSectionSize();
}

// Reacts to a new width or height according to kind and shape. A rectangular end with a fixed
// definition just rereads its data, while a frame connector, sleeve or spigot is chosen anew. With
// no connector nothing happens.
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
    // The new diameter must be stored before the round selection runs, since a frame connector is
    // looked up by getDurchmesser().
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

// Takes over record and kind of the end this one is connected to, if both belong together by
// number and this end is rectangular. It fails when the partner does not open or is neither a duct
// nor an admitted variant. Otherwise it returns eOk, even if nothing was taken over, and refreshes
// the connector data in either case.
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
            // Record and kind are copied before the partner is closed, because the other end
            // belongs to it and must not be used afterwards. The null pointer keeps the close
            // below from running a second time.
            const AcDbObjectId record = other->getRecIdVerbinder();
            const lueftungAnschlussProperty kind = other->getAnschlussTyp();
            partner->close();
            partner = nullptr;
            // The record goes in before the kind: for a frame connector setAnschlussTyp starts a
            // selection that looks at the stored record to decide where to search.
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
    // Everything is reset first, so each early return below leaves the end without a record and
    // with zero lengths rather than with data of the previous size.
    m_recIdVerbinder = AcDbObjectId::kNull;
    m_dictIdVerbinder = AcDbObjectId::kNull;
    m_setIdVerbinder = AcDbObjectId::kNull;
    m_laenge1 = 0.0;
    m_laenge2 = 0.0;
    // The kind bit must already be set by the caller; a call for a kind the end does not have just
    // clears the record.
    if (getAnschlussTyp() != kind)
        return AcDbObjectId::kNull;
    const qenDbBaseObject* parent = qenDbBaseObject::cast(getParent());
    if (parent == nullptr)
        return AcDbObjectId::kNull;
    // Both tables are indexed by the Profil values, round 0, oval 1, rectangular 2, and the second
    // also by sleeve 0 or spigot 1. Reordering the enum would search the wrong groups.
    static const wchar_t* const groups[] = {L"RundMuffeSchaft", L"OvalMuffeSchaft", L"KanalMuffeSchaft"};
    static const wchar_t* const subTypes[2][3][2] = {
        {{L"RundMuffeV2", L"RundMuffe"}, {L"OvalMuffeV2", L"OvalMuffe"}, {L"KanalMuffe", nullptr}},
        {{L"RundSchaftV2", L"RundSchaft"}, {L"OvalSchaftV2", L"OvalSchaft"}, {L"KanalSchaft", nullptr}}};
    std::vector<AcDbObjectId> dicts;
    {
        AcDbObjectPointer<qenPartsSet> set(parent->getPartsSetId(), AcDb::kForRead);
        if (set.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        // The names are tried in order and the second is asked when the first finds no dictionary.
        // Rectangular ends have a single name, and the null pointer ends their search.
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
        // The first dictionary found is the one used. Round records are looked up by nominal size,
        // the others by height first and then width.
        record = profil == kRund ? dict->getAt(getDn()) : dict->getAt(getHoehe(), getBreite());
    }
    setRecIdVerbinder(record);
    const Lengths lengths = sleeveLengths(profil, record);
    if (lengths.found) {
        const double unit = drawingUnit();
        m_laenge1 = unit * lengths.laenge1;
        m_laenge2 = unit * lengths.laenge2;
        // A negative first length marks an end on a duct for which isKanal() holds, or a round
        // sleeve on one with isDoppelmuffe(): a record length of 50 at unit 1 becomes -50. Other
        // parents keep it positive.
        const qenDbDuct* duct = qenDbDuct::cast(getParent());
        if (duct != nullptr && (duct->isKanal() || (profil == kRund && kind == eMuffe && duct->isDoppelmuffe())))
            m_laenge1 = -m_laenge1;
    }
    return record;
}

// These six fix kind and profile for the size setters. The profile comes from the method called
// and is not checked against the shape of the end.
AcDbObjectId qenDbDuctAnschluss::selectMuffeRund() { return selectMuffeSchaft(eMuffe, kRund); }
AcDbObjectId qenDbDuctAnschluss::selectMuffeOval() { return selectMuffeSchaft(eMuffe, kOval); }
AcDbObjectId qenDbDuctAnschluss::selectMuffeRechteckig() { return selectMuffeSchaft(eMuffe, kRechteck); }
AcDbObjectId qenDbDuctAnschluss::selectSchaftRund() { return selectMuffeSchaft(eSchaft, kRund); }
AcDbObjectId qenDbDuctAnschluss::selectSchaftOval() { return selectMuffeSchaft(eSchaft, kOval); }
AcDbObjectId qenDbDuctAnschluss::selectSchaftRechteckig() { return selectMuffeSchaft(eSchaft, kRechteck); }

AcDbObjectId qenDbDuctAnschluss::selectRahmenverbinder(bool rechteckig)
{
    // A record is chosen by size for eRahmenverbinder alone. The size setters also call this for
    // eVerbinderDefinition, whose record then stays as it is.
    if (getAnschlussTyp() != eRahmenverbinder)
        return m_recIdVerbinder;
    assertParentWrite();
    // An end connected to a variant is not chosen by size: the result is null, but the stored
    // record is untouched.
    if (!getConBauteilId().isNull() && opensAs(getConBauteilId(), qenDbVariant::desc()))
        return AcDbObjectId::kNull;
    // Frame connectors go by one measure, the diameter or the longer side, so 300 by 600 is looked
    // up with 600.
    const double size = istRund() ? getDurchmesser() : std::max(getBreite(), getHoehe());
    double below = 0.0;
    double reached = 0.0;
    // A rectangular end that already has a frame record stays within its dictionary, and so with
    // the same product line. In all other cases the definitions of the drawing are searched. If
    // the dictionary does not open, the old record remains.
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
    // What the search left in these two values is kept with the end; both are 0.0 if it set
    // neither.
    m_sizeBelow = below;
    m_sizeChosen = reached;
    return m_recIdVerbinder;
}

AcDbObjectId qenDbDuctAnschluss::selectRahmenverbinderRechteckig() { return selectRahmenverbinder(true); }
// Round and oval ends both pass false and so search the drawing's definitions, not a frame
// dictionary. The measure still differs, since the selection asks the end itself whether it is
// round.
AcDbObjectId qenDbDuctAnschluss::selectRahmenverbinderRund() { return selectRahmenverbinder(false); }
AcDbObjectId qenDbDuctAnschluss::selectRahmenverbinderOval() { return selectRahmenverbinder(false); }

// ---- connector data -----------------------------------------------------------------------------

bool qenDbDuctAnschluss::updateVerbinderData()
{
    // Copies the data of the current record into the end and returns whether there was a record to
    // copy from. Without a connector, width and lengths become zero and the result is false, while
    // colour, line weight and material keep their values.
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
    // A record with the key "+" does not name a certain connector but asks for one by size. Both
    // record classes can carry this key, in different fields.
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
    // The id opens as neither record class, so the end falls back to a frame connector chosen by
    // size.
    if (!known) {
        // Kind 4 alone among the kinds; the cap and the tangential mark stay.
        m_flags = static_cast<std::uint16_t>((m_flags & (kDeckel | kTangential)) | kRahmenverbinderBit);
        chooseBySize = true;
    }
    // The selection may replace the record, so the record is opened afresh below instead of
    // reusing what was read above. The pointers of the first look are closed by then. The
    // selection does not call back into this method, so there is no loop.
    if (chooseBySize)
        selectRahmenverbinderRechteckig();
    {
        AcDbObjectPointer<qenDbVerbinderDictRecord> definition(m_recIdVerbinder, AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk) {
            // Catalogue width to drawing width: at a unit of 0.001 a record value of 30 is stored
            // as 0.03.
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
    // A null record resets the memory to the "+" definition of the working drawing, and the kind
    // passed in is ignored in favour of eRahmenverbinder.
    if (recordId.isNull()) {
        lastUsedRecord = qenDbVerbinderDict::instance()->getAtLayerkuerzel(
            L"+", acdbHostApplicationServices()->workingDatabase());
        lastUsedKind = eRahmenverbinder;
        return;
    }
    // Ids that open as neither connector class are ignored, and the previous pair stays.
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
    // The dictionary is the owner of the record. It is looked up anew on each call and returned
    // either way, but stored just when the parent may be changed. An id that is no parts record
    // gives null and leaves the stored one alone.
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
    // Two steps up the ownership: the record belongs to its dictionary, the dictionary to the
    // parts set. Both are stored together so that they fit the same record.
    const AcDbObjectId dict = ownerIdFrom(m_recIdVerbinder);
    const AcDbObjectId set = ownerIdFrom(dict);
    if (parentWritable()) {
        m_dictIdVerbinder = dict;
        m_setIdVerbinder = set;
    }
    return set;
}

// Length of a round sleeve or spigot in drawing units. The present record is used if it is a round
// sleeve record; otherwise a spigot fitting the nominal size is looked up in the parent's parts
// set. The result is 0.0 when none is found.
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
        // Same order as in selectMuffeSchaft: the V2 spigots first, the plain ones when there are
        // none.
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
