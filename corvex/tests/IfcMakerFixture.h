#pragma once
// A document for exports of whole objects: an installation folder of the test with the template
// (Basis\Support\base.ifc) and a classification folder, the layer key "<<E>>_<<G>>_<<KKKK>>_<<MM>>"
// (storey, trade, component, medium), a maker registered with the capture, and test parts:
// IfcBoxPart, a connected part drawn as a box shell from its start to its end (or as one square
// face with a square hole), and qenDbRohr, a connected part of the pipe class.
// The lines helpers read the maker's output file.
#include "ConnectedTestPart.h"
#include "ConnectionTestSupport.h"
#include "IfcExportFixture.h"
#include "LayerPartTestSupport.h"

#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/ifcexport/IfcGiWrapper.h"
#include "corvex/ifcexport/ifcMaker.h"
#include "corvex/ifcexport/ifcOutputFile.h"
#include "corvex/project/qenFrameworkManager.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <qentest/RunPath.h>

class IfcBoxPart : public ConnTestPart {
public:
    ACRX_DECLARE_MEMBERS(IfcBoxPart);
    bool withHole = false;
    double halfWidth = 50.0;

protected:
    bool subWorldDraw(AcGiWorldDraw* mode) override
    {
        const AcGePoint3d a = startpoint();
        const AcGePoint3d b = endpoint();
        if (withHole) {
            const AcGePoint3d v[8] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                                      {4, 4, 0}, {4, 6, 0},  {6, 6, 0},   {6, 4, 0}};
            const std::int32_t faces[10] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
            mode->geometry().shell(8, v, 10, faces);
            return true;
        }
        AcGeVector3d d = b - a;
        AcGeVector3d u = d.perpVector().normal() * halfWidth;
        AcGeVector3d w = d.normal().crossProduct(u);
        const AcGePoint3d v[8] = {a - u - w, a + u - w, a + u + w, a - u + w, b - u - w, b + u - w, b + u + w, b - u + w};
        const std::int32_t faces[30] = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4, 4, 1, 2, 6, 5, 4, 2, 3, 7, 6,
                                        4, 3, 0, 4, 7};
        mode->geometry().shell(8, v, 30, faces);
        return true;
    }
};

// The pipe class of the trade module, as the attribute tests declare it (and define its members).
class qenDbRohr : public ConnTestPart {
public:
    ACRX_DECLARE_MEMBERS(qenDbRohr);
};

#define IFC_TEST_PARTS_DEFINE_MEMBERS \
    ACRX_DXF_DEFINE_MEMBERS(IfcBoxPart, ConnTestPart, 25, 0, AcDb::kEraseAllowed, IFCBOXPART, CorvexTests)

class IfcMakerTest : public LayerPartTest {
protected:
    void SetUp() override
    {
        LayerPartTest::SetUp();
        if (HasFatalFailure())
            return;
        loadConnectionTypes();
        qenDbBaseObject::rxInit();
        qenDbConnectedObject::rxInit();
        qenDbMediumObject::rxInit();
        ConnTestPart::rxInit();
        IfcBoxPart::rxInit();
        qenDbRohr::rxInit();
        acrxBuildClassHierarchy();
        install = qentest::testPath("install");
        std::filesystem::create_directories(install / "Basis" / "Support");
        std::filesystem::create_directories(install / "Data" / "Classification");
        std::filesystem::copy_file(CStringA(templateFile()).GetString(), install / "Basis" / "Support" / "base.ifc");
        ::setenv("QEN_INSTALL_FOLDER", install.c_str(), 1);
        maker = std::make_unique<ifcMaker>();
        IfcGiWrapper::setIfcMakerPtr(maker.get());
    }

    void TearDown() override
    {
        IfcGiWrapper::setIfcMakerPtr(nullptr);
        IfcGiWrapper::colourStack().clear();
        IfcGiWrapper::transformStack().clear();
        IfcGiWrapper::currentEntity() = IfcGiWrapper::CurrentEntity();
        maker.reset();
        ::unsetenv("QEN_INSTALL_FOLDER");
        LayerPartTest::TearDown();
    }

    static CString templateFile() { return CString((std::string(QEN_SOURCE_DIR) + "/corvex/ifcexport/support/base.ifc").c_str()); }

    // Writes the classification file (name below the classification folder).
    void classification(const std::string& name, const std::string& content)
    {
        qentest::writeFile("install/Data/Classification/" + name, content);
    }

    void startFile() { ASSERT_TRUE(maker->startFile(templateFile())); }

    // A box part from a to b on the layer (created when missing), colour index given.
    AcDbObjectId box(const AcGePoint3d& a, const AcGePoint3d& b, const wchar_t* layer = L"0", int colour = 256)
    {
        auto* part = new IfcBoxPart();
        const AcGeVector3d dir = (b - a).normal();
        part->addEnd(a, -dir);
        part->addEnd(b, dir);
        return place(part, layer, colour);
    }

    AcDbObjectId place(AcDbEntity* entity, const wchar_t* layer, int colour)
    {
        if (CString(layer) != L"0" && layerId(layer).isNull()) {
            EXPECT_NE(qenLayerUtil::addLayer(layer, L"CONTINUOUS", AcDb::kLnWtByLwDefault, AcCmColor(), false, 0, db), 0);
        }
        EXPECT_EQ(entity->setLayer(layer), Acad::eOk);
        EXPECT_EQ(entity->setColorIndex(static_cast<std::uint16_t>(colour)), Acad::eOk);
        return addToModelSpace(entity);
    }

    // A block of the given entities (taken over) and its id.
    AcDbObjectId block(const wchar_t* name, std::vector<AcDbEntity*> entities)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbBlockTableRecord();
        record->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        for (AcDbEntity* entity : entities) {
            EXPECT_EQ(record->appendAcDbEntity(entity), Acad::eOk);
            entity->close();
        }
        record->close();
        table->close();
        return id;
    }

    std::vector<std::wstring> lines() const
    {
        std::vector<std::wstring> out;
        if (maker->outputFile() == nullptr)
            return out;
        POSITION pos = maker->outputFile()->lines.GetHeadPosition();
        if (pos)
            maker->outputFile()->lines.GetNext(pos);
        while (pos)
            out.push_back(maker->outputFile()->lines.GetNext(pos).str());
        return out;
    }

    std::wstring lineOf(int n) const
    {
        const std::wstring head = L"#" + std::to_wstring(n) + L" = ";
        for (const std::wstring& line : lines())
            if (line.compare(0, head.size(), head) == 0)
                return line;
        return {};
    }

    // The lines of one entity ("IFCMAPPEDITEM").
    std::vector<std::wstring> linesOf(const std::wstring& entity) const
    {
        std::vector<std::wstring> out;
        for (const std::wstring& line : lines())
            if (line.find(L" = " + entity + L"(") != std::wstring::npos)
                out.push_back(line);
        return out;
    }

    std::size_t count(const std::wstring& entity) const { return linesOf(entity).size(); }

    std::filesystem::path install;
    std::unique_ptr<ifcMaker> maker;
};
