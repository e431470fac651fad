#pragma once
// The DWG record of a class whose own fields this build does not interpret: what follows the
// host base class's fields is kept as it was read and written back unchanged, as the host's
// proxies do. An object that keeps such items is not cloned (its ids could not be translated).
//
// A class takes part with a qenKeptRecord member named m_keptRecord, the four overrides declared
// by QEN_KEPT_RECORD_MEMBERS in its body and QEN_KEPT_RECORD_DEFINE_MEMBERS in its source file.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcadErrorStatus.h>

#include <cstdint>
#include <vector>

class AcDbDwgFiler;

class CORVEX_API qenKeptRecord {
public:
    // Takes the items from the filer's position to the end of the record; eNotApplicable for a
    // filer that is no typed stream.
    Acad::ErrorStatus read(AcDbDwgFiler* filer);
    // Appends the kept items; the filer's status.
    Acad::ErrorStatus write(AcDbDwgFiler* filer) const;

    bool isEmpty() const noexcept { return m_items.empty(); }
    const std::vector<std::uint8_t>& items() const noexcept { return m_items; }

private:
    std::vector<std::uint8_t> m_items;
};

// In the class body: the filing and cloning overrides.
#define QEN_KEPT_RECORD_MEMBERS()                                                                  \
public:                                                                                            \
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;                                   \
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;                            \
    const qenKeptRecord& keptRecord() const { return m_keptRecord; }                               \
                                                                                                   \
protected:                                                                                         \
    Acad::ErrorStatus subDeepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject,             \
                                   AcDbIdMapping& idMap, bool isPrimary = true) const override;    \
    Acad::ErrorStatus subWblockClone(AcRxObject* ownerObject, AcDbObject*& clonedObject,           \
                                     AcDbIdMapping& idMap, bool isPrimary = true) const override;  \
                                                                                                   \
private:                                                                                           \
    qenKeptRecord m_keptRecord

// In the source file. FILED_BASE is the host class whose fields are read and written (the rest is
// kept); PARENT_CLASS is the direct base, which clones an object that keeps nothing.
#define QEN_KEPT_RECORD_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS, FILED_BASE)                       \
    Acad::ErrorStatus CLASS_NAME::dwgInFields(AcDbDwgFiler* filer)                                 \
    {                                                                                              \
        assertWriteEnabled();                                                                      \
        if (const Acad::ErrorStatus es = FILED_BASE::dwgInFields(filer); es != Acad::eOk)          \
            return es;                                                                             \
        return m_keptRecord.read(filer);                                                           \
    }                                                                                              \
    Acad::ErrorStatus CLASS_NAME::dwgOutFields(AcDbDwgFiler* filer) const                          \
    {                                                                                              \
        assertReadEnabled();                                                                       \
        if (const Acad::ErrorStatus es = FILED_BASE::dwgOutFields(filer); es != Acad::eOk)         \
            return es;                                                                             \
        return m_keptRecord.write(filer);                                                          \
    }                                                                                              \
    Acad::ErrorStatus CLASS_NAME::subDeepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject, \
                                               AcDbIdMapping& idMap, bool isPrimary) const         \
    {                                                                                              \
        if (!m_keptRecord.isEmpty()) {                                                             \
            clonedObject = nullptr;                                                                \
            return Acad::eNotApplicable;                                                           \
        }                                                                                          \
        return PARENT_CLASS::subDeepClone(ownerObject, clonedObject, idMap, isPrimary);            \
    }                                                                                              \
    Acad::ErrorStatus CLASS_NAME::subWblockClone(AcRxObject* ownerObject, AcDbObject*& clonedObject, \
                                                 AcDbIdMapping& idMap, bool isPrimary) const       \
    {                                                                                              \
        if (!m_keptRecord.isEmpty()) {                                                             \
            clonedObject = nullptr;                                                                \
            return Acad::eNotApplicable;                                                           \
        }                                                                                          \
        return PARENT_CLASS::subWblockClone(ownerObject, clonedObject, idMap, isPrimary);          \
    }
