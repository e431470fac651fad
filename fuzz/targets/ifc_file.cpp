// The IFC reader: any text gives a model or none, every instance a record or null, and the
// relation passes end; nothing recurses without bound.
#include "fuzz/FuzzTarget.h"

#include "corvex/ifcimport/IfcFileModel.h"
#include "corvex/ifcimport/IfcParser.h"

#include <win/CodePage.h>

#include <string>

QEN_FUZZ_TARGET(ifc_file)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    IfcParser parser;
    parser.parseText(qenwin::codePageToWide(bytes, 1252), {});
    if (IfcFileModel* model = parser.model())
        for (const int id : model->instanceNumbers())
            model->getInstance(id);
    return 0;
}
