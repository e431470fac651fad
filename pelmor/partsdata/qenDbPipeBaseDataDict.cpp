/*
 * Holds what the pipe dictionaries share: reading connection types and socket tables out of the
 * catalogue nodes, filing the types with the drawing, and finding or loading a parts set by name.
 * While a catalogue is read, types and tables are set first, then the base class builds the
 * records, and the tables are dropped again. In DWG the base class's data comes first, then a
 * version and the types, and reading mirrors that order value for value. Subclasses hang their own
 * DXF level onto the chain through dxfOutLevel and dxfInLevel.
 */
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/QenAnschlussBauteilData.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/qenPartsDataManager.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbHostApplicationServices.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>

#include <cwchar>
#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbPipeBaseDataDict, qenPartsDataDict, L"QENDBPIPEBASEDATADICT", pelmorAppDescription())

bool qenSocketTable::lookup(double value, double& depth, double& diameter) const
{
    // The comparison is exact, with no tolerance: a row of 100 serves 100 but not 100.5. On a miss
    // both outputs keep what the caller put there.
    for (std::size_t i = 0; i < dn.size(); ++i) {
        if (dn[i] == value) {
            diameter = socketDiameter[i];
            depth = insertionDepth[i];
            return true;
        }
    }
    return false;
}

std::unique_ptr<qenSocketTable> qenSocketTable::load(const CNode* node)
{
    if (node == nullptr)
        return nullptr;
    // Only the first child is looked at. A child without leaves gives an empty table, not null,
    // and every lookup in it misses.
    POSITION pos = nullptr;
    CNode* rows = node->GetFirstChild(pos);
    if (rows == nullptr)
        return nullptr;
    auto table = std::make_unique<qenSocketTable>();
    POSITION leafPos = rows->GetFirstLeafPos();
    while (leafPos != nullptr) {
        CLeaf* leaf = rows->GetNextLeaf(leafPos);
        CString a, b, c;
        leaf->GetFirstValue(a);
        leaf->GetNextValue(b);
        leaf->GetNextValue(c);
        // The three vectors grow together, one entry per leaf, because lookup reads them by a
        // common index. A leaf 100:64:124 gives DN 100, depth 64 and diameter 124; text that does
        // not start with a number counts as 0.
        table->dn.push_back(std::wcstod(a.GetString(), nullptr));
        table->insertionDepth.push_back(std::wcstod(b.GetString(), nullptr));
        table->socketDiameter.push_back(std::wcstod(c.GetString(), nullptr));
    }
    return table;
}

qenDbPipeBaseDataDict::qenDbPipeBaseDataDict()
{
    // Without the fill the array would hold indeterminate values, and dwgOutFields would file them
    // for connections the catalogue does not give.
    m_types.fill(static_cast<eVerbindungsTyp>(-1));
}

qenDbPipeBaseDataDict::~qenDbPipeBaseDataDict() = default;

int qenDbPipeBaseDataDict::BirthVersion() const { return kVersion; }

int qenDbPipeBaseDataDict::CurrentVersion() const { return kVersion; }

CString qenDbPipeBaseDataDict::getSetGroupName() { return CString(); }

eVerbindungsTyp qenDbPipeBaseDataDict::getVerbindungstypAt(int n) const
{
    assertReadEnabled();
    return n >= 0 && n < 4 ? m_types[static_cast<std::size_t>(n)] : static_cast<eVerbindungsTyp>(-1);
}

void qenDbPipeBaseDataDict::setVerbindungstypAt(int n, eVerbindungsTyp type)
{
    // An index outside 0 to 3 is ignored silently, but the object must be open for write even
    // then.
    assertWriteEnabled();
    if (n >= 0 && n < 4)
        m_types[static_cast<std::size_t>(n)] = type;
}

// The pipe record's layout names its flexible pipe format with the same text; both places must
// change together, or hose systems are no longer recognised.
bool qenDbPipeBaseDataDict::isSchlauchSystem() const { return subTypeString() == L"Flexrohre rawData V1"; }

const qenSocketTable* qenDbPipeBaseDataDict::socketTable(int n) const
{
    return n >= 0 && n < 4 ? m_sockets[static_cast<std::size_t>(n)].get() : nullptr;
}

bool qenDbPipeBaseDataDict::readCatalogueKey(const wchar_t* key, const CNode* refNode, const CNode* dataNode,
                                             CString& value)
{
    // A leaf that is present but empty does not end the search here, so the data node still gets
    // its turn; there an empty value is final.
    if (refNode != nullptr)
        if (CLeaf* leaf = refNode->FindLeaf(key)) {
            value = leaf->GetOnlyValue();
            if (!value.IsEmpty())
                return true;
        }
    if (dataNode != nullptr)
        if (CLeaf* leaf = dataNode->FindLeaf(key)) {
            value = leaf->GetOnlyValue();
            return !value.IsEmpty();
        }
    return false;
}

int qenDbPipeBaseDataDict::setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                                        const CString& filePath)
{
    assertWriteEnabled();
    static const wchar_t* const typeKeys[] = {L"VERBINDUNG_A", L"VERBINDUNG_E", L"VERBINDUNG_T", L"VERBINDUNG_T2"};
    static const wchar_t* const socketKeys[] = {L"MuffenA", L"MuffenE", L"MuffenT", L"MuffenT2"};
    // The position in both key lists is the connection number that getVerbindungstypAt and
    // socketTable take. A key without a value in either node leaves the entry as it was.
    for (std::size_t i = 0; i < 4; ++i) {
        CString value;
        if (readCatalogueKey(typeKeys[i], refNode, dataNode, value))
            m_types[i] = QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(value);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        CString value;
        if (!readCatalogueKey(socketKeys[i], refNode, dataNode, value))
            continue;
        CString folder, typeName;
        // This unique_ptr owns the found node and frees it at the end of the pass; load has copied
        // the numbers out by then. Without a set root the node is null, and so is the table.
        std::unique_ptr<CNode> node(
            setRoot != nullptr ? qenPartsDataManager::findDictNodeFromRoot(folder, typeName, value, setRoot) : nullptr);
        m_sockets[i] = qenSocketTable::load(node.get());
    }
    // The tables must be loaded before this call, because the fill functions of the records it
    // builds look up missing socket dimensions in them.
    const int result = qenPartsDataDict::setFromNodes(setRoot, refNode, dataNode, dataTypeName, filePath);
    // The tables only serve the records being built.
    for (auto& table : m_sockets)
        table.reset();
    return result;
}

Acad::ErrorStatus qenDbPipeBaseDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenPartsDataDict::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    for (eVerbindungsTyp type : m_types) {
        // A type up to 1000, including -1, is filed as its plain number. A type such as 1003
        // becomes the marker 1000 followed by its name, and the reader gets the number back from
        // the name.
        if (static_cast<int>(type) <= 1000) {
            filer->writeInt32(type);
            continue;
        }
        filer->writeInt32(1000);
        filer->writeString(QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(type).str());
        // dwgInFields tests for the same filer type before it reads the count and the names. If
        // only one side changes, the values after this point are read from the wrong place.
        if (filer->filerType() == AcDb::kFileFiler) {
            VerbindungsTypArray partners;
            QenAnschlussBauteilData::getGueltigeVerbindungenFor(partners, type);
            filer->writeInt32(partners.length());
            for (int i = 0; i < partners.length(); ++i)
                filer->writeString(QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(partners[i]).str());
        }
    }
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbPipeBaseDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = qenPartsDataDict::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    if ((es = filer->readInt32(&m_version)) != Acad::eOk)
        return es;
    // eMakeMeProxy lets AutoCAD keep the object as a proxy instead of reading fields of an unknown
    // layout. With 2 as the current version, 0 and 3 are refused while 1 and 2 are read on.
    if (m_version < 1 || m_version > kVersion)
        return Acad::eMakeMeProxy;
    for (eVerbindungsTyp& type : m_types) {
        std::int32_t value = 0;
        if ((es = filer->readInt32(&value)) != Acad::eOk)
            return es;
        type = static_cast<eVerbindungsTyp>(value);
        // In version 1 a 1000 is an ordinary number with no name after it; only from version 2 on
        // does it announce one.
        if (m_version < 2 || value != 1000)
            continue;
        std::wstring name;
        if ((es = filer->readString(name)) != Acad::eOk)
            return es;
        type = QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(CString(name));
        if (filer->filerType() != AcDb::kFileFiler)
            continue;
        std::int32_t count = 0;
        if ((es = filer->readInt32(&count)) != Acad::eOk)
            return es;
        for (std::int32_t i = 0; i < count; ++i) {
            std::wstring partner;
            if ((es = filer->readString(partner)) != Acad::eOk)
                return es;
            QenAnschlussBauteilData::addGueltigeVerbindung(
                type, QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(CString(partner)));
        }
    }
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbPipeBaseDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // The qualified call in the lambda reaches the parent's method directly. A plain
    // dxfOutFields(f) would be dispatched to the most derived override and lead back here without
    // end.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenPartsDataDict::dxfOutFields(f); }, L"qenDbPipeBaseDataDict",
        kVersion);
}

Acad::ErrorStatus qenDbPipeBaseDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    if (filer->filerType() != AcDb::kFileFiler)
        assertWriteEnabled();
    return qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenPartsDataDict::dxfInFields(f); }, L"qenDbPipeBaseDataDict",
        kVersion, m_version);
}

Acad::ErrorStatus qenDbPipeBaseDataDict::dxfOutLevel(AcDbDxfFiler* filer, const wchar_t* className, int version) const
{
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbPipeBaseDataDict::dxfOutFields(f); }, className, version);
}

Acad::ErrorStatus qenDbPipeBaseDataDict::dxfInLevel(AcDbDxfFiler* filer, const wchar_t* className, int version,
                                                    std::int32_t& readVersion)
{
    // readVersion receives the subclass's version, while the pipe base level called inside stores
    // its own in m_version; the two are counted independently.
    return qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbPipeBaseDataDict::dxfInFields(f); }, className, version,
        readVersion);
}

AcDbObjectId findOrLoadPartsSet(const CString& trade, const CString& key)
{
    if (trade.IsEmpty() || key.IsEmpty())
        return AcDbObjectId::kNull;
    // Trade Piping and key X give the name Piping_X, and this whole text is compared. The working
    // drawing is asked first, so a set found there is not loaded again.
    const CString name = trade + L"_" + key;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    const AcDbObjectId found = qenPartsSetsManager::findPartsSet(name, db);
    if (!found.isNull())
        return found;
    std::vector<partsSetInfo> infos;
    qenPartsSetsManager::getPartsSetsInfo(infos, trade, nullptr, L"*", db, nullptr);
    AcDbObjectId loaded;
    // The loop does not stop at the first match: each listed set of that name is loaded, and the
    // last load with a non-null id decides the answer.
    for (const partsSetInfo& info : infos)
        if (info.setName == name) {
            const AcDbObjectId id = qenPartsSetsManager::loadPartsSet(info, db);
            if (!id.isNull())
                loaded = id;
        }
    return loaded;
}

AcDbObjectId getDrainagePartsSetId() { return findOrLoadPartsSet(L"Piping", L"{7E446-91FC-14B}"); }
