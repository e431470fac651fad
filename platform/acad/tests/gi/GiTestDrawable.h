#pragma once
// A drawable whose drawing the test supplies.
#include <acad/AcGi.h>

#include <functional>
#include <string>

class TestDrawable : public AcGiDrawable {
public:
  std::function<std::uint32_t(AcGiDrawableTraits*)> onAttributes;
  std::function<bool(AcGiWorldDraw*)> onWorldDraw;
  std::function<void(AcGiViewportDraw*)> onViewportDraw;
  int worldDraws = 0;
  int viewportDraws = 0;

protected:
  std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override {
    return onAttributes ? onAttributes(traits) : kDrawableNone;
  }
  bool subWorldDraw(AcGiWorldDraw* worldDraw) override {
    ++worldDraws;
    return onWorldDraw ? onWorldDraw(worldDraw) : false;
  }
  void subViewportDraw(AcGiViewportDraw* viewportDraw) override {
    ++viewportDraws;
    if (onViewportDraw) onViewportDraw(viewportDraw);
  }
};

// Counts occurrences of needle in text.
inline std::size_t occurrences(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

// The text of the first <g class="kind"> group of an SVG document; empty when there is none.
inline std::string svgGroup(const std::string& svg, const std::string& kind, std::size_t nth = 0) {
  std::size_t at = 0;
  const std::string open = "<g class=\"" + kind + "\">";
  for (std::size_t i = 0; i <= nth; ++i) {
    at = svg.find(open, i == 0 ? 0 : at + open.size());
    if (at == std::string::npos) return {};
  }
  const std::size_t end = svg.find("</g>", at);
  return svg.substr(at, end == std::string::npos ? std::string::npos : end - at);
}
