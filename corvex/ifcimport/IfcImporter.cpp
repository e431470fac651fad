// The driver of the IFC import: template, side database, parsing, the walk over the building,
// reports, save.
#include "corvex/ifcimport/IfcImporter.h"

#include "corvex/ifcimport/IfcCancelCheck.h"
#include "corvex/ifcimport/IfcElementRecords.h"
#include "corvex/ifcimport/IfcRepresentationRecords.h"
#include "corvex/ifcimport/IfcSpatialRecords.h"
#include "corvex/ifcimport/IfcImportGeometryHelper.h"
#include "corvex/ifcimport/IfcImportTexts.h"
#include "corvex/ifcimport/IfcMaterialHandlers.h"
#include "corvex/ifcimport/IfcParser.h"
#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/framework/CApp.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/CorvexLayers.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenGeschossRecord.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenLayerPartSeeding.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/acrxClassDictionary.h>
#include <halcore/CLocalizer.h>
#include <halcore/CWaitMessage.h>
#include <mfc/CWaitCursor.h>
#include <win/FileApi.h>

#include <cfloat>
#include <cmath>


namespace {

constexpr const wchar_t* kNothingChosen =
    L"Es wurden keinerlei Objekte für den Import gewählt. Bitte wählen Sie, die zu importierenden Objekte.";
constexpr const wchar_t* kNothingImported =
    L"Es wurden keinerlei Objekte importiert. Bitte prüfen Sie, ob die von Ihnen gewählten Objekte für den Import in "
    L"der IFC-Datei enthalten sind und passen Sie die Importeinstellungen entsprechend an.";
constexpr const wchar_t* kNoSiteNoBuilding =
    L"Die IFC-Datei enthält weder ein Grundstück noch ein Gebäude und kann daher nicht importiert werden.";

// Rounds half up.
int roundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace

// DBL_MIN marks the ground level as not found yet. It works as a marker because it differs from
// 0.0, which is a common real level; createStorey tests for it.
IfcImporter::IfcImporter() : groundLevel(DBL_MIN), materialHandlers(IfcMaterialHandlers::table()) {}

// The model space block and the variables are tied to the database, so they are closed and deleted
// before it. After a run that reached finish, modelSpace is already null; the early exits of
// startImporting leave the closing to this place.
IfcImporter::~IfcImporter()
{
    if (modelSpace != nullptr)
        modelSpace->close();
    delete parser;
    delete vars;
    delete database;
}

// Callers divide by the result, so it must not be zero: a missing project or a factor that is not
// positive counts as 1.0.
double IfcImporter::lengthUnitFactor() const
{
    return project != nullptr && project->lengthUnitFactor > 0.0 ? project->lengthUnitFactor : 1.0;
}

IfcInstance* IfcImporter::instance(int id) const
{
    return parser != nullptr && parser->model() != nullptr ? parser->model()->getInstance(id) : nullptr;
}

CString IfcImporter::kindName(int kind) const
{
    if (parser != nullptr)
        if (const auto it = parser->kindNames.find(kind); it != parser->kindNames.end())
            return it->second;
    return L"UNKNOWN_INSTANCE";
}

bool IfcImporter::checkCancel(CString& textOwner) { return IfcCancelCheck::checkCancel(textOwner); }

void IfcImporter::pumpMessages() { IfcCancelCheck::pumpMessages(); }

// Decides in steps: no kind is never selected, a kind from the user's list is, and the site is
// drawn whether chosen or not. A remaining kind counts as selected only through
// kIfcAllOtherElements, and only if it cannot be chosen by itself.
bool IfcImporter::isKindSelected(int kind) const
{
    if (kind == kIfcNoKind)
        return false;
    for (const enIfcInstance k : m_kinds)
        if (k == kind)
            return true;
    if (kind == kIfcSite)
        return true;
    // These numbers are the kinds of the report's category table, which must be chosen by
    // themselves. An unchosen 44 stops here with false, whereas 41, 47 or 52 go on to the test for
    // all other elements.
    if (kind <= 51 && (kind == 9 || (kind >= 35 && kind <= 40) || (kind >= 43 && kind <= 46) || (kind >= 48)))
        return false;
    for (const enIfcInstance k : m_kinds)
        if (k == kIfcAllOtherElements)
            return true;
    return false;
}

void IfcImporter::addFinding(int kind, int type, const CString& idText, AcDbObjectId objectId)
{
    report.addFinding(kind, type, idText, objectId, AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX));
}

// Common exit of startImporting and finish. m_sideFile is set only after a successful copy, so
// exits before that delete nothing; the result is handed through unchanged.
int IfcImporter::leave(int result)
{
    if (!m_sideFile.IsEmpty())
        DeleteFileW(m_sideFile);
    IfcWorkflowLogger::stopLogger();
    return result;
}

// Result 0 stands for a failed file, template or model space or a missing project. 1 is also
// returned when no kind was chosen or the parser reported an error, so a caller has to look at
// resultText as well.
int IfcImporter::startImporting(const CFilePath& ifcFile, const CFilePath& dwgFile, const AcArray<enIfcInstance>& kinds)
{
    CWaitCursor wait;
    IfcWorkflowLogger::initLogger(dwgFile, nullptr);
    IfcWorkflowLogger::GetInstance().Write(L"START", CString(), L"IfcImporter started.");
    m_kinds.assign(kinds.begin(), kinds.end());
    m_targetFile = dwgFile.GetPath();
    if (kinds.isEmpty()) {
        resultText = ifcTranslated(kNothingChosen);
        return leave(1);
    }

    // The template and the side file the drawing is built in.
    const CApp* app = corvexApplication();
    const CString dataFolder = app != nullptr ? app->Get(DllModule::eModuleDataFolder) : CString();
    const CString folder = CLocalizer::instance()->GetLocalizedDirPath(dataFolder + L"Templates\\");
    const CString templateFile =
        CLocalizer::instance()->GetLocalizedFileWithVersionName(folder + L"Default.dwt", true, false, true, true);
    if (!PathFileExistsW(templateFile) || PathIsDirectoryW(templateFile)) {
        resultText.Format(L"Template File missing (%s)", templateFile.GetString());
        return leave(0);
    }
    // The drawing is built in a copy beside the target, such as haus.dwg.import for haus.dwg, so a
    // run that fails before saving leaves an existing target untouched. FALSE lets the copy
    // replace a leftover of the same name.
    const CString side = m_targetFile + L".import";
    if (!CopyFileW(templateFile, side, FALSE)) {
        resultText.Format(L"File copy error (%s -> %s)", templateFile.GetString(), m_targetFile.GetString());
        return leave(0);
    }
    m_sideFile = side;
    // CopyFileW carries the attributes over; a read-only template would give a side file that can
    // be neither opened for write nor deleted by leave.
    SetFileAttributesW(side, FILE_ATTRIBUTE_NORMAL);

    // readDwgFile expects a database constructed without the default drawing, hence the false; the
    // true keeps it apart from any open document.
    database = new AcDbDatabase(false, true);
    if (database->readDwgFile(side, AcDbDatabase::kForReadAndWriteNoShare) != Acad::eOk) {
        resultText.Format(L"File open error (%s)", m_targetFile.GetString());
        return leave(0);
    }

    FrameworkHelpers::appendKomponente(CString(CorvexLayers::GetDisplayString(L"KOMPONENTE_DECKEN")), L"DECKEN",
                                       CString(CorvexLayers::GetDisplayString(L"KOMPONENTE_DECKEN_LKRZ")), 7,
                                       AcDb::kLnWt050, database);
    FrameworkHelpers::appendKomponente(CString(CorvexLayers::GetDisplayString(L"KOMPONENTE_IFC_ÖFFNUNGEN")),
                                       L"IFCÖFFNUNGEN",
                                       CString(CorvexLayers::GetDisplayString(L"KOMPONENTE_IFC_ÖFFNUNGEN_LKRZ")), 7,
                                       AcDb::kLnWt025, database);

    {
        AcDbBlockTable* table = nullptr;
        if (database->getBlockTable(table, AcDb::kForRead) == Acad::eOk) {
            // The block stays open for write through the whole import and is closed in finish, or
            // by the destructor after an early exit. A failed open leaves the pointer null, which
            // the test below catches.
            table->getAt(ACDB_MODEL_SPACE, modelSpace, AcDb::kForWrite);
            table->close();
        }
        if (modelSpace == nullptr) {
            resultText.Format(L"Model Space open error (%s)", m_targetFile.GetString());
            return leave(0);
        }
    }

    vars = new QENTARVARS(database);
    vars->make_set(L"CRVX_ZEICHNUNGSTYP", 2, eVarSaveDwg);
    CorvexDbData(database).setZeinh(1.0, vars);

    CString mask;
    vars->get(L"CRVX_LAYERMASKE", mask, eVarSaveDwgOrCfg);
    // The layer mask must contain the three-digit element <<EEE>>. A mask "ABC" becomes
    // "<<EEE>>_ABC" and "<<EE>>_ABC" becomes "<<EEE>>_ABC"; one that already has <<EEE>> stays as
    // it is, since <<EE>> does not occur in it.
    if (mask.Find(L"<E") < 0)
        mask = L"<<EEE>>_" + mask;
    else
        mask.Replace(L"<<EE>>", L"<<EEE>>");
    vars->make_set(L"CRVX_LAYERMASKE", mask, eVarSaveDwg);
    vars->make_set(L"LAYERVERWALTUNG", 1, eVarSaveDwg);
    vars->make_set(L"CUR_WORKSET_L1", CString(L"ARCH"), eVarSaveDwg);
    vars->make_set(L"CUR_WORKSET_L2", CString(L"3DMOD"), eVarSaveDwg);

    if (const AcDbObjectId trade = qenGewerkeManager::instance()->getAtDictkuerzel(L"A", database); !trade.isNull())
        qenGewerkeManager::instance()->setActSelection(trade, database);

    parser = new IfcParser();
    project = parser->parse(ifcFile.GetPath(), m_kinds);
    // Tested before the null project so that the parser's own error text is shown rather than the
    // general one.
    if (parser->status != 0) {
        resultText = parser->errorText;
        return leave(1);
    }
    if (project == nullptr) {
        resultText = L"IFC-File parsing Error";
        return leave(0);
    }

    // The shared variables point at the side database only while the building is imported and are
    // detached below. Code added in between must not return early, or they would keep pointing at
    // a database the destructor deletes.
    QENTARVARS* shared = GetQeNtarVarsPtr();
    if (shared != nullptr)
        shared->SetDatabase(database);
    const AcGeVector2d north = IfcParser::trueNorthOf(project);
    CString northText;
    northText.Format(L"%f:%f", north.x, north.y);
    vars->make_set(L"IFCTRUENORTH", northText, eVarSaveDwg);

    importBuilding();

    // Has to come before finish, which writes the findings into the drawing.
    if (importZones && !zonesFound)
        addFinding(9, 2, CString());
    if (shared != nullptr)
        shared->SetDatabase(nullptr);
    CWaitCursor waitForSave;
    // m_structureText keeps the message about a missing site or building from being replaced by
    // the general one.
    if (importedCount == 0 && !m_structureText)
        resultText = ifcTranslated(kNothingImported);
    return finish();
}

// The order counts: the reports go into the database before it is saved, and the model space block
// is closed before that too. The null pointer keeps the destructor from closing the block a second
// time.
int IfcImporter::finish()
{
    report.write(database);
    modelSpace->close();
    modelSpace = nullptr;
    const auto saveError = [this] {
        resultText.Format(L"File saving error (%s)", m_targetFile.GetString());
        return leave(0);
    };
    // Back-up and rename: the host writes the drawing beside the target and puts it there only
    // once complete, keeping a drawing already there as its back-up.
    if (database->saveAs(m_targetFile, true, AcDb::kDHL_1032) != Acad::eOk)
        return saveError();
    // The copy of the template the drawing was read from is released and goes.
    database->closeInput(true);
    if (QENTARVARS* shared = GetQeNtarVarsPtr())
        shared->make_set(L"CRVX_ZEICHNUNGSTYP", 2, eVarSaveDwg);
    return leave(1);
}

// Draws the elements held directly by the building, then storey after storey in list order, the
// spaces before the other elements, and the site last. Cancelling ends the walk early;
// startImporting still goes on to finish with what was drawn up to then.
void IfcImporter::importBuilding()
{
    if (project->decomposedBy.empty()) {
        addFinding(1, 0, CString());
        return;
    }
    // Only the first object below the project is looked at, and below a site only the site's first
    // child. A building may therefore hang directly under the project or under its first site.
    IfcObject* first = project->decomposedBy.front();
    auto* site = dynamic_cast<IfcSite*>(first);
    auto* building = dynamic_cast<IfcBuilding*>(first);
    if (site != nullptr && building == nullptr && !site->decomposedBy.empty())
        building = dynamic_cast<IfcBuilding*>(site->decomposedBy.front());
    if (site != nullptr && building == nullptr) {
        resultText = IfcImportReport::lookupStringByIndex(report.shortTexts, 2);
        m_structureText = true;
        addFinding(2, 0, CString());
        return;
    }
    if (building == nullptr) {
        resultText = ifcTranslated(kNoSiteNoBuilding);
        m_structureText = true;
        return;
    }

    // The null id stands for no storey and also keeps importContainedElements from adjusting a
    // storey height.
    importContainedElements(*building, false, AcDbObjectId::kNull);
    if (cancelled)
        return;
    const int n = static_cast<int>(building->decomposedBy.size());
    // The storeys share the range from 20 to 100 in whole steps: four of them give 80 / 4 - 1 = 19
    // each and end at 96, and the site takes the bar to 100. The test of n avoids a division by
    // zero.
    const int step = n <= 0 ? 80 : 80 / n - 1;
    int progress = 20;
    if (!noProgressWindow && n > 0) {
        m_progress = std::make_unique<CWaitMessage>();
        m_progress->Create(nullptr);
        m_progress->SetText(ifcTranslated(L"IFC-Objekte werden gezeichnet..."));
        m_progress->SetRange(0, 100);
        m_progress->SetProzent(20);
        m_progress->Show();
        pumpMessages();
    }
    const auto& objects = building->decomposedBy;
    // DBL_MIN means that there is no neighbouring storey; createStorey then assumes a distance of
    // 3000.
    double previousLevel = DBL_MIN;
    int number = 0;
    bool ranToEnd = true;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (checkCancel(resultText)) {
            cancelled = 1;
            ranToEnd = false;
            break;
        }
        const auto* storey = dynamic_cast<const IfcBuildingStorey*>(objects[i]);
        // Other objects are passed over without using up a number, so the storey numbers run on
        // without gaps.
        if (storey == nullptr)
            continue;
        // Just the directly following object is tried; if it is no storey, the upper level counts
        // as unknown.
        const auto* next = i + 1 < objects.size() ? dynamic_cast<const IfcBuildingStorey*>(objects[i + 1]) : nullptr;
        const double nextLevel = next != nullptr ? next->Elevation : DBL_MIN;
        const bool lastStorey = i + 1 == objects.size();
        if (m_progress) {
            CString text;
            text.Format(ifcTranslated(L"Objekte auf Geschoss \"%s\" werden importiert..."), storey->Name.GetString());
            progress += step;
            m_progress->SetText(text);
            m_progress->SetProzent(progress);
        }
        pumpMessages();
        const AcDbObjectId storeyId = createStorey(storey, nextLevel, previousLevel, number);
        previousLevel = storey->Elevation;
        ++number;
        for (IfcObject* part : storey->decomposedBy) {
            if (part->kind != kIfcSpace || !isKindSelected(kIfcSpace))
                continue;
            auto node = std::make_unique<IfcBuildingElement>(part->id, part->kind, storeyId, kIfcNoKind);
            // A false result without cancelling only means that this space gave no object, and the
            // loop goes on with the next one.
            if (importSpace(*node)) {
                instanceObjects[part->id] = node->objectId;
            } else if (cancelled) {
                m_progress.reset();
                return;
            }
        }
        if (!importContainedElements(*storey, lastStorey, storeyId)) {
            ranToEnd = false;
            break;
        }
    }
    if (ranToEnd && !cancelled && site != nullptr) {
        // The site is attached to the storey at ground level, which is known only after the
        // storeys have been created.
        const AcDbObjectId storeyId = qenGeschossManager::instance()->getGeschossDatenFromAbsolut(groundLevel, database, vars);
        IfcBuildingElement node(site->id, kIfcSite, storeyId, kIfcNoKind);
        importElement(node);
        if (m_progress)
            m_progress->SetProzent(100);
    }
    if (m_progress)
        m_progress->Hide();
}

// Creates or refreshes the record of one storey and derives its height from the neighbouring
// levels. With a factor of 0.001 and elevations 0, 2.8 and 5.6 the middle storey gets level 2800,
// top 5600 and height 2800.
AcDbObjectId IfcImporter::createStorey(const IfcBuildingStorey* storey, double nextLevel, double previousLevel,
                                       int number)
{
    qenGeschossManager* storeys = qenGeschossManager::instance();
    if (storeys == nullptr || storey == nullptr)
        return AcDbObjectId::kNull;
    const double factor = lengthUnitFactor();
    // DBL_MAX stands for an elevation that was not given and counts as 0.
    const double elevation = storey->Elevation == DBL_MAX ? 0.0 : storey->Elevation;
    const double level = elevation / factor;
    const double top = nextLevel != DBL_MIN && nextLevel != DBL_MAX ? nextLevel / factor : level + 3000.0;
    const double bottom = previousLevel != DBL_MIN && previousLevel != DBL_MAX ? previousLevel / factor : level - 3000.0;
    int height = roundHalfUp(top - level);
    // Tested after rounding, so levels less than half a unit apart are reported as well. The
    // storey is still created.
    if (height == 0)
        addFinding(0, 1, storey->GlobalId);
    // A storey wholly below zero gets a negative height: level -2800 and top 0 give -2800, while
    // level -1000 and top 1800 keep 2800.
    if (level < 0.0 && top <= 0.0)
        height = -height;
    // The first storey whose lower neighbour is at or under 0 and whose top is above 0 sets the
    // ground level. With levels -2800, 0 and 2800 the lowest fails because its top is 0, the
    // second sets groundLevel to 0, and the third finds it already set.
    if (bottom <= 0.0 && 0.0 < top && groundLevel == DBL_MIN) {
        vars->make_set(L"ERDGESCHOSSHOEHE", level, eVarSaveDwg);
        groundLevel = level;
    }
    CString key;
    key.Format(L"G%02i", number);
    CString layerKey;
    layerKey.Format(L"%s%02i", ifcTranslated(L"@Geschoss@G").GetString(), number);
    // The drawing may already hold a storey with this number from the template; its record is then
    // overwritten instead of a second one being appended.
    AcDbObjectId id = storeys->getAtNummer(number, database);
    qenGeschossRecord* record = nullptr;
    if (!id.isNull() && acdbOpenObject(record, id, AcDb::kForWrite) == Acad::eOk) {
        record->setBezeichnung(storey->Name);
        record->setLayerkuerzel(layerKey);
        record->setHoehe(height);
        record->setUkhbOffset(0);
        record->setOkabhTiefe(0);
        record->setDeckenstaerke(0);
        record->close();
    } else {
        record = new qenGeschossRecord();
        record->setBezeichnung(storey->Name);
        record->setLayerkuerzel(layerKey);
        record->setHoehe(height);
        record->setDeckenstaerke(0);
        id = storeys->appendRec(key, record, number, database);
    }
    storeys->updateGeschossHoehen(database, vars);
    return id;
}

// False means cancelled and nothing else; elements that are not chosen or cannot be drawn do not
// stop the loop.
bool IfcImporter::importContainedElements(const IfcSpatialStructureElement& spatial, bool lastStorey,
                                          AcDbObjectId storeyId)
{
    for (IfcObject* element : spatial.containedElements) {
        if (checkCancel(resultText)) {
            cancelled = 1;
            return false;
        }
        if (!isKindSelected(element->kind))
            continue;
        if (element->kind == kIfcDoor || element->kind == kIfcWindow) {
            const auto* filling = dynamic_cast<const IfcFillingArguments*>(element);
            // This is only reported. The element is drawn all the same, and importElement then
            // tries to give it an opening body of its own.
            if (filling != nullptr && filling->filledOpening == nullptr)
                addFinding(3, 1, filling->GlobalId);
        }
        IfcBuildingElement node(element->id, element->kind, storeyId, kIfcNoKind);
        if (importElement(node) && !storeyId.isNull())
            adjustTopStorey(node, lastStorey);
    }
    return true;
}

// The last storey has no next level to take its height from, so the top edge of a roof or slab
// supplies it. On other storeys the height stays and just the manager is refreshed; an object
// without extents changes nothing.
void IfcImporter::adjustTopStorey(const IfcBuildingElement& node, bool lastStorey)
{
    if (node.kind != kIfcRoof && node.kind != kIfcSlab)
        return;
    AcDbExtents extents;
    {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, node.objectId, AcDb::kForRead) != Acad::eOk)
            return;
        const Acad::ErrorStatus es = entity->getGeomExtents(extents);
        entity->close();
        if (es != Acad::eOk)
            return;
    }
    qenGeschossRecord* record = nullptr;
    if (acdbOpenObject(record, node.storeyId, AcDb::kForWrite) != Acad::eOk)
        return;
    // With a base of 5600 and a highest point of 8400.3, top becomes 8400 and the height 2800, in
    // place of the 3000 assumed by createStorey.
    const int top = roundHalfUp(extents.maxPoint().z);
    if (lastStorey)
        record->setHoehe(roundHalfUp(top - record->getGeschossHoehen().base));
    record->close();
    qenGeschossManager::instance()->updateGeschossHoehen(database, vars);
}

// The elements bounding the space become children of its node, so importElement draws them through
// importOpenings, which also records their handles with the space.
bool IfcImporter::importSpace(IfcBuildingElement& node)
{
    const auto* space = dynamic_cast<const IfcSpaceArguments*>(instance(node.instanceId));
    if (space != nullptr) {
        for (const IfcBuildingElementArguments* bounding : space->boundaryElements) {
            if (checkCancel(resultText)) {
                cancelled = 1;
                return false;
            }
            // The range relies on the consecutive kinds 36 to 38 for door, window and opening;
            // renumbering them would change what is skipped here.
            if ((bounding->kind >= kIfcDoor && bounding->kind <= kIfcOpeningElement) || !isKindSelected(bounding->kind))
                continue;
            node.addChild(new IfcBuildingElement(bounding->id, bounding->kind, node.storeyId, kIfcNoKind));
        }
    }
    return importElement(node);
}

// True means that node.objectId refers to a drawing object. False covers an unknown instance, a
// kind that is not selected and an element without usable geometry, of which only the last enters
// the not-imported list.
bool IfcImporter::importElement(IfcBuildingElement& node)
{
    auto* product = dynamic_cast<IfcProduct*>(instance(node.instanceId));
    if (product == nullptr)
        return false;
    // An element can be reached twice, for instance as the boundary of a space and again as
    // content of its storey; the second time gets the first object instead of another one.
    if (const auto it = instanceObjects.find(node.instanceId); it != instanceObjects.end()) {
        node.objectId = it->second;
        return true;
    }
    // A part counts as selected when its parent's kind is, so a chosen curtain wall brings its
    // parts along even if their own kinds were not chosen.
    if (!isKindSelected(node.parentKind) && !isKindSelected(product->kind))
        return false;
    if (const auto* element = dynamic_cast<const IfcBuildingElementArguments*>(product))
        for (const IfcBuildingElementArguments* opening : element->openings)
            node.addChild(new IfcBuildingElement(opening->id, opening->kind, node.storeyId, kIfcNoKind));

    bool hasBody = false;
    if (const auto* shape = dynamic_cast<const IfcProductDefinitionShape*>(product->Representation))
        for (const IfcRepresentation* r : shape->Representations)
            if (const auto* s = dynamic_cast<const IfcShapeRepresentation*>(r);
                s != nullptr && s->RepresentationIdentifier == L"Body" && !s->Items.empty())
                hasBody = true;
    bool ownGeometry = false;
    // An element's own geometry has precedence: its parts are drawn instead only when it has some
    // and no filled "Body" representation.
    if (product->containedElements.empty() || hasBody) {
        node.objectId = makeProductGeometry(*product, node.partObjectIds);
        ownGeometry = true;
    } else {
        for (IfcObject* part : product->containedElements) {
            if (dynamic_cast<IfcProduct*>(part) == nullptr)
                continue;
            // The parent kind passed here lets the part through the selection test and keeps it
            // from getting a layer of its own.
            IfcBuildingElement child(part->id, part->kind, node.storeyId, product->kind);
            if (importElement(child))
                node.partObjectIds.append(child.objectId);
            else
                node.partObjectIds.append(child.partObjectIds);
            if (cancelled)
                break;
        }
    }
    // Without an object so far the collected parts are the last resort; combineParts can report
    // true and still leave the id null, so both are tested.
    if (node.objectId.isNull() && (!combineParts(node) || node.objectId.isNull())) {
        report.addNotImported(node.kind, product->GlobalId);
        return false;
    }

    ++importedCount;
    // Parts were placed when they were imported themselves; placing the combined object again
    // would move it twice.
    if (ownGeometry)
        placeObject(node.objectId, *product);
    // Entered before the openings are handled, so that a way back to this element through them
    // finds the object and does not draw it again.
    instanceObjects[node.instanceId] = node.objectId;
    if (node.parentKind == kIfcNoKind)
        assignLayer(node.objectId, product->kind, node.storeyId);
    if (!node.children.empty())
        importOpenings(node);

    const auto* filling = dynamic_cast<const IfcFillingArguments*>(product);
    const bool unfilled = filling != nullptr && filling->filledOpening == nullptr &&
                          (product->kind == kIfcDoor || product->kind == kIfcWindow);
    // A door or window without an opening has nothing that describes its gap, so a body is made
    // from its own object, as for a curtain wall. Inside a curtain wall this is left out, since
    // the wall gets one as a whole.
    if ((product->kind == kIfcCurtainWall || unfilled) && node.parentKind != kIfcCurtainWall) {
        node.openingBodyId = makeOpeningBody(node.objectId);
        if (!node.openingBodyId.isNull())
            assignLayer(node.openingBodyId, kIfcOpeningElement, node.storeyId);
    }
    // Comes last, when the node carries its object, related handles and opening body.
    writeElementData(node);
    return true;
}

bool IfcImporter::combineParts(IfcBuildingElement& node)
{
    if (node.partObjectIds.isEmpty())
        return false;
    bool unionFailed = false;
    // A wall with openings has to become one solid, because subtractSolids passes over a block
    // reference. If the first part is no 3D solid, this attempt is dropped and the block is built
    // without finding 10.
    if (node.kind == kIfcWall && !node.children.empty()) {
        AcDb3dSolid* first = nullptr;
        if (acdbOpenObject(first, node.partObjectIds[0], AcDb::kForWrite) == Acad::eOk) {
            auto* copy = new AcDb3dSolid();
            copy->setBody(first->body());
            first->close();
            const AcDbObjectId copyId = addToModelSpace(copy);
            if (!copyId.isNull()) {
                // uniteSolids merges into the last id of the list, so the copy goes to the end and
                // takes the result while the real parts survive. It is removed again afterwards
                // because it is not a part.
                node.partObjectIds.append(copyId);
                node.objectId = IfcImportGeometryHelper::uniteSolids(node.partObjectIds, false);
                node.partObjectIds.removeLast();
                // The parts stay (invisible) and are named by the wall's aggregated handles.
                if (!node.objectId.isNull())
                    return true;
                unionFailed = true;
                // The copy is no part: it goes again rather than stand beside the block.
                AcDbEntity* stray = nullptr;
                if (acdbOpenObject(stray, copyId, AcDb::kForWrite) == Acad::eOk) {
                    stray->erase();
                    stray->close();
                }
            }
        }
    }
    if (node.objectId.isNull()) {
        // A single part serves as the element itself; several are gathered in a block whose name
        // ends in the instance number, such as UNKNOWN_INSTANCE_#123, to tell elements of one kind
        // apart.
        if (node.partObjectIds.length() == 1) {
            node.objectId = node.partObjectIds[0];
        } else {
            CString name;
            name.Format(L"%s_#%i", kindName(node.kind).GetString(), node.instanceId);
            const AcDbObjectId block = makeBlockOfObjects(node.partObjectIds, name);
            if (!block.isNull()) {
                auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, block);
                node.objectId = addToModelSpace(reference);
            }
        }
    }
    // Waits until the replacement object exists, so that the finding can refer to it.
    if (unionFailed && !node.objectId.isNull()) {
        const auto* product = dynamic_cast<const IfcProduct*>(instance(node.instanceId));
        addFinding(10, 1, product != nullptr ? product->GlobalId : CString(), node.objectId);
    }
    // The parts are now inside the block or are the object itself, so they are no longer listed.
    // The united wall returned earlier and keeps its list.
    node.partObjectIds.setLogicalLength(0);
    return true;
}

void IfcImporter::importOpenings(IfcBuildingElement& node)
{
    // The opening solids are cut from the element once they are all made, in one run: nothing
    // in between reads the element's body.
    AcDbObjectIdArray openings;
    for (const auto& child : node.children) {
        const auto* opening = dynamic_cast<const IfcOpeningElementArguments*>(instance(child->instanceId));
        // The door or window becomes a child of its opening before that is imported, so the nested
        // importElement call draws it along with the opening.
        if (opening != nullptr && opening->filling != nullptr)
            child->addChild(new IfcBuildingElement(opening->filling->id, opening->filling->kind, node.storeyId,
                                                   kIfcNoKind));
        // An opening that is not selected or gave no object is neither linked to the element nor
        // cut from it.
        if (!importElement(*child))
            continue;
        if (const auto it = instanceObjects.find(child->instanceId); it != instanceObjects.end())
            node.addRelatedHandle(it->second);
        // Only real openings are cut; the bounding elements of a space and the filling of an
        // opening also arrive here as children and are just linked.
        if (opening != nullptr)
            openings.append(child->objectId);
        if (cancelled)
            break;
    }
    // Also runs after a cancel, with the openings collected up to then. An empty list or a target
    // that is no 3D solid leaves the element as it is.
    IfcImportGeometryHelper::subtractSolids(node.objectId, openings);
}
