#pragma once
// A drawing context that records: a world draw and a viewport draw whose geometry keeps every
// primitive with a copy of the traits and the model transform in force (see
// AcGiRecordedPrimitive). Draw an entity into it and look at what it drew:
//
//   AcGiRecording recording;
//   recording.draw(&drawable);               // setAttributes, worldDraw, viewportDraw
//   for (const auto& p : recording.primitives()) ...
//
// Primitives answer false (not aborted) unless abortAfter was asked. A nested draw (the
// geometry's draw) is kept as a kDraw primitive followed by the nested drawable's primitives;
// it runs setAttributes, worldDraw and, when that answers false, viewportDraw, answers what
// worldDraw answered, and restores the traits, model transforms and clip boundaries of the
// caller afterwards. What the nested drawable sets by block in setAttributes (colour, linetype,
// line weight) takes the caller's traits, as a block's entities take their reference's. The recording is not copyable; its contexts live as long as it does.
#include <acad/AcGePoint2d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcGiRecordedPrimitive.h>
#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiWorldDraw.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class AcDbDatabase;
class AcGiDrawable;

namespace qenacad::gi {
class RecordingCore;
}

// The viewport a recording answers through AcGiViewport. The view direction runs from the
// target to the camera.
struct ACAD_API AcGiRecordingView {
  AcGePoint3d cameraLocation{0.0, 0.0, 1.0};
  AcGePoint3d cameraTarget{0.0, 0.0, 0.0};
  AcGeVector3d cameraUpVector{0.0, 1.0, 0.0};
  // Pixels per drawing unit in x and y.
  AcGePoint2d pixelsInUnitSquare{1.0, 1.0};
  bool clipFront = false;
  bool clipBack = false;
  double frontClip = 0.0;
  double backClip = 0.0;
  std::uintptr_t viewportId = 1;
  std::int16_t windowId = 1;
  AcDbObjectId viewportObjectId;
  // Device corners of the viewport in pixels; the target sits at their middle.
  AcGePoint2d dcLowerLeft{0.0, 0.0};
  AcGePoint2d dcUpperRight{800.0, 600.0};
  double linetypeScaleMultiplier = 1.0;
  double linetypeGenerationCriteria = 0.001;
  std::uint32_t sequenceNumber = 0;
  // Layers the viewport does not show (layerVisible answers false for them).
  std::set<AcDbObjectId> hiddenLayers;

  // Moves the camera to target + direction (its distance kept; 1 when it was 0). A zero
  // direction is ignored.
  void setViewDirection(const AcGeVector3d& direction);
  // From the target to the camera, unit length; +Z when camera and target coincide.
  AcGeVector3d viewDirection() const;
  // World to eye: origin at the target, Z the view direction, Y the up vector made
  // perpendicular to it.
  AcGeMatrix3d worldToEye() const;
  // Device pixels to eye coordinates (z 0).
  AcGeMatrix3d deviceToEye() const;
};

class ACAD_API AcGiRecording {
public:
  AcGiRecording();
  ~AcGiRecording();
  AcGiRecording(const AcGiRecording&) = delete;
  AcGiRecording& operator=(const AcGiRecording&) = delete;

  // The two drawing contexts; their geometries record into this recording.
  AcGiWorldDraw& worldDraw();
  AcGiViewportDraw& viewportDraw();

  // Draws a drawable as the host does: setAttributes with the recording's traits, worldDraw,
  // and viewportDraw when worldDraw answered false (nothing when setAttributes answered the
  // invisible flag). Answers worldDraw's answer; false for null.
  bool draw(AcGiDrawable* drawable);

  const std::vector<AcGiRecordedPrimitive>& primitives() const;
  // The primitives of one kind, in recording order.
  std::vector<const AcGiRecordedPrimitive*> primitives(AcGiRecordedPrimitive::Kind kind) const;
  // Forgets the primitives and resets the traits, model transforms and clip boundaries; the
  // settings and the view stay.
  void clear();

  // The traits in force (what the drawable's subEntityTraits answers).
  AcGiSubEntityTraits& traits();
  const AcGiRecordedTraits& currentTraits() const;
  void resetTraits();
  // The model transform in force.
  AcGeMatrix3d modelToWorld() const;

  // Settings the contexts answer.
  void setRegenType(AcGiRegenType regenType);
  AcGiRegenType regenType() const;
  // For every deviation type, or for one. At first 0.5 for every type.
  void setDeviation(double deviation);
  void setDeviation(AcGiDeviationType type, double deviation);
  // At first 4.
  void setNumberOfIsolines(std::uint32_t isolines);
  void setDragging(bool dragging);
  void setPlotGeneration(bool plotGeneration);
  void setPsOut(bool psOut);
  // The database the context answers; null (at first) answers the working database.
  void setDatabase(AcDbDatabase* database);
  // After count more primitives the regeneration counts as aborted: regenAbort answers true and
  // every further primitive answers true and is not kept. cancelAbort ends that.
  void abortAfter(std::size_t count);
  void cancelAbort();

  AcGiRecordingView& view();
  const AcGiRecordingView& view() const;

private:
  std::unique_ptr<qenacad::gi::RecordingCore> mCore;
};
