// Parts-data files read into the parts-data dictionaries of the trade modules: the first byte
// chooses the data type (cable trays, duct frames, sleeves, bends), the rest is the tree text.
// Any tree fills a dictionary or none; every record it made files out, reads back into a new
// record of its class and files out the same bytes again.
#include "fuzz/FuzzTarget.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcHostRelease.h>
#include <acad/AcRxDynamicLinker.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>
#include <mfc/StringConversion.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <qentest/RunPath.h>

namespace {

const wchar_t* const kTypes[] = {L"KabelKanalVariabel", L"KabelKanalFix", L"Profilrahmen", L"KanalMuffe",
                                 L"RundMuffeV2",        L"RundBogenGlatt"};

// The modules that register the data types, loaded once for the process.
bool loadModules()
{
    static const bool loaded = [] {
        for (const wchar_t* name : {L"Corvex", L"Dravik", L"Tressa"}) {
            const std::wstring path = std::wstring(QEN_FUZZ_MODULE_DIR) + L"/" + name + acHostRelease().moduleSuffix;
            if (!acrxDynamicLinker->loadModule(path.c_str(), false))
                return false;
        }
        return true;
    }();
    return loaded;
}

std::vector<std::uint8_t> dwgOut(const AcDbObject& object)
{
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    object.dwgOutFields(&filer);
    return filer.data();
}

}  // namespace

QEN_FUZZ_TARGET(parts_data)
{
    if (size == 0 || !loadModules())
        return 0;
    const wchar_t* type = kTypes[data[0] % (sizeof kTypes / sizeof *kTypes)];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(CA2W(text.c_str(), CP_UTF8)), false));
    if (!node)
        return 0;
    AcDbDatabase db(true, true);
    qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(type);
    if (dict == nullptr)
        std::abort();
    AcDbObjectId dictId;
    if (db.addAcDbObject(dictId, dict) != Acad::eOk) {
        delete dict;
        return 0;
    }
    dict->setFromNodes(nullptr, nullptr, node.get(), type, L"C:\\Daten\\Sets\\set.partsData");
    std::vector<AcDbObjectId> ids;
    dict->getL1RecordIds(ids);
    dict->close();
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<qenPartsDataDictRecord> record(id, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk)
            continue;
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        record->dwgOutFields(&filer);
        const std::vector<std::uint8_t> first = filer.data();
        std::unique_ptr<AcRxObject> created(record->isA()->create());
        auto* copy = dynamic_cast<qenPartsDataDictRecord*>(created.get());
        if (copy == nullptr)
            std::abort();
        filer.rewind();
        if (copy->dwgInFields(&filer) != Acad::eOk || dwgOut(*copy) != first)
            std::abort();
    }
    return 0;
}
