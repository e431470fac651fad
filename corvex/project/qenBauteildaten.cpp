/*
 * Holds the data of one component for a parts list and a position list, together with the child
 * components it owns. Callers fill it through the set methods, use the two equality tests to
 * decide whether components belong on one line, and merge their quantities with the add methods.
 * getBauteilDatenWithChilds finally flattens component and children into one list and gives the
 * children away.
 */
#include "corvex/project/qenBauteildaten.h"

#include <cfloat>

struct qenBauteildaten::Data {
    int bgt = -1;
    int bt = -1;
    int bst = -1;
    int btSort = -1;
    CString hersteller;
    CString mmdKzl;
    CString artikelnummer;
    // DBL_MAX stands for "not set"; getStlMenge reports it as 0.0, and addStlMenge replaces it
    // instead of adding to it.
    double stlMenge = DBL_MAX;
    // A component counts as one from the start, so addPoslMenge(2.0) on a new one gives 3.0.
    double poslMenge = 1.0;
    CString stlEinheit;
    CString poslEinheit;
    // No weight before setMainData: 0.
    double gewicht = 0.0;
    CString kurzText;
    CString langText;
    CString dimText;
    CString posText;
    std::vector<std::unique_ptr<qenBauteildaten>> children;
};

qenBauteildaten::qenBauteildaten() : m_data(std::make_unique<Data>()) {}

// Copies the values but not the children, which have a single owner; the copy starts without any.
// A field added to Data must be added here by hand, or copies silently keep its default.
qenBauteildaten::qenBauteildaten(const qenBauteildaten& other) : m_data(std::make_unique<Data>())
{
    const Data& o = *other.m_data;
    Data& d = *m_data;
    d.bgt = o.bgt;
    d.bt = o.bt;
    d.bst = o.bst;
    d.btSort = o.btSort;
    d.hersteller = o.hersteller;
    d.mmdKzl = o.mmdKzl;
    d.artikelnummer = o.artikelnummer;
    d.stlMenge = o.stlMenge;
    d.poslMenge = o.poslMenge;
    d.stlEinheit = o.stlEinheit;
    d.poslEinheit = o.poslEinheit;
    d.gewicht = o.gewicht;
    d.kurzText = o.kurzText;
    d.langText = o.langText;
    d.dimText = o.dimText;
    d.posText = o.posText;
}

qenBauteildaten::~qenBauteildaten() = default;

void qenBauteildaten::setHeadData(int bgt, int bt, int bst, const CString& hersteller)
{
    m_data->bgt = bgt;
    m_data->bt = bt;
    m_data->bst = bst;
    m_data->hersteller = hersteller;
}

void qenBauteildaten::setMainData(const CString& mmdKzl, const CString& artikelnummer, const double& stlMenge,
                                  const CString& stlEinheit, const double& /*poslMenge*/,
                                  const CString& /*poslEinheit*/, const double& gewicht)
{
    m_data->mmdKzl = mmdKzl;
    m_data->artikelnummer = artikelnummer;
    m_data->stlMenge = stlMenge;
    m_data->stlEinheit = stlEinheit;
    m_data->gewicht = gewicht;
}

void qenBauteildaten::setTextData(const CString& kurzText, const CString& langText, const CString& posText,
                                  const CString& dimText)
{
    m_data->kurzText = kurzText;
    m_data->langText = langText;
    m_data->posText = posText;
    m_data->dimText = dimText;
}

void qenBauteildaten::setBtSort(int btSort) { m_data->btSort = btSort; }

// On a new component, adding 2.5 gives 2.5 and adding 1.5 after that gives 4.0. Plain addition
// would leave DBL_MAX unchanged, and the quantity would still read as 0.
void qenBauteildaten::addStlMenge(double amount)
{
    // An unset quantity takes the amount, so that merging unset components counts them.
    m_data->stlMenge = m_data->stlMenge == DBL_MAX ? amount : m_data->stlMenge + amount;
}

void qenBauteildaten::addPoslMenge(double amount) { m_data->poslMenge += amount; }

// Takes ownership of the child, so it must come from new and be added only once. Null is ignored,
// and so is the component itself, which would otherwise end up deleting itself.
void qenBauteildaten::addChild(qenBauteildaten* child)
{
    if (child != nullptr && child != this)
        m_data->children.emplace_back(child);
}

int qenBauteildaten::getBgt() const { return m_data->bgt; }
int qenBauteildaten::getBt() const { return m_data->bt; }
int qenBauteildaten::getBst() const { return m_data->bst; }
int qenBauteildaten::getBtSort() const { return m_data->btSort; }
CString qenBauteildaten::getHersteller() const { return m_data->hersteller; }
CString qenBauteildaten::getMMDKzl() const { return m_data->mmdKzl; }
CString qenBauteildaten::getArtikelnummer() const { return m_data->artikelnummer; }
CString qenBauteildaten::getStlEinheit() const { return m_data->stlEinheit; }
CString qenBauteildaten::getPoslEinheit() const { return m_data->poslEinheit; }
CString qenBauteildaten::getKurzText() const { return m_data->kurzText; }
CString qenBauteildaten::getLangText() const { return m_data->langText; }
CString qenBauteildaten::getPosText() const { return m_data->posText; }
CString qenBauteildaten::getDimText() const { return m_data->dimText; }

double qenBauteildaten::getStlMenge() const { return m_data->stlMenge == DBL_MAX ? 0.0 : m_data->stlMenge; }
double qenBauteildaten::getPoslMenge() const { return m_data->poslMenge == DBL_MAX ? 0.0 : m_data->poslMenge; }
double qenBauteildaten::getGewicht() const { return m_data->gewicht; }

bool qenBauteildaten::getBauteilDatenWithChilds(std::vector<qenBauteildaten*>& components)
{
    components.clear();
    components.push_back(this);
    // Ownership of the children passes to the caller, while this component, first in the list,
    // stays with its present owner. With two children the first call yields three entries and a
    // second call just one. Grandchildren remain inside their parents.
    for (std::unique_ptr<qenBauteildaten>& child : m_data->children)
        components.push_back(child.release());
    m_data->children.clear();
    return true;
}

// Quantities, units, weight and the short, long and dimension texts do not count, so components
// differing only in these are equal here. The position text does count and keeps positions apart.
bool qenBauteildaten::isEqualBauteilForPosliste(const qenBauteildaten& other) const
{
    const Data& a = *m_data;
    const Data& b = *other.m_data;
    return a.bgt == b.bgt && a.bt == b.bt && a.bst == b.bst && a.hersteller == b.hersteller &&
           a.mmdKzl == b.mmdKzl && a.artikelnummer == b.artikelnummer && a.posText == b.posText;
}

bool qenBauteildaten::isEqualBauteilForStueckliste(const qenBauteildaten& other) const
{
    const Data& a = *m_data;
    const Data& b = *other.m_data;
    // The long text decides only when the short text is empty. Two components with the same short
    // text "Bogen" are equal despite different long texts; with both short texts empty, the long
    // texts must match. The position text plays no part here.
    return a.bgt == b.bgt && a.bt == b.bt && a.bst == b.bst && a.hersteller == b.hersteller &&
           a.mmdKzl == b.mmdKzl && a.artikelnummer == b.artikelnummer && a.kurzText == b.kurzText &&
           (!a.kurzText.IsEmpty() || a.langText == b.langText);
}
