#pragma once
// Finds or creates the display configurations of a drawing: the drawing configuration
// ("QEN_DB_DISP_CFG"), the viewport configurations ("QEN_VP_DISP_CFG" in a viewport's extension
// dictionary, or the drawing's default one in the named objects dictionary). One manager object
// lives in the named objects dictionary under "QEN_DISP_CFG_MAN".
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObject.h>

class AcDbDatabase;
class qenDbDispCfg;
class qenVpDispCfg;

class CORVEX_API qenDispCfgManager : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenDispCfgManager);
    // Registers the class as rxInit() does, with the host told of the application-name callback.
    static void rxInit(AppNameChangeFuncPtr appNameChange);

    static constexpr int m_BirthVersionqenDispCfgManager = 1;
    static constexpr int m_CurrentVersionqenDispCfgManager = 1;

    qenDispCfgManager();
    ~qenDispCfgManager() override;

    virtual int BirthVersion() const;
    virtual int CurrentVersion() const;

    // A null database means the working database.
    // The drawing configuration, created with its defaults when missing and the named objects
    // dictionary can be opened for write; the null id when it cannot be found or made.
    static AcDbObjectId getDbDispCfg(AcDbDatabase* db);
    // The same, opened in the mode; null when it cannot be opened. The caller closes it.
    static qenDbDispCfg* getDbDispCfg(AcDbDatabase* db, AcDb::OpenMode mode);
    // The configuration of the viewport, created in its extension dictionary when missing. A null
    // viewport id, an object that is no viewport or one that cannot be upgraded for write while
    // it has no extension dictionary gives the drawing's default configuration.
    static AcDbObjectId getVpDispCfg(AcDbDatabase* db, AcDbObjectId viewportId);
    static qenVpDispCfg* getVpDispCfg(AcDbDatabase* db, AcDbObjectId viewportId, AcDb::OpenMode mode);
    // The manager object of the drawing, created when missing.
    static AcDbObjectId reactorInstanceId(AcDbDatabase* db);

    // Segments of a full circle while jigging (an object without id).
    static int maxSegmentsForJigging();

    // The database whose drawing configuration new configurations of other drawings copy (not
    // owned; null until set).
    static void setGlobalDb(AcDbDatabase* db);
    static AcDbDatabase* getGlobalDb();
    // Empties the quick-access tables (databases with the ids of their drawing configurations,
    // viewport ids with the ids of their configurations), which no operation fills.
    static void cleanQuickAccess();

    // Typed opening: eNotThatKindOfClass for an object of another class (closed again).
    static Acad::ErrorStatus open(qenDispCfgManager*& manager, AcDbObjectId id, AcDb::OpenMode mode);
    // Through the transaction manager of the id's database: eNullObjectId for a null id,
    // eInvalidInput without a transaction manager.
    static Acad::ErrorStatus openTrans(qenDispCfgManager*& manager, AcDbObjectId id,
                                       AcDb::OpenMode mode);

    // An object leaves memory: its id leaves the quick-access tables.
    void goodbye(const AcDbObject* dbObj) override;

    // The record version last read (0 in a new manager).
    int version() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    int m_version = 0;
};
