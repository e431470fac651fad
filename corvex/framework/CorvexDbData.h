#pragma once
// The base library's state for one drawing database: the drawing unit (drawing units per
// millimetre) with its scaling matrices, the model- and paper-space ids, the objects modified
// during the current command, the command nesting of the outside command modules, the
// hidden-line command flag, and the data a connection drag and the connection snap hand to
// each other. One object per database, made on first use by instance() and dropped when the
// database goes.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/QenAnschluss.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>

#include <unordered_map>

class AcDbDatabase;
class QENTARVARS;

class CORVEX_API CorvexDbData {
public:
    // The state of the database (the working database when null), made on first use.
    static CorvexDbData* instance(AcDbDatabase* db = nullptr);

    explicit CorvexDbData(AcDbDatabase* db);
    CorvexDbData(const CorvexDbData&) = delete;
    CorvexDbData& operator=(const CorvexDbData&) = delete;
    ~CorvexDbData();

    AcDbDatabase* database() const { return m_db; }

    // The drawing unit; on first use read from "ZEICHNUNGSEINHEIT" (1 when found nowhere).
    double zeinh();
    // The unit before the last setZeinh (1 until the unit was set twice).
    double lastZeinh() const { return m_lastZeinh; }
    // Sets the unit (a value of 0 or less counts as 1) and with it the drawing variable, the
    // scaling matrices, the connection tolerance and the insertion units. vars null: the
    // process-wide store.
    void setZeinh(double zeinh, QENTARVARS* vars = nullptr);
    const AcGeMatrix3d& fromBaseToRealScaleMat() const { return m_baseToReal; }
    const AcGeMatrix3d& fromRealToBaseScaleMat() const { return m_realToBase; }

    AcDbObjectId modelSpaceId();
    AcDbObjectId paperSpaceId();

    // The objects modified during the current command, each once.
    void appendModifiedObjectId(const AcDbObjectId& id);
    void modifiedIds(AcDbObjectIdArray*& ids) { ids = &m_modifiedIds; }
    void removeAllModifiedObjectIds();

    // Command nesting of the outside command modules.
    void setCommandStarted() { ++m_commandDepth; }
    void setCommandEnded();
    bool isACommandActive() const { return m_commandDepth > 0; }

    void setHlrCommandStarted() { m_hlrCommandActive = true; }
    void setHlrCommandEnded() { m_hlrCommandActive = false; }
    bool isHlrCommandActive() const { return m_hlrCommandActive; }

    // A connection being dragged, written by the command and read by the connection snap. With
    // active the connection must be given; it and the checks are copied.
    void setAnschlussDraggingData(bool active, const QenAnschluss* connection, bool checkTyp, bool checkDimension,
                                  bool checkPn);
    // Answers the active flag; the other outputs are written only when it is set (connection
    // may be null).
    bool getAnschlussDraggingData(bool& active, QenAnschluss* connection, bool& checkTyp, bool& checkDimension,
                                  bool& checkPn) const;

    // The connection the snap found, written by the snap; the validity is set by the command.
    void setAnschlussSnappingData(const QenAnschluss* connection, const AcDbObjectId& objectId, int index);
    void setAnschlussSnappingValidity(bool valid) { m_snappingValid = valid; }
    bool getAnschlussSnappingData(bool& valid, QenAnschluss* connection, AcDbObjectId& objectId, int& index) const;

private:
    void lookUpSpaceIds();
    bool isListedModified(const AcDbObjectId& id);

    AcDbDatabase* m_db;
    AcDbObjectId m_modelSpaceId;
    AcDbObjectId m_paperSpaceId;
    double m_zeinh = -1.0;
    double m_lastZeinh = 1.0;
    AcGeMatrix3d m_baseToReal;
    AcGeMatrix3d m_realToBase;
    AcDbObjectIdArray m_modifiedIds{0, 8};
    // Where each listed id stands in m_modifiedIds, for the membership test. Callers may change
    // the list through modifiedIds: entries appended there are indexed on the next test, and a
    // stale index is rebuilt.
    std::unordered_map<AcDbObjectId, int> m_modifiedIndex;
    int m_indexedLength = 0;
    int m_commandDepth = 0;
    bool m_snappingValid = false;
    QenAnschluss m_snappingConnection;
    AcDbObjectId m_snappingObjectId;
    int m_snappingIndex = -1;
    bool m_draggingActive = false;
    QenAnschluss m_draggingConnection;
    bool m_draggingCheckTyp = false;
    bool m_draggingCheckDimension = false;
    bool m_draggingCheckPn = false;
    bool m_hlrCommandActive = false;
};
