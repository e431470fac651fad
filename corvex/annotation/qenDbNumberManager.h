#pragma once
// One numbering scope of a drawing ("QEN_NUMBER_MANAGER_" + scope in the named-object
// dictionary): assigns entities a main number and an optional sub-number, keeps the numbers in
// use, and formats them with prefix, main-number format, sub-number style and suffix. A value is
// main number x 100 + sub-number (0 to 99, 0 = none). The scope's reactor
// (qenDbNumberManagerReactor) frees the number of an erased entity.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbHandle.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcDbObject.h>
#include <mfc/CString.h>

#include <map>
#include <vector>

class CStringList;

class CORVEX_API qenDbNumberManager : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbNumberManager);

    static constexpr const wchar_t* kDictPrefix = L"QEN_NUMBER_MANAGER_";
    static constexpr const wchar_t* kReactorDictPrefix = L"QEN_NUMBER_MANAGER_REACTOR_";
    // The largest sub-number, and getNextFreeSubNumber's answer when none is free.
    static constexpr int kMaxSubNumber = 99;
    static constexpr int kNoFreeSubNumber = -1;

    // Fixed type: another number is an unknown format that the setter refuses.
    enum enSubNrFormatType : int { eSubNrLowerCase = 0, eSubNrUpperCase = 1, eSubNrDigits = 2 };

    qenDbNumberManager();
    ~qenDbNumberManager() override;

    // The manager of the scope, added under its key when missing and the named-object dictionary
    // can be written, opened in the mode (the caller closes it); null when that fails.
    static qenDbNumberManager* getInstanceFor(AcDbDatabase* db, const CString& scope, AcDb::OpenMode mode);
    // The same opened for read; a missing manager is only created when create is set.
    static qenDbNumberManager* getInstanceFor(AcDbDatabase* db, const CString& scope, bool create);
    // The manager of the index-th key (from 0) of the working database's named-object dictionary
    // that matches "QEN_NUMBER_MANAGER_" + pattern, with its scope; a key that does not open as a
    // manager gives way to the next matching one. False when the keys run out. db is not read.
    static bool findInstanceFor(qenDbNumberManager*& manager, CString& scope, AcDbDatabase* db,
                                const CString& pattern, AcDb::OpenMode mode, int index);
    // The scopes of the current drawing's managers matching the pattern that number the entity,
    // appended to the list; answers the list's count.
    static int hasNumbers(const CString& pattern, AcDbObjectId entityId, CStringList& scopes);
    // The entity's formatted number from the first manager of db (any scope, dictionary order)
    // that numbers it; empty when none does.
    static CString getFormattedNumberIn(AcDbDatabase* db, AcDbObjectId entityId);
    // Appends every key of the working database's named-object dictionary that contains
    // "QEN_NUMBER_MANAGER_" + pattern; answers the list's count.
    static int getDictNamesFor(const CString& pattern, CStringList& names);

    CString getScope() const;
    void setMainNrFormat(const CString& format);
    CString getMainNrFormat() const;
    void setSubNrFormat(enSubNrFormatType style, const CString& format);
    void setNumberIncrement(int mainIncrement, int subIncrement);
    CString getPrefix() const;

    // 1 with the entity's main and sub-number when it has an entry, else 0.
    int getNumbers(AcDbObjectId entityId, int& mainNumber, int& subNumber) const;
    // Prefix, main number, sub-number and suffix ("Pos.007.2"); empty without an entry.
    CString getFormattedNumber(AcDbObjectId entityId) const;
    // The ids of all entries in entry order (xref entries resolved in their loaded drawing,
    // left out when that is not loaded); answers 1.
    int getNumberedEnts(AcDbObjectIdArray& ids) const;
    // The next free main number from start (<= 0: the main increment): start when its number is
    // free; else the first free one of start + k x increment (fill gaps) or the largest used
    // main number + increment. Only values without sub-number use a main number.
    int getNextFreeNumber(bool fillGaps, int start) const;
    // The next free sub-number of the main number: with fill gaps the first gap after a used
    // sub-number above 0, else the last used sub-number + sub increment. Never above 99 (nor a used
    // one or below 1): then the lowest free sub-number, kNoFreeSubNumber when all 99 are used.
    int getNextFreeSubNumber(int mainNumber, bool fillGaps) const;

    // Stores main x 100 + sub for the entity; answers the main number.
    int numberThisEnt(AcDbObjectId entityId, int mainNumber, int subNumber);
    // Keep existing: a numbered entity keeps its value, which is answered (main x 100 + sub).
    // Otherwise stores start x 100 + the next free sub-number of start (as sub-number) or the next
    // free main number x 100, and answers its main number. When start has no free sub-number left,
    // nothing is stored, the command line says so and the answer is 0.
    int numberThisEnt(AcDbObjectId entityId, bool keepExisting, bool fillGaps, bool asSubNumber, int start);
    // A numbered entity keeps its value, which is answered, unless fill gaps is set and the value
    // is not below the next free main number's: then, as an unnumbered entity, it gets that
    // number, whose main number is answered.
    int numberThisEnt(AcDbObjectId entityId, bool fillGaps, int start);
    // Removes the entity's entry and releases its value.
    void removeEnt(AcDbObjectId entityId);
    // Removes the entries of entities inside that xref block; their values stay counted until
    // the manager is next read.
    void removeXrefBlockEnts(AcDbObjectId xrefBlockId);

    // The record version last read (0 in a new manager).
    int fileVersion() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    // An entity of the manager's drawing, or one inside an external reference: the xref block
    // and the entity's handle in the xref drawing.
    struct Entry {
        AcDbObjectId id;
        bool xref = false;
        AcDbHandle handle;
        int value = 0;
    };

    static qenDbNumberManager* open(AcDbDatabase* db, const CString& scope, AcDb::OpenMode mode, bool create);
    AcDbDatabase* ownDatabase() const;
    const Entry* findEntry(AcDbObjectId entityId) const;
    void useValue(int value);
    void releaseValue(int value);
    // Finds or creates the scope's reactor and makes it a reactor of the entity.
    void attachReactor(AcDbObjectId entityId);

    int m_fileVersion = 0;
    CString m_scope;
    int m_mainIncrement = 1;
    int m_subIncrement = 1;
    CString m_prefix;
    CString m_suffix;
    CString m_mainFormat;
    int m_subStyle = eSubNrDigits;
    CString m_subFormat;
    int m_reserved = 0;
    // Value -> number of entities using it, ascending.
    std::map<int, int> m_usedValues;
    std::vector<Entry> m_entries;
};
