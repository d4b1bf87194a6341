// The ranking as a player meets it: before a slot game the business screen
// asks a loopback ranking server for the connection, the date and the day's
// setting; the count-down starts the game; after it the player types a name
// and a mail into the edit boxes and registers the result, which reaches
// the server byte for byte as the ranking script expects it; the outcome
// then stands alone on the screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "SampleGameRun.h"
#include "net/SlotNet.h"
#include "platform/Encoding.h"
#include "runtime/RMDataList.h"
#include "slot/SlotHistory.h"
#include "slot/SlotReel.h"
#include "slot/SlotSystem.h"

namespace {

using namespace vrkslot;

constexpr int32_t kStartX = 400, kStartY = 430;
constexpr int32_t kEndX = 740, kEndY = 40;
constexpr int32_t kRegisterX = 290, kRegisterY = 448;
constexpr int32_t kResultX = 100, kResultY = 262;  // the outcome of a registration
constexpr int32_t kMessageX = 100, kMessageY = 300;  // the business screen's messages
constexpr uint32_t kAtCountDown = 2000000;
constexpr const char* kRankingScript = "/cgi-bin/slot/ranking.cgi";
constexpr const char* kRateFile = "/cgi-bin/slot/rate.dat";

std::string TopLayerItem(TSampleGameRun& g) { return g.LayerItem(g.Form().GameSys()->LayerCount() - 1); }

// A message panel's frame: three pixels of its accent, a gap and a thin
// inner line; its text keeps a margin inside that line.
constexpr int32_t kPanelFrame = 6, kPanelMargin = 8;

// Where a message panel's text stands: the box of every pixel that is none
// of the panel's own colours (its frame, its inner line, its ground), in
// panel coordinates; FirstColumn is -1 when there is no text.
struct TTextBox {
  int32_t FirstColumn = -1, LastColumn = -1, FirstRow = -1, LastRow = -1;
};
template <typename Pixel>
TTextBox TextOfPanel(int32_t w, int32_t h, Pixel pixel) {
  // Sampled at the top, above any line of text.
  const uint32_t own[] = {pixel(w / 2, 1), pixel(w / 2, 5), pixel(w / 2, 7)};
  TTextBox box;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = pixel(x, y);
      if (p == own[0] || p == own[1] || p == own[2]) continue;
      if (box.FirstColumn < 0 || x < box.FirstColumn) box.FirstColumn = x;
      box.LastColumn = std::max(box.LastColumn, x);
      if (box.FirstRow < 0) box.FirstRow = y;
      box.LastRow = y;
    }
  return box;
}

// The text is there and clear of the frame and its margin on every side
// (a text wider than its panel loses its first and last characters).
void ExpectInsideItsPanel(const TTextBox& text, int32_t w, int32_t h, const std::string& what) {
  ASSERT_GE(text.FirstColumn, 0) << what << ": no text";
  EXPECT_GE(text.FirstColumn, kPanelFrame + kPanelMargin) << what << ": text too far left";
  EXPECT_LT(text.LastColumn, w - kPanelFrame - kPanelMargin) << what << ": text too far right";
  EXPECT_GE(text.FirstRow, kPanelFrame + kPanelMargin) << what << ": text too high";
  EXPECT_LT(text.LastRow, h - kPanelFrame - kPanelMargin) << what << ": text too low";
}


}  // namespace

TEST(SampleGameRanking, TakesTheDaysSettingCountsDownAndRegistersTheResult) {
  TSampleGameRun g("ranking");
  ASSERT_TRUE(g.HasGame()) << "the sample game is not generated (target sample_game)";
  TLoopbackServer server;
  server.Set("/", "online");
  server.Set(kRankingScript, "\r\n2026,3,15,sun,x\r\n");
  // Every day setting 6.
  server.Set(kRateFile, "init,x,0,0,0,0,0,10\r\n");
  g.SetNetwork(server.Url(), server.Url("/"), RefusingUrl("/"));
  ASSERT_TRUE(g.Start());
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("タイトル"); }, 400));
  g.Frames(10);

  // The business screen: online, the date, the day's setting.
  g.Click(kStartX, kStartY);
  ASSERT_TRUE(g.FramesUntil([&] { return TopLayerItem(g) != "営業確認中" && g.LayerItem(0) == "営業背景"; }, 300));
  EXPECT_EQ(TopLayerItem(g), "営業設定決定");
  EXPECT_EQ(g.Form().AdvSys()->GetValue("Reg9"), 1);
  EXPECT_EQ(g.Form().AdvSys()->GetValue("Reg4"), 1) << "the script keeps that a result can be registered";
  EXPECT_EQ(server.CountFor("/"), 1);
  EXPECT_EQ(server.CountFor(kRankingScript), 1);
  EXPECT_EQ(server.CountFor(kRateFile), 1);
  EXPECT_EQ(g.Form().SlotNet()->Month, 3);
  EXPECT_EQ(g.Form().SlotNet()->Day, 15);
  EXPECT_EQ(g.Form().SlotNet()->Level, 5);

  // Loading, then the count-down over its background: layers 1 to 4 lend
  // their digits and stay hidden, 4 comes enlarged first, a tick sounds for
  // each digit and the start sound at the last.
  ASSERT_TRUE(g.FramesUntil([&] { return g.Form().CountDown >= 0; }, 20000));
  // The loads took real time; from one fixed moment on the machine's seed,
  // and so its play, are the same in every run.
  g.Clock().Set(kAtCountDown);
  const TScreenShot start = g.Shot();
  EXPECT_EQ(g.LayerItem(0), "カウントダウン背景");
  for (int32_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(g.LayerItem(i), "カウントダウン" + std::to_string(i));
    EXPECT_EQ(g.Form().GameSys()->GetLayer(i)->Frame, -1);
  }
  std::string tick, go, before = g.SoundOn(2);
  std::vector<TScreenShot> digits;  // each digit once it stands at its own size
  while (g.Form().CountDown >= 0 && !HasFatalFailure()) {
    g.Frame();
    const int32_t t = g.Form().CountDown;
    if (t >= 3700 && t < 3733) tick = g.SoundOn(2);
    if (t >= 700 && t < 733) go = g.SoundOn(2);
    const int32_t digit = t >= 3000 ? 4 : t >= 2000 ? 3 : t >= 1000 ? 2 : 1;
    if (t >= 0 && t - (digit - 1) * 1000 < 700 && digits.size() == static_cast<size_t>(4 - digit)) digits.push_back(g.Shot());
  }
  EXPECT_NE(before, "sカウントダウン");
  EXPECT_EQ(tick, "sカウントダウン");
  EXPECT_EQ(go, "s開始終了");
  ASSERT_EQ(digits.size(), 4u);
  for (size_t i = 0; i < digits.size(); ++i) {
    EXPECT_GT(DifferingPixels(start, digits[i], 290, 190, 510, 410), 10000) << "digit " << 4 - i;
    if (i > 0) {
      EXPECT_GT(DifferingPixels(digits[i - 1], digits[i], 300, 200, 500, 400), 1000) << "digit " << 4 - i;
    }
  }
  EXPECT_EQ(DifferingPixels(start, digits[0], 0, 0, 800, 100), 0) << "the background stays around the digit";
  EXPECT_EQ(g.Form().CountDown, -1);

  // The slot game on the day's setting.
  ASSERT_TRUE(g.FramesUntil([&] { return g.Form().vrkSlotSystem() && g.Waiting(); }, 200));
  TvrkSlotSystem* slot = g.Form().vrkSlotSystem();
  EXPECT_EQ(slot->Reel.Setting, 5);
  for (int i = 0; i < 4000 && g.Form().vrkSlotSystem() && g.Form().vrkSlotSystem()->History.Games < 6; ++i) {
    g.Key(vk::Return);
    g.Frames(3);
  }
  ASSERT_NE(g.Form().vrkSlotSystem(), nullptr);
  // Let the last payout count in, then leave through the end point.
  g.Frames(300);
  const int32_t score = slot->Credit() + static_cast<int32_t>(slot->History.Medals);
  const int32_t bb = slot->History.BigCount(0), rb = slot->History.RegCount(0);
  g.Click(kEndX, kEndY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Form().vrkSlotSystem() == nullptr; }, 400));
  EXPECT_EQ(g.Form().SlotNet()->Score, score);

  // The registration: the name and mail boxes come up, the name focused.
  ASSERT_TRUE(g.FramesUntil([&] { return g.LayerItem(0) == "登録背景" && g.Form().EditName.Visible(); }, 400));
  EXPECT_TRUE(g.Form().EditMail.Visible());
  EXPECT_TRUE(g.Form().EditName.Focused());
  g.Frames(20);
  g.Type("テスト 太郎");
  g.Key(vk::Tab);
  g.Type("a.b@example.jp");
  EXPECT_EQ(g.Form().EditName.Text(), "テスト 太郎");
  EXPECT_EQ(g.Form().EditMail.Text(), "a.b@example.jp");
  g.Click(kRegisterX, kRegisterY);
  ASSERT_TRUE(g.FramesUntil([&] { return TopLayerItem(g) == "登録済み"; }, 100));
  EXPECT_FALSE(g.Form().EditName.Visible());
  // Only the outcome is left on the screen, over the form's labels and boxes.
  g.Frames(2);
  EXPECT_EQ(g.Form().GameSys()->LayerCount(), 2) << "the form's buttons stay";
  TRBitmap* done = g.ItemPicture("登録済み");
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(Shows(g.Shot(), *done, kResultX, kResultY)) << "the outcome is not over the form";
  EXPECT_EQ(g.Form().AdvSys()->GetValue("Reg9"), 1);
  std::vector<TLoopbackRequest> sent;
  for (const TLoopbackRequest& r : server.Requests())
    if (r.Target.find("mode=regist") != std::string::npos) sent.push_back(r);
  ASSERT_EQ(sent.size(), 1u);
  const int32_t lv = 6;
  const int32_t pt = static_cast<int32_t>((31LL * score + 7 * lv + 101LL * bb + 211LL * rb) % 65521);
  const std::string expected = std::string(kRankingScript) + "?mode=regist&name=" + Utf8ToCp932("テスト") + "%20" +
                               Utf8ToCp932("太郎") + "&mail=a%2Eb@example%2Ejp&score=" + std::to_string(score) +
                               "&bb=" + std::to_string(bb) + "&rb=" + std::to_string(rb) + "&lv=6&pt=" +
                               std::to_string(pt) + "&date=315";
  EXPECT_EQ(sent[0].Target, expected);

  // And back to the title; nothing went wrong on the way.
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("タイトル"); }, 400));
  EXPECT_EQ(g.Form().AdvSys()->GetValue("Reg4"), 0);
  EXPECT_TRUE(g.Boxes().Boxes().empty()) << g.Boxes().Boxes().front().text;
  g.Close();
}

// Online without a ranking server: the business screen says so, and the
// game goes on to the machine; no registration follows it.
TEST(SampleGameRanking, WithoutAServerTheScreenSaysSoAndPlayGoesOn) {
  TSampleGameRun g("noserver");
  ASSERT_TRUE(g.HasGame());
  TLoopbackServer site;
  site.Set("/", "online");
  g.SetNetwork("", site.Url("/"), RefusingUrl("/"));
  ASSERT_TRUE(g.Start());
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("タイトル"); }, 400));
  g.Click(kStartX, kStartY);
  ASSERT_TRUE(g.FramesUntil([&] { return TopLayerItem(g) != "営業確認中" && g.LayerItem(0) == "営業背景"; }, 300));
  EXPECT_EQ(TopLayerItem(g), "営業サーバーなし");
  EXPECT_EQ(g.Form().AdvSys()->GetValue("Reg9"), -1);
  EXPECT_EQ(site.CountFor("/"), 1);
  // Every player without a server reads this first: on the screen, its text
  // in its own colour stands whole inside the panel, and nothing of it
  // beside the panel.
  g.Frames(2);
  const TScreenShot shot = g.Shot();
  const TRBitmap* panel = g.ItemPicture("営業サーバーなし");
  const TRBitmap* back = g.ItemPicture("営業背景");
  ASSERT_TRUE(panel && back);
  const int32_t w = panel->Width(), h = panel->Height();
  const TTextBox text = TextOfPanel(w, h, [&](int32_t x, int32_t y) { return shot.Pixel(kMessageX + x, kMessageY + y); });
  ExpectInsideItsPanel(text, w, h, "営業サーバーなし");
  bool coloured = false;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = text.FirstColumn; x >= 0 && x <= text.LastColumn; ++x)
      coloured = coloured || shot.Pixel(kMessageX + x, kMessageY + y) == 0xFFC080;
  EXPECT_TRUE(coloured) << "the message's text colour is not in the panel";
  int32_t besideX = -1, besideY = -1;
  for (int32_t y = kMessageY; y < kMessageY + h; ++y)
    for (const int32_t x : {kMessageX - 1, kMessageX + w})
      if (besideX < 0 && shot.Pixel(x, y) != PicturePixel(*back, x, y)) besideX = x, besideY = y;
  EXPECT_EQ(besideX, -1) << "not the backdrop beside the panel at " << besideX << ", " << besideY;
  // A click goes on at once.
  g.Frames(5);
  g.Click(400, 300);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Form().AdvSys()->LoadingRuns(); }, 100));
  ASSERT_TRUE(g.FramesUntil([&] { return g.Form().vrkSlotSystem() && g.Waiting(); }, 20000));
  EXPECT_EQ(g.Form().vrkSlotSystem()->Reel.Setting, 0);
  g.Click(kEndX, kEndY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("タイトル"); }, 600));
  EXPECT_FALSE(g.Form().EditName.Visible());
  EXPECT_TRUE(g.Boxes().Boxes().empty()) << g.Boxes().Boxes().front().text;
  g.Close();
}

// Every message of the ranking screens, each in its own panel picture.
TEST(SampleGameRanking, EveryMessageStandsInsideItsPanel) {
  TSampleGameRun g("messages");
  ASSERT_TRUE(g.HasGame());
  ASSERT_TRUE(g.Start());
  const char* const items[] = {"営業確認中",   "営業オフライン", "営業サーバーなし", "営業設定なし",
                               "営業設定決定", "登録済み",       "登録失敗"};
  for (const char* item : items) {
    const TRBitmap* panel = g.ItemPicture(item);
    ASSERT_NE(panel, nullptr) << item;
    const int32_t w = panel->Width(), h = panel->Height();
    ExpectInsideItsPanel(TextOfPanel(w, h, [&](int32_t x, int32_t y) { return PicturePixel(*panel, x, y); }), w, h, item);
  }
  g.Close();
}
