// Material-database files: any file loads or is refused; every article of what loaded answers
// its texts and is broken up into its parts.
#include "fuzz/FuzzTarget.h"

#include <vorimo/CArtikelSet.h>
#include <vorimo/CMatManager.h>
#include <mfc/StringConversion.h>

#include <fstream>
#include <sstream>

QEN_FUZZ_TARGET(material_table)
{
    const std::filesystem::path path = qenfuzz::writeInput("Mmd/input.mmd", data, size);
    const CString code = CMatManager::loadMMDFileAndGetKuerzel(CString(path.wstring().c_str()), true);
    if (!code.IsEmpty()) {
        const CMatManager session;
        // Article numbers are the second field of the ART lines.
        std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
        std::string line;
        CArtikelSet set;
        for (int n = 0; std::getline(lines, line) && n < 64; ++n) {
            if (line.rfind("ART\t", 0) != 0)
                continue;
            const std::string number = line.substr(4, line.find('\t', 4) - 4);
            const long handle = CMatManager::KeyToHdl(code + L"\\" + CString(CA2W(number.c_str(), CP_UTF8)));
            if (handle == 0)
                continue;
            CString text;
            CMatManager::GetKurzText(text, handle);
            CMatManager::GetGesamtText(text, handle);
            CMatManager::GetBmpFullName(text, CString(), handle);
            set.Add(1.0, handle, 0);
        }
        CMatManager::ExplodeSet(set);
    }
    CMatManager::UnloadAll();
    return 0;
}
