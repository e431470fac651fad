/*
 * Holds the display settings of one configuration: modes, switches by key, limits for curve
 * segments, and wildcard patterns for layers locked in visibility. The ids of the matching layers
 * are a cache that rebuildLockedIds fills; after a read that comes too early for the layers,
 * rebuildIfStale fills it on first use. A switch not set here is taken from the default
 * configuration when first asked for and then kept. The static lock functions open a
 * configuration, change its patterns and close it. dwgOutFields and dwgInFields must keep the same
 * order of fields.
 */
#include "corvex/display/qenVpDispCfg.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/display/qenDispCfgFiling.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/qenFrameworkManager.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <halcore/CQenSubStr.h>
#include <halcore/qenStrUtil.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

QEN_RX_DXF_DEFINE_MEMBERS(qenVpDispCfg, AcDbObject, L"QENVPDISPCFG", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenVpDispCfg, AcDbObject, hCorvexInstance);

void qenVpDispCfg::rxInit(AppNameChangeFuncPtr appNameChange)
{
    rxInit();
    if (gpDesc != nullptr)
        gpDesc->setAppNameCallback(appNameChange);
}

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Arcs have no cap of their own; this one only keeps a zero deviation from asking for an
// unbounded count.
constexpr double kArcSegmentLimit = 65536.0;
// Marks the string in the filed pattern list that carries additional settings. dwgInFields
// recognises it by this beginning, so a layer pattern must not start with it.
const wchar_t* const kExtDataToken = L"EXTDATA_V1";
constexpr wchar_t kExtDataSeparator = L':';

// The angle one segment may span so that its chord stays within the deviation.
double segmentAngle(double deviation, double radius)
{
    // A radius of 100 and a deviation of 1 give acos(0.99), about 0.1415. If the deviation reaches
    // or exceeds the radius, DBL_MIN keeps the ratio above zero, so the angle does not grow beyond
    // a quarter turn.
    return std::acos(std::max(radius - deviation, DBL_MIN) / radius);
}

// count = 4 * ceil(span / angle * 0.25), clamped in floating point before it becomes an int.
int quarterRoundedCount(double span, double angle, double low, double high)
{
    // For a full circle and an angle of 0.1415 this is 6.2832 / 0.1415 * 0.25 = 11.1, rounded up
    // to 12, so 48 segments. An angle of zero gives infinity, which the upper limit catches.
    double count = 4.0 * std::ceil(span / angle * 0.25);
    // A negative deviation puts the ratio above 1 and makes acos return NaN; a plain count < low
    // would let that through to the cast.
    if (!(count >= low))  // also NaN
        count = low;
    return static_cast<int>(std::min(count, high));
}

}  // namespace

qenVpDispCfg::qenVpDispCfg() = default;
qenVpDispCfg::~qenVpDispCfg() = default;

int qenVpDispCfg::BirthVersion() const { return m_BirthVersionqenVpDispCfg; }
int qenVpDispCfg::CurrentVersion() const { return m_CurrentVersionqenVpDispCfg; }

Acad::ErrorStatus qenVpDispCfg::open(qenVpDispCfg*& cfg, AcDbObjectId id, AcDb::OpenMode mode)
{
    return acdbOpenObject(cfg, id, mode);
}

Acad::ErrorStatus qenVpDispCfg::openTrans(qenVpDispCfg*& cfg, AcDbObjectId id, AcDb::OpenMode mode)
{
    return qenDispCfgFiling::openTrans(cfg, id, mode);
}

int qenVpDispCfg::version() const
{
    assertReadEnabled();
    return m_version;
}

// The simple fields: a getter and a setter that needs write access.
#define QEN_VP_FIELD(TYPE, GETTER, SETTER, MEMBER)                                                  \
    TYPE qenVpDispCfg::GETTER() const                                                              \
    {                                                                                              \
        assertReadEnabled();                                                                       \
        return MEMBER;                                                                             \
    }                                                                                              \
    Acad::ErrorStatus qenVpDispCfg::SETTER(TYPE value)                                             \
    {                                                                                              \
        if (!isWriteEnabled())                                                                     \
            return Acad::eNotOpenForWrite;                                                         \
        assertWriteEnabled();                                                                      \
        MEMBER = value;                                                                            \
        return Acad::eOk;                                                                          \
    }

// The setters report missing write access by their result, and call assertWriteEnabled before the
// assignment so that undo gets the old value. Values are stored unchecked; the restricted segment
// count is bounded where calcSegmentsInCircle and calcSegmentsInArc use it.
QEN_VP_FIELD(enBauteilDisplayMode, bauteilDisplayMode, setBauteilDisplayMode, m_bauteilDisplayMode)
QEN_VP_FIELD(int, showEdgesMode, setShowEdgesMode, m_showEdgesMode)
QEN_VP_FIELD(int, isSegmentRestrictionActive, setSegmentRestrictionActive, m_segmentRestrictionActive)
QEN_VP_FIELD(int, getRestrictedSegments, setSegmentsForRestriction, m_restrictedSegments)
QEN_VP_FIELD(enOberflaecheDisplayMode, oberflaecheDisplayMode, setOberflaecheDisplayMode,
             m_oberflaecheDisplayMode)
QEN_VP_FIELD(int, is1StrichAuchFuerEinbauteile, set1StrichAuchFuerEinbauteile, m_1StrichAuchFuerEinbauteile)
QEN_VP_FIELD(int, is1StrichFuerKleineDimensionen, set1StrichFuerKleineDimensionen,
             m_1StrichFuerKleineDimensionen)
QEN_VP_FIELD(int, getMaxMMFuerEinStrich, setMaxMMFuerEinStrich, m_maxMMFuerEinStrich)
QEN_VP_FIELD(int, useSectionColorOnAxis, setUseSectionColorOnAxis, m_useSectionColorOnAxis)
QEN_VP_FIELD(int, useSectionColorOnBody, setUseSectionColorOnBody, m_useSectionColorOnBody)

#undef QEN_VP_FIELD

// ---- view-type switches ----

bool qenVpDispCfg::isDefaultConfiguration() const
{
    // Ownership alone decides: the default configuration sits directly in the named objects
    // dictionary. An object outside a drawing has no database and does not count as the default.
    const AcDbDatabase* db = database();
    return db != nullptr && !ownerId().isNull() && ownerId() == db->namedObjectsDictionaryId();
}

// Readers come through here too, and an unknown key is added to m_switches even then. The
// reference holds only until another key is added, because push_back may move the entries.
dispRepActiveInfo& qenVpDispCfg::switchFor(const CString& key) const
{
    for (dispRepActiveInfo& entry : m_switches) {
        if (entry.key == key)
            return entry;
    }
    // A new key starts at 1 in the default configuration; elsewhere it copies the default's
    // present value. If that is 0, 0 is recorded here, and a later change of the default to 1 no
    // longer reaches this entry.
    int active = 1;
    if (!isDefaultConfiguration()) {
        if (qenVpDispCfg* defaults =
                qenDispCfgManager::getVpDispCfg(databaseToUse(), AcDbObjectId::kNull, AcDb::kForRead)) {
            // If the lookup returns this same object, asking it would lead back here without end,
            // as the key is not stored yet.
            if (defaults != this)
                active = defaults->isDispRepTypeActive(key);
            defaults->close();
        }
    }
    m_switches.push_back({key, active});
    return m_switches.back();
}

int qenVpDispCfg::isDispRepTypeActive(const CString& key) const
{
    assertReadEnabled();
    return switchFor(key).active;
}

int qenVpDispCfg::setDispRepTypeActive(const CString& key, int active)
{
    if (!isWriteEnabled())
        return 0;
    assertWriteEnabled();
    switchFor(key).active = active;
    return 1;
}

const std::vector<dispRepActiveInfo>& qenVpDispCfg::dispRepSwitches() const
{
    assertReadEnabled();
    return m_switches;
}

// ---- segment counts ----

int qenVpDispCfg::calcSegmentsInCircle(AcDbObjectId id, double deviation, double radius,
                                       double& step) const
{
    assertReadEnabled();
    int count;
    // The order sets the precedence: a null id takes the jigging count and overrides the
    // restriction, which overrides the deviation. A restriction of 0 or less gives 1 segment; a
    // radius that is not positive gives 8.
    if (id.isNull())
        count = qenDispCfgManager::maxSegmentsForJigging();
    else if (m_segmentRestrictionActive != 0)
        count = std::max(m_restrictedSegments, 1);
    else if (!(radius > 0.0))
        count = 8;
    else
        count = quarterRoundedCount(kTwoPi, segmentAngle(deviation, radius), 8.0, 256.0);
    // Derived from the final count rather than the angle, so that the steps close the circle: 48
    // segments give about 0.1309 each.
    step = kTwoPi / count;
    return count;
}

int qenVpDispCfg::calcSegmentsInArc(AcDbObjectId id, double deviation, double radius, double sweep,
                                    double& step) const
{
    assertReadEnabled();
    int count;
    if (id.isNull() || m_segmentRestrictionActive != 0) {
        // Either count stands for a full circle and is scaled by the sweep: 32 segments over a
        // quarter turn give 8.
        const int full = id.isNull() ? qenDispCfgManager::maxSegmentsForJigging() : m_restrictedSegments;
        const double scaled = full * sweep / kTwoPi;
        // Fractions are cut off and small results raised: over a quarter turn 30 gives 7.5 and so
        // 7, while 8 gives 2 and so 4. NaN and negative sweeps fail the comparison and also give
        // 4.
        count = scaled >= 4.0 ? static_cast<int>(std::min(scaled, kArcSegmentLimit)) : 4;
    } else if (!(radius > 0.0)) {
        count = 4;
    } else {
        // Twice the sweep goes in, so an arc is divided about twice as finely as a circle. Radius
        // 100, deviation 1 and a quarter turn give 3.1416 / 0.1415 * 0.25 = 5.5, rounded up to 6,
        // so 24 segments.
        count = quarterRoundedCount(2.0 * sweep, segmentAngle(deviation, radius), 4.0, kArcSegmentLimit);
    }
    step = sweep / count;
    return count;
}

// ---- visibility-locked layers ----

bool qenVpDispCfg::insertComponent(const CString& pattern)
{
    return m_lockedComponents.insert(pattern).second;
}

bool qenVpDispCfg::eraseComponent(const CString& pattern)
{
    bool removed = m_lockedComponents.erase(pattern) > 0;
    if (pattern.GetLength() > 0 && pattern[pattern.GetLength() - 1] == L'?') {
        CString bare = pattern;
        bare.TrimRight(L'?');
        bare.TrimRight(L'_');
        if (m_lockedComponents.erase(bare) > 0)
            removed = true;
    }
    return removed;
}

bool qenVpDispCfg::appendVisLockedLayerComponent(const CString& pattern, bool rebuild)
{
    if (!isWriteEnabled())
        return false;
    assertWriteEnabled();
    // A postponed rebuild runs first, so the new pattern is compared with a set that has already
    // lost its patterns without layers.
    rebuildIfStale();
    if (!insertComponent(pattern))
        return false;
    // Without the rebuild the cached ids do not cover the new pattern and are not marked stale, so
    // the caller must finish with rebuildVisLockedLayerIds. With it, a pattern that matches no
    // layer is dropped again, though the result stays true.
    if (rebuild)
        rebuildLockedIds();
    return true;
}

bool qenVpDispCfg::removeVisLockedLayerComponent(const CString& pattern, bool rebuild)
{
    if (!isWriteEnabled())
        return false;
    assertWriteEnabled();
    rebuildIfStale();
    if (!eraseComponent(pattern))
        return false;
    // The ids of one pattern cannot simply be taken out, since another pattern may match the same
    // layer; the cache is built anew from the patterns that remain.
    if (rebuild)
        rebuildLockedIds();
    return true;
}

void qenVpDispCfg::cleanVisLockedLayerComponents()
{
    if (!isWriteEnabled())
        return;
    assertWriteEnabled();
    m_lockedComponents.clear();
    m_lockedLayerIds.clear();
    m_lockedIdsStale = false;
}

bool qenVpDispCfg::isComponentVisLocked(const CString& pattern) const
{
    assertReadEnabled();
    rebuildIfStale();
    // Compares pattern texts, not layer names: with only A* stored, asking for AB gives false.
    return m_lockedComponents.count(pattern) > 0;
}

void qenVpDispCfg::filterVisLockedLayersOut(AcDbObjectIdArray& ids) const
{
    assertReadEnabled();
    rebuildIfStale();
    if (m_lockedLayerIds.empty())
        return;
    AcDbObjectIdArray kept;
    for (const AcDbObjectId& id : ids) {
        if (m_lockedLayerIds.count(id) == 0)
            kept.append(id);
    }
    ids = kept;
}

void qenVpDispCfg::rebuildVisLockedLayerIds()
{
    if (!isWriteEnabled())
        return;
    assertWriteEnabled();
    rebuildLockedIds();
}

const std::set<CString>& qenVpDispCfg::visLockedLayerComponents() const
{
    assertReadEnabled();
    rebuildIfStale();
    return m_lockedComponents;
}

const std::set<AcDbObjectId>& qenVpDispCfg::visLockedLayerIds() const
{
    assertReadEnabled();
    rebuildIfStale();
    return m_lockedLayerIds;
}

void qenVpDispCfg::rebuildIfStale() const
{
    if (m_lockedIdsStale)
        rebuildLockedIds();
}

void qenVpDispCfg::rebuildLockedIds() const
{
    m_lockedIdsStale = false;
    m_lockedLayerIds.clear();
    AcDbDatabase* db = databaseToUse();
    AcDbObjectIdArray matches;
    for (auto it = m_lockedComponents.begin(); it != m_lockedComponents.end();) {
        qenFrameworkManager::getAllMatchingLayers(matches, *it, db);
        // A pattern without a matching layer is removed for good, so a layer created later does
        // not revive it. A new layer that matches a kept pattern enters the cache only with the
        // next rebuild.
        if (matches.isEmpty()) {
            it = m_lockedComponents.erase(it);
            continue;
        }
        m_lockedLayerIds.insert(matches.begin(), matches.end());
        ++it;
    }
}

bool qenVpDispCfg::lockLayerWildcardString(const CString& pattern, AcDbDatabase* db,
                                           AcDbObjectId viewportId, bool rebuild)
{
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewportId, AcDb::kForWrite);
    if (cfg == nullptr)
        return false;
    // The result is not passed on: true from this function means the configuration was opened,
    // even if the pattern was already there.
    cfg->appendVisLockedLayerComponent(pattern, rebuild);
    cfg->close();
    return true;
}

bool qenVpDispCfg::unlockLayerWildcardString(const CString& pattern, AcDbDatabase* db,
                                             AcDbObjectId viewportId, bool rebuild)
{
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewportId, AcDb::kForWrite);
    if (cfg == nullptr)
        return false;
    cfg->removeVisLockedLayerComponent(pattern, rebuild);
    cfg->close();
    return true;
}

bool qenVpDispCfg::lockOrUnlockLayerWildcardStrings(bool lock, const std::set<CString>& patterns,
                                                    AcDbDatabase* db, AcDbObjectId viewportId)
{
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewportId, AcDb::kForWrite);
    if (cfg == nullptr)
        return false;
    bool changed = false;
    // The patterns change without a rebuild, and a single one follows if at least one call changed
    // something. Locking A and B when A is already stored gives false, then true, then one
    // rebuild.
    for (const CString& pattern : patterns) {
        if (lock ? cfg->appendVisLockedLayerComponent(pattern, false)
                 : cfg->removeVisLockedLayerComponent(pattern, false))
            changed = true;
    }
    if (changed)
        cfg->rebuildVisLockedLayerIds();
    cfg->close();
    return true;
}

// ---- filing ----

Acad::ErrorStatus qenVpDispCfg::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(m_CurrentVersionqenVpDispCfg);
    filer->writeInt32(m_bauteilDisplayMode);
    // Filed as a flag, so a mode other than 0 comes back as 1.
    filer->writeBool(m_showEdgesMode != 0);
    filer->writeInt32(m_oberflaecheDisplayMode);
    filer->writeInt32(m_segmentRestrictionActive);
    filer->writeInt32(m_restrictedSegments);
    filer->writeInt32(static_cast<std::int32_t>(m_switches.size()));
    for (const dispRepActiveInfo& entry : m_switches) {
        filer->writeString(entry.key.GetString());
        filer->writeInt32(entry.active);
    }
    // One more than the number of patterns, for the settings string at the end: two patterns are
    // filed as 3 strings. A postponed rebuild is not run here, so patterns not yet matched against
    // layers are saved as well.
    filer->writeInt32(static_cast<std::int32_t>(m_lockedComponents.size() + 1));
    for (const CString& component : m_lockedComponents)
        filer->writeString(component.GetString());
    // dwgInFields assigns these values by position, so their order here must match its field list.
    CQenSubStr ext;
    ext.AddInit(kExtDataSeparator);
    ext.Add(kExtDataToken);
    ext.Add(m_1StrichAuchFuerEinbauteile);
    ext.Add(m_1StrichFuerKleineDimensionen);
    ext.Add(m_maxMMFuerEinStrich);
    ext.Add(m_useSectionColorOnAxis);
    ext.Add(m_useSectionColorOnBody);
    filer->writeString(ext.AddEnd().GetString());
    return filer->filerStatus();
}

Acad::ErrorStatus qenVpDispCfg::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    if (version != m_CurrentVersionqenVpDispCfg)
        return Acad::eMakeMeProxy;

    // The record is read into locals, and the members change only after the last string has
    // arrived, so a failed read leaves them as they were.
    std::int32_t bauteil = 0, oberflaeche = 0, restriction = 0, segments = 0, count = 0;
    bool edges = false;
    if ((es = filer->readInt32(&bauteil)) != Acad::eOk || (es = filer->readBool(&edges)) != Acad::eOk ||
        (es = filer->readInt32(&oberflaeche)) != Acad::eOk ||
        (es = filer->readInt32(&restriction)) != Acad::eOk ||
        (es = filer->readInt32(&segments)) != Acad::eOk || (es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    std::vector<dispRepActiveInfo> switches;
    for (std::int32_t i = 0; i < count; ++i) {
        std::wstring key;
        std::int32_t active = 0;
        if ((es = filer->readString(key)) != Acad::eOk || (es = filer->readInt32(&active)) != Acad::eOk)
            return es;
        switches.push_back({CString(key.c_str()), active});
    }
    if ((es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    std::set<CString> components;
    CString extData;
    bool hasExtData = false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::wstring text;
        if ((es = filer->readString(text)) != Acad::eOk)
            return es;
        const CString item(text.c_str());
        if (qenStrUtil::BeginsWith(item, kExtDataToken)) {
            extData = item;
            hasExtData = true;
        } else {
            components.insert(item);
        }
    }

    m_version = version;
    m_bauteilDisplayMode = static_cast<enBauteilDisplayMode>(bauteil);
    m_showEdgesMode = edges ? 1 : 0;
    m_oberflaecheDisplayMode = static_cast<enOberflaecheDisplayMode>(oberflaeche);
    m_segmentRestrictionActive = restriction;
    m_restrictedSegments = segments;
    m_switches = std::move(switches);
    m_lockedComponents = std::move(components);
    // While a drawing file is read its layers may not all be there yet, and a clone is read
    // before it joins its drawing: the rebuild waits for the first use, so that no pattern is
    // dropped for a layer that comes later in the file or matched against another drawing.
    if (filer->filerType() == AcDb::kFileFiler || database() == nullptr) {
        // These ids belong to the patterns just replaced and must not serve a query before the
        // rebuild.
        m_lockedLayerIds.clear();
        m_lockedIdsStale = true;
    } else {
        rebuildLockedIds();
    }
    if (hasExtData) {
        CQenSubStr ext;
        ext.GetInit(extData, kExtDataSeparator);
        CString token;
        ext.Get(token);
        for (int* field : {&m_1StrichAuchFuerEinbauteile, &m_1StrichFuerKleineDimensionen,
                           &m_maxMMFuerEinStrich, &m_useSectionColorOnAxis, &m_useSectionColorOnBody}) {
            // Assignment stops at the first missing value: a string with three values sets the
            // first three fields and leaves the two colour fields unchanged. Without the string
            // all five keep what they had.
            int value = 0;
            if (!ext.Get(value))
                break;
            *field = value;
        }
    }
    return filer->filerStatus();
}

Acad::ErrorStatus qenVpDispCfg::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeObject(*this, filer, L"qenVpDispCfg", m_CurrentVersionqenVpDispCfg);
}

Acad::ErrorStatus qenVpDispCfg::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    int version = 0;
    const Acad::ErrorStatus es =
        qenDxfRecord::readObject(*this, filer, L"qenVpDispCfg", m_CurrentVersionqenVpDispCfg, version);
    // A failed read leaves the earlier version number in place.
    if (es == Acad::eOk)
        m_version = version;
    return es;
}
