#include "corvex/project/qenPartsDataDictDecorator.h"

#include <map>
#include <string>

namespace {

std::map<std::wstring, qenPartsDataDictDecorator::Factory>& registry()
{
    static std::map<std::wstring, qenPartsDataDictDecorator::Factory> factories;
    return factories;
}

}  // namespace

qenPartsDataDictDecorator::qenPartsDataDictDecorator(Factory factory, const CString& dataTypeName)
{
    registry()[dataTypeName.str()] = factory;
}

qenPartsDataDict* qenPartsDataDictDecorator::createDict(const CString& dataTypeName)
{
    const auto it = registry().find(dataTypeName.str());
    return it != registry().end() && it->second != nullptr ? it->second() : nullptr;
}
