#pragma once
// The storey table "QEN_GESCHOSSE_DICT": storeys numbered 0, 1, 2 ... from the bottom, their
// imports (storey text file ".get", another drawing ".dwg", a project tree file ".pro", a
// building-section tree node), and every absolute height derived from them. Heights of storeys
// are millimetres; absolute levels are drawing units ("ZEICHNUNGSEINHEIT" per mm) above the
// ground-floor height "ERDGESCHOSSHOEHE". Storeys read from a file or tree are keyed "00",
// "01", ... by their number. A load replaces the table only when it succeeded.
#include "corvex/project/qenBaseLayerPartManager.h"
#include "corvex/project/qenGeschossHoehen.h"

class CNode;
class QENTARVARS;
class qenGeschossRecord;

class CORVEX_API qenGeschossManager final : public qenBaseLayerPartManager {
public:
    static qenGeschossManager* instance();

    void getFileHeader(CString& header, CString& prefix) override;
    // The base operation, then the absolute levels recomputed.
    AcDbObjectId appendRec(const CString& key, qenLayerPartsBaseRecord* record, AcDbDatabase* db,
                           bool replace) override;
    // Adds the storey under key (unchanged) with that number, or updates the storey of that key:
    // a record outside the database gives its fields and is deleted, a database-resident one is
    // copied whole and closed. Then the absolute levels are recomputed. The stored id; null
    // without table (the record is deleted or closed).
    AcDbObjectId appendRec(const CString& key, qenLayerPartsBaseRecord* record, int number, AcDbDatabase* db);
    // Erases the storey and closes the gap in the numbers above it; false when there is none or
    // it was not erased (locked), and then nothing is renumbered.
    bool removeRec(const CString& key, AcDbDatabase* db) override;
    // The first storey of that number in table order.
    AcDbObjectId getAtNummer(int number, AcDbDatabase* db);

    // Replaces the table from a ".get", ".dwg" or ".pro" file; false (the table unchanged) for
    // another extension or a file that cannot be read.
    bool loadFromFile(const CString& path, AcDbDatabase* db);
    // The storey text file: header, "GL-DATA:" with the ground-floor height, "GE:", the storeys in
    // number order, "ENDE_GE:".
    bool saveToFile(const CString& path, AcDbDatabase* db);
    // Replaces the table by the "GESCHOSS" children of a building-section node; false for no node
    // or when no new table could be made (the old one stays).
    bool loadFromHtBaNode(CNode* section, AcDbDatabase* db);

    // Recomputes the absolute levels of every storey (vars null: the drawing's own variables).
    void updateGeschossHoehen(AcDbDatabase* db, QENTARVARS* vars = nullptr);
    // The storey's levels; in half-3D mode relative to its base. false when it does not open.
    bool getGeschossHoehen(AcDbObjectId storeyId, qenGeschossHoehen& levels, QENTARVARS* vars = nullptr);
    // The levels of the active storey of the working drawing, divided by the drawing unit when asked.
    bool getCurGeschossHoehen(qenGeschossHoehen& levels, bool divideByUnit);
    // The storey containing the absolute height z (mm, ground-floor height ground) and z's offset
    // from the reference level (reference -1 or 2 is resolved to 0 or 3 and written back).
    AcDbObjectId getGeschossDatenFromAbsolut(double z, double ground, int& reference, int& offset, AcDbDatabase* db);
    // The same with the drawing's ground-floor height and reference 0.
    AcDbObjectId getGeschossDatenFromAbsolut(double z, AcDbDatabase* db, QENTARVARS* vars = nullptr);
    // Finds the storey of z in the working drawing (automatic reference, or the current one), makes
    // it active and stores reference and offset as the current ones; null when none.
    AcDbObjectId setGeschossDatenFromAbsolut(double z, double ground, bool automatic);
    // The height label of z in the working drawing, such as "EG OKRFB+250"; empty without storey.
    CString getHoehenString(double z, eGeschossStringFormat format, eGeschossStringBezug reference);
    // The construction height of the storey with the current height reference, stored as
    // "KONSTRUKTIONSHOEHE"; 0 (nothing stored) without storey table.
    double calcAndSetKonstruktionshoehe(AcDbObjectId storeyId, double ground, double offset);

private:
    qenGeschossManager();

    // Replaces the table by the storeys (not in a database), numbered and keyed by their order;
    // false (the storeys deleted) when no new table could be put in place of the old one.
    bool replaceTable(AcDbDatabase* db, std::vector<qenGeschossRecord*>& storeys);
    // Puts a new empty table in place of the old one, which is erased with its storeys, and drops
    // the cached selection; false, the old table untouched, when the new one cannot be added.
    bool renewTable(AcDbDatabase* db);
    bool loadGetFile(const CString& path, AcDbDatabase* db);
    bool loadDwgFile(const CString& path, AcDbDatabase* db);
    bool loadProFile(const CString& path, AcDbDatabase* db);
    // The storeys of a building section in the order of their source numbers.
    static std::vector<qenGeschossRecord*> readSection(const CNode& section);
};
