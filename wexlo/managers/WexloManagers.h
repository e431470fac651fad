#pragma once
// The eight managers of the building-structure records, one per dictionary. Each is a process-wide
// singleton made on first use (thread-safe), which sets its dictionary name and updates its
// counter from the working drawing; it lives until the module unloads.
#include "wexlo/managers/WexloBaseManager.h"

// The projects: "QEN_GE_PROJEKTE".
class WEXLO_API WexloProjektManager : public WexloBaseManager {
public:
    static WexloProjektManager* instance();

private:
    WexloProjektManager();
};

// The buildings: "QEN_GE_GEBAEUDE".
class WEXLO_API WexloGebaeudeManager : public WexloBaseManager {
public:
    static WexloGebaeudeManager* instance();

private:
    WexloGebaeudeManager();
};

// The construction sections: "QEN_GE_BAUABSCHNITTE".
class WEXLO_API WexloBauabschnittManager : public WexloBaseManager {
public:
    static WexloBauabschnittManager* instance();

private:
    WexloBauabschnittManager();
};

// The storeys: "QEN_GE_GESCHOSSE".
class WEXLO_API WexloGeschossManager : public WexloBaseManager {
public:
    static WexloGeschossManager* instance();

private:
    WexloGeschossManager();
};

// The flats: "QEN_GE_WOHNUNGEN".
class WEXLO_API WexloWohnungManager : public WexloBaseManager {
public:
    static WexloWohnungManager* instance();

private:
    WexloWohnungManager();
};

// The rooms: "QEN_GE_RAEUME".
class WEXLO_API WexloRaumManager : public WexloBaseManager {
public:
    static WexloRaumManager* instance();

private:
    WexloRaumManager();
};

// The room components: "QEN_GE_RAUMBAUTEILE".
class WEXLO_API WexloRaumbauteilManager : public WexloBaseManager {
public:
    static WexloRaumbauteilManager* instance();

private:
    WexloRaumbauteilManager();
};

// The sub-components of room components: "QEN_GE_SUBRAUMBAUTEILE".
class WEXLO_API WexloSubbauteilManager : public WexloBaseManager {
public:
    static WexloSubbauteilManager* instance();

private:
    WexloSubbauteilManager();
};
