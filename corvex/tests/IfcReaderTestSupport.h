#pragma once
// IFC texts for the reader tests: a header naming the schema, the data statements given
// (without their ';'), the closing lines.
#include "corvex/IfcImport/IfcFileModel.h"
#include "corvex/IfcImport/IfcWorkflowLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline std::wstring ifcText(const std::wstring& schema, const std::vector<std::wstring>& lines)
{
    std::wstring text = L"ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                        L"FILE_NAME('t.ifc','2024-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('" +
                        schema + L"'));\nENDSEC;\nDATA;\n";
    for (const std::wstring& line : lines)
        text += line + L";\n";
    return text + L"ENDSEC;\nEND-ISO-10303-21;\n";
}

// A model read from the lines.
inline std::unique_ptr<IfcFileModel> ifcModel(const std::wstring& schema, const std::vector<std::wstring>& lines)
{
    auto model = std::make_unique<IfcFileModel>();
    EXPECT_TRUE(model->readText(ifcText(schema, lines)));
    return model;
}

// The workflow log's entries of one level whose message holds the text.
inline int ifcLogCount(const wchar_t* level, const wchar_t* text)
{
    int n = 0;
    for (const CLogger::Entry& e : IfcWorkflowLogger::GetInstance().GetEntries())
        if (e.level == level && e.message.Find(text) >= 0)
            ++n;
    return n;
}
