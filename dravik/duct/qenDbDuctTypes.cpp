// Part type, kind and profile tests of the duct part.
#include "dravik/duct/qenDbDuct.h"

#include "dravik/catalog/qenDbKanalDataDict.h"

#include "dravik/duct/DravikModule.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbObjectPointer.h>

// Classifies a duct part by type, kind and cross-section, and gives checked access to its stored
// values. Setting the type also derives the kind, and the eccentricity test reads both, so the two
// must change together. The cross-section is not stored but worked out from the connection ends on
// each call. Names and short codes come from a type table, while the article test opens the linked
// parts record.
void qenDbDuct::setBauteilTyp(lueftungBauteilTyp typ)
{
    assertWriteEnabled();
    setChanged();
    m_bauteilTyp = typ;
    m_bauteilArt = lueftungBauteilArtFromTyp(typ);
}

CString qenDbDuct::bauteilTypString(lueftungBauteilTyp typ, bool mitLosflansch)
{
    const lueftungBauteilTypInfo* row = lueftungBauteilTypFind(typ);
    if (row == nullptr || row->nameKey == nullptr)
        return dravikTranslate(L"@BauteilName@undefiniert");
    // A row without a loose-flange name falls through to its normal name.
    if (mitLosflansch && row->losflanschNameKey != nullptr)
        return dravikTranslate(row->losflanschNameKey);
    return dravikTranslate(row->nameKey);
}

CString qenDbDuct::bauteilTypKuerzel(lueftungBauteilTyp typ)
{
    // Stays 0 when no variable store is available, which selects the ordinary short code.
    int oenorm = 0;
    if (QENTARVARS* vars = dravikVars())
        vars->get(L"KANAL_OENORM", oenorm, eVarSaveDwgOrCfg);
    const lueftungBauteilTypInfo* row = lueftungBauteilTypFind(typ);
    if (row == nullptr || row->kuerzelKey == nullptr)
        return CString(L"?");
    if (oenorm != 0 && row->oenormKuerzelKey != nullptr)
        return dravikTranslate(row->oenormKuerzelKey);
    return dravikTranslate(row->kuerzelKey);
}

// A type number counts only under its matching kind: 18 gives 1 as eAbzweig but 0 as eUebergang.
int qenDbDuct::isExzentrisch() const
{
    const int t = m_bauteilTyp;
    if (m_bauteilArt == eUebergang)
        return t == 10 || t == 12 || t == 14 || t == 56 || t == 58 || t == 106;
    if (m_bauteilArt == eAbzweig)
        return t == 18 || t == 62 || t == 110;
    return 0;
}

// One rectangular end is enough, and it also makes isOval() and isRund() return 0. For a given set
// of ends exactly one of the three tests holds.
int qenDbDuct::isRechteck() const
{
    for (int i = 0; i < m_anschlussCount; ++i) {
        if (m_anschluesse[i]->istRechteckig())
            return 1;
    }
    return 0;
}

int qenDbDuct::isOval() const
{
    bool oval = false;
    for (int i = 0; i < m_anschlussCount; ++i) {
        if (m_anschluesse[i]->istRechteckig())
            return 0;
        // The loop goes on after an oval end because a later rectangular one still overrules it;
        // oval plus round ends count as oval.
        oval = oval || m_anschluesse[i]->istOval();
    }
    return oval ? 1 : 0;
}

int qenDbDuct::isRund() const
{
    for (int i = 0; i < m_anschlussCount; ++i) {
        if (m_anschluesse[i]->istRechteckig() || m_anschluesse[i]->istOval())
            return 0;
    }
    // A part without ends also lands here and counts as round.
    return 1;
}

int qenDbDuct::isPointObject() const
{
    switch (m_bauteilTyp) {
    case 1: case 2: case 3: case 4: case 50: case 51: case 52: case 100: case 101: case 102:
        return 0;
    // Type numbers not listed above count as point objects, so a new type with a start and end
    // point must be added to the list.
    default:
        return 1;
    }
}

Acad::ErrorStatus qenDbDuct::setParameterDouble(int index, double value)
{
    // The index is checked before the write assertion, so a bad index changes nothing and needs no
    // open for write.
    if (index < 0 || index >= kDoubleParameters)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_params[index] = value;
    return Acad::eOk;
}

Acad::ErrorStatus qenDbDuct::setParameterInt(int index, int value)
{
    if (index < 0 || index >= kIntParameters)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_intParams[index] = value;
    return Acad::eOk;
}

double qenDbDuct::getParameterDouble(int index) const
{
    // An index out of range yields 0.0, which a caller cannot tell from a stored zero.
    return index >= 0 && index < kDoubleParameters ? m_params[index] : 0.0;
}

int qenDbDuct::getParameterInt(int index) const
{
    return index >= 0 && index < kIntParameters ? m_intParams[index] : 0;
}

void qenDbDuct::setInnenIsoRecordId(const AcDbObjectId& id)
{
    assertWriteEnabled();
    setChanged();
    m_innenIsoId = id;
}

void qenDbDuct::setStoredNames(const CString& partsSetName, const CString& partDictKey)
{
    assertWriteEnabled();
    m_partsSetName = partsSetName;
    m_partDictKey = partDictKey;
}

int qenDbDuct::isArticle(bool flag) const
{
    AcDbObjectPointer<qenPartsDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return 0;
    // A record whose text is just "*" is no article unless the caller sets flag to skip this test.
    if (!flag && record->getRecordText() == L"*")
        return 0;
    // A duct catalogue record decides through its own artikel field; any other kind of record that
    // opened counts as an article.
    if (const qenDbKanalDataDictRecord* kanal = qenDbKanalDataDictRecord::cast(record.object()))
        return kanal->artikel ? 1 : 0;
    return 1;
}
