#pragma once
// The drawing variables of one drawing (module-internal): the given store, the process-wide one
// for the working drawing, else a store of the drawing's own for as long as this object lives.
#include "halvik/QENTARVARS.h"

#include <acad/AcDbHostApplicationServices.h>

#include <memory>

class qenDrawingVars {
public:
    explicit qenDrawingVars(AcDbDatabase* db, QENTARVARS* given = nullptr)
    {
        if (given != nullptr)
            m_vars = given;
        else if (db == nullptr || db == acdbHostApplicationServices()->workingDatabase())
            m_vars = GetQeNtarVarsPtr();
        else
            m_vars = (m_own = std::make_unique<QENTARVARS>(db)).get();
    }
    QENTARVARS* get() const noexcept { return m_vars; }

    // The value, or missing when the variable is not there.
    double getDouble(const wchar_t* name, VarSaveType type, double missing) const
    {
        double value = missing;
        if (m_vars == nullptr || !m_vars->get(name, value, type))
            return missing;
        return value;
    }
    bool set(const wchar_t* name, double value, VarSaveType type) const
    {
        return m_vars != nullptr && m_vars->set(name, value, type);
    }

private:
    std::unique_ptr<QENTARVARS> m_own;
    QENTARVARS* m_vars = nullptr;
};
