// The boundary exporter: classification, ids, categories and the properties of spaces and
// boundaries. The shape walkers are in BoundaryExporterWalkers.cpp.
#include "corvex/spaceboundary/BoundaryExporterImpl.h"

#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/spaceboundary/RombexAnalyseResult.h"
#include "corvex/spaceboundary/RombexLibrary.h"
#include "corvex/spaceboundary/SpaceBoundaryText.h"
#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/project/CRoomData.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbObjectPointer.h>
#include <halcore/CHashing.h>
#include <halcore/qenWaitCursor.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool contains(const CString& text, const wchar_t* part) { return text.Find(part) >= 0; }

}  // namespace

// The divisor's sign is dropped and a value near zero becomes 1, because vertex coordinates are
// divided by it: -25.4 is kept as 25.4 and 0 as 1.
BoundaryExporterImpl::BoundaryExporterImpl(double unitDivisor)
    : m_unitDivisor(std::fabs(unitDivisor) < 1e-6 ? 1.0 : std::fabs(unitDivisor)),
      m_rooms(RBX::RombexWrapper::create()),
      m_components(RBX::RombexWrapper::create()),
      m_container(RBX::RombexWrapper::create())
{
    m_tol.setEqualVector(0.001);
    const double quarter = std::atan(1.0);
    // The engine reads these values by position, so their order and number must stay in step with
    // kSettingsCount. Index 3 is also read in this class, as the angle tolerance of faceCategory:
    // atan(1) is 45 degrees in radians, so the entry comes to 3 degrees.
    m_settings = {1e-6,   5.0,     7.5,  quarter * 3.0 / 45.0, 12100.0, 0.75, 1e-10, 1500.0,
                  800.0,  800.0,   quarter * 0.5, 1e-6, 5.0, 10.0, 300.0, 60000.0,
                  0.05,   37.5,    37.5, 100.0, 6000000.0, 7.5, 400.0};
}

BoundaryExporterImpl::~BoundaryExporterImpl() = default;

void BoundaryExporterImpl::setAnalyseResult(RombexAnalyseResult* result) { m_result = result; }

// A result passed to setAnalyseResult takes precedence and must outlive its use here. Without one,
// a private result with the same divisor is made on the first lookup and kept for the later ones.
RombexAnalyseResult& BoundaryExporterImpl::result()
{
    if (m_result != nullptr)
        return *m_result;
    if (!m_ownResult)
        m_ownResult = std::make_unique<RombexAnalyseResult>(m_unitDivisor);
    return *m_ownResult;
}

// The objects are told apart by address, so callers have to pass the member itself; any other
// wrapper gives Other, which addBoundaryProperties skips.
BoundaryExporterImpl::EngineObject BoundaryExporterImpl::which(const RBX::RombexWrapper& object) const
{
    if (&object == &m_rooms)
        return EngineObject::Rooms;
    if (&object == &m_components)
        return EngineObject::Components;
    if (&object == &m_container)
        return EngineObject::Container;
    return EngineObject::Other;
}

QENTARVARS* BoundaryExporterImpl::varsOf(const AcDbObjectId& id)
{
    // The variables come from the database that owns the id, not from the working drawing, so
    // objects of a referenced drawing are looked up where they live.
    return id.isNull() ? nullptr : result().getVarsForDatabase(id.database());
}

bool BoundaryExporterImpl::attribute(const AcDbObjectId& id, const wchar_t* name, CString& text)
{
    QENTARVARS* vars = varsOf(id);
    // Emptied first, so that a caller who ignores the return value does not go on with text left
    // from an earlier lookup when the id is null.
    text.Empty();
    return vars != nullptr && vars->get(name, text, eVarSaveObject, id);
}

bool BoundaryExporterImpl::hasAttribute(const AcDbObjectId& id, const wchar_t* name)
{
    QENTARVARS* vars = varsOf(id);
    if (vars == nullptr)
        return false;
    int number = 0;
    double real = 0.0;
    CString text;
    // The lookup is typed by its output argument, so presence is tried as integer, real and text
    // in turn; attribute() alone would miss a value stored as a number.
    return vars->get(name, number, eVarSaveObject, id) || vars->get(name, real, eVarSaveObject, id) ||
           vars->get(name, text, eVarSaveObject, id);
}

// Makes ids that repeat from run to run: prefix, key vector and occurrence number are hashed
// together. The first face with key (0,0,1) hashes "<prefix>_0.000000.000001.00000_0", the second
// ends in "_1". Each kind counts for itself, and since the number depends on call order, another
// walking order gives other ids.
int BoundaryExporterImpl::nextId(IdKind kind, const AcGeVector3d& key)
{
    // Tiny components become plain zero; otherwise -0.000001 would print as "-0.00000" and hash
    // differently from "0.00000" for what is the same direction.
    auto snap = [](double v) { return std::fabs(v) <= 1e-5 ? 0.0 : v; };
    const double x = snap(key.x), y = snap(key.y), z = snap(key.z);
    std::map<int, int>& counters =
        kind == IdKind::Face ? m_faceIds : (kind == IdKind::Cutout ? m_cutoutIds : m_boundaryIds);
    CString keyText;
    keyText.Format(L"%s%.5f%.5f%.5f", m_keyPrefix.GetString(), x, y, z);
    const int hash = CHashing::MurmurHash(keyText);
    const auto it = counters.find(hash);
    const int n = it == counters.end() ? 0 : it->second + 1;
    // Counters are not reset between objects; the prefix inside the hashed key is what separates
    // one object's count from the next.
    counters[hash] = n;
    CString idText;
    idText.Format(L"%s_%.5f%.5f%.5f_%d", m_keyPrefix.GetString(), x, y, z, n);
    return CHashing::MurmurHash31Bit(idText);
}

// Hashes the prefix alone, so m_keyPrefix must already hold the GUID of the object being added;
// the callers therefore build the boundaries first and ask for this id afterwards.
int BoundaryExporterImpl::spaceId() const { return CHashing::MurmurHash31Bit(m_keyPrefix); }

// Gives 50 without a reference direction, 10 for a face along or against it, and 20 for the rest.
// With the tolerance of 3 degrees, angles of 2 and 178 degrees give 10, and 90 degrees gives 20.
int BoundaryExporterImpl::faceCategory(const AcGeVector3d& normal, const AcGeVector3d& reference) const
{
    if (reference.isEqualTo(AcGeVector3d(0.0, 0.0, 0.0)))
        return 50;
    const double tolerance = m_settings[3];
    const double angle = normal.angleTo(reference);
    if (angle <= tolerance || angle >= kPi - tolerance || normal.isParallelTo(reference, m_tol))
        return 10;
    return 20;
}

// Chooses the faces to export when not all are wanted. The test is stricter than faceCategory: a
// face tilted by 2 degrees would be category 10 but does not pass here. A zero normal has no
// direction and is rejected, unless all faces are wanted or there is no reference.
bool BoundaryExporterImpl::passes(const AcGeVector3d& normal, const AcGeVector3d& reference, bool allFaces) const
{
    if (allFaces || reference.isEqualTo(AcGeVector3d(0.0, 0.0, 0.0)))
        return true;
    return !normal.isZeroLength() && normal.isParallelTo(reference, m_tol);
}

bool BoundaryExporterImpl::exportAllObjects()
{
    const qenWaitCursor wait;
    m_roomsToSkip = EntIdInfoCollector::roomNamesToSkip();
    const EntIdInfoCollector::entIdInfos entries = EntIdInfoCollector::collectEntIdInfos();
    // The map has to be complete before the first export, since openingsOf looks up openings that
    // may come later in the drawing order than their component.
    for (const Entry& entry : entries)
        m_entries[entry.objectId] = entry;
    for (const Entry& label : EntIdInfoCollector::collectRoomLabels(entries)) {
        CRoomData room;
        room.ReadFromBlockRef(label.objectId);
        // Keyed by the GUID in the label's room data, which exportSpace compares with the space's
        // own GUID; of two labels with the same GUID the later one stays.
        if (!room.m_ifcGuid.IsEmpty())
            m_roomLabels[room.m_ifcGuid] = label.objectId;
    }
    for (const Entry& entry : entries)
        exportObject(entry);
    // Success is judged by what the engine holds, not by the results of the single exports. The
    // container is left out, so a drawing without a site can still succeed.
    return RBX::lib::rombex_getTotalNumberOfSpaces(m_rooms.get()) > 0 &&
           RBX::lib::rombex_getTotalNumberOfSpaces(m_components.get()) > 0;
}

bool BoundaryExporterImpl::exportObject(const Entry& entry)
{
    if (entry.objectId.isNull())
        return false;
    const CString name = result().getIfcEntityName(entry.objectId);
    if (name.IsEmpty())
        return exportRoomContour(entry);
    // The opening bracket is part of each pattern, so a longer entity name that merely starts the
    // same way does not match.
    if (contains(name, L"IFCSPACE("))
        return exportSpace(entry);
    if (contains(name, L"IFCSITE("))
        return exportSite(entry);
    if (contains(name, L"IFCWINDOW(") || contains(name, L"IFCDOOR(") || contains(name, L"IFCCURTAINWALL("))
        return false;
    return exportComponent(entry);
}

bool BoundaryExporterImpl::exportSpace(const Entry& entry)
{
    const CString guid = result().getEntityGuid(entry.objectId);
    const auto label = m_roomLabels.find(guid);
    if (guid.IsEmpty() || label == m_roomLabels.end())
        return false;
    CRoomData room;
    if (!room.ReadFromBlockRef(label->second) ||
        std::find(m_roomsToSkip.begin(), m_roomsToSkip.end(), room.m_roomName) != m_roomsToSkip.end())
        return false;
    // A zero reference with oneBoundary off and allFaces on: every face is taken and becomes a
    // boundary of its own, with category 50.
    const Indices boundaries = shapeToBoundaries(entry, m_rooms, AcGeVector3d(0.0, 0.0, 0.0), false, true);
    if (boundaries.empty())
        return false;
    const int index = RBX::lib::rombex_addSpaceUsingId(m_rooms.get(), spaceId(), static_cast<int>(boundaries.size()),
                                                       boundaries.data());
    IfcWorkflowLogger::GetInstance().Write(L"INFO", __FILE__, __LINE__, L"SpaceIdx %d for Room with GUID %s", index,
                                           m_keyPrefix);
    if (index == -1)
        return false;
    addRoomProperties(entry.objectId, index);
    return true;
}

bool BoundaryExporterImpl::exportComponent(const Entry& entry)
{
    // The component's direction also serves its openings, so their faces are picked and
    // categorised relative to the component they cut.
    const AcGeVector3d direction = referenceDirection(entry);
    std::vector<Entry> openings = openingsOf(entry);
    const bool isOpening = contains(result().getIfcEntityName(entry.objectId), L"IFCOPENINGELEMENT(");
    // An opening met as an entry of its own goes through the same loop as the openings of a
    // component, with its own direction, and skips the whole-shape export below.
    if (isOpening)
        openings.push_back(entry);
    bool added = false;
    auto addSpace = [&](const Entry& item, const Indices& boundaries) {
        const int index = RBX::lib::rombex_addSpaceUsingId(m_components.get(), spaceId(),
                                                           static_cast<int>(boundaries.size()), boundaries.data());
        IfcWorkflowLogger::GetInstance().Write(L"INFO", __FILE__, __LINE__, L"SpaceIdx %d for Component with GUID %s",
                                               index, m_keyPrefix);
        if (index == -1)
            return false;
        addComponentProperties(item.objectId, index);
        added = true;
        return true;
    };
    for (const Entry& opening : openings) {
        const Indices boundaries = shapeToBoundaries(opening, m_components, direction, true, false);
        // Empty boundaries are passed over without ending the export; this is also what an opening
        // gives that was already exported, on its own or through another component.
        if (!boundaries.empty() && !addSpace(opening, boundaries))
            return false;
    }
    if (!isOpening) {
        // Unlike the openings, which give only faces parallel to the direction, the component
        // itself gives all its faces; both are joined into one boundary per object.
        const Indices boundaries = shapeToBoundaries(entry, m_components, direction, true, true);
        if (!boundaries.empty() && !addSpace(entry, boundaries))
            return false;
    }
    return added;
}

bool BoundaryExporterImpl::exportSite(const Entry& entry)
{
    const Indices boundaries = shapeToBoundaries(entry, m_container, AcGeVector3d(0.0, 0.0, 0.0), true, true);
    if (boundaries.empty())
        return false;
    return RBX::lib::rombex_addSpaceUsingId(m_container.get(), spaceId(), static_cast<int>(boundaries.size()),
                                            boundaries.data()) != -1;
}

AcGeVector3d BoundaryExporterImpl::referenceDirection(const Entry& entry)
{
    CString text;
    if (!attribute(entry.objectId, L"normal", text))
        return AcGeVector3d(0.0, 0.0, 0.0);
    const std::vector<double> numbers = spaceboundary::numbersOf(text, L";");
    // Missing numbers count as zero, so "0;1" gives (0,1,0).
    AcGeVector3d direction(numbers.size() > 0 ? numbers[0] : 0.0, numbers.size() > 1 ? numbers[1] : 0.0,
                           numbers.size() > 2 ? numbers[2] : 0.0);
    direction.transformBy(entry.transform);
    // The transform may scale, so the length is set back to 1. A zero vector stays zero, which
    // faceCategory and passes take as having no reference.
    if (!direction.isZeroLength())
        direction.normalize();
    return direction;
}

std::vector<BoundaryExporterImpl::Entry> BoundaryExporterImpl::openingsOf(const Entry& component)
{
    std::vector<Entry> openings;
    CString attributes, handles;
    attribute(component.objectId, L"FmAttribs", attributes);
    if (contains(attributes, L"IFCSPACE(") || !attribute(component.objectId, L"RELATED_OBJECT_HANDLES", handles))
        return openings;
    for (const CString& handle : spaceboundary::listOf(handles, L":")) {
        const AcDbObjectId id = objIdFromHandleString(handle, component.objectId.database(), nullptr, false);
        // Only collected objects are accepted, because the export needs the transform stored in
        // their entry.
        const auto entry = id.isNull() ? m_entries.end() : m_entries.find(id);
        if (entry == m_entries.end())
            continue;
        CString own;
        attribute(id, L"FmAttribs", own);
        if (contains(own, L"IFCOPENINGELEMENT("))
            openings.push_back(entry->second);
    }
    return openings;
}

CString BoundaryExporterImpl::addGuid(RBX::RombexWrapper& object, const AcDbObjectId& id, int space)
{
    const CStringA guid(result().getEntityGuid(id));
    RBX::lib::rombex_addSpacePropertyGuid(object.get(), space, guid.GetString(), guid.GetLength());
    // The GUID is read back so that the maps are keyed by the text the engine itself returns,
    // after the conversion to 8-bit characters.
    const RombexText back = RBX::lib::rombex_getSpacePropertyGuid(object.get(), space);
    return spaceboundary::wideOf(back.chars, back.length);
}

void BoundaryExporterImpl::addComponentProperties(const AcDbObjectId& id, int space)
{
    if (id.isNull() || space == -1)
        return;
    m_componentGuids[space] = addGuid(m_components, id, space);
    const CString name = result().getIfcEntityName(id);
    // Component types: 30 for openings, 20 for the two wall entities, 10 for everything else.
    int type = 10;
    if (contains(name, L"IFCOPENINGELEMENT("))
        type = 30;
    else if (contains(name, L"IFCWALL(") || contains(name, L"IFCWALLSTANDARDCASE("))
        type = 20;
    RBX::lib::rombex_addSpacePropertyComponentType(m_components.get(), space, type);
}

void BoundaryExporterImpl::addRoomProperties(const AcDbObjectId& id, int space)
{
    if (id.isNull() || space == -1)
        return;
    const CString guid = result().getEntityGuid(id);
    m_roomIndices[addGuid(m_rooms, id, space)] = space;
    int heated = 10;
    if (!guid.IsEmpty()) {
        CRoomData room;
        // The room label's data decides when a label carries this GUID; the object's own data is
        // read only without such a label. Failed reads and a missing GUID leave the category at
        // 10.
        if (const auto label = m_roomLabels.find(guid); label != m_roomLabels.end()) {
            if (room.ReadFromBlockRef(label->second) && room.NotHeated())
                heated = 20;
        } else if (room.ReadFromObject(id) && room.NotHeated()) {
            heated = 20;
        }
    }
    RBX::lib::rombex_addSpacePropertyHeatedCategory(m_rooms.get(), space, heated);
}

void BoundaryExporterImpl::addBoundaryProperties()
{
    for (const auto& [key, owner] : m_boundaryOwners) {
        // Boundary indices are counted per engine object, so the same index can occur in several;
        // the first half of the key selects the object the index belongs to.
        RBX::RombexWrapper* object = key.first == EngineObject::Rooms        ? &m_rooms
                                     : key.first == EngineObject::Components ? &m_components
                                     : key.first == EngineObject::Container  ? &m_container
                                                                             : nullptr;
        CString normalText, thicknessText, materialText;
        // All three attributes are required; an owner lacking one gets no layer properties at all
        // rather than a partial set.
        if (object == nullptr || !attribute(owner, L"NORMAL", normalText) ||
            !attribute(owner, L"LAYERTHICKNESSES", thicknessText) ||
            !attribute(owner, L"LAYERMATERIALIDS", materialText))
            continue;
        const std::vector<double> normal = spaceboundary::numbersOf(normalText, L";");
        if (normal.size() < 3 || thicknessText.IsEmpty() || materialText.IsEmpty())
            continue;
        const std::vector<double> thicknesses = spaceboundary::numbersOf(thicknessText, L";");
        CStringA ids;
        for (const CString& id : spaceboundary::listOf(materialText, L";")) {
            if (!ids.IsEmpty())
                ids += ";";
            // The list is rebuilt as 8-bit text with ";" between the ids, as the engine call takes
            // one string and its length instead of an array.
            ids += CStringA(id);
        }
        const int boundary = key.second;
        RBX::lib::rombex_addBoundaryPropertyNormal(object->get(), boundary, normal[0], normal[1], normal[2]);
        RBX::lib::rombex_addBoundaryPropertyLayerThicknesses(object->get(), boundary, thicknesses.data(),
                                                             static_cast<int>(thicknesses.size()));
        RBX::lib::rombex_addBoundaryPropertyLayersMaterialsIds(object->get(), boundary, ids.GetString(),
                                                               ids.GetLength());
    }
}
