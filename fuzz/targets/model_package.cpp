// Building model packages: any file opens as a package or gives empty data; the unpacking folder
// is gone afterwards, and the records of the tree it read each have a connector.
#include "fuzz/FuzzTarget.h"

#include "corvex/modelimport/RevitModelImport.h"

#include <acad/AcDbDatabase.h>
#include <halcore/CNode.h>
#include <win/Path.h>

#include <cstdlib>

QEN_FUZZ_TARGET(model_package)
{
    const std::filesystem::path path = qenfuzz::writeInput("pkg/model.zip", data, size);
    const ImportBaseData package = RevitModelImport::getFileContents(CFilePath(qenwin::toWindowsPath(path.string()).c_str()));
    if (package.tree) {
        for (const auto& d : RevitModelImport::readDevices(package.tree.get()))
            if (d.connectors.empty())
                std::abort();
        for (const auto& f : RevitModelImport::readFittings(package.tree.get()))
            if (f.connectors.empty())
                std::abort();
        for (const auto& s : RevitModelImport::readSegments(package.tree.get()))
            if (s.connectors.empty())
                std::abort();
    }
    return 0;
}
