#include "script/RAdvClickPoint.h"

#include "runtime/RGameSys.h"

void TRAdvClickPoint::Setup(TRGameSys& gameSys, const std::string& command, const std::string& layerName,
                            int32_t map, int32_t hoverFrame, int32_t normalFrame, uint32_t color) {
  Command = command;
  LayerName = layerName;
  Map = map;
  HoverFrame = hoverFrame;
  NormalFrame = normalFrame;
  Color = color;
  // Looked up as it stands: an empty name finds a layer of an item named "".
  LayerIndex = gameSys.IndexOfLayer(layerName);
  Active = true;
  if (TRGameImage* layer = LayerIndex >= 0 ? gameSys.GetLayer(LayerIndex) : nullptr) {
    layer->SetFrame(NormalFrame);
    layer->Dirty = true;
  }
}
