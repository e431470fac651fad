#pragma once
// The skeleton a trade part's audit shares: whether errors are fixed (the audit asks for it and
// the part is, or opens, for write), the errors found and fixed, whether the part was erased, and
// the one-error check that, when fixing, repairs under write access and counts the repair. The
// part's own checks stay with the part. qenRecoveryGuard marks a module's one running lookup of
// a lost catalogue record for as long as it lives.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint3d.h>

#include <utility>

class AcDbAuditInfo;
class qenDbConnectedObject;

class CORVEX_API qenPartAudit {
public:
    // markChanged: each repair also marks the part changed (setChanged).
    qenPartAudit(qenDbConnectedObject& part, AcDbAuditInfo* auditInfo, bool markChanged);

    // One error found when the condition holds; with fixing repaired and counted fixed.
    template <class Repair>
    void check(bool condition, Repair&& repair)
    {
        if (!condition)
            return;
        ++found;
        if (fix) {
            beginRepair();
            std::forward<Repair>(repair)();
            ++fixed;
        }
    }
    // The part erased (virtualErase) and marked so.
    void erasePart();

    // Any coordinate not a number.
    static bool hasNaN(const AcGePoint3d& p);

    const bool fix;
    int found = 0;
    int fixed = 0;
    bool erased = false;

private:
    void beginRepair();

    qenDbConnectedObject& m_part;
    const bool m_markChanged;
};

class CORVEX_API qenRecoveryGuard {
public:
    explicit qenRecoveryGuard(bool& running) : m_running(running) { m_running = true; }
    ~qenRecoveryGuard() { m_running = false; }
    qenRecoveryGuard(const qenRecoveryGuard&) = delete;
    qenRecoveryGuard& operator=(const qenRecoveryGuard&) = delete;

private:
    bool& m_running;
};
