/*
 * Constructing a decorator enters it under its name and destroying it removes it, while createDict
 * calls the factory of the name's last entry.
 */
#include "corvex/project/qenPartsDataDictDecorator.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Every living decorator of a name in the order they were made; the last one answers.
std::map<std::wstring, std::vector<const qenPartsDataDictDecorator*>>& registry()
{
    // Built on first use, so decorators that are static objects of other modules can register
    // whatever the order of initialisation.
    static std::map<std::wstring, std::vector<const qenPartsDataDictDecorator*>> decorators;
    return decorators;
}

}  // namespace

qenPartsDataDictDecorator::qenPartsDataDictDecorator(Factory factory, const CString& dataTypeName)
    : m_factory(factory), m_name(dataTypeName)
{
    registry()[dataTypeName.str()].push_back(this);
}

qenPartsDataDictDecorator::~qenPartsDataDictDecorator()
{
    const auto it = registry().find(m_name.str());
    if (it == registry().end())
        return;
    std::erase(it->second, this);
    // Names without decorators are dropped, so a lookup fails as if the name had never been
    // registered.
    if (it->second.empty())
        registry().erase(it);
}

qenPartsDataDict* qenPartsDataDictDecorator::createDict(const CString& dataTypeName)
{
    const auto it = registry().find(dataTypeName.str());
    if (it == registry().end() || it->second.empty() || it->second.back()->m_factory == nullptr)
        return nullptr;
    return it->second.back()->m_factory();
}
