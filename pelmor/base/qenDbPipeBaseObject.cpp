/*
 * Holds what pipe parts have in common: a list of owned cut-out connections numbered after the
 * regular ones, a record usage flag, the insulation text, and the names by which a lost parts
 * record can be found again. Setters go through beginChange before they touch a member. The DWG
 * methods file these members in a fixed order, and the head helpers let a part class put its own
 * version behind them. The names read from a drawing file feed restoreMaterial, which audit runs
 * when the record id is null. The one-line methods at the end are neutral answers for parts that
 * have nothing to say.
 */
#include "pelmor/base/qenDbPipeBaseObject.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetChoice.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/acutPrint.h>
#include <halcore/CLogger.h>

#include <memory>
#include <string>

QEN_RX_NO_CONS_DEFINE_MEMBERS(qenDbPipeBaseObject, qenDbMediumObject)

namespace {

// One slot for the whole module: setting a function replaces the previous one. The getter gives
// null before the first set and after a removal, so a caller has to test the result.
qenCentralPipeGripStatusChangedFunc gGripStatusChanged = nullptr;

}  // namespace

void setCentralPipeGripStatusChangedFunc(qenCentralPipeGripStatusChangedFunc func) { gGripStatusChanged = func; }

void removeCentralPipeGripStatusChangedFunc() { gGripStatusChanged = nullptr; }

qenCentralPipeGripStatusChangedFunc getCentralPipeGripStatusChangedFunc() { return gGripStatusChanged; }

qenDbPipeBaseObject::qenDbPipeBaseObject() { m_ausschnitte.setGrowLength(8); }

qenDbPipeBaseObject::~qenDbPipeBaseObject() { clearAusschnitte(); }

// The part owns its cut-outs, and each turn's unique_ptr deletes one of them. The length is then
// set to zero so that no deleted pointer stays in the list, which matters because dwgInFields
// fills the same list again.
void qenDbPipeBaseObject::clearAusschnitte()
{
    for (int i = 0; i < m_ausschnitte.length(); ++i)
        std::unique_ptr<QenAnschluss> owned(m_ausschnitte[i]);
    m_ausschnitte.setLogicalLength(0);
}

// Has to run before the first member changes, since the host checks here that the part is open for
// write and can record its state for undo.
void qenDbPipeBaseObject::beginChange()
{
    assertWriteEnabled();
    setChanged();
}

void qenDbPipeBaseObject::takeRecord(AcDbObjectId recordId) { setPartRecId(recordId); }

int qenDbPipeBaseObject::CurrentVersion() const { return kCurrentVersion; }

int qenDbPipeBaseObject::BirthVersion() const { return kCurrentVersion; }

// --- connections ---------------------------------------------------------------------------

int qenDbPipeBaseObject::getAnschlussCount(bool withOpenings) const
{
    assertReadEnabled();
    return regularCount() + (withOpenings ? m_ausschnitte.length() : 0);
}

// Regular connections come first and cut-outs follow in the same numbering. With two regular
// connections and two cut-outs, index 1 is a regular one, index 3 is m_ausschnitte[1], and index 4
// gives null.
QenAnschluss* qenDbPipeBaseObject::getAnschluss(int index) const
{
    assertReadEnabled();
    const int r = regularCount();
    if (index < 0)
        return nullptr;
    if (index < r)
        return regularAnschluss(index);
    return index - r < m_ausschnitte.length() ? m_ausschnitte[index - r] : nullptr;
}

int qenDbPipeBaseObject::ausschnittCount() const
{
    assertReadEnabled();
    return m_ausschnitte.length();
}

QenAnschluss* qenDbPipeBaseObject::ausschnittAt(int index) const
{
    assertReadEnabled();
    return index >= 0 && index < m_ausschnitte.length() ? m_ausschnitte[index] : nullptr;
}

// On success the part owns the connection and deletes it later. On a return of 0 it stays with the
// caller and index is not written. The list stops at kMaxAusschnitte - 1 entries because
// dwgInFields discards a list that has reached kMaxAusschnitte.
int qenDbPipeBaseObject::appendAusschnitt(QenAnschluss* connection, int& index)
{
    if (connection == nullptr || m_ausschnitte.length() >= kMaxAusschnitte - 1)
        return 0;
    beginChange();
    m_ausschnitte.append(connection);
    connection->setParent(this);
    // The new cut-out is the last in the common numbering, so its index is the total count less
    // one.
    index = getAnschlussCount(true) - 1;
    return 1;
}

// A cut-out is due for removal when nothing is connected to it or when it lies beyond the ends of
// the part's axis. For a part without start and end point only the first test applies.
bool qenDbPipeBaseObject::isToPurge(const QenAnschluss& cutOut) const
{
    if (cutOut.isFree())
        return true;
    if (!hasStartAndEndPoint())
        return false;
    const AcGePoint3d a = startpoint();
    const AcGePoint3d b = endpoint();
    // A part of no length has no direction to project on, and the division below would be by zero,
    // so the cut-out has to sit on the point itself.
    if (a.isEqualTo(b))
        return !cutOut.getPosition().isEqualTo(a);
    const AcGeVector3d d = b - a;
    // t is the cut-out's place along the axis, 0 at the start and 1 at the end. On a part from x =
    // 0 to x = 10, a cut-out at x = 12 gives t = 1.2 and is purged. Distance sideways from the
    // axis does not count.
    const double t = (cutOut.getPosition() - a).dotProduct(d) / d.lengthSqrd();
    // The point tolerance is a length, so it is divided by the part's length to compare with t:
    // 0.001 on a length of 10 becomes 0.0001.
    const double tol = AcGeContext::gTol.equalPoint() / d.length();
    return t < -tol || t > 1.0 + tol;
}

int qenDbPipeBaseObject::hasAusschnitteToPurge() const
{
    assertReadEnabled();
    for (int i = 0; i < m_ausschnitte.length(); ++i)
        if (isToPurge(*m_ausschnitte[i]))
            return 1;
    return 0;
}

// Removing a cut-out shifts the index of those behind it, and their partners store that index. The
// method therefore first works out the new numbers, then tells the partners, and deletes last.
void qenDbPipeBaseObject::purgeFreeAusschnitte()
{
    beginChange();
    const int r = regularCount();
    struct Move {
        AcDbObjectId partner;
        int partnerNumber;
        int newIndex;
    };
    // Marks by old position which cut-outs go, so that the decision is made once and still holds
    // after the partners were changed.
    std::vector<bool> purge(static_cast<std::size_t>(m_ausschnitte.length()), false);
    std::vector<Move> moves;
    int k = 0;
    for (int j = 0; j < m_ausschnitte.length(); ++j) {
        const QenAnschluss& cutOut = *m_ausschnitte[j];
        if (isToPurge(cutOut)) {
            purge[static_cast<std::size_t>(j)] = true;
            ++k;
        } else if (k > 0) {
            // k counts the removals so far. With two regular connections and four cut-outs of
            // which the second goes, the third moves from index 4 to 2 + 2 - 1 = 3 and the fourth
            // from 5 to 4. Cut-outs before the first removal keep their index and need no move.
            moves.push_back({cutOut.getConBauteilId(), cutOut.getConAnsNr(), r + j - k});
        }
    }
    if (k == 0)
        return;
    // Each partner is tried before any is changed, and only the one at hand is open.
    for (const Move& move : moves) {
        // A partner that cannot be opened here ends the purge with no partner altered and no
        // cut-out removed.
        AcDbObjectPointer<qenDbConnectedObject> partner(move.partner, AcDb::kForWrite);
        if (partner.openStatus() != Acad::eOk)
            return;
    }
    for (const Move& move : moves) {
        AcDbObjectPointer<qenDbConnectedObject> partner(move.partner, AcDb::kForWrite);
        if (partner.openStatus() != Acad::eOk)
            return;
        // The partner's end keeps pointing at this part and gets only the new index; a partner
        // number without a connection is passed over.
        if (QenAnschluss* end = partner->getAnschluss(move.partnerNumber))
            end->setConnection(objectId(), move.newIndex);
    }
    // Runs from the back so that a removal does not shift the entries still to be visited and the
    // old positions in purge stay valid.
    for (int j = m_ausschnitte.length() - 1; j >= 0; --j) {
        if (!purge[static_cast<std::size_t>(j)])
            continue;
        std::unique_ptr<QenAnschluss> owned(m_ausschnitte[j]);
        m_ausschnitte.removeAt(j);
    }
}

// --- flags and texts -------------------------------------------------------------------------

int qenDbPipeBaseObject::getSwitchedRecordUsage() const
{
    assertReadEnabled();
    return m_switchedRecordUsage;
}

// The connection tolerances are updated only when the flag really changes, and after it is stored,
// so that the update can read the new value.
void qenDbPipeBaseObject::setSwitchedRecordUsage(int flag)
{
    beginChange();
    if (flag == m_switchedRecordUsage)
        return;
    m_switchedRecordUsage = flag;
    updateAnschlussTolerances();
}

const CString& qenDbPipeBaseObject::getIsoText() const
{
    assertReadEnabled();
    return m_isoText;
}

void qenDbPipeBaseObject::setIsoText(const CString& text)
{
    beginChange();
    m_isoText = text;
}

// --- filing ----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbPipeBaseObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    // The order of the writes below is the file layout and has to match the reads in dwgInFields.
    // A change of layout needs a new kCurrentVersion and a branch on the version there.
    assertReadEnabled();
    Acad::ErrorStatus es = qenDbMediumObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeInt32(m_ausschnitte.length());
    for (int i = 0; i < m_ausschnitte.length(); ++i)
        if ((es = m_ausschnitte[i]->writeDwgFields(filer)) != Acad::eOk)
            return es;
    // Writing is const and cannot remove cut-outs, so a part with some to purge only has its id
    // noted among the modified objects. This is done only for a part in the working database.
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    if (database() != nullptr && database() == working && hasAusschnitteToPurge())
        CorvexDbData::instance(working)->appendModifiedObjectId(objectId());
    filer->writeInt32(m_switchedRecordUsage);
    filer->writeString(m_isoText.str());
    // The set name and dictionary id go only into drawing files, where they allow restoreMaterial
    // to find the record again. Other filers, such as those for undo or copying, do not carry
    // them, and the reader tests the same filer type.
    if (filer->filerType() == AcDb::kFileFiler) {
        const wchar_t* live = qenPartsSetsManager::partsSetName(getPartsSetId());
        CString setName = live != nullptr ? CString(live) : CString();
        // When the parts set gives no name, the one read earlier is written back, so saving a
        // drawing with a missing set does not lose the name needed to recover it. The dictionary
        // id below is treated the same way.
        if (setName.IsEmpty()) {
            CLogger::GetInstance()->Write(L"ASSERT", "QenDbPipeBaseObject", 184, CString(L"Set name unavailable!"));
            setName = m_partsSetName;
        }
        filer->writeString(setName.str());
        CString strId;
        AcDbObjectPointer<qenPartsDataDict> dict(getPartDictId(), AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk)
            strId = dict->getStrId();
        if (strId.IsEmpty())
            strId = m_partDictStrId;
        filer->writeString(strId.str());
    }
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbPipeBaseObject::dwgInFields(AcDbDwgFiler* filer)
{
    beginChange();
    Acad::ErrorStatus es = qenDbMediumObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    if ((es = filer->readInt32(&m_readVersion)) != Acad::eOk)
        return es;
    // A version above the current one has a layout unknown here, so the object is left to the host
    // as a proxy and its data is not misread.
    if (m_readVersion < 1 || m_readVersion > kCurrentVersion)
        return Acad::eMakeMeProxy;
    // Only the base fields and the version have been read at this point. The special status tells
    // readOwnHead that the rest has the old layout and is still waiting in the filer.
    if (m_readVersion < 10)
        return Acad::eOldRecordLayout;
    clearAusschnitte();
    std::int32_t count = 0;
    if ((es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* cutOut = new QenAnschluss();
        cutOut->setParent(this);
        // Appended before it is read, so that on a failure clearAusschnitte frees this cut-out
        // together with the earlier ones.
        m_ausschnitte.append(cutOut);
        if ((es = cutOut->readDwgFields(filer)) != Acad::eOk) {
            clearAusschnitte();
            return es;
        }
    }
    // An oversized list is dropped only after all its records were read, because the filer has to
    // stand behind them for the fields that follow.
    if (count >= kMaxAusschnitte)
        clearAusschnitte();
    filer->readInt32(&m_switchedRecordUsage);
    std::wstring text;
    if (filer->readString(text) == Acad::eOk)
        m_isoText = CString(text);
    // Version 10 ends with the insulation text; the two names are expected from version 11 on, and
    // only in drawing files.
    if (m_readVersion > 10 && filer->filerType() == AcDb::kFileFiler) {
        if (filer->readString(text) == Acad::eOk)
            m_partsSetName = CString(text);
        if (filer->readString(text) == Acad::eOk)
            m_partDictStrId = CString(text);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbPipeBaseObject::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // The lambda names the base class outright, so the call reaches that level and does not come
    // back to this override.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbMediumObject::dxfOutFields(f); }, L"qenDbPipeBaseObject",
        kCurrentVersion);
}

Acad::ErrorStatus qenDbPipeBaseObject::dxfInFields(AcDbDxfFiler* filer)
{
    if (filer->filerType() != AcDb::kFileFiler)
        beginChange();
    return qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbMediumObject::dxfInFields(f); }, L"qenDbPipeBaseObject",
        kCurrentVersion, m_readVersion);
}

// --- filing helpers of the part classes --------------------------------------------------------

QenAnschluss* qenDbPipeBaseObject::pickAnschluss(int index, std::initializer_list<const QenAnschluss*> ends)
{
    // Lets a part class answer for its regular connections with a plain list. For two ends,
    // indices 0 and 1 give an end and -1 or 2 gives null.
    if (index < 0 || static_cast<std::size_t>(index) >= ends.size())
        return nullptr;
    return const_cast<QenAnschluss*>(*(ends.begin() + index));
}

// A missing connection gives the origin, which cannot be told from a connection that really lies
// there, so check the index first where that matters.
AcGePoint3d qenDbPipeBaseObject::regularPosition(int index) const
{
    assertReadEnabled();
    const QenAnschluss* end = regularAnschluss(index);
    return end != nullptr ? end->getPosition() : AcGePoint3d::kOrigin;
}

// The qualified call keeps to this level; an unqualified one would run the part class's own
// override, which may be the caller. The part's version follows the base data, and its fields come
// after that.
Acad::ErrorStatus qenDbPipeBaseObject::writeOwnHead(AcDbDwgFiler* filer, int version) const
{
    const Acad::ErrorStatus es = qenDbPipeBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(version);
    return filer->filerStatus();
}

// Counterpart of writeOwnHead. After eOk the caller has to branch on version before it reads its
// own fields.
Acad::ErrorStatus qenDbPipeBaseObject::readOwnHead(AcDbDwgFiler* filer, int current, std::int32_t& version)
{
    Acad::ErrorStatus es = qenDbPipeBaseObject::dwgInFields(filer);
    // In the old layout no separate part version is read. The caller gets eOk with the base
    // version, which is below 10 here, and reads the remaining fields in the old order itself.
    if (es == Acad::eOldRecordLayout) {
        version = m_readVersion;
        return Acad::eOk;
    }
    if (es != Acad::eOk || (es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    return version > current ? Acad::eMakeMeProxy : Acad::eOk;
}

Acad::ErrorStatus qenDbPipeBaseObject::writeOwnDxfHead(AcDbDxfFiler* filer, const wchar_t* className,
                                                       int version) const
{
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbPipeBaseObject::dxfOutFields(f); }, className, version);
}

Acad::ErrorStatus qenDbPipeBaseObject::readOwnDxfHead(AcDbDxfFiler* filer, const wchar_t* className, int current,
                                                      std::int32_t& version)
{
    return qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbPipeBaseObject::dxfInFields(f); }, className, current, version);
}

Acad::ErrorStatus qenDbPipeBaseObject::writeConnections(AcDbDwgFiler* filer,
                                                        std::initializer_list<const QenAnschluss*> ends)
{
    for (const QenAnschluss* end : ends)
        if (const Acad::ErrorStatus es = end->writeDwgFields(filer); es != Acad::eOk)
            return es;
    return Acad::eOk;
}

// No count or name is filed with the ends, so the list has to have the same length and order as
// the one given to writeConnections. Reading stops at the first failure, and ends before it keep
// their new data.
Acad::ErrorStatus qenDbPipeBaseObject::readConnections(AcDbDwgFiler* filer, std::initializer_list<QenAnschluss*> ends)
{
    for (QenAnschluss* end : ends)
        if (const Acad::ErrorStatus es = end->readDwgFields(filer); es != Acad::eOk)
            return es;
    return Acad::eOk;
}

Acad::ErrorStatus qenDbPipeBaseObject::writeConnections(AcDbDxfFiler* filer,
                                                        std::initializer_list<const QenAnschluss*> ends)
{
    for (const QenAnschluss* end : ends)
        if (const Acad::ErrorStatus es = end->writeDxfFields(filer); es != Acad::eOk)
            return es;
    return Acad::eOk;
}

Acad::ErrorStatus qenDbPipeBaseObject::readConnections(AcDbDxfFiler* filer, std::initializer_list<QenAnschluss*> ends)
{
    for (QenAnschluss* end : ends)
        if (const Acad::ErrorStatus es = end->readDxfFields(filer); es != Acad::eOk)
            return es;
    return Acad::eOk;
}

// --- audit -----------------------------------------------------------------------------------

int qenDbPipeBaseObject::restoreMaterial()
{
    // Shared by all parts: a call that arrives while another restore is running returns 0 and does
    // not start a second search.
    static bool restoring = false;
    if (!getPartRecId().isNull())
        return 1;
    if (m_partDictStrId.IsEmpty() || restoring)
        return 0;
    restoring = true;
    // Clears the flag on every way out of the method, including the early returns below; otherwise
    // no later restore could run.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{restoring};

    // The part's own drawing (the working one for a part in none).
    AcDbDatabase* db = database() != nullptr ? database() : acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId setId;
    std::vector<partsSetInfo> infos;
    // Without a set name, the sets listed for piping are tried in turn, loading those not yet in
    // the drawing, and the first that contains the dictionary id is taken.
    if (m_partsSetName.IsEmpty()) {
        qenPartsSetsManager::getPartsSetsInfo(infos, L"Piping", nullptr, L"*", db, nullptr);
        for (partsSetInfo& info : infos) {
            AcDbObjectId id = info.setId;
            if (id.isNull())
                id = qenPartsSetsManager::loadPartsSet(info, db);
            AcDbObjectPointer<qenPartsSet> set(id, AcDb::kForRead);
            if (set.openStatus() == Acad::eOk && !set->getDataDictId(m_partDictStrId).isNull()) {
                setId = id;
                break;
            }
        }
    } else {
        // At most two rounds: the first looks for the set in the drawing and, if it finds no valid
        // one, loads the set of that name; the second looks again and then gives up.
        for (int attempt = 0; attempt < 2 && setId.isNull(); ++attempt) {
            if (qenPartsSet* set = qenPartsSetsManager::findPartsSet(m_partsSetName, db, AcDb::kForRead)) {
                if (set->isValidSet()) {
                    setId = set->objectId();
                } else if (set->upgradeOpen() == Acad::eOk) {
                    // An invalid set is erased to make room for a fresh one of the same name. It
                    // is a plain open pointer, so the close below is needed in either case.
                    set->erase();
                }
                set->close();
            }
            if (!setId.isNull() || attempt > 0)
                break;
            infos.clear();
            qenPartsSetsManager::getPartsSetsInfo(infos, L"Piping", nullptr, L"*", db, nullptr);
            for (const partsSetInfo& info : infos)
                if (info.setName == m_partsSetName && info.setId.isNull())
                    qenPartsSetsManager::loadPartsSet(info, db);
        }
    }
    if (setId.isNull())
        return 0;
    AcDbObjectId dictId;
    {
        // The inner block closes the set again before the dictionary is opened.
        AcDbObjectPointer<qenPartsSet> set(setId, AcDb::kForRead);
        if (set.openStatus() != Acad::eOk)
            return 0;
        dictId = set->getDataDictId(m_partDictStrId);
    }
    AcDbObjectPointer<qenPartsDataDict> dict(dictId, AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return 0;
    AcDbObjectId recordId;
    // The dictionary's level count decides how many of the part's values form the key: a count of
    // 2 looks up level 1 and level 2. Any count outside 1 to 4 leaves the id null, and the restore
    // fails.
    switch (dict->getLeveldataCount()) {
    case 1: recordId = dict->getAt(getLevel1Value()); break;
    case 2: recordId = dict->getAt(getLevel1Value(), getLevel2Value()); break;
    case 3: recordId = dict->getAt(getLevel1Value(), getLevel2Value(), getLevel3Value()); break;
    case 4: recordId = dict->getAt(getLevel1Value(), getLevel2Value(), getLevel3Value(), getLevel4Value()); break;
    default: break;
    }
    if (recordId.isNull())
        return 0;
    // The part is changed only now that a record is found, so a failed restore leaves its members
    // as they were.
    beginChange();
    takeRecord(recordId);
    return 1;
}

// A part with a record id passes at once. Otherwise one error is counted, and the outcome is
// reported in a single message that gives the position without decimals, so 1250.6 is printed as
// 1251.
Acad::ErrorStatus qenDbPipeBaseObject::audit(AcDbAuditInfo* auditInfo)
{
    if (!getPartRecId().isNull())
        return Acad::eOk;
    const AcGePoint3d at = getPoint();
    const wchar_t* name = isA() != nullptr ? isA()->name() : L"qenDbPipeBaseObject";
    const bool named = !m_partsSetName.IsEmpty() && !m_partDictStrId.IsEmpty();
    auditInfo->errorsFound(1);
    CString text;
    Acad::ErrorStatus status = Acad::eLeftErrorsUnfixed;
    // Without permission to fix, restoreMaterial is not called, because it may load or erase parts
    // sets in the drawing even when it finds no record.
    if (!auditInfo->fixErrors()) {
        if (named)
            text.Format(L"%s at position %.f,%.f,%.f: material (%s/%s) is missing ", name, at.x, at.y, at.z,
                        m_partsSetName.GetString(), m_partDictStrId.GetString());
        else
            text.Format(L"%s at position %.f,%.f,%.f: material is missing ", name, at.x, at.y, at.z);
    } else if (restoreMaterial() != 0) {
        text.Format(L"%s at position %.f,%.f,%.f: missing material recovered", name, at.x, at.y, at.z);
        auditInfo->errorsFixed(1);
        status = Acad::eFixedAllErrors;
    } else if (named) {
        text.Format(L"%s at position %.f,%.f,%.f: material (%s/%s) is missing -> NOT loadable", name, at.x, at.y,
                    at.z, m_partsSetName.GetString(), m_partDictStrId.GetString());
        status = Acad::eFixedAllErrors;
    } else {
        text.Format(L"%s at position %.f,%.f,%.f: material is missing  -> NOT recoverable -> DELETED", name, at.x,
                    at.y, at.z);
        status = Acad::eUnrecoverableErrors;
    }
    auditInfo->printError(nullptr, text.GetString(), nullptr, nullptr);
    return status;
}

// --- host operations -------------------------------------------------------------------------

std::uint32_t qenDbPipeBaseObject::subSetAttributes(AcGiDrawableTraits* traits)
{
    // View-independent viewport draw for every part class; the abstract base keeps the host's.
    const std::uint32_t flags = qenDbMediumObject::subSetAttributes(traits);
    return isA() == desc() ? flags : flags | 8u;
}

// Runs for erasing and for bringing back alike, as the flag is only passed on, and both count as a
// change of the part.
Acad::ErrorStatus qenDbPipeBaseObject::subErase(bool erasing)
{
    setChanged();
    return qenDbMediumObject::subErase(erasing);
}

void qenDbPipeBaseObject::subList() const
{
    assertReadEnabled();
    qenDbMediumObject::subList();
    acutPrintf(L"\n");
    // The data object belongs to this method and is deleted as soon as its text has been copied
    // out.
    if (qenBauteildaten* data = getBauteilDaten(eBtDataTexts)) {
        CString text = data->getPosText();
        delete data;
        // Indents the continuation lines by the same 18 blanks as the first line, so that a text
        // of several lines stands in one column.
        text.Replace(L"\r\n", L"\r\n                  ");
        acutPrintf(L"                  %s", text.GetString());
    }
    acutPrintf(L"\n\n");
}

Acad::ErrorStatus qenDbPipeBaseObject::subExplode(AcDbVoidPtrArray& entitySet) const
{
    assertReadEnabled();
    return qenDbMediumObject::subExplode(entitySet);
}

// Only the material key has a list of choices. Another key, or an id that does not open as a pipe
// part, gives an empty string.
CString qenDbPipeBaseObject::getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId)
{
    AcDbObjectPointer<qenDbPipeBaseObject> part(objectId, AcDb::kForRead);
    if (part.openStatus() != Acad::eOk || attributeKey != L"QEN_3D_MATERIAL")
        return CString();
    return partsSetChoiceList(L"Piping", [](const CString& key, const CString& display) {
        CString entry;
        // A set with key K1 and display text Steel becomes <1!K1|2!Steel>.
        entry.Format(L"<1!%s|2!%s>", key.GetString(), display.GetString());
        return entry;
    });
}

// --- defaults of the part protocol -------------------------------------------------------------

CString qenDbPipeBaseObject::getName() const { return CString(); }

int qenDbPipeBaseObject::applyPartRecord(AcDbObjectId) { return 0; }

int qenDbPipeBaseObject::isPointObject() const { return 1; }

// Gives the undefined point and not the origin, so a part without a position of its own is not
// taken for one lying at zero.
AcGePoint3d qenDbPipeBaseObject::getPoint() const { return undefinedPoint(); }

// With this answer isToPurge never compares positions, and only free cut-outs are purged. A part
// that returns nonzero has to supply real start and end points too.
int qenDbPipeBaseObject::hasStartAndEndPoint() const { return 0; }

AcGePoint3d qenDbPipeBaseObject::startpoint() const { return AcGePoint3d::kOrigin; }

AcGePoint3d qenDbPipeBaseObject::endpoint() const { return AcGePoint3d::kOrigin; }

int qenDbPipeBaseObject::setStartpoint(const AcGePoint3d&) { return 0; }

int qenDbPipeBaseObject::setEndpoint(const AcGePoint3d&) { return 0; }

int qenDbPipeBaseObject::hasAxisCenter() const { return 0; }

AcGePoint3d qenDbPipeBaseObject::midpoint() const { return undefinedPoint(); }

bool qenDbPipeBaseObject::connectedFlagHook(const QenAnschluss*) { return false; }

int qenDbPipeBaseObject::connectedIntHook(const QenAnschluss*) { return 0; }

double qenDbPipeBaseObject::isoDicke() const { return 0.0; }

void qenDbPipeBaseObject::setIsoDicke(double) {}

int qenDbPipeBaseObject::changePartsSetFrom(const qenPartsSetChangeOptions&, qenDbBaseObject*, QenAnschluss*,
                                            CString&)
{
    return 0;
}

int qenDbPipeBaseObject::getBezugAt(int) const { return eMitteMitte; }

// The reference passed in is ignored, and the answer is the same centre reference that getBezugAt
// gives.
int qenDbPipeBaseObject::setBezugAt(int, enBezugType) { return eMitteMitte; }

AcGeVector3d qenDbPipeBaseObject::connectedVectorHook(int) const { return AcGeVector3d(0.0, 0.0, 0.0); }

AcGePoint3d qenDbPipeBaseObject::connectedPointHook(int) const { return AcGePoint3d::kOrigin; }

AcGePoint3d qenDbPipeBaseObject::connectedPointHook2() const { return undefinedPoint(); }

CString qenDbPipeBaseObject::connectedTextHook() const { return CString(); }

int qenDbPipeBaseObject::changeIsostaerke(double) { return 0; }

int qenDbPipeBaseObject::getIsoDataAt(int, AcDbObjectId&, double&, CString&) const { return 0; }

int qenDbPipeBaseObject::getIntersectionSurfaces(AcArray<const AcGeSurface*>&) const { return 0; }

// The four level values are the lookup key in restoreMaterial. A part whose dictionary has levels
// needs its own values, or the search is made with 0.0.
double qenDbPipeBaseObject::getLevel1Value() const { return 0.0; }

double qenDbPipeBaseObject::getLevel2Value() const { return 0.0; }

double qenDbPipeBaseObject::getLevel3Value() const { return 0.0; }

double qenDbPipeBaseObject::getLevel4Value() const { return 0.0; }

double qenDbPipeBaseObject::getRecordLengthAt(int) const { return 0.0; }

double qenDbPipeBaseObject::getLegLengthAt(int) const { return 0.0; }

void qenDbPipeBaseObject::updateAnschlussData() {}

// Called by setSwitchedRecordUsage after the flag has changed; with this empty version the change
// has no effect on the connections.
void qenDbPipeBaseObject::updateAnschlussTolerances() {}
