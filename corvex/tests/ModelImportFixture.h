/*
 * Carries a test from written input to checked result. A ProFile collects tree-file lines and a
 * SideDrawing collects blocks and references; both are saved to files that package() puts into one
 * archive for the import to open. The functions registered by registerAll() copy their parameters
 * into the list behind importCalls(), while entitiesOf(), blockNamed() and reports() read back
 * what the import left in the working drawing. That list, the registered names, the fault
 * injection and TMPDIR outlive a test, so TearDown puts them back.
 */
#pragma once
// The model import fixture: the layer naming document with the layer key "<<EE>>_<<KKK>>" and the
// component GERAET/"GER", the net component and report classes registered, the temporary folder
// below the test folder; builders of tree-file records, side drawings and packages (made with
// Python's zipfile), and import functions that keep what they were handed.
#include "LayerNamingFixture.h"
#include "NetComponentTestFixture.h"

#include "corvex/modelimport/RevitModelImport.h"
#include "corvex/project/QenReportDict.h"
#include "corvex/project/QenReportRecord.h"
#include "halvik/qenEntityUtil.h"

#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbFaultInjection.h>
#include <mfc/CWaitCursor.h>

#include <qentest/ZipMaker.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// One connector as the tree file writes it (nine values).
struct ProConnector {
    int id = 0;
    // The file's own code, which the import translates: 0 gives a round connection, 1 a
    // rectangular and 2 an oval one.
    int shapeCode = 0;
    std::string domain = "DomainPiping";
    double sizeA = 100.0;  // diameter or width
    double sizeB = 0.0;    // height
    // Points and axes are one value each, "x,y,z" with commas, because the colon already separates
    // the values of a leaf.
    std::string position = "0,0,0";
    std::string xAxis = "1,0,0";
    std::string yAxis = "0,1,0";
    std::string zAxis = "0,0,1";
};

// Writes with the stream's default six significant digits: 12499.9 stays "12499.9" and 10000 stays
// "10000", but 1234567 becomes "1.23457e+06". Test coordinates have to fit six digits to come back
// unchanged.
inline std::string num(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// A tree file of records: each a root leaf of ':'-separated values.
class ProFile {
public:
    void storey(const std::string& designation, int elevation)
    {
        // The letter stands twice, as leaf name and as first value: storey("EG", 0) writes
        // "G=G:EG:0".
        leaf("G", {"G", designation, std::to_string(elevation)});
    }
    // Values 1 to 17 of a device, then its connectors.
    void device(int id, const std::string& position, const std::string& guid, const std::vector<ProConnector>& connectors,
                const std::string& manufacturer = "Maker", const std::string& article = "A-1")
    {
        // Index i holds value i + 1, so the GUID in v[15] is value 16. Values left empty still get
        // their colon, which keeps the first connector at value 18.
        std::vector<std::string> v(17);
        v[0] = std::to_string(id);
        v[3] = position;
        v[6] = manufacturer;
        v[8] = article;
        v[10] = "v11";
        v[11] = "v12";
        v[13] = "t14";
        v[15] = guid;
        leaf("B", withConnectors(v, connectors));
    }
    void fitting(int id, int partType, const std::string& trade, const std::string& name,
                 const std::vector<ProConnector>& connectors)
    {
        // Ten values come before the connectors. A trade of "?" leaves the choice of trade to the
        // domain of the connectors.
        leaf("F", withConnectors({std::to_string(id), std::to_string(partType), trade, "t4", name, "?", "?", "o8", "2.5", ""},
                                 connectors));
    }
    void segment(const char* leafName, int id, const std::string& trade, const std::vector<ProConnector>& connectors)
    {
        leaf(leafName, withConnectors({std::to_string(id), trade, "t3", "run", "?", "1.5", "o7", "?", "9"}, connectors));
    }
    // Nothing is escaped, so a value must not hold a colon or a line break.
    void leaf(const std::string& name, const std::vector<std::string>& values)
    {
        std::string line = "    " + name + "=";
        for (std::size_t i = 0; i < values.size(); ++i)
            line += (i ? ":" : "") + values[i];
        m_lines.push_back(line);
    }

    std::string text() const
    {
        // Without any leaf the result is "Projekt {" and "}", which the import still reads as a
        // tree.
        std::string t = "Projekt {\n";
        for (const std::string& line : m_lines)
            t += line + "\n";
        return t + "}\n";
    }
    // The parsed root (owned by the caller's pointer).
    std::unique_ptr<CNode> root() const
    {
        return std::unique_ptr<CNode>(TreeItems::ReadFromString(CString(halcoreText().c_str())));
    }

private:
    static std::vector<std::string> withConnectors(std::vector<std::string> values, const std::vector<ProConnector>& connectors)
    {
        // Nine values per connector in the order of the struct: a device with two connectors has
        // 17 + 18 = 35 values.
        for (const ProConnector& c : connectors)
            values.insert(values.end(), {std::to_string(c.id), std::to_string(c.shapeCode), c.domain, num(c.sizeA),
                                         num(c.sizeB), c.position, c.xAxis, c.yAxis, c.zAxis});
        return values;
    }
    std::wstring halcoreText() const
    {
        const std::string t = text();
        // Widens char by char, which is right for ASCII text only.
        return std::wstring(t.begin(), t.end());
    }

    std::vector<std::string> m_lines;
};

// A drawing of the package: block definitions and references in its model space.
class SideDrawing {
public:
    // The layer has to exist before append() can put an entity on it by name. Once added, the
    // record belongs to the database and is closed, not deleted.
    SideDrawing()
    {
        AcDbLayerTable* layers = nullptr;
        EXPECT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* walls = new AcDbLayerTableRecord();
        walls->setName(L"Walls");
        EXPECT_EQ(layers->add(walls), Acad::eOk);
        walls->close();
        layers->close();
    }

    // A block of a circle on "Walls", and a reference of nested (when given) on "Walls" too.
    AcDbObjectId block(const wchar_t* name, AcDbObjectId nested = AcDbObjectId::kNull)
    {
        AcDbBlockTableRecord* record = new AcDbBlockTableRecord();
        record->setName(name);
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db.getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        table->close();
        auto* circle = new AcDbCircle();
        circle->setRadius(10.0);
        append(record, circle);
        // The nested block must have been made before, as only then its id exists: first
        // block("Motor"), then block("Pump", motor).
        if (!nested.isNull())
            append(record, new AcDbBlockReference(AcGePoint3d(5, 0, 0), nested));
        record->close();
        return id;
    }

    void place(AcDbObjectId block, const AcGePoint3d& at, double rotation = 0.0)
    {
        auto* reference = new AcDbBlockReference(at, block);
        reference->setRotation(rotation);
        AcDbBlockTableRecord* space = GetSpaceRecord(&db, ACDB_MODEL_SPACE, AcDb::kForWrite);
        ASSERT_NE(space, nullptr);
        EXPECT_EQ(space->appendAcDbEntity(reference), Acad::eOk);
        reference->close();
        space->close();
    }

    std::filesystem::path save(const std::string& name)
    {
        const std::filesystem::path path = qentest::testPath(name);
        EXPECT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
        return path;
    }

    // The first flag builds a default drawing with its tables and model space, the second keeps
    // the database apart from any document.
    AcDbDatabase db{true, true};

private:
    void append(AcDbBlockTableRecord* record, AcDbEntity* entity)
    {
        // Appending comes first, so that "Walls" is looked up in this database and not in the
        // working one.
        EXPECT_EQ(record->appendAcDbEntity(entity), Acad::eOk);
        EXPECT_EQ(entity->setLayer(L"Walls"), Acad::eOk);
        entity->close();
    }
};

// What the registered import functions were handed, by function.
struct ImportCall {
    std::string func;
    // A copy, so it can be checked after the import has returned.
    RvtImportParameters parameters;
    bool waitCursorShown = false;
};

// One list for the whole program, even with the header in several source files, because the static
// belongs to an inline function.
inline std::vector<ImportCall>& importCalls()
{
    static std::vector<ImportCall> calls;
    return calls;
}

inline void keepCall(const char* func, RvtImportParameters& p)
{
    importCalls().push_back({func, p, CWaitCursor::IsShown()});
}
inline void pipesFunc(RvtImportParameters& p) { keepCall("pipes", p); }
inline void ventFunc(RvtImportParameters& p) { keepCall("vent", p); }
inline void elektroFunc(RvtImportParameters& p) { keepCall("elektro", p); }

class ModelImportTest : public LayerNamingTest {
protected:
    void SetUp() override
    {
        QenReportDict::rxInit();
        QenReportRecord::rxInit();
        registerNetComponentClasses();
        LayerNamingTest::SetUp();
        // A fatal failure in the base ends only the base's SetUp, so it has to be asked for here.
        if (HasFatalFailure())
            return;
        loadConnectionTypes();
        tmp = qentest::testDir() / "tmp";
        std::filesystem::create_directories(tmp);
        // The import then unpacks below tmp, where a test can list what is left; the 1 replaces a
        // TMPDIR already set.
        setenv("TMPDIR", tmp.c_str(), 1);
        // The storey key and the component key make the layer: "01_GER" in storey 01, "___GER"
        // where no storey is found.
        setLayerMask(L"<<EE>>_<<KKK>>");
        device = addRow(qenKomponentenManager::instance(), L"GERAET", L"GER");
        importCalls().clear();
    }

    void TearDown() override
    {
        // An injected failure that was not used up must not hit the next test.
        AcDbFaultInjection::reset();
        for (const wchar_t* name : {L"pipesFabrication", L"ventFabrication", L"elektroFabrication"})
            RevitModelImport::removePipeImportFunc(name);
        importCalls().clear();
        unsetenv("TMPDIR");
        LayerNamingTest::TearDown();
    }

    // The name decides which records a function gets, not the function: whatever is registered as
    // "pipesFabrication" receives the piping records.
    void registerAll()
    {
        RevitModelImport::setPipeImportFunc(L"pipesFabrication", pipesFunc);
        RevitModelImport::setVentImportFunc(L"ventFabrication", ventFunc);
        RevitModelImport::setElektroImportFunc(L"elektroFabrication", elektroFunc);
    }

    // A package of the files (name in the archive, file); false when Python failed.
    std::filesystem::path package(const std::string& name,
                                  const std::vector<std::pair<std::string, std::filesystem::path>>& files)
    {
        // The archive keeps the order of files, and tests depend on it, because a later drawing or
        // tree file replaces an earlier one.
        std::vector<std::string> items;
        for (const auto& [entry, file] : files)
            items.push_back("file:" + entry + "=" + file.string());
        const std::filesystem::path path = qentest::testPath(name);
        EXPECT_TRUE(qentest::makeZip(path, items));
        return path;
    }

    static CString wide(const std::filesystem::path& p) { return CString(p.wstring().c_str()); }

    // The entities of a block (or space) of the working drawing that are of class T.
    template <class T>
    std::vector<AcDbObjectId> entitiesOf(AcDbObjectId blockId) const
    {
        std::vector<AcDbObjectId> found;
        AcDbBlockTableRecord* block = nullptr;
        // A block that cannot be opened gives the same empty list as one without such entities.
        if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk)
            return found;
        // The class is compared exactly, so entities of derived classes are left out; it is taken
        // from the id without opening the entity.
        for (const AcDbObjectId& id : block->entityIds())
            if (!id.isErased() && id.objectClass() == T::desc())
                found.push_back(id);
        block->close();
        return found;
    }

    AcDbObjectId modelSpace() const
    {
        AcDbBlockTableRecord* space = GetSpaceRecord(db, ACDB_MODEL_SPACE, AcDb::kForRead);
        const AcDbObjectId id = space ? space->objectId() : AcDbObjectId::kNull;
        if (space)
            space->close();
        return id;
    }

    // Null both for an unknown name and for a block table that cannot be opened.
    AcDbObjectId blockNamed(const wchar_t* name) const
    {
        AcDbBlockTable* table = nullptr;
        AcDbObjectId id;
        if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
            return id;
        if (table->getAt(name, id) != Acad::eOk)
            id.setNull();
        table->close();
        return id;
    }

    // The reports of the working drawing's container.
    struct Report {
        CString group, text, detail;
        int type = 0;
        AcGePoint3d point;
        AcDbObjectIdArray ids;
    };
    std::vector<Report> reports() const
    {
        std::vector<Report> found;
        QenReportDict* dict = QenReportDict::getInstance(db, AcDb::kForRead);
        if (dict == nullptr)
            return found;
        for (const AcDbObjectId& id : dict->reportIds()) {
            QenReportRecord* r = nullptr;
            // A record that cannot be opened is left out, so a count in a test covers readable
            // reports only.
            if (acdbOpenObject(r, id, AcDb::kForRead) != Acad::eOk)
                continue;
            found.push_back({r->group(), r->text(), r->detail(), static_cast<int>(r->type()), r->point(), r->objectIds()});
            r->close();
        }
        dict->close();
        return found;
    }

    std::filesystem::path tmp;
    AcDbObjectId device;
};
