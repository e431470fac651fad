/*
 * Enters a class declaration with the manager for as long as the object lives and counts the
 * registrations of its class, so that the first one creates the host class and the last release
 * deletes it.
 */
#include "corvex/framework/QenRxClassDecorator.h"

#include "corvex/framework/QenClassManager.h"

QenRxClassDecorator::QenRxClassDecorator(const std::type_info& classType,
                                         const std::type_info& parentType,
                                         QenRxInitFunc registration, QenRxDescFunc descriptor,
                                         HINSTANCE* module, int reserved1, int reserved2)
    : m_classType(classType),
      m_parentType(parentType),
      m_registration(registration),
      m_descriptor(descriptor),
      m_module(module),
      m_reserved1(reserved1),
      m_reserved2(reserved2)
{
    QenClassManager::instance().add(this);
}

QenRxClassDecorator::~QenRxClassDecorator() { QenClassManager::instance().remove(this); }

void QenRxClassDecorator::registerEntry()
{
    if (!m_registered) {
        m_registration();
        m_registered = true;
        m_deleted = false;
    }
    ++m_count;
}

void QenRxClassDecorator::releaseEntry()
{
    if (m_deleted)
        return;
    // A class held by its own module and as parent of two others has count 3: two releases only
    // count down, the third deletes it.
    if (--m_count > 0)
        return;
    m_count = 0;
    deleteAcRxClass(m_descriptor());
    m_registered = false;
    m_deleted = true;
}
