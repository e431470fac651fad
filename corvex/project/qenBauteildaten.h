#pragma once
// What one building-services component contributes to a position list and a parts list: sort
// numbers, manufacturer, material-database key, article number, quantities, units, weight and
// texts, with the attached components listed with it. Owned by whoever obtained it.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

#include <memory>
#include <vector>

class CORVEX_API qenBauteildaten {
public:
    qenBauteildaten();
    // A copy of every field; the copy has no children.
    qenBauteildaten(const qenBauteildaten& other);
    qenBauteildaten& operator=(const qenBauteildaten&) = delete;
    // Deletes the children.
    ~qenBauteildaten();

    void setHeadData(int bgt, int bt, int bst, const CString& hersteller);
    // Stores the MMD key, article number, parts-list quantity and unit and the weight; the
    // position-list quantity and unit are not taken.
    void setMainData(const CString& mmdKzl, const CString& artikelnummer, const double& stlMenge,
                     const CString& stlEinheit, const double& poslMenge, const CString& poslEinheit,
                     const double& gewicht);
    void setTextData(const CString& kurzText, const CString& langText, const CString& posText,
                     const CString& dimText);
    void setBtSort(int btSort);
    // An unset parts-list quantity stays unset.
    void addStlMenge(double amount);
    void addPoslMenge(double amount);
    // Takes the child over (deleted with this component); null is ignored.
    void addChild(qenBauteildaten* child);

    int getBgt() const;
    int getBt() const;
    int getBst() const;
    int getBtSort() const;
    CString getHersteller() const;
    CString getMMDKzl() const;
    CString getArtikelnummer() const;
    CString getStlEinheit() const;
    CString getPoslEinheit() const;
    CString getKurzText() const;
    CString getLangText() const;
    CString getPosText() const;
    CString getDimText() const;
    // 0 while unset (DBL_MAX).
    double getStlMenge() const;
    double getPoslMenge() const;
    double getGewicht() const;

    // This component followed by its direct children; the children then belong to the holder of
    // the list. Always true.
    bool getBauteilDatenWithChilds(std::vector<qenBauteildaten*>& components);

    // Same sort numbers, manufacturer, MMD key, article number and position text.
    bool isEqualBauteilForPosliste(const qenBauteildaten& other) const;
    // Same sort numbers, manufacturer, MMD key, article number and short text; with an empty
    // short text the long texts must be equal too.
    bool isEqualBauteilForStueckliste(const qenBauteildaten& other) const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};
