#pragma once
// The geometry of one hidden-line run: per captured object its sub-entities (one per drawing
// primitive), their straight lines and their triangles, in view coordinates. The capture fills
// it; the driver runs the passes in this order and reads the lines out:
//   updateBoxes, removeDuplicateLines, removeDuplicateFaces, removeCoveredLines, updateBoxes;
//   on a new collector copySplitFrom (the capture collector as source), removeSelfHiddenLines,
//   removeCoveredLines, updateBoxes, testOcclusion, flattenLines, mergeAlignedLines.
// Every pass goes through the records in index order, pruned by the boxes of objects (through a
// plan grid over them), sub-entities and lines or faces. Deleting a line (or face) swaps the last live one of its range into its
// place, so the live records always fill the front of their range; a scan that deletes at its
// current position looks at that position again. addLine and addFace leave the boxes of their
// owners alone: updateBoxes computes them.
#include "corvex/hiddenline/qenHLRBoxGrid.h"
#include "corvex/hiddenline/qenHLRCollRecords.h"
#include "corvex/hiddenline/qenHLRCollector.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint2d.h>

#include <vector>

class AcDbEntity;
class AcGePoint3d;
class AcGeVector3d;
class AcGiSubEntityTraits;

class CORVEX_API qenHLRCollectorImplementation : public qenHLRCollector {
public:
    qenHLRCollectorImplementation();
    ~qenHLRCollectorImplementation() override;

    // Empties every array; growth lengths and cursors as when made.
    void reset();

    // Filling; each answers the new record's index.
    int beginEntity(const AcDbEntity* entity, int parentIndex);
    int beginSubEntity(int kind, const AcGiSubEntityTraits& traits);
    int addLine(const AcGePoint3d& start, const AcGePoint3d& end, int flags);
    int addFace(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGeVector3d& normal);
    int addOccluder(int lineIndex, int subEntityIndex, float nearDepth, float farDepth);

    // Reading, through the cursors: objects in index order, the sub-entities of the current
    // object, the live lines of the current sub-entity.
    bool firstEntity();
    bool nextEntity();
    bool firstSubEntity();
    bool nextSubEntity();
    bool firstLine();
    bool nextLine();
    int currentEntityIndex() const { return m_currentEntity; }
    const qenHLRCollEntity& currentEntity() const;
    const qenHLRCollSubEntity& currentSubEntity() const;
    AcGePoint2d lineStart() const;
    AcGePoint2d lineEnd() const;
    bool lineIsVisible() const;
    bool lineIsMarker() const;

    // Passes.
    void updateBoxes();
    void removeDuplicateLines();
    void removeDuplicateFaces();
    void removeCoveredLines();
    void copySplitFrom(const qenHLRCollectorImplementation& source);
    void removeSelfHiddenLines();
    void testOcclusion();
    void flattenLines();
    void mergeAlignedLines();

    // Deletion by swap with the last live record of the range.
    void deleteLine(int index);
    void deleteFace(int index);

    // Statistics.
    int entityCount() const { return static_cast<int>(m_entities.size()); }
    int subEntityCount() const { return static_cast<int>(m_subEntities.size()); }
    int liveLineCount() const { return static_cast<int>(m_lines.size()) - m_deletedLineCount; }
    int liveFaceCount() const { return static_cast<int>(m_faces.size()) - m_deletedFaceCount; }
    int occluderCount() const { return static_cast<int>(m_occluders.size()); }
    // The bytes the arrays hold (their capacity).
    std::size_t memoryBytes() const;

    // The records, for tests and diagnostics.
    const std::vector<qenHLRCollEntity>& entities() const { return m_entities; }
    const std::vector<qenHLRCollSubEntity>& subEntities() const { return m_subEntities; }
    const std::vector<qenHLRCollLine>& lines() const { return m_lines; }
    const std::vector<qenHLRCollFace>& faces() const { return m_faces; }
    const std::vector<qenHLRCollOccluder>& occluders() const { return m_occluders; }
    bool isLineDeleted(int index) const { return m_lineDeleted[static_cast<std::size_t>(index)]; }
    bool isFaceDeleted(int index) const { return m_faceDeleted[static_cast<std::size_t>(index)]; }

private:
    // The pieces of a line split where other lines cross it in projection and faces are
    // pierced, against this collector.
    void splitLine(int lineIndex, const qenHLRBoxGrid& grid, std::vector<qenHLRCollLine>& pieces) const;
    // A copy of the source's sub-entity for this collector's object, with its lines split
    // against the source and its faces unchanged.
    void appendSplitCopy(const qenHLRCollSubEntity& sub, int newEntityIndex,
                         const qenHLRCollectorImplementation& source, const qenHLRBoxGrid& sourceGrid);
    // The grid over the objects' boxes, as they are now.
    qenHLRBoxGrid entityGrid() const;

    std::vector<qenHLRCollEntity> m_entities;
    std::vector<qenHLRCollSubEntity> m_subEntities;
    std::vector<qenHLRCollLine> m_lines;
    std::vector<bool> m_lineDeleted;
    int m_deletedLineCount = 0;
    std::vector<qenHLRCollFace> m_faces;
    std::vector<bool> m_faceDeleted;
    int m_deletedFaceCount = 0;
    std::vector<qenHLRCollOccluder> m_occluders;
    int m_currentEntity = -1;
    int m_currentSubEntity = -1;
    int m_currentLine = -1;
    int m_currentFace = -1;
    int m_currentOccluder = -1;
};
