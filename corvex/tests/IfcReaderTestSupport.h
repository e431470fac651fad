#pragma once
// IFC texts for the reader tests: a header naming the schema, the data statements given
// (without their ';'), the closing lines.
#include "IfcModelText.h"

#include "corvex/ifcimport/IfcFileModel.h"
#include "corvex/ifcimport/IfcWorkflowLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
