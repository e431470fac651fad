#pragma once
// Functions of VDI 3805 data sets: named blocks of output variables computed from a product's
// expanded TGA number (see Cvdi3805Man for their place in the data-set file). Each output has a
// type (1 integer, 2 single-precision real, 6 text), is a scalar or an array, and an array
// reports how many of its leading entries are left out (its leading count). A value is written
// as a literal or as "#n", element n (0 to 31) of the expanded TGA number.
#include <vorimo/VorimoExport.h>

#include <mfc/CString.h>

#include <vector>

class VORIMO_API CvdiFunction {
public:
    struct Output {
        CString name;
        int type = 0;          // 1 integer, 2 real, 6 text
        bool isArray = false;
        int leadingCount = 0;  // arrays: entries left out before the values
        std::vector<CString> definitions;  // as written
        // After CvdiFortran::runFunction: one entry per definition, by type.
        std::vector<int> intValues;
        std::vector<float> realValues;
        std::vector<CString> textValues;
    };

    explicit CvdiFunction(const CString& name) : m_name(name) {}
    const CString& GetName() const noexcept { return m_name; }
    int GetOutputCount() const noexcept { return static_cast<int>(m_outputs.size()); }
    // 0 <= index < GetOutputCount().
    const Output& GetOutput(int index) const { return m_outputs.at(static_cast<std::size_t>(index)); }
    Output& AddOutput() { return m_outputs.emplace_back(); }

private:
    friend class CvdiFortran;
    CString m_name;
    std::vector<Output> m_outputs;
};

class VORIMO_API CvdiFortran {
public:
    // Computes the function's outputs for the expanded TGA number (32 integers). false when
    // function or key is null or a definition names an element outside 0 to 31 or is not a
    // number of its type; outputs computed before stay then.
    static bool runFunction(CvdiFunction* function, const int* productKey);
};
