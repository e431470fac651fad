/*
 * Provides a small concrete entity whose geometry is wholly given by a list of connection ends.
 * Start point, end point and insertion point are not stored but read from ends 0 and 1, so moving
 * an end moves them too. Changes to the points and transformations first mark the object as
 * changed and then alter the ends. Filing runs the medium level first and then writes four header
 * values and the ends; reading follows exactly the same order.
 */
#pragma once
// A part as the trade modules derive one from the medium entity: connection ends (the first
// `connections` of them ordinary, the rest openings), optionally with start and end point (ends 0
// and 1) or as a point object. Files its ends after the medium entity's record. Each program
// that uses it defines its members once with CONNECTED_TEST_PART_DEFINE_MEMBERS.
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbMediumObject.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcGeMatrix3d.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// The setters for the connection count and the two flags do not mark the object as changed; they
// are meant for preparing a part before it is added to a drawing.
class ConnTestPart : public qenDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(ConnTestPart);

    ConnTestPart() = default;

    // A round welded end (diameter) at position facing normal.
    QenAnschluss& addEnd(const AcGePoint3d& position, const AcGeVector3d& normal, double diameter = 100.0)
    {
        // The end is held by pointer, so the returned reference stays valid when more ends are
        // added and the vector grows. It ends when the part is destroyed or reads a new record.
        auto end = std::make_unique<QenAnschluss>();
        end->setParent(this);
        end->setVerbindungsTyp(Schweissverbindung);
        end->setDn(diameter);
        end->setDurchmesser(diameter);
        end->setPosition(position);
        end->setNormal(normal);
        m_ends.push_back(std::move(end));
        return *m_ends.back();
    }
    void setConnections(int connections) { m_connections = connections; }
    void setStartEnd(bool startEnd) { m_startEnd = startEnd; }
    void setPointObject(bool pointObject) { m_pointObject = pointObject; }
    // A status that every upgrade to write answers instead of upgrading (not filed).
    void refuseUpgrades(Acad::ErrorStatus status) { m_refusal = status; }

    // With a status set, each upgrade fails with exactly that status and the base class is not
    // asked; eOk restores the normal way.
    Acad::ErrorStatus virtualUpgradeOpen() override
    {
        return m_refusal != Acad::eOk ? m_refusal : qenDbMediumObject::virtualUpgradeOpen();
    }

    // With three ends and setConnections(2) the answer is 2 without openings and 3 with them. A
    // negative setting makes every end ordinary, and one above the number of ends is cut to that
    // number.
    int getAnschlussCount(bool withOpenings) const override
    {
        const int all = static_cast<int>(m_ends.size());
        const int connections = m_connections < 0 ? all : std::min(m_connections, all);
        return withOpenings ? all : connections;
    }
    // The index covers openings as well, as they follow the ordinary ends in the same list. An
    // index out of range gives null.
    QenAnschluss* getAnschluss(int index) const override
    {
        return index >= 0 && index < static_cast<int>(m_ends.size()) ? m_ends[index].get() : nullptr;
    }
    int isPointObject() const override { return m_pointObject ? 1 : 0; }
    // A part that is no point object, or has no ends yet, answers with the undefined point and not
    // with the origin.
    AcGePoint3d getPoint() const override { return m_pointObject && !m_ends.empty() ? m_ends[0]->getPosition() : undefinedPoint(); }
    // The flag alone is not enough: with fewer than two ends there is no end point to report.
    int hasStartAndEndPoint() const override { return m_startEnd && m_ends.size() >= 2 ? 1 : 0; }
    // A missing end gives the origin here, so callers should ask hasStartAndEndPoint first.
    AcGePoint3d startpoint() const override { return m_ends.empty() ? AcGePoint3d() : m_ends[0]->getPosition(); }
    AcGePoint3d endpoint() const override { return m_ends.size() < 2 ? AcGePoint3d() : m_ends[1]->getPosition(); }
    int setStartpoint(const AcGePoint3d& point) override
    {
        // Precondition: end 0 exists, and for the end point below, end 1. The list is indexed
        // without a check.
        setChanged();
        m_ends[0]->setPosition(point);
        return 1;
    }
    int setEndpoint(const AcGePoint3d& point) override
    {
        setChanged();
        m_ends[1]->setPosition(point);
        return 1;
    }

    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override
    {
        Acad::ErrorStatus es = qenDbMediumObject::dwgOutFields(filer);
        if (es != Acad::eOk)
            return es;
        // The number of ends goes first, because the reader needs it to know how many to expect.
        // Every item added here needs its counterpart in dwgInFields at the same place.
        filer->writeInt32(static_cast<std::int32_t>(m_ends.size()));
        filer->writeInt32(m_connections);
        filer->writeBool(m_startEnd);
        filer->writeBool(m_pointObject);
        for (const auto& end : m_ends)
            if ((es = end->writeDwgFields(filer)) != Acad::eOk)
                return es;
        return filer->filerStatus();
    }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override
    {
        Acad::ErrorStatus es = qenDbMediumObject::dwgInFields(filer);
        if (es != Acad::eOk)
            return es;
        std::int32_t count = 0;
        // Read through a local of the filer's exact integer type and then copied to the plain int
        // member.
        std::int32_t connections = 0;
        if ((es = filer->readInt32(&count)) != Acad::eOk || (es = filer->readInt32(&connections)) != Acad::eOk ||
            (es = filer->readBool(&m_startEnd)) != Acad::eOk || (es = filer->readBool(&m_pointObject)) != Acad::eOk)
            return es;
        m_connections = connections;
        // Existing ends are dropped, so the record replaces them. If an end cannot be read, the
        // ones read before it stay in the list and the status is returned.
        m_ends.clear();
        for (std::int32_t i = 0; i < count; ++i) {
            auto end = std::make_unique<QenAnschluss>();
            // The parent is not part of the record and has to be set again for each end.
            end->setParent(this);
            if ((es = end->readDwgFields(filer)) != Acad::eOk)
                return es;
            m_ends.push_back(std::move(end));
        }
        return filer->filerStatus();
    }

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override
    {
        // Marks the change before the ends move, so the part is recorded as modified when it
        // closes.
        setChanged();
        for (auto& end : m_ends)
            end->doTransformBy(xform);
        return Acad::eOk;
    }

private:
    std::vector<std::unique_ptr<QenAnschluss>> m_ends;
    // Negative means that all ends are ordinary connections.
    int m_connections = -1;
    // On by default, so a part with two ends is a straight part unless a test says otherwise.
    bool m_startEnd = true;
    bool m_pointObject = false;
    Acad::ErrorStatus m_refusal = Acad::eOk;
};

// Names qenDbMediumObject as the parent class, so that class has to be registered before
// ConnTestPart::rxInit runs.
#define CONNECTED_TEST_PART_DEFINE_MEMBERS                                                          \
    ACRX_DXF_DEFINE_MEMBERS(ConnTestPart, qenDbMediumObject, 25, 0, AcDb::kEraseAllowed, CONNTESTPART, CorvexTests)
