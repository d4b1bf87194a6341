// Writes the sample game into a folder: data\datalist.txt, the scene scripts
// and every picture, sound and movie they name, plus data\hand.ani. It uses
// the program's own writers, so every file format the game reads appears:
// ".bmp" and ".rid" pictures, ".wav" and ".rwd" sounds, "RICX" movies and a
// packed ".rsd" script.
//
//   pivana_make_sample OUTPUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AniWriter.h"
#include "Art.h"
#include "Layout.h"
#include "Output.h"
#include "Screens.h"
#include "Scripts.h"
#include "Synth.h"

namespace {

namespace fs = std::filesystem;

// Writes the media items first, then the list they have built up, then the scripts. The scripts
// and the program find media by the item names given here, so a renamed item has to be renamed
// wherever it is used. Nothing is removed from the folder beforehand.
void WriteGame(const fs::path& root) {
  // Fills the two fields in the order TOutput declares them, root and then list. The list begins
  // with two "#" lines, and each media item adds its own line below them.
  TOutput out{root, "# 見本ゲームのメディア一覧\n# 種類,名前,ファイル\n"};
  using art::Lamp;
  const TRgb yellow{255, 220, 40}, green{60, 230, 90}, blue{80, 160, 255}, red{255, 60, 60}, white{240, 240, 240};

  // Title and loading screens.
  out.Picture("タイトル", "pic\\title.bmp", art::Title(), TPack::Packed, 24,
              {{-1, layout::kTitleNameY, 72, 0xFFE060, "ピヴァナパーラー"},
               {-1, layout::kTitleSubtitleY, 28, 0xFFFFFF, "パチスロ ホール"}});
  out.Picture("タイトルマップ", "pic\\titlemap.bmp", art::TitleMap(), TPack::Plain);
  // Names, files, labels and colours come from the layout's table, so a title button added there
  // gets its picture without a change here.
  for (const layout::TTitleButton& b : layout::TitleButtons())
    out.Picture(b.item, b.file, art::Button(b.label, b.colour), TPack::Plain);
  // The only picture written with eight bits. Its label is still drawn in full colour and reduced
  // to the palette together with the rest.
  out.Picture("ローディング画面", "pic\\loadbg.bmp", art::LoadingBackground(), TPack::Plain, 8,
              {{-1, 300, 32, 0xFFFFFF, "読み込み中…"}});
  out.Picture("ローディング", "pic\\loadbar.bmp", art::LoadingBar(), TPack::Plain);
  out.Movie("オープニング", "mov\\opening.rcx", art::OpeningMovie(), 15);

  // The cabinet, with a line on how to play.
  const TImage cabinet = art::Cabinet();
  // The two help lines are drawn into Picture's own bitmap and leave the cabinet image as it was,
  // so the pieces cropped from it further down carry no text.
  out.Picture("筐体", "pic\\cabinet.bmp", cabinet, TPack::Packed, 24,
              {{8, 556, 15, 0xFFFFFF, "遊び方: COIN IN でメダル投入 → MAX BET → レバー → STOP 左・中・右"},
               {8, 578, 15, 0xFFE060, "キー: Space レバー、V・B・N ストップ。Enter キーだけでも順に進みます"}});
  out.Picture("筐体マップ", "pic\\cabinetmap.bmp", art::CabinetMap(), TPack::Plain);
  out.Picture("リール絵柄", "pic\\strip.bmp", art::ReelStrip(), TPack::Packed);
  // Three items share one file, which is written three times with the same content. Each reel
  // still needs a list line of its own to be named separately.
  for (const char* reel : {"リール左", "リール中", "リール右"}) out.Picture(reel, "pic\\reel.bmp", art::ReelPicture(), TPack::Plain);
  out.Picture("数字赤", "pic\\digit_red.bmp", art::DigitFont(20, 32, {255, 50, 40}, {60, 10, 10}, {15, 5, 5}), TPack::Plain);
  // Centred numbers spill blank cells to both sides of their field: the
  // panels' font draws a blank cell as the panels' own background.
  out.Picture("数字緑", "pic\\digit_green.bmp", art::DigitFont(12, 20, {80, 255, 80}, art::kPanelBack, art::kPanelBack),
              TPack::Plain);
  // The same green as the digits of the small number font, so that the colon and the point look
  // like part of the numbers beside them.
  const TRgb sep{80, 255, 80};
  out.Picture("表示板", "pic\\panel.bmp",
              art::Panel(560, 52, {{20, 42, "CREDIT"}, {110, 42, "BONUS"}, {250, 42, "PAYOUT"}, {380, 42, "PLAY TIME LEFT"},
                                   {405, 15, ":", sep, 2}, {441, 15, ".", sep, 2}}),
              TPack::Plain);
  out.Picture("情報板", "pic\\info.bmp",
              art::Panel(180, 130, {{8, 13, "GAMES"}, {8, 43, "MEDAL BOX"}, {8, 73, "MONEY"}, {8, 103, "MEDALS WON"}}),
              TPack::Packed);
  const TRgb head{150, 150, 170};
  out.Picture("DC表示", "pic\\dcpanel.bmp",
              art::Panel(210, 106, {{6, 9, "SINCE BONUS"}, {140, 9, "AVG"}, {90, 29, "BB", head}, {146, 29, "RB", head},
                                    {6, 45, "TODAY"}, {6, 67, "1 DAY AGO"}, {6, 89, "2 DAYS AGO"}}),
              TPack::Plain);
  out.Picture("データカウンタ", "pic\\datacounter.bmp", art::DataCounter(), TPack::Plain);
  out.Picture("配役表", "pic\\paytable.bmp", art::PayTable(), TPack::Plain);
  // Lamps and buttons over the cabinet's faces, each of its button's size.
  auto buttonLamp = [&](const std::string& item, const std::string& file, TRgb colour, const std::vector<bool>& lit,
                        bool round = false) {
    // Size and label are looked up by item name in the cabinet's layout, so a lamp covers exactly
    // the face drawn for its button. An item passed to this helper therefore has to be in that
    // table.
    const layout::TCabinetButton& b = layout::CabinetButtonOf(item);
    out.Picture(item, file, Lamp(b.box.w, b.box.h, b.label, colour, lit, round), TPack::Plain);
  };
  buttonLamp("切替ボタン", "pic\\dispbtn.bmp", blue, {false, true});
  buttonLamp("レバーランプ", "pic\\lever.bmp", yellow, {true}, true);
  // All three write the same file, each with the size and label of its own button, and the last
  // one written stays. The three buttons must therefore agree in both.
  for (const char* s : {"ストップ左ランプ", "ストップ中ランプ", "ストップ右ランプ"}) buttonLamp(s, "pic\\stoplamp.bmp", red, {true});
  buttonLamp("MAXランプ", "pic\\max.bmp", yellow, {true, true, false});
  buttonLamp("ワンクリック", "pic\\oneclick.bmp", green, {false, true});
  buttonLamp("メダル購入", "pic\\buy.bmp", {110, 110, 110}, {false, true});
  buttonLamp("メダル換金", "pic\\sell.bmp", blue, {false, true});
  buttonLamp("現金返還", "pic\\cashback.bmp", white, {false, true});
  // The number runs through everything: 1 gives the item "BET1ランプ", the file bet1.bmp and the
  // label "1". The size is given directly, as these lamps do not go through the button table.
  for (int i = 1; i <= 3; ++i)
    out.Picture("BET" + std::to_string(i) + "ランプ", "pic\\bet" + std::to_string(i) + ".bmp",
                Lamp(26, 20, std::to_string(i), green, {true}), TPack::Plain);
  out.Picture("インサートランプ", "pic\\insert.bmp", Lamp(40, 20, "INSERT", yellow, {true}), TPack::Plain);
  out.Picture("リプレイランプ", "pic\\replay.bmp", Lamp(40, 20, "REPLAY", blue, {true}), TPack::Plain);
  out.Picture("当選ランプ1", "pic\\bonus1.bmp", Lamp(40, 80, "", red, {true}, true), TPack::Plain);
  out.Picture("当選ランプ2", "pic\\bonus2.bmp", Lamp(40, 80, "", yellow, {true}, true), TPack::Plain);
  out.Picture("WINランプ", "pic\\win.bmp", Lamp(layout::kWinLamp.w, layout::kWinLamp.h, "WIN", art::kWinPink, {true}, true),
              TPack::Plain);
  // A lit sign, not a button: nothing presses it.
  out.Picture("両替待機", "pic\\exwait.bmp", art::TextStrip(56, 20, {"EXCHANGE"}, green), TPack::Plain);
  out.Picture("基本情報", "pic\\basic.bmp", art::TextStrip(180, 24, {"PIVANA INFO"}, white), TPack::Plain);
  out.Picture("基本情報電飾", "pic\\basiclamp.bmp", Lamp(24, 24, "", yellow, {false, true}, true), TPack::Plain);
  // The machine shows its first two texts only: the greeting, and the
  // exchange after SELL.
  out.Picture("基本情報文字", "pic\\basictext.bmp", art::TextStrip(120, 24, {"WELCOME", "EXCHANGE"}, yellow), TPack::Plain);
  out.Picture("基本情報矢印", "pic\\basicarrow.bmp", Lamp(24, 24, "-", green, {false, true, true}), TPack::Plain);

  // Lamp animations and the reel glow.
  out.Movie("電飾左", "mov\\flash_v.rcx", art::FlashMovie(16, 272, {255, 60, 60}), 20);
  // The side strips are 16 x 272 and the top and bottom ones 328 x 16. Both sides divide by 8, so
  // the movie's blocks fit without a remainder: 2 by 34 and 41 by 2.
  out.Movie("電飾右", "mov\\flash_v2.rcx", art::FlashMovie(16, 272, {60, 160, 255}), 20);
  out.Movie("電飾上", "mov\\flash_h.rcx", art::FlashMovie(328, 16, {255, 220, 40}), 20);
  out.Movie("電飾下", "mov\\flash_h2.rcx", art::FlashMovie(328, 16, {80, 255, 120}), 20);
  // One dress colour for each girl movie. The loop below counts to six by itself, so its limit has
  // to change along with this array. Index 0 becomes "ガール1" in girl1.rcx.
  const TRgb dresses[6] = {{200, 40, 80}, {40, 120, 200}, {230, 120, 40}, {60, 180, 90}, {160, 60, 200}, {240, 200, 40}};
  for (int i = 0; i < 6; ++i)
    out.Movie("ガール" + std::to_string(i + 1), "mov\\girl" + std::to_string(i + 1) + ".rcx", art::GirlMovie(dresses[i]), 12);
  // The coin slot's box comes from the button table under the movie's own item name, the cash
  // slot's from a constant of the layout.
  const layout::TBox coinIn = layout::CabinetButtonOf("メダル投入動画").box, cash = layout::kCashInsert;
  // The movie is given the cabinet's own pixels from the place where it will play, so its picture
  // can match what surrounds it. The cabinet's drawing and this box have to stay in step.
  out.Movie("メダル投入動画", "mov\\coin.rcx", art::CoinMovie(cabinet.Crop(coinIn.x, coinIn.y, coinIn.w, coinIn.h), {220, 220, 230}),
            15);
  out.Movie("現金投入動画", "mov\\cash.rcx", art::CoinMovie(cabinet.Crop(cash.x, cash.y, cash.w, cash.h), {120, 200, 120}), 15);
  out.Movie("発光赤", "mov\\glow_r.rcx", art::GlowMovie({255, 40, 40}), 30);
  out.Movie("発光黄", "mov\\glow_y.rcx", art::GlowMovie({255, 230, 40}), 30);
  out.Movie("発光青", "mov\\glow_b.rcx", art::GlowMovie({40, 120, 255}), 30);

  // Sounds.
  const double C5 = 523.25, D5 = 587.33, E5 = 659.25, F5 = 698.46, G5 = 783.99, A5 = 880.0, B5 = 987.77, C6 = 1046.5;
  out.Sound("クリック", "se\\click.wav", Click(), TPack::Plain);
  {
    // The sound is built up in one buffer: a burst of noise with a low tone laid over it that
    // starts slightly later. The braces keep the buffer's name out of the rest of the function.
    TPcm lever;
    lever.Noise(0, 0.08, 0.6, 11);
    lever.Tone(0.02, 0.12, 220, 0.4);
    out.Sound("レバー", "se\\lever.wav", lever, TPack::Packed);
  }
  for (int i = 1; i <= 3; ++i) {
    TPcm stop;
    stop.Noise(0, 0.05, 0.5, 20u + static_cast<uint32_t>(i));
    // The pitch rises with the button: 420, 540 and 660 for the first, second and third stop, so
    // that they can be told apart by ear.
    stop.Tone(0, 0.1, 300.0 + 120.0 * i, 0.4);
    // Only the second stop is packed. It lands in stop2.rwd while its list line still says
    // stop2.wav.
    out.Sound("ストップ" + std::to_string(i), "se\\stop" + std::to_string(i) + ".wav", stop, i == 2 ? TPack::Packed : TPack::Plain);
  }
  out.Sound("ベット", "se\\bet.wav", Jingle({1200}, 0.05, 0.3), TPack::Plain);
  {
    TPcm coin;
    // Two high tones that overlap, the second one higher and a little later.
    coin.Tone(0, 0.06, 2000, 0.3);
    coin.Tone(0.03, 0.08, 2600, 0.25);
    out.Sound("メダル", "se\\coin.wav", coin, TPack::Packed);
    out.Sound("払出", "se\\payout.wav", Jingle({2400, 3000}, 0.04, 0.25), TPack::Plain);
  }
  out.Sound("ウェイト", "se\\wait.wav", Jingle({440, 0, 440}, 0.08, 0.3), TPack::Plain);
  out.Sound("リーチ", "se\\reach.wav", Jingle({E5, G5, C6}, 0.08, 0.35), TPack::Plain);
  out.Sound("当選", "se\\bonuswin.wav", Jingle({C6, G5, C6, G5, C6}, 0.07, 0.35), TPack::Packed);
  out.Sound("小役音", "se\\smallwin.wav", Jingle({C5, E5, G5}, 0.06, 0.3), TPack::Plain);
  out.Sound("リプレイ音", "se\\replay.wav", Jingle({G5, G5}, 0.08, 0.3), TPack::Plain);
  out.Sound("ボーナス音", "se\\bonus.wav", Jingle({C5, E5, G5, C6}, 0.1, 0.35), TPack::Plain);
  out.Sound("ファンファーレ", "bgm\\fanfare.wav", Jingle({C5, C5, G5, G5, A5, A5, G5, 0, F5, F5, E5, E5, D5, D5, C5}, 0.1, 0.3), TPack::Packed);
  out.Sound("終了曲", "bgm\\ending.wav", Jingle({G5, E5, C5, 0, C5}, 0.15, 0.3), TPack::Plain);
  out.Sound("BGMビッグ", "bgm\\big.wav", Loop({C5, E5, G5, E5, F5, A5, C6, A5, G5, B5, D5, B5, C6, G5, E5, G5}, 0.15, 130.8), TPack::Packed);
  out.Sound("BGMレギュラー", "bgm\\reg.wav", Loop({E5, G5, A5, G5, E5, D5, C5, D5}, 0.18, 110.0), TPack::Plain);
  out.Sound("BGMジャック", "bgm\\jac.wav", Loop({A5, C6, A5, E5, A5, C6, B5, G5}, 0.12, 146.8), TPack::Packed);
  out.Sound("タイトル曲", "bgm\\title.wav", Loop({C5, 0, E5, G5, A5, 0, G5, E5, F5, 0, A5, C6, G5, 0, E5, D5}, 0.2, 98.0), TPack::Packed);

  // The further screens, each with its own script.
  WriteCountDown(out);
  // These calls add their pictures and sounds to the same list, so they have to stand before the
  // line that writes datalist.txt. An item added after that line would have its file on disk but
  // no entry in the list.
  WriteRanking(out);
  WriteQuiz(out);
  WriteSettings(out);
  WriteTheatre(out);

  // The list, the scripts (one included script stored packed) and the cursor.
  out.Text("datalist.txt", out.list, TPack::Plain);
  out.Text("script.txt", MainScript(), TPack::Plain);
  // Packed, so the folder gets slot.rsd and no slot.txt. The name passed here stays the plain one,
  // and Text replaces the extension. The quiz script is stored the same way.
  out.Text("slot.txt", SlotScript(), TPack::Packed);
  out.Text("countdown.txt", CountDownScript(), TPack::Plain);
  out.Text("ranking.txt", RankingScript(), TPack::Plain);
  out.Text("quiz.txt", QuizScript(), TPack::Packed);
  out.Text("settings.txt", SettingsScript(), TPack::Plain);
  out.Text("theatre.txt", TheatreScript(), TPack::Plain);
  std::vector<TCursorFrame> cursor;
  // Each frame's pixels are moved into the cursor list instead of copied, so the source element
  // must not be read again afterwards.
  for (auto& argb : art::HandCursor()) cursor.push_back(TCursorFrame{32, 32, 10, 4, std::move(argb)});
  // Goes straight to Write with a finished path, since the cursor is neither text to convert nor a
  // media item, and so it gets no line in the list.
  out.Write(root / "data" / "hand.ani", AniBytes(cursor, 20));
}

}  // namespace

// Takes the output folder as its one argument. The exit status is 0 when everything was written, 1
// when writing failed and 2 for a wrong number of arguments, so a build step can tell the cases
// apart.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    // An error in any step, such as a folder that cannot be created, throws out of WriteGame and
    // ends the run at that point. Files written before it stay in the folder, so a failed run can
    // leave an incomplete game behind.
    WriteGame(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
