/*
 * Gives each kind of record its one manager, which differs from the others only in the dictionary
 * name it passes to WexloBaseManager. Storage, numbering and search all come from that base.
 */
#include "wexlo/managers/WexloManagers.h"

// The name is the key under which drawings hold the dictionary; with another text the records
// already filed under it would no longer be found.
WexloProjektManager::WexloProjektManager() : WexloBaseManager(L"QEN_GE_PROJEKTE") {}

WexloProjektManager* WexloProjektManager::instance()
{
    // Built on the first call, so the counter is scanned from the drawing that is the working one
    // at that moment. Later calls return the same object without a new scan.
    static WexloProjektManager manager;
    return &manager;
}

WexloGebaeudeManager::WexloGebaeudeManager() : WexloBaseManager(L"QEN_GE_GEBAEUDE") {}

WexloGebaeudeManager* WexloGebaeudeManager::instance()
{
    static WexloGebaeudeManager manager;
    return &manager;
}

WexloBauabschnittManager::WexloBauabschnittManager() : WexloBaseManager(L"QEN_GE_BAUABSCHNITTE") {}

WexloBauabschnittManager* WexloBauabschnittManager::instance()
{
    static WexloBauabschnittManager manager;
    return &manager;
}

WexloGeschossManager::WexloGeschossManager() : WexloBaseManager(L"QEN_GE_GESCHOSSE") {}

WexloGeschossManager* WexloGeschossManager::instance()
{
    static WexloGeschossManager manager;
    return &manager;
}

WexloWohnungManager::WexloWohnungManager() : WexloBaseManager(L"QEN_GE_WOHNUNGEN") {}

WexloWohnungManager* WexloWohnungManager::instance()
{
    static WexloWohnungManager manager;
    return &manager;
}

WexloRaumManager::WexloRaumManager() : WexloBaseManager(L"QEN_GE_RAEUME") {}

WexloRaumManager* WexloRaumManager::instance()
{
    static WexloRaumManager manager;
    return &manager;
}

WexloRaumbauteilManager::WexloRaumbauteilManager() : WexloBaseManager(L"QEN_GE_RAUMBAUTEILE") {}

WexloRaumbauteilManager* WexloRaumbauteilManager::instance()
{
    static WexloRaumbauteilManager manager;
    return &manager;
}

WexloSubbauteilManager::WexloSubbauteilManager() : WexloBaseManager(L"QEN_GE_SUBRAUMBAUTEILE") {}

WexloSubbauteilManager* WexloSubbauteilManager::instance()
{
    static WexloSubbauteilManager manager;
    return &manager;
}
