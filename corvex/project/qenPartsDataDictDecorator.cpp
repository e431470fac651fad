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
    : m_factory(factory), m_name(dataTypeName)
{
    registry()[dataTypeName.str()] = factory;
}

qenPartsDataDictDecorator::~qenPartsDataDictDecorator()
{
    const auto it = registry().find(m_name.str());
    if (it != registry().end() && it->second == m_factory)
        registry().erase(it);
}

qenPartsDataDict* qenPartsDataDictDecorator::createDict(const CString& dataTypeName)
{
    const auto it = registry().find(dataTypeName.str());
    return it != registry().end() && it->second != nullptr ? it->second() : nullptr;
}
