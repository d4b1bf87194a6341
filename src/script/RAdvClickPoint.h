// One click point of the scene script: a colour of a click map tied to a
// script line, and optionally to a layer whose frame changes while the
// mouse is over the area. Main thread only.
#pragma once

#include <cstdint>
#include <string>

class TRGameSys;

class TRAdvClickPoint {
 public:
  // Colour value meaning "outside the map picture".
  static constexpr uint32_t kOutside = 0xFFFFFFFFu;

  // Stores the values, finds the hover layer and shows its normal frame.
  void Setup(TRGameSys& gameSys, const std::string& command, const std::string& layerName, int32_t map,
             int32_t hoverFrame, int32_t normalFrame, uint32_t color);

  int32_t Map = 0;     // 0 normal map, 1 fixed map
  uint32_t Color = 0;  // red in the low byte, then green, then blue
  std::string Command;
  std::string LayerName;
  int32_t LayerIndex = -1;
  int32_t HoverFrame = 0;
  int32_t NormalFrame = 0;
  bool Active = false;
};
