// The readers of a building model package's records: any tree text gives records or none, and
// every record has at least one connector.
#include "fuzz/FuzzTarget.h"

#include "corvex/modelimport/RevitModelImport.h"

#include <halcore/CNode.h>
#include <halcore/TreeItems.h>
#include <mfc/StringConversion.h>

#include <cstdlib>
#include <memory>

QEN_FUZZ_TARGET(model_records)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<CNode> root(TreeItems::ReadFromString(CString(CA2W(bytes.c_str(), CP_UTF8)), false));
    for (const auto& d : RevitModelImport::readDevices(root.get()))
        if (d.connectors.empty())
            std::abort();
    for (const auto& f : RevitModelImport::readFittings(root.get()))
        if (f.connectors.empty() || RevitModelImport::isTransitionAtFitting(f, {f}) > 1)
            std::abort();
    for (const auto& s : RevitModelImport::readSegments(root.get()))
        if (s.connectors.empty())
            std::abort();
    return 0;
}
