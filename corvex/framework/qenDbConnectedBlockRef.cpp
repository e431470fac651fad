#include "corvex/framework/qenDbConnectedBlockRef.h"

#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/QenUtBlockRefReactor.h"

#include "halvik/QENTARVARS.h"
#include "halvik/RESBUFCLASS.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcGeTol.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kContainerVersion = 1;
constexpr int kConnectDataVersion = 1;
constexpr short kHandleCode = 1005;
constexpr short kIntCode = 1071;
constexpr short kRealCode = 1040;

CString handleText(const AcDbHandle& handle)
{
    if (handle.isNull())
        return CString();
    wchar_t buffer[20] = {};
    handle.getIntoAsciiBuffer(buffer);
    return CString(buffer);
}

bool isIntCode(short code) { return code == 1070 || code == 1071; }

int intOf(const resbuf* rb)
{
    if (rb == nullptr)
        return -1;
    return rb->restype == 1070 ? rb->resval.rint : rb->resval.rlong;
}

// The id of a handle text in db; null for an empty, unknown or erased handle.
AcDbObjectId resolve(AcDbDatabase* db, const resbuf* rb)
{
    AcDbObjectId id;
    if (db == nullptr || rb == nullptr || rb->restype != kHandleCode || rb->resval.rstring == nullptr ||
        rb->resval.rstring[0] == L'\0')
        return id;
    const AcDbHandle handle(rb->resval.rstring);
    if (handle.isNull() || db->getAcDbObjectId(id, false, handle) != Acad::eOk)
        id.setNull();
    return id;
}

// Registers the application in db when it is missing; false when that fails.
bool ensureRegApp(AcDbDatabase* db, const wchar_t* name)
{
    AcDbRegAppTable* table = nullptr;
    if (db == nullptr || db->getRegAppTable(table, AcDb::kForRead) != Acad::eOk || table == nullptr)
        return false;
    bool ok = table->has(name);
    if (!ok && table->upgradeOpen() == Acad::eOk) {
        auto* record = new AcDbRegAppTableRecord();
        record->setName(name);
        ok = table->add(record) == Acad::eOk;
        if (ok)
            record->close();
        else
            delete record;
    }
    table->close();
    return ok;
}

double distanceToLine(const AcGePoint3d& p, const AcGePoint3d& point, const AcGeVector3d& vector)
{
    if (vector.isZeroLength())
        return p.distanceTo(point);
    return (p - point).crossProduct(vector.normal()).length();
}

// Upgrades an object to write for a scope when it is not open for write, and downgrades it
// again only then.
class WriteScope {
public:
    explicit WriteScope(AcDbObject* object) : m_object(object)
    {
        if (m_object != nullptr && !m_object->isWriteEnabled())
            m_upgraded = m_object->upgradeOpen() == Acad::eOk;
    }
    ~WriteScope()
    {
        if (m_upgraded)
            m_object->downgradeOpen();
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    bool writable() const { return m_object != nullptr && m_object->isWriteEnabled(); }

private:
    AcDbObject* m_object;
    bool m_upgraded = false;
};

}  // namespace

qenDbConnectedBlockRef::qenDbConnectedBlockRef() : qeNtarVarsContainer(kContainerVersion) {}

qenDbConnectedBlockRef::qenDbConnectedBlockRef(AcDbBlockReference* blockRef)
    : qeNtarVarsContainer(kContainerVersion), m_blockRef(blockRef)
{
    if (m_blockRef == nullptr)
        return;
    // The reference id is kept so that closing writes the component data of this reference;
    // what it holds is read first, so that a setter does not blank the other texts.
    m_blockRefId = m_blockRef->AcDbObject::objectId();
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->get(kComponentDataVar, *this, m_blockRef);
    if (readConnectData() != 0 && ensureConnectData() == 0)
        readConnectData();
    addSwpEnd();
}

qenDbConnectedBlockRef::~qenDbConnectedBlockRef() { deleteAnschluesse(); }

void qenDbConnectedBlockRef::deleteAnschluesse()
{
    m_ends.clear();
    m_extendedGroups.clear();
}

void qenDbConnectedBlockRef::addSwpEnd()
{
    if (m_blockRef == nullptr || static_cast<int>(m_ends.size()) >= kMaxAnschluesse)
        return;
    // At the insertion point, the world axes turned by the block transform (the position is
    // placed after the turn, so that it is not carried a second time).
    AcGeMatrix3d turn = m_blockRef->blockTransform();
    turn.setTranslation(AcGeVector3d(0.0, 0.0, 0.0));
    auto end = std::make_unique<QenAnschluss>();
    end->setCoords(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    end->setVerwendung(L"SWP");
    end->setSwpNr(0);
    end->doTransformBy(turn);
    end->setPosition(m_blockRef->position());
    for (const End& e : m_ends)
        if (e.anschluss->getPosition().isEqualTo(end->getPosition(), AcGeContext::gTol))
            return;
    end->setParent(m_blockRef);
    End swp;
    swp.anschluss = std::move(end);
    swp.druck = swp.anschluss->getSystemDruck();
    swp.wert2 = swp.anschluss->getSystemWert2();
    swp.wert3 = swp.anschluss->getSystemWert3();
    m_ends.push_back(std::move(swp));
}

int qenDbConnectedBlockRef::attachToBlockReference(qenDbConnectedBlockRef* wrapper, const AcDbObjectId& id)
{
    if (wrapper == nullptr)
        return 3;
    wrapper->deleteAnschluesse();
    // A reference bound before is let go, not left open.
    if (wrapper->m_blockRef != nullptr) {
        wrapper->m_blockRef->close();
        wrapper->m_blockRef = nullptr;
        wrapper->m_handleText.Empty();
    }
    wrapper->m_blockRefId = id;
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->get(kComponentDataVar, *wrapper, eVarSaveObject, id);
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead, true) != Acad::eOk || entity == nullptr)
        return 3;
    auto* blockRef = AcDbBlockReference::cast(entity);
    if (blockRef == nullptr) {
        entity->close();
        return 3;
    }
    wrapper->m_blockRef = blockRef;
    wrapper->m_handleText = handleText(id.handle());
    return wrapper->readConnectData();
}

AcDbBlockReference* qenDbConnectedBlockRef::getBlockRefPointer(bool forWrite)
{
    if (m_blockRef == nullptr)
        return nullptr;
    if (forWrite) {
        if (!m_blockRef->isWriteEnabled())
            m_blockRef->upgradeOpen();
    } else if (m_blockRef->isWriteEnabled()) {
        m_blockRef->downgradeOpen();
    }
    return m_blockRef;
}

// ---- connection data ----------------------------------------------------------------------------

int qenDbConnectedBlockRef::readConnectData()
{
    deleteAnschluesse();
    if (m_blockRef == nullptr)
        return 3;
    AcGeMatrix3d xform;
    if (m_blockRef->getCompoundObjectTransform(xform) != Acad::eOk)
        xform = m_blockRef->blockTransform();
    AcDbDatabase* db = m_blockRef->AcDbObject::database();

    RESBUFCLASS chain(m_blockRef->xData(kConnectDataApp));
    const resbuf* rb = chain;
    // The application name and the version.
    for (int skip = 0; skip < 2 && rb != nullptr; ++skip)
        rb = rb->rbnext;
    int triple = 0;
    while (rb != nullptr && rb->rbnext != nullptr && rb->rbnext->rbnext != nullptr &&
           static_cast<int>(m_ends.size()) < kMaxAnschluesse) {
        const resbuf* entityHandle = rb;
        const resbuf* partnerHandle = rb->rbnext;
        const resbuf* number = partnerHandle->rbnext;
        rb = number->rbnext;
        const int index = triple++;
        // A handle that does not resolve drops its own triple only.
        const AcDbObjectId entityId = resolve(db, entityHandle);
        if (entityId.isNull())
            continue;
        AcDbAnschluss* marker = nullptr;
        if (acdbOpenObject(marker, entityId, AcDb::kForRead) != Acad::eOk || marker == nullptr)
            continue;
        End end;
        end.anschluss = std::make_unique<QenAnschluss>();
        *end.anschluss = *marker;
        end.anschluss->doTransformBy(xform);
        end.anschluss->setConnection(resolve(db, partnerHandle), isIntCode(number->restype) ? intOf(number) : -1);
        end.anschluss->setParent(m_blockRef);
        end.source = entityId.handle();
        end.triple = index;
        marker->close();
        m_ends.push_back(std::move(end));
    }
    m_extendedGroups.resize(static_cast<std::size_t>(triple));

    // The system values, one group per triple of the connection data.
    RESBUFCLASS extended(m_blockRef->xData(kConnectExtendedDataApp));
    rb = extended;
    rb = rb != nullptr ? rb->rbnext : nullptr;
    if (rb != nullptr && isIntCode(rb->restype) && intOf(rb) <= 1) {
        rb = rb->rbnext;                          // the group count
        rb = rb != nullptr ? rb->rbnext : nullptr;
        for (int group = 0; rb != nullptr && isIntCode(rb->restype) && group < triple; ++group) {
            const int n = intOf(rb);
            rb = rb->rbnext;
            std::vector<double> values;
            for (int k = 0; k < n && rb != nullptr && rb->restype == kRealCode; ++k, rb = rb->rbnext)
                values.push_back(rb->resval.rreal);
            m_extendedGroups[static_cast<std::size_t>(group)] = values;
            if (values.size() < 3)
                continue;
            for (End& end : m_ends)
                if (end.triple == group) {
                    end.anschluss->setSystemDruck(values[0]);
                    end.anschluss->setSystemWert2(values[1]);
                    end.anschluss->setSystemWert3(values[2]);
                }
        }
    }
    for (End& end : m_ends) {
        end.druck = end.anschluss->getSystemDruck();
        end.wert2 = end.anschluss->getSystemWert2();
        end.wert3 = end.anschluss->getSystemWert3();
    }

    // Numbered ends by SWP number, the unnumbered ones after them.
    std::stable_sort(m_ends.begin(), m_ends.end(), [](const End& a, const End& b) {
        const int x = a.anschluss->getSwpNr();
        const int y = b.anschluss->getSwpNr();
        if ((x == -1) != (y == -1))
            return y == -1;
        return x < y;
    });
    m_connectionsLoaded = true;
    return m_ends.empty() ? 3 : 0;
}

int qenDbConnectedBlockRef::ensureConnectData()
{
    if (m_blockRef == nullptr)
        return 3;
    if (const AcDbVoidPtrArray* list = m_blockRef->AcDbObject::reactors()) {
        for (void* reactor : *list) {
            if (!acdbIsPersistentReactor(reactor))
                continue;
            AcDbObject* object = nullptr;
            if (acdbOpenObject(object, acdbPersistentReactorObjectId(reactor), AcDb::kForRead) != Acad::eOk)
                continue;
            const bool ours = object->isKindOf(QenUtBlockRefReactor::desc());
            object->close();
            if (ours)
                return 0;
        }
    }
    attachReactor();
    return writeInitialConnectData() ? 0 : 3;
}

bool qenDbConnectedBlockRef::setRefXData(const resbuf* chain)
{
    if (m_blockRef == nullptr || chain == nullptr)
        return false;
    AcDbDatabase* db = m_blockRef->AcDbObject::database();
    if (db != nullptr && !ensureRegApp(db, chain->resval.rstring))
        return false;
    WriteScope scope(m_blockRef);
    return scope.writable() && m_blockRef->setXData(chain) == Acad::eOk;
}

bool qenDbConnectedBlockRef::writeInitialConnectData()
{
    if (m_blockRef == nullptr)
        return false;
    RESBUFCLASS chain;
    chain.Add(AcDb::kDxfRegAppName, kConnectDataApp);
    chain.Add(kIntCode, static_cast<long>(kConnectDataVersion));
    int triples = 0;
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, m_blockRef->blockTableRecord(), AcDb::kForRead) == Acad::eOk && block != nullptr) {
        AcDbBlockTableRecordIterator* it = nullptr;
        if (block->newIterator(it) == Acad::eOk && it != nullptr) {
            for (; !it->done(); it->step()) {
                AcDbObjectId id;
                if (it->getEntityId(id) != Acad::eOk)
                    continue;
                AcDbAnschluss* marker = nullptr;
                if (acdbOpenObject(marker, id, AcDb::kForRead) != Acad::eOk)
                    continue;
                marker->close();
                chain.Add(kHandleCode, handleText(id.handle()).GetString());
                chain.Add(kHandleCode, L"");
                chain.Add(kIntCode, -1L);
                ++triples;
            }
            delete it;
        }
        block->close();
    }
    if (triples > 0)
        return setRefXData(chain);
    RESBUFCLASS existing(m_blockRef->xData(kConnectDataApp));
    if (static_cast<const resbuf*>(existing) != nullptr) {
        RESBUFCLASS remove(AcDb::kDxfRegAppName, kConnectDataApp);
        setRefXData(remove);
    }
    return false;
}

void qenDbConnectedBlockRef::updateConnectData()
{
    if (m_blockRef == nullptr)
        return;
    RESBUFCLASS chain(m_blockRef->xData(kConnectDataApp));
    resbuf* head = chain;
    if (head == nullptr)
        return;
    resbuf* rb = head->rbnext != nullptr ? head->rbnext->rbnext : nullptr;
    const auto next = [](resbuf* from, short code) {
        while (from != nullptr && !(code == kIntCode ? isIntCode(from->restype) : from->restype == code))
            from = from->rbnext;
        return from;
    };
    bool changed = false;
    while (rb != nullptr) {
        resbuf* entityHandle = next(rb, kHandleCode);
        resbuf* partnerHandle = next(entityHandle != nullptr ? entityHandle->rbnext : nullptr, kHandleCode);
        resbuf* number = next(partnerHandle != nullptr ? partnerHandle->rbnext : nullptr, kIntCode);
        if (number == nullptr)
            break;
        rb = number->rbnext;
        // The end of this triple's own connection entity, whatever its place after sorting.
        const AcDbHandle source(entityHandle->resval.rstring != nullptr ? entityHandle->resval.rstring : L"");
        const auto end = std::find_if(m_ends.begin(), m_ends.end(),
                                      [&](const End& e) { return !e.source.isNull() && e.source == source; });
        if (source.isNull() || end == m_ends.end())
            continue;
        const AcDbObjectId partner = end->anschluss->getConBauteilId();
        const CString partnerText =
            partner.isNull() || !partner.isValid() || partner.isErased() ? CString() : handleText(partner.handle());
        wchar_t* text = nullptr;
        if (RESBUFCLASS::AllocString(text, partnerText.GetString()) != RTNORM)
            continue;
        std::free(partnerHandle->resval.rstring);
        partnerHandle->resval.rstring = text;
        if (number->restype == 1070)
            number->resval.rint = static_cast<short>(end->anschluss->getConAnsNr());
        else
            number->resval.rlong = end->anschluss->getConAnsNr();
        changed = true;
    }
    if (changed)
        setRefXData(chain);
}

void qenDbConnectedBlockRef::writeExtendedDataIfChanged()
{
    bool changed = false;
    for (const End& end : m_ends)
        changed = changed || (end.triple >= 0 && (end.anschluss->getSystemDruck() != end.druck ||
                                                  end.anschluss->getSystemWert2() != end.wert2 ||
                                                  end.anschluss->getSystemWert3() != end.wert3));
    if (!changed || m_blockRef == nullptr)
        return;
    RESBUFCLASS chain;
    chain.Add(AcDb::kDxfRegAppName, kConnectExtendedDataApp);
    chain.Add(kIntCode, 1L);
    chain.Add(kIntCode, static_cast<long>(m_extendedGroups.size()));
    for (std::size_t group = 0; group < m_extendedGroups.size(); ++group) {
        const auto end = std::find_if(m_ends.begin(), m_ends.end(),
                                      [&](const End& e) { return e.triple == static_cast<int>(group); });
        if (end != m_ends.end()) {
            chain.Add(kIntCode, 3L);
            chain.Add(kRealCode, end->anschluss->getSystemDruck());
            chain.Add(kRealCode, end->anschluss->getSystemWert2());
            chain.Add(kRealCode, end->anschluss->getSystemWert3());
            continue;
        }
        // A triple without an end keeps what was read for it.
        const std::vector<double>& kept = m_extendedGroups[group];
        chain.Add(kIntCode, static_cast<long>(kept.size()));
        for (double value : kept)
            chain.Add(kRealCode, value);
    }
    if (setRefXData(chain))
        for (End& end : m_ends) {
            end.druck = end.anschluss->getSystemDruck();
            end.wert2 = end.anschluss->getSystemWert2();
            end.wert3 = end.anschluss->getSystemWert3();
        }
}

void qenDbConnectedBlockRef::attachReactor()
{
    if (m_blockRef == nullptr)
        return;
    const AcDbObjectId reactorId = QenUtBlockRefReactor::reactorIdOf(m_blockRef->AcDbObject::database(), true);
    if (reactorId.isNull())
        return;
    WriteScope scope(m_blockRef);
    if (!scope.writable())
        return;
    m_blockRef->removePersistentReactor(reactorId);
    m_blockRef->addPersistentReactor(reactorId);
}

// ---- component record ---------------------------------------------------------------------------

bool qenDbConnectedBlockRef::read(RESBUFCLASS& chain)
{
    if (m_storedVersion != 1)
        return false;
    const resbuf* rb = chain.GetAct();
    if (rb == nullptr)
        return false;
    const auto text = [](const resbuf* e) {
        return e != nullptr && acutResbufKind(e->restype) == AcResbufKind::kString && e->resval.rstring != nullptr
                   ? CString(e->resval.rstring)
                   : CString();
    };
    m_mmdKzl = text(rb);
    if (chain.testedStep(300))
        m_katalogKzl = text(chain.GetAct());
    else
        return true;
    if (chain.testedStep(300))
        m_artikelnummer = text(chain.GetAct());
    else
        return true;
    if (chain.testedStep(300))
        m_kurzText = text(chain.GetAct());
    else
        return true;
    if (chain.testedStep(90))
        qenDbConnectedObject::setAuxInt(chain.GetAct()->resval.rlong);
    return true;
}

bool qenDbConnectedBlockRef::write(RESBUFCLASS& chain) const
{
    return chain.Add(300, m_mmdKzl.GetString()) == RTNORM && chain.Add(300, m_katalogKzl.GetString()) == RTNORM &&
           chain.Add(300, m_artikelnummer.GetString()) == RTNORM && chain.Add(300, m_kurzText.GetString()) == RTNORM &&
           chain.Add(90, static_cast<long>(getAuxInt())) == RTNORM;
}

// ---- closing ------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbConnectedBlockRef::virtualClose()
{
    if (m_blockRef != nullptr) {
        if (m_blockRef->isModified()) {
            if (m_blockRef->isWriteEnabled())
                m_blockRef->downgradeOpen();
            updateConnectData();
        }
        writeExtendedDataIfChanged();
        m_blockRef->close();
        m_blockRef = nullptr;
        if (m_componentDataChanged && !m_blockRefId.isNull())
            if (QENTARVARS* vars = GetQeNtarVarsPtr())
                vars->set(kComponentDataVar, *this, eVarSaveObject, m_blockRefId);
    }
    delete this;
    return Acad::eOk;
}

Acad::ErrorStatus qenDbConnectedBlockRef::virtualErase(bool erasing)
{
    return m_blockRef != nullptr ? m_blockRef->erase(erasing) : Acad::eNotApplicable;
}

Acad::ErrorStatus qenDbConnectedBlockRef::virtualUpgradeOpen()
{
    return m_blockRef != nullptr ? m_blockRef->upgradeOpen() : Acad::eNotApplicable;
}

Acad::ErrorStatus qenDbConnectedBlockRef::virtualDowngradeOpen()
{
    return m_blockRef != nullptr ? m_blockRef->downgradeOpen() : Acad::eNotApplicable;
}

// ---- connected entity ---------------------------------------------------------------------------

int qenDbConnectedBlockRef::getAnschlussCount(bool /*withOpenings*/) const { return static_cast<int>(m_ends.size()); }

QenAnschluss* qenDbConnectedBlockRef::getAnschluss(int index) const
{
    return index >= 0 && index < static_cast<int>(m_ends.size()) ? m_ends[static_cast<std::size_t>(index)].anschluss.get()
                                                                  : nullptr;
}

int qenDbConnectedBlockRef::isPointObject() const { return 1; }

AcGePoint3d qenDbConnectedBlockRef::startpoint() const
{
    const QenAnschluss* end = getAnschluss(0);
    return end != nullptr ? end->getPosition() : undefinedPoint();
}

AcGePoint3d qenDbConnectedBlockRef::endpoint() const
{
    const QenAnschluss* end = getAnschluss(1);
    return end != nullptr ? end->getPosition() : undefinedPoint();
}

double qenDbConnectedBlockRef::length() const
{
    const QenAnschluss* a = getAnschluss(0);
    const QenAnschluss* b = getAnschluss(1);
    return a != nullptr && b != nullptr ? a->getPosition().distanceTo(b->getPosition()) : 0.0;
}

void qenDbConnectedBlockRef::setAuxInt(int value)
{
    qenDbConnectedObject::setAuxInt(value);
    m_componentDataChanged = true;
}

QenAnschluss* qenDbConnectedBlockRef::getAnschlussNear(int& index, const AcGePoint3d& point,
                                                       const AcGeVector3d& vector, bool onlyFree) const
{
    index = -1;
    QenAnschluss* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    const double tol = AcGeContext::gTol.equalPoint();
    for (int i = 0; i < static_cast<int>(m_ends.size()); ++i) {
        QenAnschluss* c = m_ends[static_cast<std::size_t>(i)].anschluss.get();
        if (onlyFree && !c->isFree())
            continue;
        double d = distanceToLine(c->getPosition(), point, vector);
        if (d <= tol)
            d = 0.0;
        const double limit = c->istRund() ? c->getDurchmesser() : c->getBreite();
        if (d < limit && d < bestDistance) {
            bestDistance = d;
            best = c;
            index = i;
        }
    }
    return best;
}

bool qenDbConnectedBlockRef::copyAnschluss(int index, QenAnschluss& target) const
{
    if (const QenAnschluss* end = getAnschluss(index))
        target = *end;
    return true;
}

// ---- transform ----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbConnectedBlockRef::subTransformBy(const AcGeMatrix3d& xform)
{
    for (End& end : m_ends)
        end.anschluss->doTransformBy(xform);
    return m_blockRef != nullptr ? m_blockRef->transformBy(xform) : Acad::eOk;
}

// ---- forwarders ---------------------------------------------------------------------------------

resbuf* qenDbConnectedBlockRef::xData(const ACHAR* regappName) const
{
    return m_blockRef != nullptr ? m_blockRef->xData(regappName) : nullptr;
}

Acad::ErrorStatus qenDbConnectedBlockRef::setXData(const resbuf* xdata)
{
    return m_blockRef != nullptr ? m_blockRef->setXData(xdata) : Acad::eNotApplicable;
}

Acad::ErrorStatus qenDbConnectedBlockRef::setLinetype(AcDbObjectId linetypeId, bool doSubents)
{
    return m_blockRef != nullptr ? m_blockRef->setLinetype(linetypeId, doSubents) : Acad::eNotApplicable;
}

Acad::ErrorStatus qenDbConnectedBlockRef::setLineWeight(AcDb::LineWeight weight, bool doSubents)
{
    return m_blockRef != nullptr ? m_blockRef->setLineWeight(weight, doSubents) : Acad::eNotApplicable;
}

Acad::ErrorStatus qenDbConnectedBlockRef::subHighlight(const AcDbFullSubentPath& subId, bool highlightAll) const
{
    return m_blockRef != nullptr ? m_blockRef->highlight(subId, highlightAll) : Acad::eNotApplicable;
}

Acad::ErrorStatus qenDbConnectedBlockRef::subUnhighlight(const AcDbFullSubentPath& subId, bool highlightAll) const
{
    return m_blockRef != nullptr ? m_blockRef->unhighlight(subId, highlightAll) : Acad::eNotApplicable;
}

void qenDbConnectedBlockRef::getEcs(AcGeMatrix3d& retVal) const
{
    retVal = m_blockRef != nullptr ? m_blockRef->blockTransform() : AcGeMatrix3d::kIdentity;
}

AcDbObjectId qenDbConnectedBlockRef::objectId() const
{
    return m_blockRef != nullptr ? m_blockRef->objectId() : AcDbObjectId::kNull;
}

void qenDbConnectedBlockRef::getAcDbHandle(AcDbHandle& handle) const
{
    if (m_blockRef != nullptr)
        m_blockRef->getAcDbHandle(handle);
    else
        handle.setNull();
}

AcDbDatabase* qenDbConnectedBlockRef::database() const
{
    return m_blockRef != nullptr ? m_blockRef->database() : nullptr;
}

void qenDbConnectedBlockRef::assertReadEnabled() const
{
    if (m_blockRef != nullptr)
        m_blockRef->assertReadEnabled();
}

void qenDbConnectedBlockRef::assertWriteEnabled(bool autoUndo, bool recordModified)
{
    if (m_blockRef != nullptr)
        m_blockRef->assertWriteEnabled(autoUndo, recordModified);
}

void qenDbConnectedBlockRef::assertNotifyEnabled() const
{
    if (m_blockRef != nullptr)
        m_blockRef->assertNotifyEnabled();
}

const ACHAR* qenDbConnectedBlockRef::layer() const { return m_blockRef != nullptr ? m_blockRef->layer() : L""; }

AcDbObjectId qenDbConnectedBlockRef::layerId() const
{
    return m_blockRef != nullptr ? m_blockRef->layerId() : AcDbObjectId::kNull;
}

Acad::ErrorStatus qenDbConnectedBlockRef::setLayer(const ACHAR* layerName, bool doSubents, bool allowHiddenLayer)
{
    return m_blockRef != nullptr ? m_blockRef->setLayer(layerName, doSubents, allowHiddenLayer)
                                 : Acad::eNotApplicable;
}

Acad::ErrorStatus qenDbConnectedBlockRef::setLayer(AcDbObjectId layerId, bool doSubents, bool allowHiddenLayer)
{
    return m_blockRef != nullptr ? m_blockRef->setLayer(layerId, doSubents, allowHiddenLayer) : Acad::eNotApplicable;
}

Acad::ErrorStatus qenDbConnectedBlockRef::setLayer(const ACHAR* layerName, bool doSubents)
{
    return setLayer(layerName, doSubents, false);
}

Acad::ErrorStatus qenDbConnectedBlockRef::setLayer(AcDbObjectId layerId, bool doSubents)
{
    return setLayer(layerId, doSubents, false);
}

Acad::ErrorStatus qenDbConnectedBlockRef::setPropertiesFrom(const AcDbEntity* entity, bool doSubents)
{
    return m_blockRef != nullptr ? m_blockRef->setPropertiesFrom(entity, doSubents) : Acad::eNotApplicable;
}

Acad::ErrorStatus qenDbConnectedBlockRef::setPosition(const AcGePoint3d& position)
{
    return m_blockRef != nullptr ? m_blockRef->setPosition(position) : Acad::eNotApplicable;
}

Acad::ErrorStatus qenDbConnectedBlockRef::setRotation(double angle)
{
    return m_blockRef != nullptr ? m_blockRef->setRotation(angle) : Acad::eNotApplicable;
}

Acad::ErrorStatus qenDbConnectedBlockRef::setScaleFactors(const AcGeScale3d& scale)
{
    return m_blockRef != nullptr ? m_blockRef->setScaleFactors(scale) : Acad::eNotApplicable;
}

double qenDbConnectedBlockRef::rotation() const { return m_blockRef != nullptr ? m_blockRef->rotation() : 0.0; }

AcGePoint3d qenDbConnectedBlockRef::position() const
{
    return m_blockRef != nullptr ? m_blockRef->position() : AcGePoint3d::kOrigin;
}

AcGeScale3d qenDbConnectedBlockRef::scaleFactors() const
{
    return m_blockRef != nullptr ? m_blockRef->scaleFactors() : AcGeScale3d();
}

AcGeMatrix3d qenDbConnectedBlockRef::blockTransform() const
{
    return m_blockRef != nullptr ? m_blockRef->blockTransform() : AcGeMatrix3d::kIdentity;
}

bool qenDbConnectedBlockRef::hasPersistentReactor(AcDbObjectId reactorId) const
{
    return m_blockRef != nullptr && m_blockRef->hasPersistentReactor(reactorId);
}

const AcDbVoidPtrArray* qenDbConnectedBlockRef::reactors() const
{
    return m_blockRef != nullptr ? m_blockRef->reactors() : nullptr;
}

// ---- fixed answers ------------------------------------------------------------------------------

int qenDbConnectedBlockRef::blockRefSpare1() { return 0; }
int qenDbConnectedBlockRef::blockRefSpare2() { return 0; }
int qenDbConnectedBlockRef::blockRefSpare3() { return 0; }
int qenDbConnectedBlockRef::blockRefSpare4() { return 0; }
int qenDbConnectedBlockRef::blockRefSpare5() { return 0; }
int qenDbConnectedBlockRef::blockRefSpare6() { return 0; }
int qenDbConnectedBlockRef::blockRefSpare7() { return 0; }
int qenDbConnectedBlockRef::blockRefSpare8() { return 0; }
int qenDbConnectedBlockRef::blockRefSpare9() { return 0; }
int qenDbConnectedBlockRef::blockRefSpare10() { return 0; }
AcDbObjectId qenDbConnectedBlockRef::blockRefNullId() const { return AcDbObjectId::kNull; }
Acad::ErrorStatus qenDbConnectedBlockRef::blockRefNotApplicable1() { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::blockRefNotApplicable2() { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::blockRefNotApplicable3() { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::blockRefNotApplicable4() { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::blockRefNotApplicable5() { return Acad::eNotApplicable; }
void qenDbConnectedBlockRef::blockRefNothing1() {}
void qenDbConnectedBlockRef::blockRefNothing2() {}
void qenDbConnectedBlockRef::blockRefNothing3() {}
AcCmColor qenDbConnectedBlockRef::blockRefDefaultColor() const { return AcCmColor(); }
double qenDbConnectedBlockRef::blockRefZero() const { return 0.0; }
int qenDbConnectedBlockRef::blockRefZeroInt() const { return 0; }
double qenDbConnectedBlockRef::blockRefOne() const { return 1.0; }
int qenDbConnectedBlockRef::ownConAnsNr() const { return -3; }
bool qenDbConnectedBlockRef::blockRefTrue() const { return true; }
CString qenDbConnectedBlockRef::blockRefEmptyText1() const { return CString(); }
CString qenDbConnectedBlockRef::blockRefEmptyText2() const { return CString(); }

void qenDbConnectedBlockRef::setMMDKzl(const CString& text)
{
    m_mmdKzl = text;
    m_componentDataChanged = true;
}

void qenDbConnectedBlockRef::setKatalogKzl(const CString& text)
{
    m_katalogKzl = text;
    m_componentDataChanged = true;
}

void qenDbConnectedBlockRef::setArtikelnummer(const CString& text)
{
    m_artikelnummer = text;
    m_componentDataChanged = true;
}

void qenDbConnectedBlockRef::setKurzText(const CString& text)
{
    m_kurzText = text;
    m_componentDataChanged = true;
}

// ---- host operations not served -----------------------------------------------------------------

Acad::ErrorStatus qenDbConnectedBlockRef::copyFrom(const AcRxObject*) { return Acad::eNotApplicable; }
AcRxObject* qenDbConnectedBlockRef::clone() const { return nullptr; }
Acad::ErrorStatus qenDbConnectedBlockRef::setOwnerId(AcDbObjectId) { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::setColorIndex(std::uint16_t, bool) { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::setTransparency(const AcCmTransparency&, bool)
{
    return Acad::eNotApplicable;
}
Acad::ErrorStatus qenDbConnectedBlockRef::setLinetype(const ACHAR*, bool) { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::setLinetypeScale(double, bool) { return Acad::eNotApplicable; }
void qenDbConnectedBlockRef::dragStatus(AcDb::DragStat) {}
Acad::ErrorStatus qenDbConnectedBlockRef::subOpen(AcDb::OpenMode) { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::subCancel() { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::subClose() { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::subErase(bool) { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::subGetTransformedCopy(const AcGeMatrix3d&, AcDbEntity*&) const
{
    return Acad::eNotApplicable;
}
Acad::ErrorStatus qenDbConnectedBlockRef::subExplode(AcDbVoidPtrArray&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::subGetGeomExtents(AcDbExtents&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::subSetVisibility(AcDb::Visibility, bool) { return Acad::eNotApplicable; }
Acad::ErrorStatus qenDbConnectedBlockRef::subIntersectWith(const AcDbEntity*, AcDb::Intersect, AcGePoint3dArray&,
                                                           AcGsMarker, AcGsMarker) const
{
    return Acad::eNotApplicable;
}
Acad::ErrorStatus qenDbConnectedBlockRef::subIntersectWith(const AcDbEntity*, AcDb::Intersect, const AcGePlane&,
                                                           AcGePoint3dArray&, AcGsMarker, AcGsMarker) const
{
    return Acad::eNotApplicable;
}
Acad::ErrorStatus qenDbConnectedBlockRef::subGetCompoundObjectTransform(AcGeMatrix3d&) const
{
    return Acad::eNotApplicable;
}
AcDbEntity* qenDbConnectedBlockRef::subSubentPtr(const AcDbFullSubentPath&) const { return nullptr; }
bool qenDbConnectedBlockRef::subCloneMeForDragging() { return false; }
void qenDbConnectedBlockRef::subList() const {}
