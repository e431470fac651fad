#pragma once
// The graphics the equipment benchmarks read: kGraphics graphics of kLines lines each
// (rectangular, round and oval faces, pipes, boxes, frames and cylinders, a symbol pipe and a
// block reference, some repeated).
#include <mfc/CString.h>
#include <mfc/Format.h>

#include <vector>

namespace equipmentbench {

constexpr int kGraphics = 10000;
constexpr int kLines = 40;

// The 40 lines of graphics g: ten groups of four elements, sizes varying with g.
inline std::vector<CString> graphicsLines(int g)
{
    std::vector<CString> lines;
    lines.reserve(kLines);
    const double s = 100.0 + g % 50;
    for (int k = 0; lines.size() < kLines; ++k) {
        const double x = 100.0 * k;
        const int colour = 1 + k % 3;
        const auto add = [&](const wchar_t* format, auto... values) {
            if (lines.size() < kLines)
                lines.emplace_back(CString(qenmfc::format(format, values...)));
        };
        add(L"102;Gehaeuse;%g;%g;0;0;0;0;%d;;;;;;EXT;%g;%g;%g", x, s, colour, 2 * s, 4 * s, 100.0);
        add(L"105;Rahmen;%g;%g;0;0;0;0;%d;;;;;;EXT;%g;%g;20", x, s, colour, 2 * s, 4 * s);
        add(L"202;Stutzen;%g;0;%g;0;0;90;%d;;;2;50;x;EXT;%g;200;%g", x, s, colour, s, 0.8 * s);
        switch (k % 5) {
        case 0: add(L"104;Kasten;%g;0;0;15;0;0;%d;;;;;;EXT;%g;%g;300", x, colour, s, s); break;
        case 1: add(L"302;Oval;%g;0;0;0;0;0;%d;;;;;;EXT;%g;%g;250", x, colour, s, 2 * s); break;
        case 2: add(L"204;Zylinder;%g;0;0;0;0;0;%d;;;;;;EXT;%g;150", x, colour, s); break;
        case 3: add(L"203;Symbol;%g;0;0;0;0;0;%d;;;;;;EXT;%g;300;Luefter;3;1;1;1", x, colour, s); break;
        default: add(L"1;Klappe;%g;0;0;0;0;0;%d;;;;;;EXT;Klappe;2;1;1;1", x, colour); break;
        }
    }
    return lines;
}

}  // namespace equipmentbench
