#pragma once
// The visibility history of a drawing ("qenVisibiltyDict" in the named objects dictionary): hide
// steps that can be shown again step by step and hidden again, like an undo and redo limited to
// visibility. Each step is a set of object ids; the back stack holds the hidden steps (the most
// recent last), the forward stack the steps shown again (the most recently shown last). Every
// recorded set stays on exactly one of the stacks until a new hide step drops the forward stack.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObject.h>
#include <acad/AcDbObjectId.h>

#include <vector>

class CORVEX_API qenVisibiltyDict : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenVisibiltyDict);

    static constexpr int m_BirthVersionqenVisibiltyDict = 1;
    static constexpr int m_CurrentVersionqenVisibiltyDict = 1;

    qenVisibiltyDict();
    ~qenVisibiltyDict() override;

    virtual int BirthVersion() const;
    virtual int CurrentVersion() const;

    // The following need write access. A hide step: the ids become one set on the back stack and
    // their entities (erased ones too, sub-entities included) invisible; the forward stack is
    // dropped. Ids that do not open for write keep their visibility and stay in the set.
    void addUnvisible(const AcDbObjectIdArray& ids);
    // Shows the last back set again and moves it onto the forward stack; nothing when empty.
    void stepBack();
    // Hides the last forward set again and moves it onto the back stack; nothing when empty.
    void stepForward();

    // Ids over all back sets.
    int countAllBack() const;
    bool isBackPossible() const;
    bool isForwardPossible() const;
    const std::vector<AcDbObjectIdArray>& backStack() const;
    const std::vector<AcDbObjectIdArray>& forwardStack() const;

    // The record version last read (0 until a record was read).
    int version() const { return m_version; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    int m_version = 0;
    std::vector<AcDbObjectIdArray> m_back;
    std::vector<AcDbObjectIdArray> m_forward;
};
