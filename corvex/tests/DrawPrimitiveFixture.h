/*
 * Runs drawing functions against an in-memory recording and turns the recorded meshes back into
 * rows, columns and edge codes that a test can compare. A test hands draw() to the function under
 * test, then reads the result through mesh() or of(), which look at the same recording member. The
 * recording accumulates, so a test that draws several cases calls recording.clear() between them
 * or picks later meshes by index. The static helpers share one layout: vertices row by row, and
 * edge codes with the row edges ahead of the column edges.
 */
#pragma once
// Drawing primitives drawn into a recording context: helpers to read back the meshes they drew
// (vertices, row and column edge codes) and to keep an SVG of the result.
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiRecording.h>
#include <acad/AcGiSvgRenderer.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

class DrawPrimitiveTest : public ::testing::Test {
public:
    using Kind = AcGiRecordedPrimitive::Kind;
    static constexpr double kPi = std::numbers::pi;

    const AcGiCommonDraw* draw() { return &recording.viewportDraw(); }
    std::vector<const AcGiRecordedPrimitive*> of(Kind kind) const { return recording.primitives(kind); }
    // An index past the last mesh throws, so a function that drew nothing fails its test instead
    // of reading past the end.
    const AcGiRecordedPrimitive& mesh(std::size_t i = 0) const
    {
        const auto meshes = recording.primitives(Kind::kMesh);
        if (i >= meshes.size())
            throw std::out_of_range("no such mesh");
        return *meshes[i];
    }

    static AcGePoint3d vertex(const AcGiRecordedPrimitive& m, std::uint32_t row, std::uint32_t column)
    {
        return m.points.at(static_cast<std::size_t>(row) * m.columns + column);
    }
    static std::uint8_t rowEdge(const AcGiRecordedPrimitive& m, std::uint32_t row, std::uint32_t i)
    {
        return m.edgeData->visibility.at(static_cast<std::size_t>(row) * (m.columns - 1) + i);
    }
    static std::uint8_t columnEdge(const AcGiRecordedPrimitive& m, std::uint32_t column, std::uint32_t i)
    {
        // With 5 rows and 2 columns there are 5 * 1 row edges, so edge 2 of column 1 is at 5 + 1 *
        // 4 + 2 = 11.
        return m.edgeData->visibility.at(static_cast<std::size_t>(m.rows) * (m.columns - 1) +
                                         static_cast<std::size_t>(column) * (m.rows - 1) + i);
    }
    // The code every edge of the row (the column) has; 255 when they differ.
    static int rowCode(const AcGiRecordedPrimitive& m, std::uint32_t row)
    {
        // Edge 0 is read unconditionally, so the mesh needs at least two columns.
        const std::uint8_t first = rowEdge(m, row, 0);
        for (std::uint32_t i = 1; i + 1 < m.columns; ++i)
            if (rowEdge(m, row, i) != first)
                return 255;
        return first;
    }
    static int columnCode(const AcGiRecordedPrimitive& m, std::uint32_t column)
    {
        const std::uint8_t first = columnEdge(m, column, 0);
        for (std::uint32_t i = 1; i + 1 < m.rows; ++i)
            if (columnEdge(m, column, i) != first)
                return 255;
        return first;
    }
    static std::vector<int> rowsWith(const AcGiRecordedPrimitive& m, int code)
    {
        std::vector<int> rows;
        for (std::uint32_t r = 0; r < m.rows; ++r)
            if (rowCode(m, r) == code)
                rows.push_back(static_cast<int>(r));
        return rows;
    }
    static std::vector<int> columnsWith(const AcGiRecordedPrimitive& m, int code)
    {
        std::vector<int> columns;
        for (std::uint32_t c = 0; c < m.columns; ++c)
            if (columnCode(m, c) == code)
                columns.push_back(static_cast<int>(c));
        return columns;
    }
    // The centre of a closed ring row (its last point repeats the first).
    static AcGePoint3d ringCentre(const AcGiRecordedPrimitive& m, std::uint32_t row)
    {
        AcGeVector3d sum;
        // Stops before the last column: counting the repeated point twice would pull the centre
        // towards it. A ring of 17 columns averages 16 points.
        for (std::uint32_t c = 0; c + 1 < m.columns; ++c)
            sum += vertex(m, row, c).asVector();
        return AcGePoint3d::kOrigin + sum / (m.columns - 1);
    }

    void keepSvg(const std::string& name, const AcGeVector3d& view) const
    {
        AcGiSvgOptions options;
        options.viewDirection = view;
        const auto file = qentest::artefactDir() / (name + ".svg");
        EXPECT_EQ(AcGiSvgRenderer(options).writeFile(recording, file.wstring().c_str()), Acad::eOk);
    }

    AcGiRecording recording;
};

inline bool near3(const AcGePoint3d& a, const AcGePoint3d& b, double eps = 1e-9) { return a.distanceTo(b) <= eps; }
inline bool near3(const AcGeVector3d& a, const AcGeVector3d& b, double eps = 1e-9) { return (a - b).length() <= eps; }
