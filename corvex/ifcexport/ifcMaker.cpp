/*
 * Exports drawing objects to one IFC file in two stages. Object by object, a shape is captured or
 * an opening solid written, then the element that uses it with its property sets, while maps
 * collect the element numbers by storey, system and type. After that the maps are turned into
 * relation lines, which need those numbers, and the file is saved. startFile must succeed before
 * anything is written, since it makes the file and empties the maps. The product export shares the
 * element step but puts its elements straight into the building.
 */
#include "corvex/ifcexport/ifcMaker.h"

#include "corvex/attributes/qenCadAttList.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/framework/CApp.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/framework/qenDbMediumObject.h"
#include "corvex/ifcexport/IfcGiCapture.h"
#include "corvex/ifcexport/IfcGiWrapper.h"
#include "corvex/ifcexport/ifcElementRecords.h"
#include "corvex/ifcexport/ifcGraphicalRepresentationDirect.h"
#include "corvex/ifcexport/ifcOutputFile.h"
#include "corvex/ifcexport/ifcPlacementWriters.h"
#include "corvex/ifcexport/ifcRelationRecords.h"
#include "corvex/ifcexport/ifcRepresentationWriters.h"
#include "corvex/ifcexport/ifcSolidWriters.h"
#include "corvex/ifcexport/ifcDefinitionRecords.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenGeschossRecord.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <halcore/CFindFiles.h>
#include <halcore/CTranslationManager.h>
#include <halcore/qenStrUtil.h>
#include <mfc/CFileDialog.h>
#include <mfc/CStringArray.h>
#include <mfc/CWaitCursor.h>
#include <win/FileApi.h>

#include <algorithm>
#include <cfloat>

namespace {

CString translated(const wchar_t* text)
{
    return pCorvexTranslation != nullptr ? pCorvexTranslation->TranslateText(text) : CString(text);
}

CString moduleFolder(DllModule::EGetType kind)
{
    const CApp* app = corvexApplication();
    return app != nullptr ? app->Get(kind) : CString();
}

bool fileExists(const CString& path) { return PathFileExistsW(path.GetString()) != FALSE; }

// Splits at the first '&'.
void splitAtAmpersand(const CString& key, CString& left, CString& right)
{
    // L"1A&2B" gives L"1A" and L"2B"; text without an ampersand goes whole into left and leaves
    // right empty.
    const int at = key.Find(L'&');
    left = at < 0 ? key : key.Left(at);
    right = at < 0 ? CString() : key.Mid(at + 1);
}

// The element table's key of an object: its id as a number.
CString elementKey(const AcDbObjectId& id)
{
    CString key;
    key.Format(L"%I64d", static_cast<long long>(id.asOldId()));
    return key;
}

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// Finds the object again for a handle kept in a table key. An empty handle gives a null id, which
// recordName answers without opening anything.
AcDbObjectId idOfHandle(const CString& handle)
{
    return handle.IsEmpty() ? AcDbObjectId() : objIdFromHandleString(handle, workingDb(), nullptr, false);
}

// The dictionary key of a layer-part record; empty when it does not open.
CString dictionaryKeyOf(const AcDbObjectId& id)
{
    qenLayerPartsBaseRecord* record = nullptr;
    if (id.isNull() || acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk)
        return CString();
    const CString key = record->getDictkuerzel();
    record->close();
    return key;
}

bool contains(const std::vector<CString>& list, const CString& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

ifcMaker::ifcMaker()
{
    double unit = 1.0;
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->get(L"ZEICHNUNGSEINHEIT", unit, eVarSaveDwgOrCfg);
    drawingUnit = unit;
}

ifcMaker::~ifcMaker()
{
    // The capture must not reach a maker that is gone.
    if (IfcGiWrapper::ifcMakerPtr() == this)
        IfcGiWrapper::setIfcMakerPtr(nullptr);
}

// Openings of trade A depend on openingsSelected alone, even when inList is false. In any other
// trade inList decides first, and an opening is still exported as an ordinary object when openings
// are not selected. So (false, true, false, true) gives eOtherObject, while (true, true, false,
// true) gives eSkip.
ifcMaker::Decision ifcMaker::decide(bool isTradeA, bool isOpening, bool openingsSelected, bool inList)
{
    if (isTradeA) {
        if (isOpening)
            return openingsSelected ? eOpening : eSkip;
        return inList ? eOtherObject : eSkip;
    }
    if (!inList)
        return eSkip;
    if (isOpening)
        return openingsSelected ? eOpening : eOtherObject;
    return eOtherObject;
}

// Looks the name up in a fixed table, ignoring case: L"WD-3D" finds the second row, which sets
// only originByHalfY. shape stays untouched when the name is not found.
bool ifcMaker::openingShape(const CString& blockName, OpeningShape& shape)
{
    struct Row {
        // Rows with fewer than five names are filled up with null pointers, which the loop must
        // pass over.
        const wchar_t* names[5];
        OpeningShape shape;
    };
    static const Row rows[] = {
        {{L"dd-3d", L"fd-3d"}, {false, false, false}},
        {{L"wd-3d", L"ud-3d", L"ws-3d", L"ds-3d", L"fs-3d"}, {false, false, true}},
        {{L"srh-3d"}, {true, true, false}},
        {{L"srv-3d"}, {true, false, false}},
    };
    for (const Row& row : rows)
        for (const wchar_t* name : row.names)
            if (name != nullptr && blockName.CompareNoCase(name) == 0) {
                shape = row.shape;
                return true;
            }
    return false;
}

// Reads the designation from a trade, storey or medium record. A trade that does not open gets a
// translated catch-all name, so objects without a trade are exported when selectedTrades holds
// that name. A storey gets a fallback text too, a medium empty text.
CString ifcMaker::recordName(const CString& kind, const AcDbObjectId& recordId)
{
    if (kind == L"Gewerk") {
        qenGewerkRecord* record = nullptr;
        if (recordId.isNull() || acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk)
            return translated(L"Sonstiges");
        const CString name = record->getBezeichnung();
        record->close();
        return name;
    }
    if (kind == L"Geschoss") {
        qenGeschossRecord* record = nullptr;
        if (recordId.isNull() || acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk)
            return translated(L"keine Geschosszuordnung m\u00F6glich");
        const CString name = record->getBezeichnung();
        record->close();
        return name;
    }
    if (kind == L"Medium") {
        qenMediumRecord* record = nullptr;
        if (recordId.isNull() || acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk)
            return CString();
        const CString name = record->getBezeichnung();
        record->close();
        return name;
    }
    return CString();
}

// Fills m_classification from the csv files whose name starts with IFCType. The answer is false
// only when the search finds nothing; files with another name or that cannot be read are passed
// over.
bool ifcMaker::loadClassification()
{
    // Set before the search, so a failed load counts as done too and createIfcFileForProduct does
    // not repeat it.
    m_classificationLoaded = true;
    const CString folder = moduleFolder(DllModule::eDataFolder) + L"Classification\\";
    const CFindFiles files(folder, L"*.csv");
    if (files.GetCount() == 0) {
        lastError = translated(L"IFC-Klassifizierungsdatei konnte nicht gefunden werden.");
        return false;
    }
    for (int i = 0; i < files.GetCount(); ++i) {
        if (files.IsDirectory(i) || files.GetFileName(i).Left(7) != L"IFCType")
            continue;
        CStringArray lines;
        if (!qenStrUtil::readStringlistFromFile(lines, files.GetFilePath(i), 1252, false))
            continue;
        for (int k = 0; k < lines.GetSize(); ++k) {
            const CString& line = lines[k];
            const int semicolon = line.Find(L';');
            if (semicolon < 0)
                continue;
            // Only the first semicolon splits: L"a;b;c" maps L"a" to L"b;c". A key that comes
            // again, in this or a later file, replaces the earlier value.
            m_classification[line.Left(semicolon)] = line.Mid(semicolon + 1);
        }
    }
    return true;
}

CString ifcMaker::templatePath() const
{
    return moduleFolder(DllModule::eInstallFolder) + L"Basis\\Support\\base.ifc";
}

// Builds the new file in a local pointer and takes it over only once the template is read, so a
// failed start leaves m_file and the last run's tables as they were.
bool ifcMaker::startFile(const CString& path)
{
    CWaitCursor wait;
    if (!fileExists(path)) {
        lastError = translated(L"Support-Header (base.ifc) f\u00FCr IFC-Export nicht gefunden. Export abgebrochen.");
        return false;
    }
    AcDbDatabase* db = workingDb();
    const CString fingerprint = db != nullptr && db->fingerprintGuid() != nullptr ? CString(db->fingerprintGuid())
                                                                                   : CString();
    auto file = std::make_unique<ifcOutputFile>(buildingName, siteName, fingerprint);
    if (!file->readTemplate(path)) {
        if (!file->errorText.IsEmpty())
            lastError = file->errorText;
        return false;
    }
    m_file = std::move(file);
    // The tables hold numbers of the file they were filled for; a new file starts them afresh.
    m_sharedItems.clear();
    m_elements.clear();
    m_storeys.clear();
    m_systems.clear();
    m_types.clear();
    m_propertySets.clear();
    return true;
}

void ifcMaker::writeUniqueVertices(const std::vector<ifcPointArray*>& lists)
{
    if (m_current == nullptr || m_file == nullptr)
        return;
    for (const ifcPointArray* list : lists) {
        for (int i = 0; i < list->length(); ++i) {
            // findPoint answers 0 for a point without a number. A new point is entered at once, so
            // one that comes twice in the lists is written once.
            if (m_sharedItems.findPoint((*list)[i]) == 0)
                m_sharedItems.setPoint((*list)[i], ifcCartesianPointArgs().write(*m_file, (*list)[i]));
        }
    }
}

// Writes an opening as one extruded solid placed by the block's transform, without capturing its
// drawn geometry. Answers the representation's number, or -1 when the reference does not open, on
// which createIfcFile drops the object.
int ifcMaker::writeOpening(const AcDbObjectId& objectId, const OpeningShape& shape)
{
    AcDbBlockReference* reference = nullptr;
    if (acdbOpenObject(reference, objectId, AcDb::kForRead) != Acad::eOk)
        return -1;
    AcGeMatrix3d transform = reference->blockTransform();
    reference->close();
    if (shape.originByHalfY) {
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        transform.getCoordSystem(origin, x, y, z);
        // The y axis carries the block's y scale, so the origin moves by half of it: from (0, 0,
        // 0) with y = (0, 200, 0) it goes to (0, 100, 0). The axes stay as they are.
        transform.setCoordSystem(origin + y / 2.0, x, y, z);
    }
    const int solid = ifcExtrudedAreaSolidArgs().write(*m_file, transform, shape.round, shape.alongX);
    return ifcShapeRepresentationArgs(L"'Body'", L"'SweptSolid'").write(*m_file, {solid});
}

// Writes the element line for a finished representation, then its property sets, and enters its
// number in the tables. The classification picks the entity; without an entry the object becomes a
// proxy. node decides where the further sets come from: product data when it is given, otherwise
// the object's attributes.
int ifcMaker::writeElement(const AcDbObjectId& objectId, const CString& typeName, int representation,
                           const CNode* node, bool isOpening)
{
    CString ifcType, predefinedType, entity, elementType;
    int connectionCount = 0;
    if (!objectId.isNull()) {
        const CString value = qenCadAttMan::getStrValue(objectId, L"QEN_CLASSIFICATION_IFC", true, true);
        const int dot = value.Find(L'.');
        ifcType = dot >= 0 ? value.Left(dot) : value;
        predefinedType = dot >= 0 ? value.Mid(dot + 1) : CString();
        // The whole value is the key, not the part before the dot: L"X.Y" is looked up as such,
        // while ifcType becomes L"X" and predefinedType L"Y".
        const auto found = m_classification.find(value);
        entity = found != m_classification.end() ? found->second : CString();
        elementType = qenCadAttMan::getStrValue(objectId, L"QEN_IFC_ELEMENT_TYPE", true, true);
        qenDbConnectedObject* connected = nullptr;
        // An object of another class fails to open here and keeps a count of 0.
        if (acdbOpenObject(connected, objectId, AcDb::kForRead) == Acad::eOk) {
            connectionCount = connected->getAnschlussCount(false);
            connected->close();
        }
    }
    // This also keeps the last part of the m_types key filled; writeTypes passes over keys with an
    // empty part.
    if (predefinedType.IsEmpty())
        predefinedType = L".NOTDEFINED.";
    const CString handle = handleStringFromObjId(objectId, false);
    CString tag;
    tag.Format(L"'Tag:%s'", handle.GetString());
    int number = -1;
    if (entity.IsEmpty()) {
        CString name = elementType;
        if (elementType == L"$")
            name.Format(translated(L"'Platzhalter:%s'").GetString(), handle.GetString());
        ifcBuildingElementProxy proxy(objectId, name, tag, isOpening ? L"'ProvisionForVoid'" : L"$", L"$");
        number = proxy.write(*m_file, representation);
    } else {
        const CString name = qenCadAttMan::getStrValue(objectId, L"QEN_IFC_ELEMENT_NAME", true, true);
        ifcElementObject element(entity, objectId, name, name, elementType, tag);
        number = element.write(*m_file, representation, AcGeMatrix3d());
    }
    PsetMap sets = chooseStandardPsets(entity, ifcType, predefinedType, connectionCount);
    if (!sets.empty())
        fillStandardPsetValues(objectId, sets);
    if (node != nullptr)
        addProductDataPsets(node, sets);
    else
        addAttributePsets(objectId, typeName, sets);
    writeElementPsets(number, objectId, sets, connectionCount);
    // Must be entered before writePortConnections runs for this object, since both ends are looked
    // up here.
    m_elements[elementKey(objectId)] = number;
    // Proxies are left out, so no type line is written for them.
    if (!entity.IsEmpty())
        m_types[ifcType + L"&" + elementType + L"&" + predefinedType].push_back(number);
    return number;
}

// Connects the object with those partners that already have an element. A partner exported later
// is not found yet; the line is then written in that partner's own call, provided it names this
// object as its partner.
void ifcMaker::writePortConnections(const AcDbObjectId& objectId)
{
    qenDbConnectedObject* connected = nullptr;
    if (acdbOpenObject(connected, objectId, AcDb::kForRead) != Acad::eOk)
        return;
    std::vector<AcDbObjectId> partners;
    const int count = connected->getAnschlussCount(true);
    for (int i = 0; i < count; ++i)
        if (const QenAnschluss* end = connected->getAnschluss(i))
            partners.push_back(end->getConBauteilId());
    connected->close();
    const auto self = m_elements.find(elementKey(objectId));
    if (self == m_elements.end())
        return;
    for (const AcDbObjectId& partner : partners) {
        if (partner.isNull())
            continue;
        const auto other = m_elements.find(elementKey(partner));
        if (other == m_elements.end())
            continue;
        ifcRelConnectsPorts(handleStringFromObjId(objectId, false), handleStringFromObjId(partner, false), L"$", L"$")
            .write(*m_file, self->second, other->second);
    }
}

// Writes a storey for each collected handle with its elements, then gives the rest to the
// building. With elements 40, 50 and 60, of which 60 and 40 have a storey, contained is sorted to
// 40, 60 and only 50 lands in rest.
void ifcMaker::writeStoreys(const std::vector<int>& allElements)
{
    std::vector<int> storeys;
    std::vector<int> contained;
    for (const auto& [handle, elements] : m_storeys) {
        // Stays DBL_MAX when the record does not open; the storey is written all the same, under
        // recordName's fallback.
        double elevation = DBL_MAX;
        const AcDbObjectId id = idOfHandle(handle);
        qenGeschossRecord* record = nullptr;
        if (!id.isNull() && acdbOpenObject(record, id, AcDb::kForRead) == Acad::eOk) {
            elevation = record->getGeschossHoehen().base;
            record->close();
        }
        const CString name = recordName(L"Geschoss", id);
        const int storey = ifcBuildingStorey(name, handle, L"$", &elevation).write(*m_file);
        storeys.push_back(storey);
        ifcRelContainedInSpatialStructure(L"$", name).write(*m_file, elements, storey);
        contained.insert(contained.end(), elements.begin(), elements.end());
    }
    if (!storeys.empty())
        ifcRelAggregates().write(*m_file, storeys);
    // Elements without a storey go into the building, also when others have one.
    std::vector<int> rest;
    // The storeys' lists were joined in the order of their handles, but binary_search needs
    // ascending numbers.
    std::sort(contained.begin(), contained.end());
    for (int element : allElements)
        if (!std::binary_search(contained.begin(), contained.end(), element))
            rest.push_back(element);
    // 29 is the building's instance number; createIfcFileForProduct uses the same constant, so
    // both must change together.
    if (!rest.empty())
        ifcRelContainedInSpatialStructure(L"$", L"$").write(*m_file, rest, 29);
}

// Writes two levels: a system for each pair of trade and medium, then one for the trade that
// groups them. Keys L"1A&2B" and L"1A&3C" of a selected trade give two systems and one above.
// Trades are matched by name, since selectedTrades holds names and the keys hold handles.
void ifcMaker::writeSystems()
{
    for (const CString& trade : selectedTrades) {
        std::vector<int> systems;
        CString tradeHandle;
        for (const auto& [key, elements] : m_systems) {
            CString tradeText, mediumText;
            splitAtAmpersand(key, tradeText, mediumText);
            const CString tradeName = recordName(L"Gewerk", idOfHandle(tradeText));
            if (tradeName != trade)
                continue;
            tradeHandle = tradeText;
            const CString mediumName = recordName(L"Medium", idOfHandle(mediumText));
            systems.push_back(ifcSystem(key, mediumName, L"$").write(*m_file, elements, L".NOTDEFINED."));
        }
        if (!systems.empty())
            ifcSystem(tradeHandle, trade, L"$").write(*m_file, systems, L".NOTDEFINED.");
    }
}

// Writes one type for each group of elements that share entity type, element type and predefined
// type, and ties the whole group to it. It must run after the last element is written, or the
// group would be incomplete.
void ifcMaker::writeTypes()
{
    for (const auto& [key, elements] : m_types) {
        // Splitting at the first and the last ampersand lets the element type hold some itself:
        // L"X&P&Q&Y" gives L"X", L"P&Q" and L"Y".
        const int first = key.Find(L'&');
        const int last = key.ReverseFind(L'&');
        if (first < 0 || last == first)
            continue;
        const CString ifcType = key.Left(first);
        const CString elementType = key.Mid(first + 1, last - first - 1);
        const CString predefinedType = key.Mid(last + 1);
        if (ifcType.IsEmpty() || elementType.IsEmpty() || predefinedType.IsEmpty())
            continue;
        const int type = ifcTypeObject(ifcType, predefinedType, elementType, L"$", L"$").write(*m_file);
        ifcRelDefinesByType().write(*m_file, elements, type);
    }
}

// Runs the export of a selection. The dialog comes before startFile, so a cancel leaves the last
// run's file and tables alone.
int ifcMaker::createIfcFile(const AcArray<AcDbObjectId>& objectIds)
{
    // The result is not checked: the export goes on without a classification file, and objects
    // that find no entry become proxies.
    loadClassification();
    qenCadAttList list(qenCadAttList::eListMode);
    list.setFullIdArray(objectIds, -1);

    CFileDialog dialog(FALSE, translated(L"IFC-Export").GetString(), nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       translated(L"Alle Dateien (*.ifc)|*.ifc|").GetString(), nullptr, 0, TRUE);
    if (dialog.DoModal() != IDOK)
        return 0;
    const CString target = dialog.GetPathName();
    if (!startFile(templatePath()))
        return 0;
    CWaitCursor wait;

    const bool openingsSelected = contains(selectedTrades, translated(L"Schlitz- und Durchbruchsplanung"));
    std::vector<int> allElements;
    AcDbDatabase* db = workingDb();
    const int displayAll = qenDbMediumObject::getDisplayAll();
    // Holds for the whole loop and is put back after it. A return in between would leave the
    // setting changed.
    qenDbMediumObject::setDisplayAll(1);
    // The type groups in the order of their keys.
    std::vector<const qenCadAttList::TypeInfo*> groups;
    for (const auto& [key, info] : list.getTypesInfo())
        if (!info.group.IsEmpty())
            groups.push_back(&info);
    // The untranslated key decides, so the order of the groups does not change with the language.
    std::sort(groups.begin(), groups.end(),
              [](const qenCadAttList::TypeInfo* a, const qenCadAttList::TypeInfo* b) { return a->typeKey < b->typeKey; });
    for (const qenCadAttList::TypeInfo* group : groups) {
        const CString typeName = CTranslationManager::GetInstance() != nullptr
                                     ? CTranslationManager::GetInstance()->GetDataText(group->typeKey, pCorvexTranslation)
                                     : group->typeKey;
        for (int i = 0; i < group->ids.length(); ++i) {
            const AcDbObjectId id = group->ids[i];
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
                continue;
            const CString layerName = entity->layer();
            const bool isBlockReference = AcDbBlockReference::cast(entity) != nullptr;
            CString blockName;
            if (const auto* reference = AcDbBlockReference::cast(entity)) {
                AcDbBlockTableRecord* block = nullptr;
                if (acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) == Acad::eOk) {
                    std::wstring name;
                    block->getName(name);
                    blockName = name.c_str();
                    block->close();
                }
            }
            entity->close();

            AcDbObjectId storey, plant, trade, planType, component, medium;
            qenFrameworkManager::getObjectIds(layerName, storey, plant, trade, planType, component, medium, db);
            const CString storeyHandle = handleStringFromObjId(storey, false);
            const CString tradeHandle = handleStringFromObjId(trade, false);
            const CString mediumHandle = handleStringFromObjId(medium, false);
            const CString tradeName = recordName(L"Gewerk", trade);
            CString key = dictionaryKeyOf(trade);
            // Read now, because the component's key replaces the trade's key just below.
            const bool isTradeA = key == L"A";
            if (!component.isNull()) {
                qenKomponenteRecord* record = nullptr;
                if (acdbOpenObject(record, component, AcDb::kForRead) == Acad::eOk) {
                    key = record->getDictkuerzel();
                    record->close();
                }
            }
            const bool isOpening = key == L"DURCHBR" || key == L"SCHLITZE" || key == L"SCHUTZRO";
            const Decision decision = decide(isTradeA, isOpening, openingsSelected, contains(selectedTrades, tradeName));
            int representation = -1;
            if (decision == eSkip)
                continue;
            if (decision == eOpening) {
                OpeningShape shape;
                // An opening that is no block reference, or whose block name is unknown, is
                // dropped and not exported as an ordinary object. includeBlockReferences plays no
                // part here.
                if (!isBlockReference || !openingShape(blockName, shape))
                    continue;
                representation = writeOpening(id, shape);
            } else {
                if (includeBlockReferences == 0 && isBlockReference)
                    continue;
                m_current = nullptr;
                representation = captureObject(id, false);
            }
            // With -1 there is no shape to refer to, so no element is written either.
            if (representation == -1)
                continue;
            const int element = writeElement(id, typeName, representation, nullptr, decision == eOpening);
            if (element > 0)
                allElements.push_back(element);
            writePortConnections(id);
            // An object needs both a trade and a medium to join a system; without a storey it goes
            // to the building in writeStoreys.
            if (!tradeHandle.IsEmpty() && !mediumHandle.IsEmpty())
                m_systems[tradeHandle + L"&" + mediumHandle].push_back(element);
            if (!storeyHandle.IsEmpty())
                m_storeys[storeyHandle].push_back(element);
        }
    }
    qenDbMediumObject::setDisplayAll(displayAll);

    // These lines list numbers collected in the loop above, so they cannot be written earlier.
    writeTypes();
    writePsetRelations();
    writeStoreys(allElements);
    if (exportSystems != 0)
        writeSystems();
    if (!m_file->writeToFile(target)) {
        lastError = m_file->errorText;
        return 0;
    }
    return 1;
}

// Exports the given pairs to path, with no trade filter, openings, storeys, systems or types.
// Pairs with a null node or id, and objects that do not open or yield no shape, are passed over
// without an error.
int ifcMaker::createIfcFileForProduct(const CString& path,
                                      const std::vector<std::pair<const CNode*, AcDbObjectId>>& items)
{
    if (!startFile(templatePath()))
        return 0;
    CWaitCursor wait;
    // The classification is loaded here too when no export loaded it before.
    if (!m_classificationLoaded)
        loadClassification();
    std::vector<int> elements;
    for (const auto& [node, id] : items) {
        if (node == nullptr || id.isNull())
            continue;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        const bool isBlockReference = AcDbBlockReference::cast(entity) != nullptr;
        entity->close();
        if (includeBlockReferences == 0 && isBlockReference)
            continue;
        m_current = nullptr;
        const int representation = captureObject(id, true);
        if (representation == -1)
            continue;
        elements.push_back(writeElement(id, CString(), representation, node, false));
    }
    // Without elements there is nothing to relate, but the file is still written and the answer
    // can still be 1.
    if (!elements.empty()) {
        ifcRelContainedInSpatialStructure().write(*m_file, elements, 29);
        writePsetRelations();
    }
    if (!m_file->writeToFile(path)) {
        lastError = m_file->errorText;
        return 0;
    }
    return 1;
}
