#pragma once
// The IFC import on texts written by the test: a builder of IFC2X3 statements numbered in order
// (project, site, building, storeys and the elements the tests need), the importer run on the
// file into a drawing of the test's folder, and readers of what landed in the drawing (model
// space, attributes, object and drawing variables, reports, storeys).
#include "IfcModelText.h"
#include "IfcReaderTestSupport.h"
#include "LayerPartTestSupport.h"

#include "corvex/ifcimport/IfcImporter.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/project/QenReportDict.h"
#include "corvex/project/QenReportRecord.h"
#include "corvex/project/qenGeschossManager.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbSubDMesh.h>
#include <acad/AcDbSurface.h>
#include <win/FileApi.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class IfcImportTest : public LayerPartTest {
protected:
    // The GlobalId the builder gives a name.
    static CString guidText(const wchar_t* name)
    {
        const std::wstring g = IfcModelText::guid(name);
        return CString(g.substr(1, g.size() - 2).c_str());
    }
    void SetUp() override
    {
        QenReportDict::rxInit();
        QenReportRecord::rxInit();
        LayerPartTest::SetUp();
        folder = qentest::testPath("import");
        std::filesystem::create_directories(folder);
    }

    // Project, site and building aggregated, the site's and building's numbers set.
    void skeleton(bool metres = false)
    {
        m.project(metres);
        m.site();
        m.building(m.sitePlacement);
        m.aggregate(m.projectId, {m.siteId});
        m.aggregate(m.siteId, {m.buildingId});
    }

    // A new importer in place of the one used (for several imports in one test).
    void freshImporter()
    {
        importer.~IfcImporter();
        new (&importer) IfcImporter();
    }

    CString path(const std::string& name) const { return CString((folder / name).wstring().c_str()); }

    // Writes the text as the IFC file and imports it into "Haus.dwg" with the kinds.
    int run(const std::wstring& text, std::vector<enIfcInstance> kinds = {kIfcAllOtherElements, kIfcWall, kIfcSlab,
                                                                          kIfcDoor, kIfcWindow, kIfcOpeningElement,
                                                                          kIfcSpace, kIfcRoof, kIfcColumn, kIfcBeam,
                                                                          kIfcBuildingElementProxy})
    {
        std::ofstream(folder / "in.ifc", std::ios::binary) << std::string(text.begin(), text.end());
        AcArray<enIfcInstance> list;
        for (const enIfcInstance k : kinds)
            list.append(k);
        return importer.startImporting(CFilePath(path("in.ifc")), CFilePath(path("Haus.dwg")), list);
    }
    int runKinds(std::vector<enIfcInstance> kinds) { return run(m.text(), std::move(kinds)); }
    int run() { return run(m.text()); }

    // The objects of the import's model space that are not erased, in order.
    std::vector<AcDbObjectId> modelSpaceIds() const
    {
        std::vector<AcDbObjectId> ids;
        AcDbBlockTable* table = nullptr;
        if (importer.database == nullptr || importer.database->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
            return ids;
        AcDbBlockTableRecord* space = nullptr;
        table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead);
        table->close();
        if (space == nullptr)
            return ids;
        for (const AcDbObjectId& id : space->entityIds())
            if (!id.isErased())
                ids.push_back(id);
        space->close();
        return ids;
    }
    // The visible objects of model space.
    std::vector<AcDbObjectId> visibleIds() const
    {
        std::vector<AcDbObjectId> ids;
        for (const AcDbObjectId& id : modelSpaceIds()) {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForRead) == Acad::eOk) {
                if (e->visibility() == AcDb::kVisible)
                    ids.push_back(id);
                e->close();
            }
        }
        return ids;
    }
    // The object the import made for the instance.
    AcDbObjectId objectOf(int instance) const
    {
        const auto it = importer.instanceObjects.find(instance);
        return it != importer.instanceObjects.end() ? it->second : AcDbObjectId::kNull;
    }
    static CString attribute(AcDbObjectId id, const wchar_t* key) { return qenCadAttMan::getStrValue(id, key, true, true); }
    CString objectVar(AcDbObjectId id, const wchar_t* name) const
    {
        QENTARVARS vars(importer.database);
        CString value = L"<missing>";
        vars.get(name, value, eVarSaveObject, id);
        return value;
    }
    CString drawingVar(const wchar_t* name) const
    {
        QENTARVARS vars(importer.database);
        CString value = L"<missing>";
        vars.get(name, value, eVarSaveDwg);
        return value;
    }
    double drawingDouble(const wchar_t* name) const
    {
        QENTARVARS vars(importer.database);
        double value = -12345.0;
        vars.get(name, value, eVarSaveDwg);
        return value;
    }

    struct Report {
        CString text;
        CString detail;
        int type;
    };
    std::vector<Report> reports() const
    {
        std::vector<Report> out;
        QenReportDict* dict = QenReportDict::getInstance(importer.database, AcDb::kForRead);
        if (dict == nullptr)
            return out;
        for (const AcDbObjectId& id : dict->reportIds()) {
            QenReportRecord* r = nullptr;
            if (acdbOpenObject(r, id, AcDb::kForRead) == Acad::eOk) {
                out.push_back({r->text(), r->detail(), static_cast<int>(r->type())});
                r->close();
            }
        }
        dict->close();
        return out;
    }
    bool hasFinding(int kind) const { return importer.report.findings.count(kind) != 0; }

    // Storeys of the import's drawing by number: (key, height, layer key).
    struct Storey {
        CString key;
        int height;
        CString layerKey;
        CString name;
    };
    std::vector<Storey> storeys() const
    {
        std::vector<Storey> out;
        qenGeschossManager* manager = qenGeschossManager::instance();
        for (int n = 0;; ++n) {
            const AcDbObjectId id = manager->getAtNummer(n, importer.database);
            qenGeschossRecord* r = nullptr;
            if (id.isNull() || acdbOpenObject(r, id, AcDb::kForRead) != Acad::eOk)
                break;
            out.push_back({r->getDictkuerzel(), r->getHoehe(), r->getLayerkuerzel(), r->getBezeichnung()});
            r->close();
        }
        return out;
    }

    template <class T>
    bool isA(AcDbObjectId id) const
    {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk)
            return false;
        const bool yes = T::cast(e) != nullptr;
        e->close();
        return yes;
    }

    IfcModelText m;
    IfcImporter importer;
    std::filesystem::path folder;
};
