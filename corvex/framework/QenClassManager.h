#pragma once
// The process-wide register of the classes that the modules declare. It keeps each class type
// once (types compare by their run-time type names), registers a module's classes with their
// declared ancestors first, counts every registration of an ancestor on a descendant's behalf,
// and deletes a host class only when its count comes back to 0.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcRx.h>
#include <win/WinTypes.h>

#include <cstddef>
#include <typeinfo>
#include <vector>

class QenRxClassDecorator;

class CORVEX_API QenClassManager {
public:
    // Created on first use, kept while Corvex is loaded.
    static QenClassManager& instance();

    const ACHAR* name() const noexcept { return L"QenClassManager"; }

    // A declaration of a type already held is ignored: the first declaration of a type wins.
    void add(QenRxClassDecorator* declaration);
    // Takes the declaration out (nothing when it is not held), releasing what its module's
    // registration took when the module was not released.
    void remove(QenRxClassDecorator* declaration);

    // Registers every class declared with this instance, each after its declared ancestors
    // (of whatever module), in declaration order.
    void registerClasses(HINSTANCE module);
    // Releases what registerClasses took for the module, last declaration first.
    void releaseClasses(HINSTANCE module);

    // The declaration held for the type, or null.
    const QenRxClassDecorator* find(const std::type_info& classType) const;
    std::size_t size() const noexcept { return m_entries.size(); }

    QenClassManager(const QenClassManager&) = delete;
    QenClassManager& operator=(const QenClassManager&) = delete;

private:
    QenClassManager();
    ~QenClassManager();

    QenRxClassDecorator* entryOf(const std::type_info& type) const;
    // The declared ancestors of the type, nearest first (a loop of declarations ends the walk).
    std::vector<QenRxClassDecorator*> ancestorsOf(const std::type_info& type) const;
    void registerParentChain(const std::type_info& type);
    void releaseParentChain(const std::type_info& type);

    std::vector<QenRxClassDecorator*> m_entries;
};
