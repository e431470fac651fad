#include "corvex/framework/QenClassManager.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <algorithm>
#include <cstring>

namespace {

bool sameType(const std::type_info& a, const std::type_info& b)
{
    return std::strcmp(a.name(), b.name()) == 0;
}

}  // namespace

QenClassManager& QenClassManager::instance()
{
    // Destroyed with Corvex, after the declarations of every module that links it.
    static QenClassManager manager;
    return manager;
}

QenClassManager::QenClassManager() { m_entries.reserve(256); }

QenClassManager::~QenClassManager() = default;

void QenClassManager::add(QenRxClassDecorator* declaration)
{
    if (declaration == nullptr || entryOf(declaration->classType()) != nullptr)
        return;
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(m_entries.size() + 256);
    m_entries.push_back(declaration);
}

void QenClassManager::remove(QenRxClassDecorator* declaration)
{
    // By identity: an ignored second declaration of a type, or a class that is not registered
    // (whose desc answers null like others), never takes another module's entry with it.
    auto it = std::find(m_entries.rbegin(), m_entries.rend(), declaration);
    if (it == m_entries.rend())
        return;
    // A module that goes without being released (its initialisation failed) gives back what it
    // took, while its code is still there.
    if (declaration->m_heldByModule) {
        declaration->m_heldByModule = false;
        declaration->releaseEntry();
        releaseParentChain(declaration->parentType());
    }
    m_entries.erase(std::next(it).base());
}

QenRxClassDecorator* QenClassManager::entryOf(const std::type_info& type) const
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&type](const QenRxClassDecorator* entry) {
        return sameType(entry->classType(), type);
    });
    return it != m_entries.end() ? *it : nullptr;
}

const QenRxClassDecorator* QenClassManager::find(const std::type_info& classType) const
{
    return entryOf(classType);
}

std::vector<QenRxClassDecorator*> QenClassManager::ancestorsOf(const std::type_info& type) const
{
    std::vector<QenRxClassDecorator*> chain;
    for (QenRxClassDecorator* entry = entryOf(type); entry != nullptr && chain.size() < m_entries.size();
         entry = entryOf(entry->parentType()))
        chain.push_back(entry);
    return chain;
}

void QenClassManager::registerParentChain(const std::type_info& type)
{
    std::vector<QenRxClassDecorator*> chain = ancestorsOf(type);
    std::for_each(chain.rbegin(), chain.rend(), [](QenRxClassDecorator* entry) { entry->registerEntry(); });
}

void QenClassManager::releaseParentChain(const std::type_info& type)
{
    for (QenRxClassDecorator* entry : ancestorsOf(type))
        entry->releaseEntry();
}

void QenClassManager::registerClasses(HINSTANCE module)
{
    if (module == nullptr)
        return;
    // By index: a registration routine may not add declarations, but must not invalidate the walk.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        QenRxClassDecorator* entry = m_entries[i];
        if (entry->module() != module || entry->m_heldByModule)
            continue;
        registerParentChain(entry->parentType());
        entry->registerEntry();
        entry->m_heldByModule = true;
    }
}

void QenClassManager::releaseClasses(HINSTANCE module)
{
    if (module == nullptr)
        return;
    // The declarations stay until their module's static objects go: a module that is released
    // while its file stays loaded (another module links it) keeps what descendants need and can
    // be registered again.
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        QenRxClassDecorator* entry = m_entries[i];
        if (entry->module() != module || !entry->m_heldByModule)
            continue;
        entry->m_heldByModule = false;
        entry->releaseEntry();
        releaseParentChain(entry->parentType());
    }
}
