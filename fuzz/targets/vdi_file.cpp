// VDI 3805 data-set files and their table access: any file loads or is refused; every record of
// what loaded answers its fields raw and through the Fortran-style value reader, its dump and
// its hash, and its functions run for a product key.
#include "fuzz/FuzzTarget.h"

#include "corvex/vdi/CVdi3805TableWrapperMatManagerImpl.h"

#include <vorimo/CMatManager.h>
#include <vorimo/CMatTable.h>
#include <vorimo/Cvdi3805Man.h>
#include <vorimo/CvdiFortran.h>

namespace {

void visit(const Vdi3805TablePtr& table, CMatTable* raw, int depth)
{
    if (!table || depth > 32)
        return;
    table->isValid();
    table->getTableName();
    for (int field = -1; field <= 40; ++field) {
        table->getRawStringAt(field);
        table->getRawIntAt(field);
        table->getIntAt(field);
        table->getDoubleAt(field);
        table->getStringAt(field);
    }
    table->getRawData(1);
    table->getMD5hash(true);
    table->getSiblingViaIndex(table->getRawIntAt(2) + 1);
    table->getParent();
    if (CvdiFunction* function = Cvdi3805Man::findFunction(raw, L"GEOMETRIE")) {
        const int key[Cvdi3805Man::TgaElements] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        CvdiFortran::runFunction(function, key);
    }
    for (POSITION pos = CMatManager::GetHeadTab(raw); pos;) {
        CMatTable* child = CMatManager::GetNextTab(pos, raw);
        visit(CVdi3805TableWrapperMatManagerImpl::wrap(child), child, depth + 1);
    }
}

}  // namespace

QEN_FUZZ_TARGET(vdi_file)
{
    qenfuzz::writeInput("drive/Vdi/set.vdi", data, size);
    const CString key = Cvdi3805Man::loadFile(L"C:\\Vdi\\set.vdi");
    if (!key.IsEmpty()) {
        CMatTable* set = nullptr;
        CMatManager::FindTable(set, nullptr, key);
        if (set) {
            const Vdi3805TablePtr top = CVdi3805TableWrapperMatManagerImpl::wrap(set);
            top->getRawDataRecursively();
            visit(top, set, 0);
        }
    }
    CMatManager::UnloadAll();
    return 0;
}
