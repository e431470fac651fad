/*
 * Computes the outputs of a function from a product key: every definition string is turned into a
 * value and collected in the vector matching the output's type, so the results end up inside the
 * function object itself.
 */
#include <vorimo/CvdiFortran.h>

#include <cwchar>

bool CvdiFortran::runFunction(CvdiFunction* function, const int* productKey)
{
    if (function == nullptr || productKey == nullptr)
        return false;
    for (CvdiFunction::Output& output : function->m_outputs) {
        std::vector<int> ints;
        std::vector<float> reals;
        std::vector<CString> texts;
        for (const CString& definition : output.definitions) {
            double number = 0.0;
            if (output.type != 6 && definition.GetLength() > 0 && definition[0] == L'#') {
                wchar_t* end = nullptr;
                const long element = std::wcstol(definition.GetString() + 1, &end, 10);
                // '#2' reads productKey[2], while '#', '#2x' and '#32' fail. The caller's array
                // therefore has to hold 32 elements.
                if (end == definition.GetString() + 1 || *end != L'\0' || element < 0 || element > 31)
                    return false;
                number = productKey[element];
            } else if (output.type != 6) {
                wchar_t* end = nullptr;
                number = std::wcstod(definition.GetString(), &end);
                if (end == definition.GetString() || *end != L'\0')
                    return false;
            }
            switch (output.type) {
            case 1: ints.push_back(static_cast<int>(number)); break;
            case 2: reals.push_back(static_cast<float>(number)); break;
            case 6: texts.push_back(definition); break;
            default: return false;
            }
        }
        // Reached only when every definition of this output was accepted; on failure it keeps its
        // former values, though outputs before it are already updated.
        output.intValues = std::move(ints);
        output.realValues = std::move(reals);
        output.textValues = std::move(texts);
    }
    return true;
}
