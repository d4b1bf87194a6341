// The ranking client in the shell: its settings, the four network commands
// (register 9: 1 success, -1 any failure, never a message), the result kept
// at game over.
#include "app/AppNet.h"

#include "app/SlotMainForm.h"
#include "net/SlotNet.h"
#include "platform/Encoding.h"
#include "platform/Rect.h"
#include "slot/SlotSystem.h"

void ReadNetworkSettings(const TIniFile& ini, TAppNetSettings& s) {
  const TAppNetSettings defaults;
  s.Server = Utf8ToCp932(ini.ReadString("Network", "Server", defaults.Server));
  s.Check1 = Utf8ToCp932(ini.ReadString("Network", "Check1", defaults.Check1));
  s.Check2 = Utf8ToCp932(ini.ReadString("Network", "Check2", defaults.Check2));
}

std::string ServerAddress(const std::string& base, const std::string& path) {
  if (base.empty()) return {};
  return (base.back() == '/' ? base : base + '/') + path;
}

int32_t SlotScore(int32_t credit, uint32_t medals) { return Clamp32(int64_t{credit} + medals); }

namespace {

// Register 9 for an exchange: nothing escapes a network command.
template <typename F>
int32_t NetRegister(F exchange) {
  try {
    return exchange() ? 1 : -1;
  } catch (...) {
    return -1;
  }
}

}  // namespace

void TvrkSlot_00::ApplyNetworkSettings(const TIniFile& ini) {
  ReadNetworkSettings(ini, netSettings_);
  slotNet_->CheckUrl1 = netSettings_.Check1;
  slotNet_->CheckUrl2 = netSettings_.Check2;
}

void TvrkSlot_00::CmdConnectionCheck() {
  Reg[9] = NetRegister([&] { return slotNet_ && slotNet_->CheckConnection(); });
}

void TvrkSlot_00::CmdServerDate() {
  const std::string url = ServerAddress(netSettings_.Server, kRankingPath);
  Reg[9] = NetRegister([&] { return slotNet_ && !url.empty() && slotNet_->FetchDate(url); });
}

void TvrkSlot_00::CmdFetchSetting() {
  const std::string url = ServerAddress(netSettings_.Server, kRatePath);
  // Called without a server too: the fetch drops the level first, and an
  // empty address fails without a request.
  Reg[9] = NetRegister([&] { return slotNet_ && slotNet_->FetchSetting(url) && slotNet_->Level >= 0; });
}

void TvrkSlot_00::CmdSendResult() {
  const std::string url = ServerAddress(netSettings_.Server, kRankingPath);
  Reg[9] = NetRegister([&] {
    return slotNet_ && !url.empty() &&
           slotNet_->SendResult(url, Utf8ToCp932(EditName.Text()), Utf8ToCp932(EditMail.Text()));
  });
}

void TvrkSlot_00::KeepSlotResult() {
  if (!slotNet_ || !slotSystem_) return;
  const TvrkSlotHistory& h = slotSystem_->History;
  slotNet_->SetResult(SlotScore(slotSystem_->Credit(), h.Medals), h.BigCount(0), h.RegCount(0),
                      slotSystem_->Reel.Setting);
}
