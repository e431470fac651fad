#pragma once
// Helpers of the flexible pipe tests: a hose catalogue ("Flexrohre rawData V1") in the drawing's
// parts set, hoses placed from it along a vertex path, the recording of the pipe drawing tests.
#include "PipeDrawTestSupport.h"

#include "pelmor/pipes/qenDbFlexRohr.h"
#include "pelmor/pipes/qenDbFlexRohrDispReps.h"

#include "corvex/framework/QenAnschlussBauteilData.h"
#include "corvex/framework/eVerbindungsTyp.h"

#include <sstream>

namespace pelmortest {

// The fields of a hose leaf (millimetres).
struct HoseLeaf {
    double dn = 100.0, outer = 114.3, wall = 2.0, weight = 5.0, nominal = 100.0, smallest = 30.0, upper = 600.0,
           bar = 0.0;

    std::wstring text() const
    {
        std::wostringstream out;
        out << L"  R1=F" << dn << L':' << dn << L':' << outer << L':' << wall << L':' << weight << L':' << nominal
            << L':' << smallest << L':' << upper << L':' << bar << L":A:E\n";
        return out.str();
    }
};

inline AcGePoint3dArray pointsOf(std::initializer_list<AcGePoint3d> points)
{
    AcGePoint3dArray out;
    for (const AcGePoint3d& p : points)
        out.append(p);
    return out;
}

}  // namespace pelmortest

class FlexPipeTest : public PipeDrawTest {
protected:
    AcDbObjectId hoseRecord(const pelmortest::HoseLeaf& leaf = {})
    {
        std::vector<AcDbObjectId> ids;
        const std::wstring name = L"HOSES" + std::to_wstring(++m_sets);
        const std::wstring welded =
            QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(Schweissverbindung).GetString();
        const std::wstring header = L" Name=Schlauch\n VERBINDUNG_A=" + welded + L"\n VERBINDUNG_E=" + welded + L"\n";
        enterSet(db, name.c_str(), {{L"Flexrohre rawData V1", pelmortest::catalogue(header, leaf.text(), L"Hoses")}},
                 &ids);
        return ids.empty() ? AcDbObjectId::kNull : recordAt(ids[0], 0);
    }

    // A hose of the record along the points; the end directions point out of the pipe. Closed.
    AcDbObjectId hose(const AcGePoint3dArray& points, const AcGeVector3d& startDirection,
                      const AcGeVector3d& endDirection, const AcDbObjectId& record)
    {
        auto* part = new qenDbFlexRohr();
        const AcDbObjectId id = append(part);
        EXPECT_EQ(part->setGeometry(points, startDirection, endDirection), 1);
        if (!record.isNull())
            part->setDimensions(record);
        part->close();
        return id;
    }

    bool drawFlex(QenDbDispRep& rep, const AcDbObjectId& id, bool clear = true)
    {
        AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForRead);
        EXPECT_EQ(part.openStatus(), Acad::eOk);
        if (clear)
            recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), part.object());
        QenDispRepTData data;
        return rep.draw(stream, data);
    }

    int m_sets = 0;
};
