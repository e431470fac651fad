#pragma once
// Display configuration of one viewport: which view types are on, the single-line and surface
// modes, the segment restriction for circles and arcs, and the layers locked against visibility
// changes. It lives in the viewport's extension dictionary under "QEN_VP_DISP_CFG"; the entry of
// that name in the named objects dictionary is the drawing's default configuration.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObject.h>
#include <mfc/CString.h>

#include <set>
#include <vector>

class AcDbDatabase;

// Component display mode.
enum enBauteilDisplayMode : int {
    eBauteilVereinfacht = 0,  // simplified body
    eBauteilDetailliert = 1,  // detailed body
    eBauteilEinStrich = 2     // single line
};

// Surface display mode.
enum enOberflaecheDisplayMode : int {
    eOberflaecheObjektfarbe = 0,  // the entity's own colour
    eOberflaecheMaterial = 1      // material colours
};

// The switch of one view type (display-representation key).
struct dispRepActiveInfo {
    CString key;
    int active = 1;
};

class CORVEX_API qenVpDispCfg : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenVpDispCfg);
    // Registers the class as rxInit() does, with the host told of the application-name callback.
    static void rxInit(AppNameChangeFuncPtr appNameChange);

    static constexpr int m_BirthVersionqenVpDispCfg = 1;
    static constexpr int m_CurrentVersionqenVpDispCfg = 1;

    qenVpDispCfg();
    ~qenVpDispCfg() override;

    virtual int BirthVersion() const;
    virtual int CurrentVersion() const;

    // Typed opening: eNotThatKindOfClass for an object of another class (closed again).
    static Acad::ErrorStatus open(qenVpDispCfg*& cfg, AcDbObjectId id, AcDb::OpenMode mode);
    // Through the transaction manager of the id's database: eNullObjectId for a null id,
    // eInvalidInput without a transaction manager.
    static Acad::ErrorStatus openTrans(qenVpDispCfg*& cfg, AcDbObjectId id, AcDb::OpenMode mode);

    // The record version last read (0 in a new configuration).
    int version() const;

    // Field accessors; the setters need the object open for write (eNotOpenForWrite otherwise).
    enBauteilDisplayMode bauteilDisplayMode() const;
    Acad::ErrorStatus setBauteilDisplayMode(enBauteilDisplayMode mode);
    int showEdgesMode() const;
    Acad::ErrorStatus setShowEdgesMode(int mode);
    int isSegmentRestrictionActive() const;
    Acad::ErrorStatus setSegmentRestrictionActive(int active);
    int getRestrictedSegments() const;
    Acad::ErrorStatus setSegmentsForRestriction(int segments);
    enOberflaecheDisplayMode oberflaecheDisplayMode() const;
    Acad::ErrorStatus setOberflaecheDisplayMode(enOberflaecheDisplayMode mode);
    int is1StrichAuchFuerEinbauteile() const;
    Acad::ErrorStatus set1StrichAuchFuerEinbauteile(int on);
    int is1StrichFuerKleineDimensionen() const;
    Acad::ErrorStatus set1StrichFuerKleineDimensionen(int on);
    int getMaxMMFuerEinStrich() const;
    Acad::ErrorStatus setMaxMMFuerEinStrich(int millimetres);
    int useSectionColorOnAxis() const;
    Acad::ErrorStatus setUseSectionColorOnAxis(int on);
    int useSectionColorOnBody() const;
    Acad::ErrorStatus setUseSectionColorOnBody(int on);

    // View-type switches. A key met the first time is recorded (also while the configuration is
    // open for read) with the default configuration's switch for it, or on in the default
    // configuration itself.
    int isDispRepTypeActive(const CString& key) const;
    // Needs write access: answers 1, or 0 when the object is not open for write.
    int setDispRepTypeActive(const CString& key, int active);
    // The switches in the order their keys were met.
    const std::vector<dispRepActiveInfo>& dispRepSwitches() const;

    // Segment counts for a full circle and for an arc of the given sweep; step is the angle
    // between two segment points.
    int calcSegmentsInCircle(AcDbObjectId id, double deviation, double radius, double& step) const;
    int calcSegmentsInArc(AcDbObjectId id, double deviation, double radius, double sweep,
                          double& step) const;

    // Visibility-locked layer components (layer-name patterns) and the layers they match.
    // append/remove need write access and answer false when nothing changed.
    bool appendVisLockedLayerComponent(const CString& pattern, bool rebuild);
    // A pattern ending in "?" also removes the pattern without its trailing "?" and then "_";
    // false when neither was in the set.
    bool removeVisLockedLayerComponent(const CString& pattern, bool rebuild);
    void cleanVisLockedLayerComponents();
    bool isComponentVisLocked(const CString& pattern) const;
    // Removes every locked layer from ids.
    void filterVisLockedLayersOut(AcDbObjectIdArray& ids) const;
    // Recomputes the locked layers (needs write access); a pattern that matches no layer leaves
    // the set.
    void rebuildVisLockedLayerIds();
    const std::set<CString>& visLockedLayerComponents() const;
    const std::set<AcDbObjectId>& visLockedLayerIds() const;

    // Open the viewport's configuration for write, change it and close it; false when it cannot
    // be opened.
    static bool lockLayerWildcardString(const CString& pattern, AcDbDatabase* db,
                                        AcDbObjectId viewportId, bool rebuild);
    static bool unlockLayerWildcardString(const CString& pattern, AcDbDatabase* db,
                                          AcDbObjectId viewportId, bool rebuild);
    // Appends (lock) or removes every pattern and rebuilds the locked layers once when the set
    // changed.
    static bool lockOrUnlockLayerWildcardStrings(bool lock, const std::set<CString>& patterns,
                                                 AcDbDatabase* db, AcDbObjectId viewportId);

    // This is the drawing's default configuration (the named objects dictionary's entry).
    bool isDefaultConfiguration() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    dispRepActiveInfo& switchFor(const CString& key) const;
    bool insertComponent(const CString& pattern);
    bool eraseComponent(const CString& pattern);
    void rebuildIfStale() const;
    void rebuildLockedIds() const;

    int m_version = 0;
    enBauteilDisplayMode m_bauteilDisplayMode = eBauteilDetailliert;
    int m_showEdgesMode = 0;
    int m_segmentRestrictionActive = 1;
    int m_restrictedSegments = 32;
    enOberflaecheDisplayMode m_oberflaecheDisplayMode = eOberflaecheObjektfarbe;
    // Keys met the first time are recorded by readers too.
    mutable std::vector<dispRepActiveInfo> m_switches;
    // Derived state: patterns that match no layer drop out at a rebuild, also one a reader
    // triggers after the configuration was read from a drawing file.
    mutable std::set<CString> m_lockedComponents;
    mutable std::set<AcDbObjectId> m_lockedLayerIds;
    mutable bool m_lockedIdsStale = false;
    int m_1StrichAuchFuerEinbauteile = 1;
    int m_1StrichFuerKleineDimensionen = 0;
    int m_maxMMFuerEinStrich = 60;
    int m_useSectionColorOnAxis = 1;
    int m_useSectionColorOnBody = 0;
};
