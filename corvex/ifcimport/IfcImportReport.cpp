/*
 * Gathers what went wrong during one import run and turns it into entries of the drawing's report
 * container. The constructor fills both text maps up front, so a later finding only has to append
 * its id to a detail text that is already there. Undrawn elements take another path: the category
 * table picks a list by element kind, and the same table index later supplies the heading. Nothing
 * reaches the drawing until write runs, so it has to come after the last finding and before the
 * drawing is saved.
 */
#include "corvex/ifcimport/IfcImportReport.h"

#include "corvex/ifcimport/IfcImportTexts.h"
#include "corvex/project/QenReportDict.h"

#include <cfloat>

namespace {

// The maker's building-physics product named in the detail of finding 5.
constexpr const wchar_t* kBuildingPhysicsProduct = L"Q-Bauphysik";

// One row of the text table. The kind, not the row position, is the key of both maps, which is why
// kinds 10 and 11 can stand before 8 and 9.
struct FindingText {
    int kind;
    const wchar_t* shortText;
    const wchar_t* detailText;  // null: empty
    bool crLf;                  // the detail ends with CR LF (else LF)
};

}  // namespace

IfcImportReport::IfcImportReport()
{
    static const FindingText kTexts[] = {
        {0, L"Mindestens eine Geschosshöhe beträgt 0 mm.",
         L"Mindestens eine Geschosshöhe beträgt 0 mm. Bitte überprüfen sie das Modell, es darf nicht mehrere Geschosse "
         L"auf gleicher Höhe enthalten. IFC-GUIDs der betroffenen Instanzen:",
         true},
        {1, L"Die IFC-Datei enthält keine räumlichen Strukturelemente.",
         L"Die IFC-Datei enthält keine räumlichen Strukturelemente (z.B. Grundstück, Gebäude etc.), daher kann nichts "
         L"importiert werden. Bitte prüfen Sie die IFC-Datei und stellen Sie sicher, dass räumliche Strukturelemente "
         L"vorhanden sind.",
         false},
        {2, L"Die IFC-Datei enthält kein Gebäude. Ein Gebäude wird für den IFC-Import erwartet.", nullptr, false},
        {3, L"Mindestens ein Fenster/eine Tür hat keinen Wandbezug über ein IfcOpeningElement.",
         L"Folgende Fenster/Türen haben keinen Wandbezug über ein IfcOpeningElement. Das ist Voraussetzung für eine "
         L"weitere Analyse und muss im IFC-Export Programm eingestellt werden. IFC-GUIDs der betroffenen Instanzen:",
         true},
        {4, L"Mindestens eine IFC-Instanz enthält keine 3D-Repräsentation in der IFC-Datei.",
         L"Mindestens eine IFC-Instanz enthält keine 3D-Repräsentation in der IFC-Datei und konnte deshalb nicht "
         L"gezeichnet werden. IFC-GUIDs der betroffenen Instanzen:",
         true},
        {5, L"An mindestens einem Objekt befinden sich keine Informationen zum Materialaufbau.", nullptr, true},
        {6, L"Bei der Erstellung von mindestens einem Objekt kam es zu Fehlern.",
         L"Bei der Erstellung von mindestens einem Objekt kam es zu Fehlern. Eine IfcFace-Instanz konnte nicht korrekt "
         L"nachgebildet werden. IFC-GUIDs der betroffenen Instanzen:",
         true},
        {7, L"Mindestens eine CSG Operation konnte nicht korrekt durchgeführt werden.", nullptr, false},
        {10, L"Mindestens eine IFC-Instanz konnte nicht in einen Volumenkörper konvertiert werden.",
         L"Mindestens eine IFC-Instanz konnte nicht in einen Volumenkörper konvertiert werden. Es ist nicht möglich "
         L"Öffnungen für Fenster/Türen einzufügen. Ggf. müssen diese manuell ergänzt werden. IFC-GUIDs der betroffenen "
         L"Instanzen:",
         true},
        {11, L"Mindestens eine IFC-Instanz konnte nicht an die richtige Position transformiert werden.",
         L"Mindestens eine IFC-Instanz konnte nicht an die richtige Position transformiert werden. IFC-GUIDs der "
         L"betroffenen Instanzen:",
         false},
        {8, L"Mindestens ein Raum in der IFC-Datei ist mehreren Zonen zugeordnet.",
         L"Mindestens ein Raum in der IFC-Datei ist mehreren Zonen zugeordnet. Bitte tragen Sie für die betroffenen "
         L"Räume manuell ein zu welcher Wohnung oder welchem Gebäudeteil diese gehören. IFC-GUIDs der betroffenen "
         L"Instanzen:",
         true},
        {9, L"Es sind keine IfcZone-Instanzen im IFC-Modell gefunden worden.",
         L"Beim Import wurde die Option \"Zonen importieren\" gewählt, jedoch konnten keine Zonen gefunden werden. Bitte "
         L"prüfen Sie, ob im IFC-Modell Zonen definiert sind.",
         false},
    };
    for (const FindingText& t : kTexts) {
        shortTexts[t.kind] = ifcTranslated(t.shortText);
        CString detail;
        // The detail of kind 5 is put together from two translated pieces around the product name,
        // so the name itself stays out of the translation. Its detailText is null in the table,
        // hence the separate test for 5 here and at the line end below.
        if (t.kind == 5) {
            detail = ifcTranslated(L"Folgende IFC-Instanzen tragen keine Informationen zum Materialaufbau. Den "
                                   L"Materialaufbau können Sie in");
            detail += L" ";
            detail += kBuildingPhysicsProduct;
            detail += ifcTranslated(L" ergänzen. IFC-GUIDs der betroffenen Instanzen:");
        } else if (t.detailText != nullptr) {
            detail = ifcTranslated(t.detailText);
        }
        // A detail that is followed by ids needs a line end so that the first id starts on its own
        // line. With crLf false only kind 11 gets one, a plain LF; 1 and 9 get none, and 2 and 7
        // keep an empty detail.
        if (t.detailText != nullptr || t.kind == 5)
            detail += t.crLf ? L"\r\n" : (t.kind == 11 ? L"\n" : L"");
        detailTexts[t.kind] = detail;
    }
}

// The position in this table is also the index into notImported, so a new category needs a higher
// kCategoryCount as well; with too few rows the array would be padded by entries whose name is
// null.
const std::array<IfcImportReport::Category, IfcImportReport::kCategoryCount>& IfcImportReport::categories()
{
    static const std::array<Category, kCategoryCount> kCategories = {{
        {L"IfcWall/IfcWallStandardCase", {35}},
        {L"IfcRoof", {39}},
        {L"IfcSpace", {9}},
        {L"IfcOpeningElement", {38}},
        {L"IfcWindow", {37}},
        {L"IfcDoor", {36}},
        {L"IfcCurtainWall", {44}},
        {L"IfcBuildingElementProxy", {51}},
        {L"IfcStair/IfcRailing/IfcRamp", {48, 49, 50}},
        {L"IfcSlab [floor/roof]", {40}},
        {L"IfcBeam/IfcMember/IfcColumn", {43, 45, 46}},
    }};
    return kCategories;
}

CString IfcImportReport::lookupStringByIndex(const std::map<int, CString>& texts, int kind)
{
    const auto it = texts.find(kind);
    return it != texts.end() ? it->second : CString();
}

void IfcImportReport::addFinding(int kind, int type, const CString& idText, AcDbObjectId objectId,
                                 const AcGePoint3d& point)
{
    // try_emplace leaves an existing entry alone: a second finding of kind 3 changes neither
    // object nor point but still adds its id below.
    findings.try_emplace(kind, Finding{type, objectId, point});
    if (!idText.IsEmpty())
        detailTexts[kind] += idText + L"\r\n";
}

void IfcImportReport::addNotImported(int kind, const CString& globalId)
{
    const auto& table = categories();
    // The first category that lists the kind wins: 49 is found in the stair row and goes to
    // notImported[8], while 41 is in no row and ends in notImportedOthers.
    for (std::size_t i = 0; i < table.size(); ++i)
        for (const int k : table[i].kinds)
            if (k == kind) {
                notImported[i].push_back(globalId);
                return;
            }
    notImportedOthers.push_back(globalId);
}

bool IfcImportReport::write(AcDbDatabase* database) const
{
    QenReportDict* reports = QenReportDict::getInstance(database, AcDb::kForWrite);
    if (reports == nullptr)
        return false;
    const CString group = ifcTranslated(L"IFC-Import");
    // DBL_MAX in all three coordinates stands for a report without a place in the drawing, the
    // same point that IfcImporter::addFinding passes.
    const AcGePoint3d nowhere(DBL_MAX, DBL_MAX, DBL_MAX);
    const auto& table = categories();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (notImported[i].empty())
            continue;
        CString text;
        // A translated format must keep %i before %s, as the count is passed first and then the
        // name: three roofs give "3 IfcRoof-Instanzen wurden nicht importiert."
        text.Format(ifcTranslated(L"%i %s-Instanzen wurden nicht importiert."), static_cast<int>(notImported[i].size()),
                    table[i].name);
        CString detail = ifcTranslated(L"IFC-GUIDs der nicht importierten IFC-Instanzen:") + L"\r\n";
        for (const CString& guid : notImported[i])
            detail += guid + L"\r\n";
        reports->addReport(group, text, detail, static_cast<QenReports::enReportType>(2), nowhere, AcDbObjectId::kNull,
                           0);
    }
    // std::map iterates by key, which gives the ascending order of kinds. A kind without stored
    // texts is reported with empty ones.
    for (const auto& [kind, finding] : findings)
        reports->addReport(group, lookupStringByIndex(shortTexts, kind), lookupStringByIndex(detailTexts, kind),
                           static_cast<QenReports::enReportType>(finding.type), finding.point, finding.objectId, 0);
    reports->close();
    return true;
}
