#pragma once
// STEP exports in a document of the IFC maker fixture: the template "base.stp" in the test's
// installation folder, a StpMaker registered with the capture, blocks, references and box solids,
// an export into a file of the test through the save dialog's script, and the lines written.
#include "IfcMakerFixture.h"
#include "SolidTestSupport.h"

#include "corvex/step/StpGenerator.h"
#include "corvex/step/StpGiWrapper.h"
#include "corvex/step/StpMaker.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>
#include <mfc/CFileDialog.h>
#include <win/UiService.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

// A class of the architecture application: never exported.
class AecbTestSlab : public IfcBoxPart {
public:
    ACRX_DECLARE_MEMBERS(AecbTestSlab);
};

class StpExportTest : public IfcMakerTest {
protected:
    void SetUp() override
    {
        IfcMakerTest::SetUp();
        if (HasFatalFailure())
            return;
        AecbTestSlab::rxInit();
        acrxBuildClassHierarchy();
        std::filesystem::copy_file(std::string(QEN_SOURCE_DIR) + "/corvex/step/support/base.stp",
                                   install / "Basis" / "Support" / "base.stp");
        qenmfc::clearFileDialogs();
        qenwin::UiService::instance().clear();
        stp = std::make_unique<StpMaker>();
        StpGiWrapper::setStpMakerPtr(stp.get());
    }

    void TearDown() override
    {
        StpGiWrapper::setStpMakerPtr(nullptr);
        StpGiWrapper::colourStack().clear();
        StpGiWrapper::transformStack().clear();
        StpGiWrapper::currentTransform() = AcGeMatrix3d();
        StpGiWrapper::currentEntity() = StpGiWrapper::CurrentEntity();
        stp.reset();
        qenmfc::clearFileDialogs();
        qenwin::UiService::instance().clear();
        IfcMakerTest::TearDown();
    }

    static CString stepTemplate() { return CString((std::string(QEN_SOURCE_DIR) + "/corvex/step/support/base.stp").c_str()); }

    void setDrawingUnit(double unit)
    {
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"ZEICHNUNGSEINHEIT", unit, eVarSaveDwg), 0);
    }

    // Exports the objects into the test's file; its path.
    std::filesystem::path exportTo(const std::vector<AcDbObjectId>& ids, const std::string& name = "out.stp")
    {
        return exportToPath(ids, qentest::testPath(name));
    }

    std::filesystem::path exportToPath(const std::vector<AcDbObjectId>& ids, const std::filesystem::path& target)
    {
        AcArray<AcDbObjectId> list;
        for (const AcDbObjectId& id : ids)
            list.append(id);
        qenmfc::pushFileDialogPath(CString(target.wstring().c_str()));
        stp->createStpFile(list);
        return target;
    }

    std::vector<std::wstring> messages() const
    {
        std::vector<std::wstring> texts;
        for (const auto& record : qenwin::UiService::instance().messages())
            texts.push_back(record.text);
        return texts;
    }

    // The instance lines written so far (without the header).
    std::vector<std::wstring> stepLines() const
    {
        std::vector<std::wstring> out;
        if (stp->getCurStpFilePtr() == nullptr)
            return out;
        const CStringList& lines = stp->getCurStpFilePtr()->lines;
        POSITION pos = lines.GetHeadPosition();
        if (pos)
            lines.GetNext(pos);
        while (pos)
            out.push_back(lines.GetNext(pos).str());
        return out;
    }

    std::vector<std::wstring> stepLinesOf(const std::wstring& entity) const
    {
        std::vector<std::wstring> out;
        for (const std::wstring& line : stepLines())
            if (line.find(L" = " + entity + L"(") != std::wstring::npos)
                out.push_back(line);
        return out;
    }

    std::size_t stepCount(const std::wstring& entity) const { return stepLinesOf(entity).size(); }

    // The line of instance n.
    std::wstring stepLine(int n) const
    {
        const std::wstring head = L"#" + std::to_wstring(n) + L" = ";
        for (const std::wstring& line : stepLines())
            if (line.compare(0, head.size(), head) == 0)
                return line;
        return {};
    }

    AcDbObjectId reference(const AcDbObjectId& blockId, const AcGeMatrix3d& placement, int colour = 256)
    {
        auto* ref = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
        EXPECT_EQ(ref->setBlockTransform(placement), Acad::eOk);
        return place(ref, L"0", colour);
    }

    // A box solid from corner a, of the sizes given (not in the database).
    static AcDb3dSolid* boxSolid(const AcGePoint3d& a, double dx, double dy, double dz)
    {
        return testBoxSolid(a, dx, dy, dz);
    }

    std::unique_ptr<StpMaker> stp;
};
