/*
 * Implements the common base of the building-services entities: filing, part data, drawing, grips,
 * named values and cached display data. Drawing and object snaps go to QenDispRepMgr; for grips
 * the functions registered for the class are asked first. Named values, grips, the unit and the
 * display-layer cache live in NamedData behind m_named, and the ids of part dictionary and parts
 * set are derived from the part record. dwgOutFields and dwgInFields must walk the same fields in
 * the same order, and the version number written first tells the reader which fields to expect.
 */
#include "corvex/framework/qenDbBaseObject.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/display/QenDispRepMgr.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenGeoCache.h"
#include "corvex/framework/CGripUtil.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenExplode3dObjectToPrimitiveEnts.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenKomponenteRecord.h"

#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/DwgItems.h>
#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiWorldDraw.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

QEN_RX_NO_CONS_DEFINE_MEMBERS(qenDbBaseObject, AcDbEntity)
QEN_RX_DECLARE_CLASS(qenDbBaseObject, AcDbEntity, hCorvexInstance);

namespace {

// The writing and the reading of the DXF head both pass this name, so the two sides have to agree
// on it.
constexpr const wchar_t* kClassName = L"qenDbBaseObject";

// Named values of one type: keys and values in parallel, keys compared exactly.
template <class T>
struct NamedList {
    std::vector<CString> keys;
    std::vector<T> values;
    // Maps a key to its position in keys and values. Entries are never removed singly, so a
    // position once given stays right; erasing from the middle would require renumbering the later
    // ones.
    std::unordered_map<std::wstring, std::size_t> index;

    // The pointer leads into the values vector and holds only until a set that adds a key, which
    // may move the storage.
    const T* find(const CString& key) const
    {
        const auto it = index.find(key.str());
        return it == index.end() ? nullptr : &values[it->second];
    }

    bool set(const CString& key, const T& value)
    {
        // A known key is overwritten even when the list is full. Only a new key can be refused,
        // and then nothing has changed.
        if (const auto it = index.find(key.str()); it != index.end()) {
            values[it->second] = value;
            return true;
        }
        if (keys.size() >= qenDbBaseObject::kMaxNamedValues)
            return false;
        // The index entry is made while keys.size() still is the new position: with two keys held,
        // the third gets position 2.
        index.emplace(key.str(), keys.size());
        keys.push_back(key);
        values.push_back(value);
        return true;
    }
};

// Assigns the text only on success, so a failed read leaves the caller's string as it was.
Acad::ErrorStatus readValue(DwgItems& filer, CString& value)
{
    std::wstring text;
    const Acad::ErrorStatus es = filer.readString(text);
    if (es == Acad::eOk)
        value = CString(std::move(text));
    return es;
}
Acad::ErrorStatus readValue(DwgItems& filer, double& value) { return filer.read(&value); }
Acad::ErrorStatus readValue(DwgItems& filer, int& value)
{
    // Read as exactly 32 bits, to match writeValue. The value is assigned even when the read
    // fails, so callers have to go by the status.
    std::int32_t read = 0;
    const Acad::ErrorStatus es = filer.read(&read);
    value = read;
    return es;
}
void writeValue(DwgItems& filer, const CString& value) { filer.writeString(value.str()); }
void writeValue(DwgItems& filer, double value) { filer.write(value); }
void writeValue(DwgItems& filer, int value) { filer.write(static_cast<std::int32_t>(value)); }

template <class T>
void writeList(DwgItems& filer, const NamedList<T>& list)
{
    // The setters keep every list within the 16-bit count.
    filer.write(static_cast<std::uint16_t>(list.keys.size()));
    // Key and value alternate, as readList expects: two entries are filed as count 2, key, value,
    // key, value.
    for (std::size_t i = 0; i < list.keys.size(); ++i) {
        writeValue(filer, list.keys[i]);
        writeValue(filer, list.values[i]);
    }
}

template <class T>
Acad::ErrorStatus readList(DwgItems& filer, NamedList<T>& list)
{
    std::uint16_t count = 0;
    Acad::ErrorStatus es = filer.read(&count);
    if (es != Acad::eOk)
        return es;
    // Collected in a local list and moved over at the end, so a read that breaks off halfway
    // leaves the present list intact. Going through set also builds the index; of a key filed
    // twice the later value stands, and the list then ends shorter than the count.
    NamedList<T> read;
    for (std::size_t i = 0; i < count; ++i) {
        CString key;
        T value{};
        if ((es = readValue(filer, key)) != Acad::eOk || (es = readValue(filer, value)) != Acad::eOk)
            return es;
        read.set(key, value);
    }
    list = std::move(read);
    return Acad::eOk;
}

// The grip functions of the entity classes.
struct GripFunctions {
    // Both maps are searched with the exact runtime class of the entity, not with its parents, so
    // a derived class needs a registration of its own.
    std::unordered_map<const AcRxClass*, qenBaseGripPointsFunc> getters;
    std::unordered_map<const AcRxClass*, qenMoveBaseGripPointsFunc> movers;
    // The pair moveBaseGripPointsAt used last.
    const AcRxClass* lastMoveClass = nullptr;
    qenMoveBaseGripPointsFunc lastMove = nullptr;
};

GripFunctions& gripFunctions()
{
    static GripFunctions functions;
    return functions;
}

bool isLive(const AcDbObjectId& id) { return !id.isNull() && id.isValid() && !id.isErased(); }

AcDbDatabase* workingDatabase()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

AcDbObjectId layerNamed(AcDbDatabase* db, const CString& name)
{
    AcDbObjectId id;
    AcDbLayerTable* table = nullptr;
    // Each of these failures gives the null id. The database is tested before it is used, and only
    // past this point is there an open table to close.
    if (db == nullptr || name.IsEmpty() || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return id;
    // Makes the result null after a failed lookup, whatever getAt left in the id. The table is
    // closed on both outcomes, or it would stay open for reading.
    if (table->getAt(name, id) != Acad::eOk)
        id.setNull();
    table->close();
    return id;
}

}  // namespace

// State the entity holds through m_named. Of these members dwgInFields restores only the unit and
// the three value lists; the grips belong to the running session and dispLayers is a cache that
// can be worked out again.
struct qenDbBaseObject::NamedData {
    double zeinh = 1.0;
    std::vector<std::unique_ptr<CGripUtil>> grips;
    std::map<CString, AcDbObjectId> dispLayers;
    NamedList<CString> texts;
    NamedList<double> doubles;
    NamedList<int> ints;
};

qenDbBaseObject::qenDbBaseObject() : m_named(std::make_unique<NamedData>())
{
    // A new entity takes over the unit of the working drawing. Without a working database or its
    // data the 1.0 of NamedData stays.
    if (AcDbDatabase* working = workingDatabase(); working != nullptr)
        if (CorvexDbData* data = CorvexDbData::instance(working); data != nullptr)
            m_named->zeinh = data->zeinh();
}

qenDbBaseObject::~qenDbBaseObject() = default;

// ---- host operations ----

Acad::ErrorStatus qenDbBaseObject::audit(AcDbAuditInfo* auditInfo) { return AcDbEntity::audit(auditInfo); }

Acad::ErrorStatus qenDbBaseObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    DwgItems f(filer);
    // A drawing file gets only the id of the part record, while other filers, such as those for
    // cloning and undo, also get the dictionary and set ids and the layers. The reader makes the
    // same distinction, so both sides have to change together.
    const bool fileFiler = f.filerType() == AcDb::kFileFiler;
    f.write(kCurrentVersion);
    f.writeHardPointerId(m_partRecId);
    if (!fileFiler) {
        f.writeHardPointerId(m_partDictId);
        f.writeHardPointerId(m_partsSetId);
    }
    // The order is repeated in dwgInFields. The stream carries no field names, so swapping two of
    // these texts on one side would exchange their values without an error.
    for (const CString* text : {&m_mmdKuerzel, &m_catalogKuerzel, &m_artikelNummer, &m_herstellerName, &m_kurztext})
        f.writeString(text->str());
    m_altMatColor.dwgOut(filer);
    f.writeHardPointerId(m_altMatId);
    f.write(m_gewicht);
    f.write(m_bauteilGruppenTyp);
    f.write(m_named->zeinh);
    writeList(f, m_named->texts);
    writeList(f, m_named->doubles);
    writeList(f, m_named->ints);
    if (!fileFiler) {
        // The referenced layers travel with a clone; ids of other drawings are not written.
        const auto& layers = m_named->dispLayers;
        f.write(static_cast<std::int32_t>(layers.size()));
        // An unusable id is replaced by null rather than left out, so that the number of ids still
        // matches the count written before.
        for (const auto& [key, id] : layers)
            f.writeHardPointerId(id.isValid() && id.database() == database() ? id : AcDbObjectId::kNull);
    }
    // The single writes are not checked; the status of the filer at the end is the answer.
    return f.status();
}

Acad::ErrorStatus qenDbBaseObject::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    DwgItems f(filer);
    std::int32_t version = 0;
    if ((es = f.read(&version)) != Acad::eOk)
        return es;
    // Stored before the range check, so filedVersion also reports a number that is refused below.
    // Zero, negative and newer versions turn the entity into a proxy before a further field is
    // read.
    m_filedVersion = version;
    if (version <= 0 || version > kCurrentVersion)
        return Acad::eMakeMeProxy;

    const bool fileFiler = f.filerType() == AcDb::kFileFiler;
    AcDbHardPointerId id;
    if ((es = f.readHardPointerId(&id)) != Acad::eOk)
        return es;
    m_partRecId = id;
    if (!fileFiler) {
        if ((es = f.readHardPointerId(&id)) != Acad::eOk)
            return es;
        m_partDictId = id;
        if ((es = f.readHardPointerId(&id)) != Acad::eOk)
            return es;
        m_partsSetId = id;
    } else {
        // The file holds just the record id: the owner of the record is the dictionary, and the
        // owner of the dictionary is the set. A null id is passed on as null instead of being
        // asked for its owner.
        m_partDictId = m_partRecId.isNull() ? AcDbObjectId::kNull : ownerIdFrom(m_partRecId);
        m_partsSetId = m_partDictId.isNull() ? AcDbObjectId::kNull : ownerIdFrom(m_partDictId);
        if (!m_partRecId.isNull()) {
            // While the parts-data classes are missing the entity stays a proxy.
            AcDbObject* record = nullptr;
            // A record that cannot be opened does not stop the read; only one that opens as a
            // proxy does. It is closed before the result is used, so neither path leaves it open.
            if (acdbOpenAcDbObject(record, m_partRecId, AcDb::kForRead) == Acad::eOk) {
                const bool proxy = record->isAProxy();
                record->close();
                if (proxy)
                    return Acad::eMakeMeProxy;
            }
        }
    }

    for (CString* text : {&m_mmdKuerzel, &m_catalogKuerzel, &m_artikelNummer, &m_herstellerName, &m_kurztext})
        if ((es = readValue(f, *text)) != Acad::eOk)
            return es;
    // Version 1 filed one more text at this place. It has to be read although its value is
    // dropped, or the colour would be read from the wrong position.
    if (version == 1) {
        CString discarded;
        if ((es = readValue(f, discarded)) != Acad::eOk)
            return es;
    }
    if ((es = m_altMatColor.dwgIn(filer)) != Acad::eOk)
        return es;
    if ((es = f.readHardPointerId(&id)) != Acad::eOk)
        return es;
    m_altMatId = id;
    // Fields added by later versions get their default first and are then read if the version has
    // them. From a version 2 stream the weight is read and the group kind stays 2.
    m_gewicht = 0.0;
    if (version >= 2 && (es = f.read(&m_gewicht)) != Acad::eOk)
        return es;
    m_bauteilGruppenTyp = 2;
    if (version >= 3 && (es = readValue(f, m_bauteilGruppenTyp)) != Acad::eOk)
        return es;
    // Older versions leave the unit as it stands, which on a new object is the one the constructor
    // took from the working drawing.
    if (version >= 4 && (es = f.read(&m_named->zeinh)) != Acad::eOk)
        return es;
    if (version >= 5) {
        if ((es = readList(f, m_named->texts)) != Acad::eOk || (es = readList(f, m_named->doubles)) != Acad::eOk ||
            (es = readList(f, m_named->ints)) != Acad::eOk)
            return es;
        if (!fileFiler) {
            // Read and dropped: the cache is rebuilt on demand.
            std::int32_t count = 0;
            if ((es = f.read(&count)) != Acad::eOk)
                return es;
            // With a count of 3, three ids are consumed. Skipping them would leave the stream out
            // of step for whatever a derived class reads next.
            for (std::int32_t i = 0; i < count; ++i)
                if ((es = f.readHardPointerId(&id)) != Acad::eOk)
                    return es;
        }
    }
    // The cached layers date from the state before the read, when the entity may have been on
    // another layer, so they are looked up afresh.
    m_named->dispLayers.clear();
    return f.status();
}

Acad::ErrorStatus qenDbBaseObject::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // Refused before the base class writes, so that no part of the entity gets into the file.
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    const Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    return qenDxfRecord::writeHead(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenDbBaseObject::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    if (filer->filerType() == AcDb::kFileFiler)
        return qenDxfRecord::readHead(filer, kClassName, kCurrentVersion, version);
    Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    // m_filedVersion changes only after the head has been read successfully.
    if ((es = qenDxfRecord::readHead(filer, kClassName, kCurrentVersion, version)) == Acad::eOk)
        m_filedVersion = version;
    return es;
}

Acad::ErrorStatus qenDbBaseObject::setMaterial(AcDbObjectId materialId, bool doSubents)
{
    return setMaterial_bool(materialId, doSubents);
}

Acad::ErrorStatus qenDbBaseObject::setMaterial_bool(AcDbObjectId materialId, bool /*doSubents*/)
{
    assertWriteEnabled();
    AcDbObjectPointer<AcDbMaterial> material(materialId, AcDb::kForRead);
    const bool byLayer = material.openStatus() == Acad::eOk && material->name() != nullptr &&
                         CString(material->name()).CompareNoCase(L"BYLAYER") == 0;
    // BYLAYER, compared without regard to case, is stored as the null id. Other ids are kept as
    // given, even one that cannot be opened, since byLayer is then false.
    m_altMatId = byLayer ? AcDbObjectId::kNull : materialId;
    return Acad::eOk;
}

void qenDbBaseObject::dragStatus(AcDb::DragStat /*status*/) {}

// ---- own protocol ----

int qenDbBaseObject::CurrentVersion() const { return kCurrentVersion; }
int qenDbBaseObject::BirthVersion() const { return kCurrentVersion; }
int qenDbBaseObject::existsVirtualCmd(const wchar_t* /*command*/) const { return 0; }

int qenDbBaseObject::doVirtualCmd(const wchar_t* /*command*/, void* /*input*/, void*& output)
{
    // Cleared so that a caller that looks only at the output does not pick up an old pointer.
    output = nullptr;
    return 0;
}

int qenDbBaseObject::getArbitraryData(qenArbData::enWhat /*what*/, void* /*data*/) const { return 0; }
int qenDbBaseObject::setArbitraryData(qenArbData::enWhat /*what*/, void* /*data*/) { return 0; }
int qenDbBaseObject::spareHook1() { return 0; }

int qenDbBaseObject::getInstallationPlanDimensions(CQenAlignedDimArray& /*aligned*/, CQenAngleDimArray& angles) const
{
    angles.setLogicalLength(0);
    return 0;
}

int qenDbBaseObject::spareHook2() { return 0; }
int qenDbBaseObject::spareHook3() { return 0; }
int qenDbBaseObject::spareHook4() { return 0; }
int qenDbBaseObject::spareHook5() { return 0; }
Acad::ErrorStatus qenDbBaseObject::virtualClose() { return close(); }
Acad::ErrorStatus qenDbBaseObject::virtualErase(bool erasing) { return erase(erasing); }
Acad::ErrorStatus qenDbBaseObject::virtualUpgradeOpen() { return upgradeOpen(); }
Acad::ErrorStatus qenDbBaseObject::virtualDowngradeOpen() { return downgradeOpen(); }

Acad::ErrorStatus qenDbBaseObject::getBaseGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                                     const AcGeVector3d& curViewDir, int bitFlags) const
{
    const auto& getters = gripFunctions().getters;
    const auto it = getters.find(isA());
    // A class registered with a null function is treated like one that is not registered.
    if (it == getters.end() || it->second == nullptr)
        return Acad::eNotHandled;
    return it->second(this, grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
}

Acad::ErrorStatus qenDbBaseObject::moveBaseGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                                        int bitFlags)
{
    GripFunctions& functions = gripFunctions();
    const AcRxClass* cls = isA();
    // The last function found is reused while calls keep coming for the same class, as they do
    // during a drag. The test for a null class keeps the initial empty pair from matching, and a
    // failed lookup leaves the remembered pair untouched.
    if (cls == nullptr || cls != functions.lastMoveClass) {
        const auto it = functions.movers.find(cls);
        if (it == functions.movers.end() || it->second == nullptr)
            return Acad::eNotHandled;
        functions.lastMoveClass = cls;
        functions.lastMove = it->second;
    }
    return functions.lastMove(this, gripAppData, offset, bitFlags);
}

CString qenDbBaseObject::getName() const { return CString(); }

void qenDbBaseObject::setProperties(const AcCmColor& color, AcDbObjectId layerId, AcDbObjectId linetypeId,
                                    AcDb::LineWeight lineWeight)
{
    // Colour and line weight are set unconditionally, while a null layer or linetype id keeps the
    // present one. The true extends each change to the subentities.
    setColor(color, true);
    if (!layerId.isNull())
        setLayer(layerId, true);
    if (!linetypeId.isNull())
        setLinetype(linetypeId, true);
    setLineWeight(lineWeight, true);
}

Acad::ErrorStatus qenDbBaseObject::setPropertiesFrom(const qenDbBaseObject* other)
{
    if (other == nullptr)
        return Acad::eNullEntityPointer;
    return AcDbEntity::setPropertiesFrom(other, true);
}

int qenDbBaseObject::applyPartRecord(AcDbObjectId /*partRecordId*/) { return 0; }
qenBauteildaten* qenDbBaseObject::getBauteilDaten(enBtDataGetBits /*parts*/) const { return nullptr; }

CString qenDbBaseObject::getMMDKuerzel() const
{
    assertReadEnabled();
    return m_mmdKuerzel;
}

CString qenDbBaseObject::getCatalogKuerzel() const
{
    assertReadEnabled();
    return m_catalogKuerzel;
}

CString qenDbBaseObject::getArtikelNummer() const
{
    assertReadEnabled();
    return m_artikelNummer;
}

CString qenDbBaseObject::getHerstellerName() const
{
    assertReadEnabled();
    return m_herstellerName;
}

CString qenDbBaseObject::getKurztext() const
{
    assertReadEnabled();
    return m_kurztext;
}

double qenDbBaseObject::getGewicht() const
{
    assertReadEnabled();
    return m_gewicht;
}

AcDbEntity* qenDbBaseObject::createBodySolid() { return nullptr; }

CString qenDbBaseObject::getPossibleAttributeValues(const CString& /*attributeKey*/, AcDbObjectId /*objectId*/)
{
    return CString();
}

// ---- drawing ----

bool qenDbBaseObject::subWorldDraw(AcGiWorldDraw* mode) { return subWorldDraw_bool(mode); }

bool qenDbBaseObject::subWorldDraw_bool(AcGiWorldDraw* mode)
{
    // Only proxy graphics are drawn for the whole drawing; the screen asks each viewport.
    if (mode == nullptr || mode->regenType() != kAcGiSaveWorldDrawForProxy)
        return false;
    QenStreamAcad stream(mode, this);
    QenDispRepMgr::instance()->draw(&stream);
    return true;
}

void qenDbBaseObject::subViewportDraw(AcGiViewportDraw* mode)
{
    if (mode == nullptr)
        return;
    QenStreamAcad stream(mode, this);
    // A viewport is drawn only if the stream supplies both configurations; the proxy path above
    // draws without this test.
    if (stream.vpDispCfg() != nullptr && stream.dbDispCfg() != nullptr)
        QenDispRepMgr::instance()->draw(&stream);
}

void qenDbBaseObject::subList() const
{
    AcDbEntity::subList();
    QenDesc desc;
    summaryInfo(&desc);
}

Acad::ErrorStatus qenDbBaseObject::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                     const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                     AcDbIntArray& geomIds) const
{
    return QenDispRepMgr::instance()->getOsnapPoints(this, osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform,
                                                     snapPoints, geomIds);
}

Acad::ErrorStatus qenDbBaseObject::subExplode(AcDbVoidPtrArray& entitySet) const
{
    // The result is a single block reference, not a set of loose entities. When there is none,
    // entitySet is left as it came.
    qenExplode3dObjectToPrimitiveEnts recorder;
    AcDbBlockReference* reference = recorder.explode(this);
    if (reference == nullptr)
        return Acad::eNotApplicable;
    entitySet.append(reference);
    return Acad::eOk;
}

// ---- grips ----

Acad::ErrorStatus qenDbBaseObject::subGetGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                                    const AcGeVector3d& curViewDir, int bitflags) const
{
    // The status is ignored on purpose of the sequence: a class without registered grips answers
    // eNotHandled, and the display representations still have to be asked for theirs.
    getBaseGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitflags);
    QenDispRepMgr::instance()->getGripPoints(this, grips, curViewUnitSize, gripSize, curViewDir, bitflags);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBaseObject::subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                                       int bitflags)
{
    // Every status but eOk leads on to the display representations, so a registered function that
    // fails also hands the move to them.
    if (moveBaseGripPointsAt(gripAppData, offset, bitflags) == Acad::eOk)
        return Acad::eOk;
    return QenDispRepMgr::instance()->moveGripPointsAt(this, gripAppData, offset, bitflags);
}

void qenDbBaseObject::subGripStatus(AcDb::GripStat status)
{
    // The grip objects stay alive until this status arrives, because holders of their raw pointers
    // may use them up to then.
    if (status == AcDb::kGripsToBeDeleted)
        m_named->grips.clear();
}

CGripUtil* qenDbBaseObject::createGrip(const CString& gripName)
{
    // The entity owns the grip. The returned pointer must not be deleted and becomes invalid when
    // the grips are cleared or the entity is destroyed.
    auto* grip = new CGripUtil(gripName, objectId());
    rememberGripForDeletion(grip);
    return grip;
}

void qenDbBaseObject::rememberGripForDeletion(CGripUtil* grip)
{
    // Takes ownership, so the pointer has to come from new and be handed over only once; a second
    // time would delete it twice.
    if (grip != nullptr)
        m_named->grips.emplace_back(grip);
}

void qenDbBaseObject::AddFuncGetBaseGripPoints(AcRxClass* entityClass, qenBaseGripPointsFunc function)
{
    // A later registration for the same class replaces the earlier one.
    if (entityClass != nullptr)
        gripFunctions().getters[entityClass] = function;
}

void qenDbBaseObject::AddFuncMoveBaseGripPointsAt(AcRxClass* entityClass, qenMoveBaseGripPointsFunc function)
{
    if (entityClass == nullptr)
        return;
    GripFunctions& functions = gripFunctions();
    functions.movers[entityClass] = function;
    // The remembered pair may hold the function just replaced. Dropping it makes the next move
    // look up the new one.
    if (functions.lastMoveClass == entityClass) {
        functions.lastMoveClass = nullptr;
        functions.lastMove = nullptr;
    }
}

// ---- members ----

const AcDbObjectId& qenDbBaseObject::getPartRecId() const { return m_partRecId; }

const AcDbObjectId& qenDbBaseObject::getPartDictId() const
{
    // Derived on request and kept. A null result is not final: the next call tries again as long
    // as there is a part record.
    if (m_partDictId.isNull() && !m_partRecId.isNull())
        m_partDictId = ownerIdFrom(m_partRecId);
    return m_partDictId;
}

const AcDbObjectId& qenDbBaseObject::getPartsSetId() const
{
    if (m_partsSetId.isNull() && !m_partRecId.isNull()) {
        // Climbs two owners, from record to dictionary to set, and refreshes the dictionary id on
        // the way even if one was known.
        m_partDictId = ownerIdFrom(m_partRecId);
        if (!m_partDictId.isNull())
            m_partsSetId = ownerIdFrom(m_partDictId);
    }
    return m_partsSetId;
}

void qenDbBaseObject::setPartRecId(AcDbObjectId partRecordId)
{
    assertWriteEnabled();
    m_partRecId = partRecordId;
    // Both ids belong to the former record. Left in place they would go on being returned, since
    // the getters derive an id only when it is null.
    m_partDictId.setNull();
    m_partsSetId.setNull();
}

int qenDbBaseObject::getBauteilGruppenTyp() const
{
    assertReadEnabled();
    return m_bauteilGruppenTyp;
}

void qenDbBaseObject::setBauteilGruppenTyp(int groupKind)
{
    assertWriteEnabled();
    m_bauteilGruppenTyp = groupKind;
}

void qenDbBaseObject::setMMDKuerzel(const CString& text)
{
    assertWriteEnabled();
    m_mmdKuerzel = text;
}

void qenDbBaseObject::setCatalogKuerzel(const CString& text)
{
    assertWriteEnabled();
    m_catalogKuerzel = text;
}

void qenDbBaseObject::setHerstellerName(const CString& text)
{
    assertWriteEnabled();
    m_herstellerName = text;
}

void qenDbBaseObject::setArtikelNummer(const CString& text)
{
    assertWriteEnabled();
    m_artikelNummer = text;
}

void qenDbBaseObject::setKurztext(const CString& text)
{
    assertWriteEnabled();
    m_kurztext = text;
}

void qenDbBaseObject::setGewicht(double weight)
{
    assertWriteEnabled();
    m_gewicht = weight;
}

AcDbObjectId qenDbBaseObject::getAltMatId() const
{
    assertReadEnabled();
    return m_altMatId;
}

AcCmColor qenDbBaseObject::getAltMatColor() const
{
    assertReadEnabled();
    return m_altMatColor;
}

void qenDbBaseObject::setAltMatId(AcDbObjectId materialId)
{
    assertWriteEnabled();
    m_altMatId = materialId;
}

double qenDbBaseObject::objZeinh() const
{
    assertReadEnabled();
    return m_named->zeinh;
}

void qenDbBaseObject::setObjZeinh(double zeinh)
{
    assertWriteEnabled();
    m_named->zeinh = zeinh;
}

int qenDbBaseObject::filedVersion() const
{
    assertReadEnabled();
    return m_filedVersion;
}

// ---- named values ----

bool qenDbBaseObject::getNamedData(const CString& key, int& value) const
{
    assertReadEnabled();
    // Each type has its own list, so a key set with 2.0 is not found here, and one key may hold an
    // int, a double and a text at once. A missing key leaves value alone, which lets the caller
    // preset a default.
    const int* found = m_named->ints.find(key);
    if (found != nullptr)
        value = *found;
    return found != nullptr;
}

bool qenDbBaseObject::getNamedData(const CString& key, double& value) const
{
    assertReadEnabled();
    const double* found = m_named->doubles.find(key);
    if (found != nullptr)
        value = *found;
    return found != nullptr;
}

bool qenDbBaseObject::getNamedData(const CString& key, CString& value) const
{
    assertReadEnabled();
    const CString* found = m_named->texts.find(key);
    if (found != nullptr)
        value = *found;
    return found != nullptr;
}

bool qenDbBaseObject::setNamedData(const CString& key, const CString& value)
{
    assertWriteEnabled();
    return m_named->texts.set(key, value);
}

bool qenDbBaseObject::setNamedData(const CString& key, double value)
{
    assertWriteEnabled();
    // The argument's type picks the list: 2.0 lands here, while 2 goes to the ints. False means
    // that the key was new and the list full.
    return m_named->doubles.set(key, value);
}

bool qenDbBaseObject::setNamedData(const CString& key, int value)
{
    assertWriteEnabled();
    return m_named->ints.set(key, value);
}

// ---- display layers and geometry caches ----

AcDbObjectId qenDbBaseObject::getDispLayerFor(const CString& dispRepKey) const
{
    assertReadEnabled();
    const CString layerName(layer());
    // With the layer name in the key, moving the entity to another layer leads to an entry of its
    // own instead of the answer for the former layer.
    const CString cacheKey = layerName + dispRepKey;
    auto& cache = m_named->dispLayers;
    // A hit counts only while its layer is live; for an erased one the search runs again and
    // overwrites the entry.
    if (const auto it = cache.find(cacheKey); it != cache.end() && isLive(it->second))
        return it->second;

    AcDbObjectId found;
    AcDbDatabase* working = workingDatabase();
    AcDbObjectId storey, plant, trade, planType, component, medium;
    if (qenFrameworkManager::getObjectIds(layerName, storey, plant, trade, planType, component, medium, working)) {
        // The component found for the current layer is not used. The one looked up with dispRepKey
        // takes its place, while storey, plant, trade, plan type and medium stay, so the new name
        // differs in the component alone.
        const AcDbObjectId keyed = qenKomponentenManager::instance()->getAtDictkuerzel(dispRepKey, working);
        const CString name =
            qenFrameworkManager::getLayername(&storey, &plant, &trade, &planType, &keyed, &medium, true, false, working);
        found = layerNamed(databaseToUse(), name);
    }
    // Reached when the layer name could not be resolved or the drawing has no layer of the
    // composed name.
    if (found.isNull())
        found = layerId();
    if (found.isNull())  // no layer of its own: the layer of its name ("0")
        found = layerNamed(databaseToUse(), layerName);
    // Fallback results are cached as well, so a matching layer created later is not picked up
    // while the cached one is live and the entry remains.
    cache[cacheKey] = found;
    return found;
}

qenGeoCache* qenDbBaseObject::getGeoCacheFor(const AcRxClass* dispRepClass, int displayMode, int key1,
                                             const AcGeVector3d& viewVector, int key2) const
{
    if (dispRepClass == nullptr)
        return nullptr;
    // The display mode (0 to 2, others kept apart) joins the first key number.
    const int first = key1 * 8 + (displayMode >= 0 && displayMode < 7 ? displayMode : 7);
    // With key1 3, mode 2 gives 26, and modes -1 and 9 both give 31. Each class has a single cache
    // that is reset when the keys no longer fit, so a pointer returned earlier leads to the same
    // object with the new view's content.
    std::unique_ptr<qenGeoCache>& cache = m_geoCachesByView[dispRepClass];
    if (!cache)
        cache = std::make_unique<qenGeoCache>(first, viewVector, key2);
    else if (!cache->check(first, viewVector, key2))
        cache->reset(first, viewVector, key2);
    return cache.get();
}

void qenDbBaseObject::resetAllGeoCaches()
{
    // The cache objects are reset, not deleted, so pointers from getGeoCacheFor stay valid. A key1
    // of zero or more never yields the -1 set here, which keeps the reset keys apart from those of
    // such a request.
    for (GeoCacheMap* caches : {&m_geoCaches, &m_geoCachesByView})
        for (auto& [key, cache] : *caches)
            cache->reset(-1, AcGeVector3d(0, 0, 0), 0);
}

void qenDbBaseObject::transformAllGeoCaches(const AcGeMatrix3d& xform)
{
    // Covers both maps, as the reset does; leaving one out would keep geometry at the old place
    // beside moved geometry.
    for (GeoCacheMap* caches : {&m_geoCaches, &m_geoCachesByView})
        for (auto& [key, cache] : *caches)
            cache->transformBy(xform);
}
