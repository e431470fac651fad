// The graphics lines of inline duct equipment: every line of the input (at most 64) is judged,
// and an element line becomes its draw element, which fills a draw buffer with its copies (at
// most 256 in all), moves with a transformation and answers its snap points.
#include "fuzz/FuzzTarget.h"

#include "dravik/drawelements/CBasicDrawBuffer.h"
#include "dravik/drawelements/CBasicDrawElement.h"
#include "dravik/drawelements/qenDrawElementState.h"

#include <win/CodePage.h>
#include <win/CRuntime.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

QEN_FUZZ_TARGET(draw_elements)
{
    setStaticZeinh(1.0);
    s_circleSegments = 16;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::unique_ptr<CBasicDrawElement>> elements;
    CBasicDrawElementList list;
    CBasicDrawBuffer buffer;
    int copies = 0;
    std::string bytes;
    for (int n = 0; n < 64 && std::getline(in, bytes); ++n) {
        const CString line(qenwin::codePageToWide(bytes, 1252).c_str());
        if (graphicsLineKind(line) != eGraphicsElementLine)
            continue;
        std::unique_ptr<CBasicDrawElement> element(createDrawElement(_wtoi(line)));
        if (!element || !element->setDataFromLine(line, nullptr) || !element->isValid())
            continue;
        element->getDirectionVector();
        for (int k = 0; k < element->copyCount() && copies < 256; ++k, ++copies)
            element->addToBuffer(buffer, k);
        list.append(element.get());
        elements.push_back(std::move(element));
    }
    AcGePoint3dArray points;
    buffer.getOsnapPoints(list, AcDb::kOsModeEnd, points);
    const AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(10.0, 20.0, 30.0)) *
                              AcGeMatrix3d::rotation(0.5, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    buffer.transformBy(move);
    for (const auto& element : elements) {
        element->transformBy(move);
        element->getOsnapPoints(buffer, AcDb::kOsModeCen, points);
    }
    s_circleSegments = 0;
    return 0;
}
