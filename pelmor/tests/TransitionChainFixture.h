#pragma once
// Small "Piping" parts sets entered from tree texts for the transition-chain search: welded
// pipes, flanges (welded to flanged), gaskets, reducers and screw transitions; free connections;
// straight pipes of a record in the drawing; in-memory item lists for the search alone; and the
// breadth-first oracle over the same items and candidate rule.
#include "PelmorTestFixture.h"

#include "TransitionChainOracle.h"

#include "pelmor/connect/qenPipeUebergangsVerbindungen.h"

#include "corvex/framework/QenAnschluss.h"


namespace chaintest {

// "Rohre rawData V2": DN, outer diameter, insertion depths at A and E.
inline std::wstring pipe(double dn, double depthA = 0.0, double depthE = 0.0)
{
    return L"  P" + std::to_wstring(int(dn)) + L"=P:" + std::to_wstring(dn) + L":" + std::to_wstring(dn * 1.1) +
           L":0:3:10:0:6000:0:0:" + std::to_wstring(depthA) + L":0:0:0:" + std::to_wstring(depthE) + L":0:A:E\n";
}
// "Reduzierung rawData V1" / "ExzReduzierung rawData V1": length 80.
inline std::wstring reducer(double dn1, double dn2, double length = 80.0)
{
    return L"  R=ART::2:" + std::to_wstring(length) + L":" + std::to_wstring(dn1) + L":" + std::to_wstring(dn1 * 1.1) +
           L":3:0:0:0:0:" + std::to_wstring(dn2) + L":" + std::to_wstring(dn2 * 1.1) + L":3:0:0:0:0:0:A:E\n";
}
// "Flanschdichtung rawData V1": DN, outer, ring, weight, length 2.
inline std::wstring gasket(double dn)
{
    return L"  G=ART::" + std::to_wstring(dn) + L":" + std::to_wstring(dn * 1.2) + L":10:0.1:2:A:E\n";
}
// "Flansch rawData V1": length 70, no socket.
inline std::wstring flange(double dn)
{
    return L"  F=F::" + std::to_wstring(dn) + L":" + std::to_wstring(dn * 1.1) +
           L":3:6:70:158:3:0:0:220:20:130:30:17:0:0:8:18:180:16:F:S\n";
}
inline std::wstring types(const wchar_t* a, const wchar_t* e, double maxPn = 0.0)
{
    std::wstring text = std::wstring(L" VERBINDUNG_A=") + a + L"\n VERBINDUNG_E=" + e + L"\n";
    if (maxPn > 0.0)
        text += L" MinPn=0\n MaxPn=" + std::to_wstring(maxPn) + L"\n";
    return text;
}

inline QenAnschluss connection(double dn, eVerbindungsTyp type, const AcGePoint3d& at = AcGePoint3d::kOrigin,
                               const AcGeVector3d& normal = AcGeVector3d::kXAxis, double pn = 16.0)
{
    QenAnschluss c;
    c.setDn(dn);
    c.setDurchmesser(dn * 1.1);
    c.setVerbindungsTyp(type);
    c.setPn(pn);
    c.setPosition(at);
    c.setNormal(normal);
    return c;
}

}  // namespace chaintest

class TransitionChainTest : public PelmorTest {
protected:
    void SetUp() override
    {
        PelmorTest::SetUp();
        QenAnschlussBauteilData::initStaticData(L"");
        qenPipeUebergangsVerbindungen::resetStaticData();
    }
    void TearDown() override
    {
        qenPipeUebergangsVerbindungen::resetStaticData();
        PelmorTest::TearDown();
    }

    // "Piping_<name>": the dictionaries in order (ids out), each listed under the group its
    // catalogue gives it (a transition's group follows its kind).
    AcDbObjectId pipingSet(const wchar_t* name, const std::vector<DictText>& dicts, std::vector<AcDbObjectId>* ids = nullptr)
    {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
        EXPECT_NE(root, nullptr);
        if (root == nullptr)
            return AcDbObjectId::kNull;
        auto* set = new qenPartsSet();
        AcDbObjectId setId;
        EXPECT_EQ(root->setAt((std::wstring(L"Piping_") + name).c_str(), set, setId), Acad::eOk);
        root->close();
        for (const DictText& text : dicts) {
            qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(text.variant.c_str());
            EXPECT_NE(dict, nullptr);
            if (dict == nullptr)
                continue;
            AcDbObjectId dictId;
            EXPECT_EQ(db->addAcDbObject(dictId, dict), Acad::eOk);
            std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text.data.c_str())));
            EXPECT_TRUE(node);
            if (node)
                dict->setFromNodes(nullptr, nullptr, node.get(), text.variant.c_str(), L"");
            EXPECT_EQ(set->appendDict(dict, dict->getSetGroupName()), dictId);
            dict->close();
            if (ids != nullptr)
                ids->push_back(dictId);
        }
        set->close();
        return setId;
    }

    // A straight pipe of the record from a (end 0) to b (end 1) in the drawing, closed.
    AcDbObjectId straightPipe(const AcDbObjectId& record, const AcGePoint3d& a, const AcGePoint3d& b)
    {
        auto* p = new qenDbRohr();
        EXPECT_EQ(p->setGeometry(a, b, (b - a).perpVector()), 1);
        const AcDbObjectId id = append(p);
        p->setDimensions(record);
        p->close();
        return id;
    }

    // The usual set: welded pipes DN 80 and 100, flanges welded to flanged, gaskets, and
    // concentric and eccentric reducers 100-80.
    AcDbObjectId standardSet(std::vector<AcDbObjectId>* ids = nullptr)
    {
        using namespace chaintest;
        return pipingSet(L"STD",
                         {{L"Rohre rawData V2", pelmortest::catalogue(types(L"Schweissverbindung", L"Schweissverbindung"),
                                                                     pipe(80) + pipe(100), L"Pipes")},
                          {L"Flansch rawData V1", pelmortest::catalogue(types(L"Schweissverbindung", L"Flanschverbindung"),
                                                                       flange(80) + flange(100), L"Flanges")},
                          {L"Flanschdichtung rawData V1",
                           pelmortest::catalogue(types(L"FlanschdichtungRund", L"FlanschdichtungRund"), gasket(80) + gasket(100),
                                                 L"Gaskets")},
                          {L"Reduzierung rawData V1", pelmortest::catalogue(types(L"Schweissverbindung", L"Schweissverbindung"),
                                                                           reducer(100, 80), L"Reducers")},
                          {L"ExzReduzierung rawData V1",
                           pelmortest::catalogue(types(L"Schweissverbindung", L"Schweissverbindung"), reducer(100, 80),
                                                 L"Eccentric")}},
                         ids);
    }

    struct Found {
        int ok = 0;
        CString message;
        int index = -7;
        QenAnschluss open;
        std::vector<std::unique_ptr<qenDbPipeBaseObject>> parts;
    };
    Found search(const QenAnschluss& a, const QenAnschluss& b, AcDbObjectId set, enTLFitMode lengthFit = eTLFitNone,
                 enTeFitMode endFit = eTeFit0, int force = 0, double unit = 1.0)
    {
        Found found;
        AcArray<qenDbPipeBaseObject*> parts;
        AcDbObjectId set2;
        found.ok = qenPipeUebergangsVerbindungen::find(parts, &found.open, found.index, found.message, unit, &a, &b, set,
                                                       set2, lengthFit, endFit, force);
        for (int i = 0; i < parts.length(); ++i)
            found.parts.emplace_back(parts[i]);
        return found;
    }
};
