// Connection-type tables: the tree file (".prd") or, by the first byte, the text file (".dat")
// of the heating table; any file loads or leaves the table empty.
#include "fuzz/FuzzTarget.h"

#include "corvex/framework/QenAnschlussTypTabellen.h"

QEN_FUZZ_TARGET(connection_types)
{
    if (size == 0)
        return 0;
    const std::filesystem::path folder = qenfuzz::workDir() / "types";
    std::filesystem::remove_all(folder);
    qenfuzz::writeInput(data[0] % 2 ? "types/HzAnsTypen.dat" : "types/HzAnsTypen.prd", data + 1, size - 1);
    QenAnschlussTypTabellen tables;
    tables.load(CString((folder.wstring() + L"/").c_str()));
    for (const AnschlussTyp& t : *tables.hz())
        tables.findName(t.key);
    return 0;
}
