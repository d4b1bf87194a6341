// The sample game played from start-up to quit, the way a player plays it:
// the title, the loading bar, a long slot game with lever and stops through
// a bonus to its end, back to the title and out through the confirmation.
#include <gtest/gtest.h>

#include <set>

#include "SampleGameRun.h"
#include "platform/IniFile.h"
#include "runtime/Fields.h"
#include "runtime/RMDataList.h"
#include "slot/SlotHistory.h"
#include "slot/SlotReel.h"
#include "slot/SlotSystem.h"

namespace {

using namespace vrkslot;

// The click points of the scripts.
constexpr int32_t kStartX = 400, kStartY = 430;
constexpr int32_t kEndX = 740, kEndY = 40;
constexpr int32_t kLeverX = 680, kLeverY = 340;
constexpr int32_t kMaxBetX = 160, kMaxBetY = 460;
constexpr int32_t kCoinInX = 150, kCoinInY = 520;
constexpr int32_t kStopX[3] = {290, 400, 510};
constexpr int32_t kStopY = 460;
// The clock's reading once the loading bar is full.
constexpr uint32_t kAfterLoading = 1000000;
// The reel window of the cabinet and the reel layers in it.
constexpr int32_t kReelLeft = 240, kReelTop = 150, kReelRight = 560, kReelBottom = 390;

bool OnTitle(TSampleGameRun& g) { return g.LayerItem(0) == "タイトル" && g.Form().AdvSys()->Wait().Active; }
bool OnSlot(TSampleGameRun& g) {
  return g.Form().vrkSlotSystem() != nullptr && g.LayerItem(0) == "筐体" && g.Form().AdvSys()->Wait().Active;
}

// Clicks START on the title and plays on to the machine. The background
// loads take real time, so the frames they last vary; the clock restarts at
// one fixed moment once the loading bar is done, which makes the machine's
// seed, and so its play, the same in every run.
bool StartSlotFromOneMoment(TSampleGameRun& g) {
  g.Click(kStartX, kStartY);
  bool loading = false, fixed = false;
  return g.FramesUntil(
      [&] {
        if (g.Form().AdvSys()->LoadingRuns()) {
          loading = true;
        } else if (loading && !fixed) {
          fixed = true;
          g.Clock().Set(kAfterLoading);
        }
        return OnSlot(g);
      },
      20000) && fixed;
}

// The active click point that a script line of at least Fields fields set
// up, or -1 for another line or a point of another screen.
int32_t PointOfLine(const TRAdvSys& adv, const TFields& f, size_t fields) {
  if (f.Count() < fields || f[0] != "クリックポイント") return -1;
  int32_t point = -1;
  for (int i = 0; i < TRAdvSys::kClickPointCount; ++i)
    if (adv.ClickPoint(i).Active && adv.ClickPoint(i).Command == f[3]) point = i;
  return point;
}

// Every active click point can be hit at the position its script line gives:
// the click map's colour there belongs to that point and to no other.
void ExpectClickPointsHit(TSampleGameRun& g) {
  TRAdvSys& adv = *g.Form().AdvSys();
  std::set<std::string> seen;
  for (const std::string& line : adv.Lines()) {
    TFields f(line);
    const int32_t point = PointOfLine(adv, f, 4);
    if (point < 0) continue;
    const int32_t x = f.Int(1, -1), y = f.Int(2, -1);
    EXPECT_NE(adv.ClickPoint(point).Color, TRAdvClickPoint::kOutside) << line;
    EXPECT_EQ(adv.HitTest(x, y), point) << line;
    // Its colour is its own: the map's background does not carry it.
    EXPECT_EQ(adv.HitTest(0, 599), -1) << "the map's background hits a point";
    seen.insert(f[3]);
  }
  int active = 0;
  for (int i = 0; i < TRAdvSys::kClickPointCount; ++i) active += adv.ClickPoint(i).Active;
  EXPECT_EQ(static_cast<int>(seen.size()), active) << "a click point without its script line";
}

// The reels stand on whole symbols: each window row of each reel on screen
// shows the strip's cell of the symbol the reels hold there.
void ExpectReelsLinedUp(TSampleGameRun& g, const TScreenShot& shot) {
  TvrkSlotReel& reel = g.Form().vrkSlotSystem()->Reel;
  const TRBitmap* strip = nullptr;
  if (TRMDataListItem* item = g.Form().DataList()->GetItem(reel.StripImage)) strip = item->Picture.get();
  ASSERT_NE(strip, nullptr);
  ASSERT_GT(reel.CellH, 0);
  for (int r = 0; r < kReels; ++r) {
    TRGameImage* layer = g.Form().GameSys()->GetLayer(reel.Layers[r]);
    ASSERT_NE(layer, nullptr);
    // The middle row, clear of the shading at the top and bottom.
    const uint8_t symbol = reel.Strip[r][(reel.Pos[r] + 2) % kStripLength];
    const int32_t top = layer->Y + 2 * reel.CellH + reel.StepOffset[0];
    bool matches = false;
    for (int c = 0; c < 4 && !matches; ++c) {
      matches = true;
      for (int32_t y = 8; y < reel.CellH - 8 && matches; y += 3)
        for (int32_t x = 4; x < reel.CellW - 4 && matches; x += 3)
          matches = shot.Pixel(layer->X + x, top + y) ==
                    PicturePixel(*strip, c * reel.CellW + x, symbol * reel.CellH + y);
    }
    EXPECT_TRUE(matches) << "reel " << r << " does not show symbol " << int(symbol) << " in its middle row";
  }
}

// Every click point with a hover layer on the screen shown: with the mouse
// over it, its layer shows the hover frame exactly as the picture holds it
// (keyed by the picture's bottom-left pixel when the layer is transparent,
// the screen showing through); with the mouse away again, the screen is
// what it was, pixel for pixel.
void ExpectHoversComeAndGo(TSampleGameRun& g, int32_t awayX, int32_t awayY) {
  TRAdvSys& adv = *g.Form().AdvSys();
  g.MoveTo(awayX, awayY);
  g.Frames(2);
  int checked = 0;
  for (const std::string& line : adv.Lines()) {
    TFields f(line);
    const int32_t point = PointOfLine(adv, f, 8);  // with a hover layer
    if (point < 0) continue;
    const TRAdvClickPoint& p = adv.ClickPoint(point);
    TRGameImage* layer = g.Form().GameSys()->GetLayer(p.LayerIndex);
    ASSERT_NE(layer, nullptr) << line;
    ASSERT_NE(layer->Item(), nullptr) << line;
    const TRBitmap* picture = layer->Item()->Picture.get();
    ASSERT_NE(picture, nullptr) << line;
    ASSERT_EQ(picture->Info.BitCount, 24u) << line;
    auto source = [&](int32_t x, int32_t y) { return PicturePixel(*picture, x, y); };
    const uint32_t key = source(0, static_cast<int32_t>(picture->Info.Height) - 1);
    const int32_t left = layer->X, top = layer->Y, right = left + layer->Width, bottom = top + layer->FrameHeight;

    const TScreenShot before = g.Shot();
    g.MoveTo(f.Int(1, -1), f.Int(2, -1));
    g.Frames(2);
    EXPECT_EQ(layer->Frame, p.HoverFrame) << line;
    const TScreenShot hover = g.Shot();
    int64_t wrong = 0;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x) {
        uint32_t want = source(x - left, p.HoverFrame * layer->FrameHeight + y - top);
        if (layer->Transparent && want == key) want = before.Pixel(x, y);
        wrong += hover.Pixel(x, y) != want;
      }
    EXPECT_EQ(wrong, 0) << line << ": pixels that are not the hover frame";
    EXPECT_GT(DifferingPixels(before, hover, left, top, right, bottom), 0) << line << " shows no hover";
    g.MoveTo(awayX, awayY);
    g.Frames(2);
    EXPECT_EQ(layer->Frame, p.NormalFrame) << line;
    EXPECT_EQ(DifferingPixels(before, g.Shot(), left, top, right, bottom), 0)
        << line << ": the hover left pixels behind";
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no hover on this screen";
}

// A centred number display of the information panel: around the digits of
// its value, the cells it leaves blank (which spill to both sides of the
// field) cannot be told from the panel.
void ExpectBlankCellsUnseen(TSampleGameRun& g, const TScreenShot& shot, int display) {
  TvrkSlotSystem& slot = *g.Form().vrkSlotSystem();
  const TvrkSlotNumber& n = slot.Numbers[display];
  const TvrkSlotImage& font = slot.Images[n.Font + 10];
  TRGameImage* layer = g.Form().GameSys()->GetLayer(n.Sprite);
  ASSERT_NE(layer, nullptr);
  const int32_t digits = static_cast<int32_t>(std::to_string(n.Value).size());
  ASSERT_GT(n.Digits, digits);
  const int32_t start = layer->X + n.X - (n.Digits - digits) * font.W / 2;
  const int32_t firstDigit = start + (n.Digits - digits) * font.W, end = layer->X + n.X + n.Digits * font.W;
  const uint32_t panel = shot.Pixel(layer->X + 2, layer->Y + 2);
  int64_t seen = 0;
  for (int32_t y = layer->Y + n.Y; y < layer->Y + n.Y + font.H; ++y)
    for (int32_t x = start; x < end; ++x)
      if ((x < firstDigit || x >= firstDigit + digits * font.W) && shot.Pixel(x, y) != panel) ++seen;
  EXPECT_EQ(seen, 0) << "display " << display << " shows its blank cells";
}

struct TPlayRecord {
  int Games = 0;
  int LeverByMouse = 0;
  int StopsByKey = 0;
  int StopsByMouse = 0;
  bool BonusPlayed = false;
  bool BonusEnded = false;
  bool ReelsTurned = false;
  bool WinsPaid = false;
  bool LinedUpChecked = false;
  bool FlashShown = false;  // a win's lamp animation on screen
};

}  // namespace

TEST(SampleGame, PlaysFromTheTitleThroughABonusToGameOverAndQuits) {
  TSampleGameRun g("play");
  ASSERT_TRUE(g.HasGame()) << "the sample game is not generated (target sample_game)";
  ASSERT_TRUE(g.Start());
  EXPECT_EQ(g.Form().GameSys()->BackBuffer().Width(), 800);
  EXPECT_EQ(g.Form().GameSys()->BackBuffer().Height(), 600);
  EXPECT_EQ(g.Form().Window().ClientWidth(), 800);
  EXPECT_EQ(g.Form().Window().ClientHeight(), 600);

  // The title fades in and waits for the player.
  ASSERT_TRUE(g.FramesUntil([&] { return OnTitle(g) && g.Form().AdvSys()->Wait().Duration < 0; }, 200));
  g.Frames(30);
  const TScreenShot title = g.Shot();
  std::set<uint32_t> colours;
  for (int32_t y = 0; y < title.Height; y += 4)
    for (int32_t x = 0; x < title.Width; x += 4) colours.insert(title.Pixel(x, y));
  EXPECT_GT(colours.size(), 200u) << "the title looks blank";
  ExpectClickPointsHit(g);
  // The script counts its visits to the title; the pacer publishes the
  // frames of the last second and the lateness, none with the fake clock.
  EXPECT_EQ(g.Form().AdvSys()->GetValue("Reg0"), 1);
  EXPECT_EQ(g.Form().AdvSys()->GetValue("Reg1"), 0);
  EXPECT_GE(g.Form().AdvSys()->GetValue("Reg10"), 30);
  EXPECT_LE(g.Form().AdvSys()->GetValue("Reg10"), 31);
  EXPECT_EQ(g.Form().AdvSys()->GetValue("Reg11"), 0);

  // Hovering the start button lights it.
  g.MoveTo(kStartX, kStartY);
  g.Frames(2);
  EXPECT_GT(DifferingPixels(title, g.Shot(), 300, 400, 500, 460), 2000) << "the start button shows no hover";

  // Start: the loading bar fills while the cabinet loads in the background.
  g.Click(kStartX, kStartY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Form().AdvSys()->LoadingRuns(); }, 200));
  const TScreenShot loading = g.Shot();
  EXPECT_GT(DifferingPixels(title, loading), 200000) << "the loading screen looks like the title";
  EXPECT_EQ(g.Form().AdvSys()->LoadingTotal(), 4);
  // The last hand-back and the end of the bar come in one frame; the steps
  // before it are seen one by one.
  // The loads take real time, so the frames they last vary from run to run;
  // the clock then restarts at one fixed moment, which makes the machine's
  // seed, and so the whole play, the same in every run.
  std::set<int32_t> barSteps;
  bool barEnded = false;
  ASSERT_TRUE(g.FramesUntil(
      [&] {
        if (g.Form().AdvSys()->LoadingRuns()) {
          barSteps.insert(g.Form().AdvSys()->LoadingDone());
        } else if (!barEnded) {
          barEnded = true;
          g.Clock().Set(kAfterLoading);
        }
        return OnSlot(g);
      },
      20000));
  EXPECT_EQ(barSteps, (std::set<int32_t>{0, 1, 2, 3})) << "every background load advances the bar";
  EXPECT_EQ(g.Form().AdvSys()->PendingLoads(), 0u);

  TvrkSlotSystem* slot = g.Form().vrkSlotSystem();
  EXPECT_EQ(g.Form().Pacer.FrameStep, slot->Reel.FrameMs);
  EXPECT_EQ(g.Form().GameSys()->FrameInterval, slot->Reel.FrameMs);
  EXPECT_EQ(slot->History.Medals, 500u);
  EXPECT_EQ(slot->Credit(), 0);
  EXPECT_EQ(slot->History.Games, 0);
  g.Frames(5);
  const TScreenShot cabinet = g.Shot();
  EXPECT_GT(DifferingPixels(title, cabinet), 300000) << "the slot screen looks like the title";
  EXPECT_GT(DifferingPixels(loading, cabinet), 300000) << "the slot screen looks like the loading screen";
  ExpectClickPointsHit(g);
  EXPECT_TRUE(g.Boxes().Boxes().empty()) << g.Boxes().Boxes().front().text;

  // Play: mostly Enter (one click bets, pulls the lever and stops), every
  // fifth game with the mouse on MAX BET, the lever and the stop buttons,
  // every fifth with the keys V, B and N for the stops.
  TPlayRecord rec;
  int frames = 0;
  const int kFrameLimit = 200000;
  while (frames < kFrameLimit && !HasFatalFailure()) {
    slot = g.Form().vrkSlotSystem();
    if (!slot) break;  // the medals ran out
    const int game = slot->History.Games;
    if (game >= 100 && rec.BonusEnded && slot->Reel.Mode == kModeNormal && slot->Reel.State == kStateStopped &&
        slot->Wait == 0)
      break;
    const int style = game % 5;  // 0: mouse, 1: keys, else Enter
    if (slot->Reel.State == kStateSpinning) {
      int next = -1;
      for (int r = 0; r < kReels && next < 0; ++r)
        if (slot->Reel.Spinning[r]) next = r;
      TScreenShot before;
      if (!rec.ReelsTurned) before = g.Shot();
      if (style == 0 && next >= 0) {
        g.Click(kStopX[next], kStopY);
        ++rec.StopsByMouse;
      } else if (style == 1 && next >= 0) {
        g.Key(static_cast<uint16_t>("VBN"[next]));
        ++rec.StopsByKey;
      } else {
        g.Key(vk::Return);
      }
      g.Frame();
      ++frames;
      if (!rec.ReelsTurned && DifferingPixels(before, g.Shot(), kReelLeft, kReelTop, kReelRight, kReelBottom) > 5000)
        rec.ReelsTurned = true;
    } else if (style == 0) {
      // The player's own hand: medals in, MAX BET, then the lever once the bet is in.
      const int needed = slot->Reel.Mode == kModeJac ? 1 : 3;
      if (slot->Reel.State == kStateStopped) {
        if (slot->Credit() < needed) g.Click(kCoinInX, kCoinInY);
        else g.Click(kMaxBetX, kMaxBetY);
      } else if (slot->Reel.Bet >= needed) {
        g.Click(kLeverX, kLeverY);
        if (slot->Reel.State == kStateSpinning) ++rec.LeverByMouse;
      }
    } else {
      g.Key(vk::Return);
    }
    // Let the machine take it in.
    for (int i = 0; i < 3 && g.Form().vrkSlotSystem(); ++i, ++frames) g.Frame();
    slot = g.Form().vrkSlotSystem();
    if (!slot) break;
    if (slot->Reel.Mode != kModeNormal) rec.BonusPlayed = true;
    if (rec.BonusPlayed && slot->Reel.Mode == kModeNormal) rec.BonusEnded = true;
    if (slot->Reel.State == kStateStopped && slot->Reel.Payout > 0) rec.WinsPaid = true;
    if (!rec.FlashShown) {
      TRGameImage* flash = g.Form().GameSys()->GetLayer(g.Form().GameSys()->IndexOfLayer("電飾上"));
      if (flash && flash->Frame >= 0)
        rec.FlashShown = DifferingPixels(cabinet, g.Shot(), flash->X, flash->Y, flash->X + flash->Width,
                                         flash->Y + flash->FrameHeight) > flash->Width * flash->FrameHeight / 4;
    }
    if (!rec.LinedUpChecked && slot->Reel.State == kStateStopped && slot->History.Games > 3) {
      ExpectReelsLinedUp(g, g.Shot());
      rec.LinedUpChecked = true;
    }
    rec.Games = slot->History.Games;
  }
  ASSERT_LT(frames, kFrameLimit) << "the game did not reach its goals; games " << rec.Games;
  slot = g.Form().vrkSlotSystem();
  ASSERT_NE(slot, nullptr) << "the medals ran out after " << rec.Games << " games";
  EXPECT_TRUE(g.Boxes().Boxes().empty()) << g.Boxes().Boxes().front().text;
  EXPECT_GE(slot->History.Games, 100);
  EXPECT_TRUE(rec.ReelsTurned) << "the reels never turned on screen";
  EXPECT_TRUE(rec.WinsPaid);
  EXPECT_TRUE(rec.LinedUpChecked);
  EXPECT_TRUE(rec.FlashShown) << "no win lit the lamps over the reels";
  EXPECT_GT(rec.LeverByMouse, 0);
  EXPECT_GT(rec.StopsByMouse, 0);
  EXPECT_GT(rec.StopsByKey, 0);
  // Frames at the reels' pace (the count has long caught up with the clock's
  // jump after the loading).
  EXPECT_GE(g.Form().AdvSys()->GetValue("Reg10"), static_cast<int32_t>(1000 / slot->Reel.FrameMs));
  EXPECT_LE(g.Form().AdvSys()->GetValue("Reg10"), static_cast<int32_t>(1000 / slot->Reel.FrameMs + 1));
  EXPECT_EQ(g.Form().AdvSys()->GetValue("Reg11"), 0);
  const uint16_t bigs = slot->History.BigCount(0), regs = slot->History.RegCount(0);
  EXPECT_GT(bigs + regs, 0) << "no bonus";
  // The displays show what the machine counts; the credit stops at 50, the
  // rest goes into the box.
  EXPECT_LE(slot->Credit(), 50);
  EXPECT_EQ(static_cast<uint32_t>(slot->Numbers[kNumMedals].Value), slot->History.Medals);
  EXPECT_EQ(slot->Numbers[kNumGames].Value, slot->History.Games);
  EXPECT_EQ(slot->Numbers[kNumDcTodayBig].Value, bigs);
  EXPECT_EQ(slot->Numbers[kNumDcTodayReg].Value, regs);
  const int32_t games = slot->History.Games;
  const uint32_t medals = slot->History.Medals;
  const int32_t credit = slot->Credit();
  std::printf("[ played ] %d games, %u big and %u regular bonuses, %d frames, %u medals and %d credit left\n", games,
              bigs, regs, frames, medals, credit);

  // The end-of-game point runs out the play clock: the machine stops, its
  // history goes into Config.dat and the script returns to the title.
  g.Click(kEndX, kEndY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Form().vrkSlotSystem() == nullptr; }, 100));
  EXPECT_EQ(g.Form().Pacer.FrameStep, 33u);
  EXPECT_EQ(g.Form().GameSys()->FrameInterval, 33);
  {
    TIniFile ini(g.Path("Config.dat"));
    EXPECT_EQ(ini.ReadInteger("History", "GameCount", -1), games);
    EXPECT_EQ(ini.ReadInteger("History", "BB1", -1), bigs);
    EXPECT_EQ(ini.ReadInteger("History", "RB1", -1), regs);
    EXPECT_EQ(ini.ReadInteger("History", "BB2", -1), 0);
    EXPECT_GT(ini.ReadInteger("History", "BonusPayMax", -1), 0);
    EXPECT_GE(ini.ReadInteger("History", "ST0", -1), 0);
  }
  ASSERT_TRUE(g.FramesUntil([&] { return OnTitle(g) && g.Form().AdvSys()->Wait().Duration < 0; }, 400));
  g.Frames(30);
  const TScreenShot again = g.Shot();
  EXPECT_GT(DifferingPixels(cabinet, again), 300000) << "the title did not come back";
  // The same title as before, pixel for pixel, but for the opening movie
  // playing on it.
  TRGameImage* movie = g.Form().GameSys()->GetLayer(g.Form().GameSys()->IndexOfLayer("オープニング"));
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(DifferingPixels(title, again) - DifferingPixels(title, again, movie->X, movie->Y, movie->X + movie->Width,
                                                            movie->Y + movie->FrameHeight),
            0);
  ExpectClickPointsHit(g);
  EXPECT_TRUE(g.Boxes().Boxes().empty()) << g.Boxes().Boxes().front().text;
  EXPECT_EQ(g.Form().AdvSys()->GetValue("Reg0"), 2);
  EXPECT_EQ(g.Form().AdvSys()->GetValue("Reg1"), 1);

  // Escape asks; No keeps the game, Yes ends it.
  g.Key(vk::Escape);
  ASSERT_EQ(g.Boxes().Boxes().size(), 1u);
  EXPECT_EQ(g.Boxes().Boxes()[0].text, "終了しますか?");
  EXPECT_EQ(g.Boxes().Boxes()[0].buttons, TMsgButtons::YesNo);
  EXPECT_FALSE(g.Form().CloseRequested());
  g.Frames(3);
  g.Boxes().SetAnswer(TMsgResult::Yes);
  g.Key(vk::Escape);
  ASSERT_EQ(g.Boxes().Boxes().size(), 2u);
  EXPECT_TRUE(g.Form().CloseRequested());
  g.Close();

  TIniFile ini(g.Path("Config.dat"));
  EXPECT_EQ(ini.ReadInteger("History", "GameCount", -1), games) << "the shutdown lost the history";
  EXPECT_EQ(ini.ReadInteger("History", "BB1", -1), bigs);
  EXPECT_EQ(ini.ReadInteger("Movie", "Quality", -1), 1);
  EXPECT_TRUE(ini.ValueExists("Window", "X"));
  EXPECT_TRUE(ini.ValueExists("Vibration", "Enable"));
}

// A second run on the same folder carries the first run's bonuses one day
// older and starts a fresh machine with 500 medals.
TEST(SampleGame, HistoryCarriesIntoTheNextRun) {
  TSampleGameRun g("history");
  ASSERT_TRUE(g.HasGame());
  {
    TIniFile ini(g.Path("Config.dat"));
    ini.WriteInteger("History", "BB1", 4);
    ini.WriteInteger("History", "RB1", 2);
    ini.UpdateFile();
  }
  ASSERT_TRUE(g.Start());
  ASSERT_TRUE(g.FramesUntil([&] { return OnTitle(g) && g.Form().AdvSys()->Wait().Duration < 0; }, 200));
  ASSERT_TRUE(StartSlotFromOneMoment(g));
  TvrkSlotSystem* slot = g.Form().vrkSlotSystem();
  EXPECT_EQ(slot->History.BigCount(1), 4);
  EXPECT_EQ(slot->History.RegCount(1), 2);
  EXPECT_EQ(slot->History.BigCount(0), 0);
  // A few games with Enter alone.
  for (int i = 0; i < 4000 && g.Form().vrkSlotSystem() && g.Form().vrkSlotSystem()->History.Games < 5; ++i) {
    g.Key(vk::Return);
    g.Frames(3);
  }
  ASSERT_NE(g.Form().vrkSlotSystem(), nullptr);
  EXPECT_EQ(g.Form().vrkSlotSystem()->History.Games, 5);
  // Escape is not heard while the machine runs.
  g.Key(vk::Escape);
  EXPECT_TRUE(g.Boxes().Boxes().empty());
  g.Click(kEndX, kEndY);
  ASSERT_TRUE(g.FramesUntil([&] { return OnTitle(g); }, 400));
  g.Boxes().SetAnswer(TMsgResult::Yes);
  g.Key(vk::Escape);
  EXPECT_TRUE(g.Form().CloseRequested());
  g.Close();
  TIniFile ini(g.Path("Config.dat"));
  EXPECT_EQ(ini.ReadInteger("History", "BB2", -1), 4);
  EXPECT_EQ(ini.ReadInteger("History", "RB2", -1), 2);
  EXPECT_EQ(ini.ReadInteger("History", "BB1", -1), 0);
  EXPECT_EQ(ini.ReadInteger("History", "GameCount", -1), 5);
  EXPECT_EQ(g.Boxes().Boxes().size(), 1u);
}

// The buttons of the title and of the cabinet light while the mouse is over
// them and give back the screen as it was; the information panel's blank
// digits do not show.
TEST(SampleGame, ButtonsHoverAndLeaveNothingBehindAndBlankDigitsAreUnseen) {
  TSampleGameRun g("hover");
  ASSERT_TRUE(g.HasGame());
  ASSERT_TRUE(g.Start());
  ASSERT_TRUE(g.FramesUntil([&] { return OnTitle(g) && g.Form().AdvSys()->Wait().Duration < 0; }, 200));
  // Away from every point: the click maps' background.
  ExpectHoversComeAndGo(g, 0, 599);
  ASSERT_TRUE(StartSlotFromOneMoment(g));
  g.Frames(5);
  ExpectHoversComeAndGo(g, 0, 599);
  const TScreenShot cabinet = g.Shot();
  EXPECT_EQ(g.Form().vrkSlotSystem()->Numbers[kNumMedals].Value, 500);
  ExpectBlankCellsUnseen(g, cabinet, kNumMedals);
  g.Close();
}
