#pragma once
// An IFC output file over the template of the installation, in a fresh document, and the
// lines it holds.
#include "CorvexTestDocument.h"

#include "corvex/ifcexport/ifcOutputFile.h"
#include "halvik/QENTARVARS.h"

#include <memory>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

class IfcExportTest : public CorvexDocumentTest {
protected:
    static CString templatePath()
    {
        return CString((std::string(QEN_SOURCE_DIR) + "/corvex/ifcexport/support/base.ifc").c_str());
    }

    void SetUp() override
    {
        CorvexDocumentTest::SetUp();
        file = std::make_unique<ifcOutputFile>(L"Haus", L"Grundst\u00FCck", L"{FINGERPRINT}");
    }

    void setDrawingUnit(double unit)
    {
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"ZEICHNUNGSEINHEIT", unit, eVarSaveDwg), 0);
    }

    // The lines after the header.
    std::vector<std::wstring> body() const
    {
        std::vector<std::wstring> out;
        POSITION pos = file->lines.GetHeadPosition();
        if (pos)
            file->lines.GetNext(pos);
        while (pos)
            out.push_back(file->lines.GetNext(pos).str());
        return out;
    }

    // The line of instance n ("#n = ..."), empty when there is none.
    std::wstring lineOf(int n) const
    {
        const std::wstring head = L"#" + std::to_wstring(n) + L" = ";
        for (const std::wstring& line : body())
            if (line.compare(0, head.size(), head) == 0)
                return line;
        return {};
    }

    // The entity names of the body lines in order ("IFCCARTESIANPOINT", ...).
    std::vector<std::wstring> entities() const
    {
        std::vector<std::wstring> out;
        for (const std::wstring& line : body()) {
            if (line.empty() || line[0] != L'#')
                continue;
            const std::size_t eq = line.find(L" = ");
            const std::size_t open = line.find(L'(');
            out.push_back(line.substr(eq + 3, open - eq - 3));
        }
        return out;
    }

    std::unique_ptr<ifcOutputFile> file;
};

inline bool endsWith(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

inline std::string ifcNarrow(const std::wstring& text)
{
    return CStringA(CString(text)).GetString();
}
