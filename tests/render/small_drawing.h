// A small JWC drawing with one element of each kind in its read lists, as the reader leaves them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "jwc/drawing.h"

namespace plovik::render::testing {

inline constexpr std::uint32_t kDeg = jwc::kAngleUnitsPerDegree;

// "AB部屋", "廊下" and "壁" in Shift_JIS.
inline const std::string kRoomText = "AB\x95\x94\x89\xae";
inline const std::string kCorridor = "\x98\x4c\x89\xba";
inline const std::string kWall = "\x95\xc7";

/// Adds `text` to the pool and returns the offset a text record refers to it by.
inline std::uint32_t addPoolText(jwc::JwcDrawing& d, std::string_view text) {
  const auto offset = static_cast<std::uint32_t>(d.textPool.size());
  d.textPool.append(text);
  d.textPool += '\0';
  return offset;
}

/// An A3 sheet at 1:50 (one drawing unit is 0.02 mm on paper) holding, in file order:
///   lines: A dotted 1 pen 2 from (1000, 2000) to (6000, 2000) on layer 1 ("壁");
///          B auxiliary pen 1 from (0, 0) to (0, 5000) on layer 0;
///   arcs:  a circle pen 3 at (5000, 5000) radius 1000;
///          an arc pen 4 at (0, 0) radius 500 from 0° to 90°, tilted 30°;
///          an ellipse pen 5 at (10000, 5000) radius 1000, flatness 0.5, tilted 30°;
///          an elliptic arc pen 6 at (10000, 10000) radius 1000, flatness 0.5, from 300° to 30°;
///   texts: "AB部屋" of kind 3 at (2000, 3000) written at 30°;
///          "廊下" of kind 5 at (8000, 9000) written vertically (its line runs down);
///   points: a real dimension point pen 1 at (500, 500); a plain point pen 2 at (600, 600).
inline jwc::JwcDrawing smallDrawing() {
  jwc::JwcDrawing d;
  d.title = "\x8e\x8e\x8c\xb1";  // 試験
  d.headerValues[jwc::kPaperCodeIndex] = 3;
  d.headerValues[jwc::kPaperLongSideUnitsIndex] = 420 * 50;
  std::memcpy(d.layerNames[1].data(), kWall.data(), kWall.size());

  // The read lists hold the last element of the file at the back.
  d.readLines.push_back({1000, 2000, 6000, 2000, 2, 2, 1, 0, 0});
  d.readLines.push_back({0, 0, 0, 5000, 9, 1, 0, 0, 0});

  jwc::JwcArc circle;
  circle.cx = 5000;
  circle.cy = 5000;
  circle.radius = 1000;
  circle.lineType = 1;
  circle.pen = 3;
  jwc::JwcArc arc = circle;
  arc.cx = 0;
  arc.cy = 0;
  arc.radius = 500;
  arc.startAngle = 0;
  arc.endAngle = 90 * kDeg;
  arc.tiltAngle = 30 * kDeg;
  arc.pen = 4;
  jwc::JwcArc ellipse = circle;
  ellipse.cx = 10000;
  ellipse.flatness = 5000;
  ellipse.tiltAngle = 30 * kDeg;
  ellipse.pen = 5;
  jwc::JwcArc ellipticArc = ellipse;
  ellipticArc.cy = 10000;
  ellipticArc.tiltAngle = 0;
  ellipticArc.startAngle = 300 * kDeg;
  ellipticArc.endAngle = 30 * kDeg;
  ellipticArc.pen = 6;
  d.readArcs = {circle, arc, ellipse, ellipticArc};

  jwc::JwcText room;
  room.x1 = 2000;
  room.y1 = 3000;
  room.x2 = room.x1 + 866.0254f;
  room.y2 = room.y1 + 500;
  room.kind = 3;
  room.textOffset = addPoolText(d, kRoomText);
  jwc::JwcText corridor;
  corridor.x1 = 8000;
  corridor.y1 = 9000;
  corridor.x2 = 8000;
  corridor.y2 = 8000;
  corridor.kind = 5;
  corridor.flags = jwc::kVerticalTextFlag;
  corridor.textOffset = addPoolText(d, kCorridor);
  d.readTexts = {room, corridor};

  d.readPoints.push_back({500, 500, 0, 1, jwc::kDimensionPointFlag, 0});
  d.readPoints.push_back({600, 600, 0, 2, 0, 0});
  return d;
}

}  // namespace plovik::render::testing
