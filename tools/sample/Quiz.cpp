// The picture quiz. Layer 0 is the quiz's background and layer 1 its board,
// which the quiz writes each question on; layers 2 to 11 are the ten time
// lamps that the words "9sec" to "0sec" put out. The question screen is
// built anew for every question, so an illustration the quiz added for one
// question leaves with it. Remaining count and correct rate are drawn by
// the quiz itself at its fixed places, onto panels of the background.
#include <cmath>

#include "Art.h"
#include "ScreenArt.h"
#include "Screens.h"

namespace {

using screen::TBox;
using screen::TButton;

constexpr TRgb kAccent{120, 230, 140};
constexpr TRgb kPanel{16, 22, 40};  // behind the quiz's digits
constexpr TBox kBoard{40, 96, 720, 270};
// Ten lamps, 34 wide and 36 apart, reach from x 222 to 580. Background's strip and the script's
// layer lines are both worked out from these numbers, so a change here moves both together.
constexpr int kLampX = 222, kLampY = 378, kLampW = 34, kLampStep = 36;
constexpr int kDigitW = 36, kDigitH = 48;
// Centred on the board: both have their middle at x 400.
constexpr TBox kMark{300, 130, 200, 200};
// In the page's own pixels. At y 858 the link lies below the 600 lines of the screen until the
// page is scrolled.
constexpr TBox kTopLink{320, 858, 160, 40};  // on the rules page, which scrolls
// Out of time: over the lamps, which are all out then, clear of the mark on the board.
constexpr TBox kTimeUp{210, 368, 380, 90};
// The score on the result screen, between its title and the certificate.
constexpr TBox kScore{250, 82, 300, 36};

// A question has three lines at most. Unused ones stay as empty strings and are still written to
// the script, so each question has the same number of fields.
struct TQuestion {
  bool answer;
  std::string illustration;  // media name, "" for none
  std::string lines[3];
};

// A new question needs only a new entry here, since QuizScript writes the list's size as the
// question count. The run length of twenty stands separately in the script, the scores and the
// certificates, and the list should not become shorter than that. An illustration has to be one of
// the names WriteQuiz gives its drawings.
const std::vector<TQuestion>& Questions() {
  static const std::vector<TQuestion> q{
      {true, "", {"スロットのリールは", "三つあります", ""}},
      {false, "", {"ビッグボーナスは", "レギュラーボーナスより", "メダルが少ない"}},
      {true, "", {"1ゲームに賭けられるメダルは", "三枚までです", ""}},
      {false, "", {"JACゲームでは", "メダルを三枚賭けます", ""}},
      {true, "", {"リプレイがそろうと", "メダルを入れずに", "もう一度遊べます"}},
      {true, "", {"富士山は", "日本でいちばん高い山です", ""}},
      {false, "", {"日本の首都は", "大阪です", ""}},
      {true, "", {"一年は", "十二か月あります", ""}},
      {false, "", {"一週間は", "八日あります", ""}},
      {true, "", {"水は百度で", "沸騰します", ""}},
      {false, "", {"太陽は", "西からのぼります", ""}},
      {true, "", {"クジラは", "魚ではなく", "ほ乳類です"}},
      {false, "", {"ペンギンは", "空を飛べます", ""}},
      {true, "", {"虹の色は", "ふつう七色といわれます", ""}},
      {false, "", {"月は", "自分で光っています", ""}},
      {true, "", {"日本の国旗は", "日の丸です", ""}},
      {false, "", {"三角形の角は", "四つあります", ""}},
      {true, "", {"百円玉が十枚で", "千円です", ""}},
      {false, "", {"チェリーは", "このスロットのリールに", "ない絵柄です"}},
      {true, "", {"メダルは五十枚まで", "クレジットにためられます", ""}},
      {false, "", {"レバーを引くと", "リールが止まります", ""}},
      {true, "クイズ絵太陽", {"この絵は", "太陽です", ""}},
      {false, "クイズ絵月", {"この絵は", "星です", ""}},
      {true, "クイズ絵魚", {"この絵は", "魚です", ""}},
      {false, "クイズ絵木", {"この絵は", "山です", ""}},
      {true, "クイズ絵傘", {"この絵は", "雨の日に", "使うものです"}},
      {true, "クイズ絵星", {"この絵は", "星です", ""}},
      {false, "クイズ絵家", {"この絵は", "乗り物です", ""}},
      {true, "", {"一日は", "二十四時間です", ""}},
      {false, "", {"氷は", "水に沈みます", ""}},
  };
  return q;
}

// One list feeds the button pictures, the click map and the script lines, so the three agree on
// places and names. The last field is the command for a click, and its jump target has to exist as
// a label in a script.
const std::vector<TButton>& RuleButtons() {
  static const std::vector<TButton> b{
      {"クイズ開始ボタン", "はじめる", {220, 520, 170, 56}, {40, 170, 80}, "ジャンプ,@クイズ開始"},
      {"クイズ説明戻る", "タイトルへ", {410, 520, 170, 56}, {90, 110, 150}, "ジャンプ,@クイズ終了"},
  };
  return b;
}

// The player's choice against the question's answer flag, compared by the script.
const std::vector<TButton>& AnswerButtons() {
  // Both answer buttons name both outcomes, with the comparison turned round: the circle is right
  // when RegQuizA is 1, the cross when it is 0. A wrong choice therefore needs no button or check
  // of its own.
  static const std::vector<TButton> b{
      {"クイズ丸ボタン", "○  正しい", {210, 478, 180, 84}, {220, 60, 70},
       "分岐,RegQuizA,=,1,\"ジャンプ,@クイズ正解\",\"ジャンプ,@クイズ不正解\""},
      {"クイズ罰ボタン", "×  まちがい", {410, 478, 180, 84}, {50, 100, 220},
       "分岐,RegQuizA,=,0,\"ジャンプ,@クイズ正解\",\"ジャンプ,@クイズ不正解\""},
      {"クイズやめる", "やめる", {660, 540, 120, 44}, {90, 110, 150}, "ジャンプ,@クイズ終了"},
  };
  return b;
}

// Playing again jumps to the label behind the set-up commands, so the system, certificates, voices
// and music are not set up a second time. The answer count is reset and the questions are defined
// again.
const std::vector<TButton>& ResultButtons() {
  static const std::vector<TButton> b{
      {"クイズもう一度", "もう一度", {220, 520, 170, 56}, {40, 170, 80}, "ジャンプ,@クイズ新しい回"},
      {"クイズ結果戻る", "タイトルへ", {410, 520, 170, 56}, {90, 110, 150}, "ジャンプ,@クイズ終了"},
  };
  return b;
}

// Draws only the panels; their captions are labels that WriteQuiz passes to Picture. The places
// must match both those labels and the digits: the correct rate ends at x 126 and its "%" label
// starts at 130, inside the panel that ends at 146.
TImage Background() {
  TImage img = screen::Backdrop({10, 30, 30}, {20, 60, 50}, kAccent);
  img.FillRect(10, 405, 136, 66, kPanel);  // correct rate, right-aligned to x 126
  img.FrameRect(10, 405, 136, 66, kAccent, 2);
  img.FillRect(664, 405, 126, 66, kPanel);  // remaining count at x 677 and 717
  img.FrameRect(664, 405, 126, 66, kAccent, 2);
  // The strip leaves six pixels round the row of lamps: it runs from x 216 to 586, the lamps from
  // 222 to 580.
  img.FillRect(kLampX - 6, kLampY - 6, 10 * kLampStep + 10, kLampW + 12, {8, 14, 14});
  return img;
}

// Coordinates here are the board's own, from its top-left corner. The script places the whole
// picture at kBoard.x and kBoard.y.
TImage Board() {
  TImage img(kBoard.w, kBoard.h, {110, 70, 30});
  img.FillRect(10, 10, kBoard.w - 20, kBoard.h - 20, {25, 70, 45});
  img.GradientRect(14, 14, kBoard.w - 28, 40, {40, 95, 65}, {25, 70, 45});
  // Five dots at x 60, 210, 360, 510 and 660, even about the middle of the 720 wide board.
  for (int i = 0; i < 5; ++i) img.FillCircle(60 + i * 150, kBoard.h - 22, 4, {230, 230, 220});
  return img;
}

// The ground has the same colour as Background's strip, so the rounded corners show no square edge
// and a lamp that goes out leaves plain strip behind.
TImage Lamp() {
  TImage img(kLampW, kLampW, {8, 14, 14});
  img.FillRoundRect(1, 1, kLampW - 2, kLampW - 2, 6, {255, 200, 40});
  img.GradientRect(5, 4, kLampW - 10, 10, {255, 250, 180}, {255, 200, 40});
  return img;
}

// One column of eleven cells, each 36 x 48, on the colour of the background's panels so that a
// drawn cell leaves no visible box.
TImage DigitSheet() {
  // Glyphs 0..9, then a "1" for the leading digit of 10..19 and 100.
  TImage img(kDigitW, kDigitH * 11, kPanel);
  // Glyph g starts at g * 48, so the extra "1" is the cell at y 480. Each digit keeps a margin of
  // two pixels inside its cell.
  for (int g = 0; g < 11; ++g)
    img.Digit(g == 10 ? 1 : g, 2, g * kDigitH + 2, kDigitW - 4, kDigitH - 4, {255, 230, 80}, {40, 40, 60});
  return img;
}

// The ground is the key colour instead of a visible one, since the mark is laid over the board and
// the question has to stay readable around it.
TImage Mark(bool right) {
  TImage img(kMark.w, kMark.h, art::kKey);
  const int c = kMark.w / 2;
  if (right) {
    img.Ring(c, c, 92, 26, {240, 40, 50});
  } else {
    img.Line(24, 24, kMark.w - 24, kMark.h - 24, {40, 90, 240}, 30);
    img.Line(kMark.w - 24, 24, 24, kMark.h - 24, {40, 90, 240}, 30);
  }
  return img;
}

// The illustrations, 180 x 180 on a light card.
TImage Illustration(int kind) {
  TImage img(180, 180, {250, 246, 230});
  img.FrameRect(0, 0, 180, 180, {120, 90, 50}, 4);
  switch (kind) {
    case 0:  // sun
      for (int a = 0; a < 12; ++a) {
        // Twelve rays, 30 degrees apart, from 40 to 72 pixels out. The disc of radius 38 sits
        // inside their inner ends.
        double t = a * 3.14159265 / 6;
        img.Line(90 + static_cast<int>(40 * std::cos(t)), 90 + static_cast<int>(40 * std::sin(t)),
                 90 + static_cast<int>(72 * std::cos(t)), 90 + static_cast<int>(72 * std::sin(t)), {250, 140, 20}, 6);
      }
      img.FillCircle(90, 90, 38, {255, 200, 30});
      break;
    case 1:  // crescent moon
      img.FillCircle(90, 90, 60, {240, 220, 90});
      // A second disc in the card's own colour cuts the crescent out of the first, so it has to
      // come later and change together with the card colour.
      img.FillCircle(118, 74, 54, {250, 246, 230});
      break;
    case 2:  // fish
      img.FillCircle(80, 90, 42, {60, 140, 220});
      img.FillTriangle(112, 90, 160, 56, 160, 124, {60, 140, 220});
      img.FillCircle(60, 80, 7, {255, 255, 255});
      img.FillCircle(60, 80, 3, {0, 0, 0});
      break;
    case 3:  // tree
      img.FillRect(80, 110, 20, 56, {120, 80, 40});
      img.FillCircle(90, 76, 52, {40, 150, 60});
      break;
    case 4:  // umbrella
      img.FillCircle(90, 84, 64, {220, 50, 90});
      // Wipes the lower half of the disc with the card's colour, which leaves a dome. The stick
      // and its hook are drawn afterwards, or this would erase them.
      img.FillRect(20, 84, 140, 66, {250, 246, 230});
      img.Line(90, 84, 90, 150, {80, 60, 40}, 5);
      img.Line(90, 150, 104, 150, {80, 60, 40}, 5);
      break;
    case 5:  // star: ten triangles about the centre, the points on two radii
      for (int k = 0; k < 10; ++k) {
        auto at = [](int i, bool x) {
          // Point 0 is straight up and each step turns 36 degrees. Even points lie 76 pixels out
          // and odd ones 30, so tips and notches alternate. Point 0 comes to (90, 14), drawn at y
          // 18 after the shift of 4. The last triangle asks for point 10, which is the top again
          // and closes the star.
          const double t = -3.14159265 / 2 + i * 3.14159265 / 5, r = i % 2 ? 30 : 76;
          return 90 + static_cast<int>(r * (x ? std::cos(t) : std::sin(t)));
        };
        img.FillTriangle(90, 94, at(k, true), 4 + at(k, false), at(k + 1, true), 4 + at(k + 1, false), {255, 210, 40});
      }
      break;
    // Kind 6, the last drawing in WriteQuiz, ends here, and so would a number without a case.
    default:  // house
      img.FillRect(40, 86, 100, 74, {230, 200, 150});
      img.FillTriangle(28, 90, 152, 90, 90, 30, {180, 60, 40});
      img.FillRect(78, 116, 26, 44, {110, 70, 40});
      break;
  }
  return img;
}

// Frame and seal only. The title lines come as labels, so one drawing in five colours serves all
// the bands.
TImage Certificate(TRgb colour) {
  TImage img(480, 360, {250, 240, 210});
  img.FrameRect(0, 0, 480, 360, colour, 12);
  img.FrameRect(18, 18, 444, 324, {190, 150, 60}, 3);
  img.FillCircle(240, 262, 46, colour);
  img.FillCircle(240, 262, 34, {255, 230, 120});
  return img;
}

// A voice: a short melody, with a sweep for the rare ones.
TPcm Voice(const std::vector<double>& notes, double step, bool rare) {
  TPcm p = Jingle(notes, step, 0.32);
  // The sweep covers the whole melody: six notes of 0.09 make a length of 0.54.
  if (rare) p.Sweep(0, step * notes.size(), 300, 1200, 0.15);
  return p;
}

std::string Num(int v) { return std::to_string(v); }

}  // namespace

// The item names given here are the ones QuizScript puts into its commands, so a name changed in
// one has to be changed in the other. Each call also adds to the media list, so this must run
// before the list is written.
void WriteQuiz(TOutput& out) {
  // The rules page is taller than the screen: the wheel and the arrow keys scroll it.
  TImage rules(800, 1000);
  rules.GradientRect(0, 0, 800, 1000, {10, 40, 40}, {40, 20, 60});
  rules.GradientRect(0, 0, 800, 76, {60, 140, 80}, {20, 60, 40});
  rules.FillRect(60, 120, 680, 820, {16, 22, 40});
  rules.FrameRect(60, 120, 680, 820, kAccent, 3);
  std::vector<TLabel> ruleText = screen::CentredLines(
      {"黒板に出る文が正しいか、まちがいかを答えます。", "正しいと思ったら ○、まちがいなら × を押します。",
       "一問の持ち時間は十秒。ランプが一つずつ消えます。", "一回の挑戦は二十問。正解の数で賞状が決まります。",
       "二十問ぜんぶ正解すると、パーフェクト賞。", "右下の数字は残りの問題数、", "左下の数字はこれまでの正答率 (%) です。",
       "ホイールか上下のキーで続きが読めます。", "", "賞状", "パーフェクト賞 20問正解", "優秀賞 15問以上",
       "合格 10問以上", "努力賞 5問以上", "残念賞 4問まで", "", "正答率と挑戦の回数は", "Config.dat に残ります。"},
      150, 26, 0xE8FFE8);
  ruleText.push_back({-1, 18, 40, 0xFFFFFF, "ピクチャークイズ"});
  // A link at the end of the page, on the page itself: it scrolls with it.
  rules.FillRoundRect(kTopLink.x, kTopLink.y, kTopLink.w, kTopLink.h, 8, {40, 90, 70});
  ruleText.push_back({-1, kTopLink.y + 8, 22, 0xFFFFFF, "▲ 先頭へ"});
  out.Picture("クイズ説明", "pic\\quiz\\rules.bmp", rules, TPack::Packed, 24, ruleText);
  // A fixed bar for the buttons, over the scrolling page.
  TImage bar(800, 100, {10, 20, 24});
  bar.FillRect(0, 0, 800, 3, kAccent);
  out.Picture("クイズ説明帯", "pic\\quiz\\rulesbar.bmp", bar, TPack::Plain);
  screen::WriteButtons(out, RuleButtons(), "quiz\\rules");
  out.Picture("クイズ説明マップ", "pic\\quiz\\rulesmap.bmp", screen::ClickMap(RuleButtons()), TPack::Packed);
  // As large as the page, not the screen, so that the link has the same pixel place on the map as
  // on the page it scrolls with.
  TImage linkMap(800, 1000);
  linkMap.FillRect(kTopLink.x, kTopLink.y, kTopLink.w, kTopLink.h, {0, 200, 100});
  out.Picture("クイズ説明リンク", "pic\\quiz\\rulesmap2.bmp", linkMap, TPack::Packed);
  out.Picture("パーフェクト印", "pic\\quiz\\perfect.bmp", screen::Badge(150, {230, 170, 30}), TPack::Plain, 24,
              {{-1, 48, 24, 0xFFFFFF, "パーフェクト"}, {-1, 80, 20, 0xFFFFFF, "達成"}});

  out.Picture("クイズ背景", "pic\\quiz\\back.bmp", Background(), TPack::Packed, 24,
              {{-1, 18, 40, 0xFFFFFF, "ピクチャークイズ"},
               {20, 380, 20, 0xE8FFE8, "正答率"},
               {130, 436, 22, 0xE8FFE8, "%"},
               {670, 380, 20, 0xE8FFE8, "残り"},
               {760, 436, 22, 0xE8FFE8, "問"}});
  out.Picture("クイズボード", "pic\\quiz\\board.bmp", Board(), TPack::Plain);
  // Ten items on one file. The same bytes are written ten times, but each pass adds a list line
  // under its own name, which gives the script ten separate lamps to lay out.
  for (int i = 0; i < 10; ++i) out.Picture("クイズ時間" + Num(i), "pic\\quiz\\lamp.bmp", Lamp(), TPack::Plain);
  out.Picture("クイズ正解印", "pic\\quiz\\right.bmp", Mark(true), TPack::Plain);
  out.Picture("クイズ不正解印", "pic\\quiz\\wrong.bmp", Mark(false), TPack::Plain);
  out.Picture("クイズ時間切れ", "pic\\quiz\\timeup.bmp", screen::MessagePanel(kTimeUp.w, kTimeUp.h, {255, 180, 60}), TPack::Plain,
              24, {{-1, 26, 32, 0xFFE060, "時間切れ!"}});
  screen::WriteButtons(out, AnswerButtons(), "quiz\\answer");
  out.Picture("クイズマップ", "pic\\quiz\\map.bmp", screen::ClickMap(AnswerButtons()), TPack::Packed);
  const char* drawings[] = {"クイズ絵太陽", "クイズ絵月", "クイズ絵魚", "クイズ絵木", "クイズ絵傘", "クイズ絵星", "クイズ絵家"};
  // The position in the array is also the kind passed to Illustration, so the order has to follow
  // its cases. Odd numbers are packed, which puts both forms of picture file into use.
  for (int i = 0; i < 7; ++i)
    out.Picture(drawings[i], "pic\\quiz\\drawing" + Num(i) + ".bmp", Illustration(i), i % 2 ? TPack::Packed : TPack::Plain);
  out.Picture("クイズ数字", "pic\\quiz\\digits.bmp", DigitSheet(), TPack::Plain);

  // The certificates of the bands 20, 15, 10, 5 and 0.
  const struct {
    const char* band;
    const char* title;
    const char* line;
    TRgb colour;
  } bands[] = {{"20", "パーフェクト賞", "二十問すべて正解しました", {230, 170, 30}},
               {"15", "優秀賞", "十五問以上正解しました", {200, 60, 80}},
               {"10", "合格", "十問以上正解しました", {60, 140, 200}},
               {"5", "努力賞", "五問以上正解しました", {80, 160, 90}},
               {"0", "残念賞", "次はがんばりましょう", {130, 130, 140}}};
  for (const auto& b : bands)
    out.Picture(std::string("賞状") + b.band, std::string("pic\\quiz\\award") + b.band + ".bmp", Certificate(b.colour),
                TPack::Packed, 24,
                {{-1, 40, 30, 0x604010, "賞状"}, {-1, 96, 52, 0x803000, b.title}, {-1, 170, 26, 0x503010, b.line}});
  out.Picture("クイズ結果背景", "pic\\quiz\\resultback.bmp", screen::Backdrop({30, 20, 10}, {70, 40, 20}, {255, 210, 90}),
              TPack::Packed, 24, {{-1, 18, 40, 0xFFFFFF, "結果発表"}});
  // The run's score: one picture for every count of right answers.
  for (int n = 0; n <= 20; ++n)
    out.Picture("クイズ得点" + Num(n), "pic\\quiz\\score" + Num(n) + ".bmp",
                screen::MessagePanel(kScore.w, kScore.h, {255, 210, 90}), TPack::Plain, 24,
                {{-1, 6, 22, 0xFFE060, n == 20 ? "全問正解! 20問中 20問" : "20問中 " + Num(n) + "問正解"}});
  screen::WriteButtons(out, ResultButtons(), "quiz\\result");
  out.Picture("クイズ結果マップ", "pic\\quiz\\resultmap.bmp", screen::ClickMap(ResultButtons()), TPack::Packed);

  // The voices, by their kinds.
  const double C5 = 523.25, E5 = 659.25, G5 = 783.99, A5 = 880.0, C6 = 1046.5, E4 = 329.6, C4 = 261.6;
  const struct {
    const char* name;
    TPcm pcm;
  } voices[] = {{"声クイズ出題", Voice({G5, C6}, 0.12, false)},
                {"声クイズ出題絵", Voice({E5, G5, E5}, 0.1, false)},
                {"声クイズ出題レア", Voice({C6, G5, E5, C6}, 0.09, true)},
                {"声クイズ正解", Voice({C6, G5}, 0.16, false)},
                {"声クイズ正解レア", Voice({C5, E5, G5, C6, G5, C6}, 0.09, true)},
                {"声クイズ不正解", Voice({E4, C4}, 0.2, false)},
                {"声クイズ不正解レア", Voice({E4, 0, E4, C4}, 0.12, true)},
                {"声クイズパーフェクト", Voice({C5, E5, G5, C6, 0, C6, A5, C6}, 0.12, true)},
                {"声クイズ結果良", Voice({C5, E5, G5, C6}, 0.14, false)},
                {"声クイズ結果普通", Voice({E5, G5, E5}, 0.16, false)},
                {"声クイズ結果悪", Voice({G5, E5, C5}, 0.2, false)},
                {"声クイズ終了", Voice({C6, G5, E5, C5}, 0.12, false)}};
  int n = 0;
  for (const auto& v : voices) {
    // The running number names the files voice0 to voice11, and every third one, from 0, is
    // packed.
    out.Sound(v.name, "se\\quiz\\voice" + Num(n) + ".wav", v.pcm, n % 3 ? TPack::Plain : TPack::Packed);
    ++n;
  }
  out.Sound("クイズ曲", "bgm\\quiz.wav", Loop({E5, G5, A5, G5, E5, 0, C5, E5, G5, 0, A5, G5, E5, C5, 0, 0}, 0.18, 130.8),
            TPack::Packed);
}

// Joins fixed script text with lines worked out from the same constants and button lists the
// pictures use, so places on screen and in the script move together. Each piece has to end with a
// newline, or the next command would run on in the same line. Control falls from one label into
// the next wherever no jump stands between them.
std::string QuizScript() {
  std::string s = R"(# ピクチャークイズ
@クイズ
レイヤー消去
クリックポイント消去
# 説明のページは画面より長い: 固定しないレイヤーに置き、ホイールと上下キーで送る
スクロールリセット
レイヤー追加,クイズ説明,0,0,1
)";
  // The bar is 100 high and starts at y 500, so it fills the bottom of the 600 line screen, under
  // the two buttons at y 520.
  s += screen::LayerLine("クイズ説明帯", 0, 500);
  s += screen::ButtonLines(RuleButtons(), "クイズ説明マップ");
  // The link's map scrolls with the page; its point is in the page's pixels.
  s += "クリックマップ,クイズ説明リンク\nクリックポイント," + Num(kTopLink.CentreX()) + "," + Num(kTopLink.CentreY()) +
       ",\"ジャンプ,@クイズ先頭へ\"\n";
  // The badge appears only when RegPerfect is 1. The command inside the branch stands in quotes
  // because it has commas of its own.
  s += R"(分岐,RegPerfect,=,1,"レイヤー追加,パーフェクト印,630,90,1,固定,透過"
)";
  s += screen::FadeIn(400);
  s += R"(@クイズ説明待ち
待機,-1,クリック無効
ジャンプ,@クイズ説明待ち,↑
@クイズ先頭へ
スクロールリセット
# スクロールリセットは何も描き直さないので、画面全体を合成し直す
画面サイズ,800,600
ジャンプ,@クイズ説明待ち,↑

@クイズ開始
スクロールリセット
クイズシステム起動
クイズ文字サイズ,30
クイズ文字位置,8,80
クイズ数字,クイズ数字
クイズ賞状,20,賞状20
クイズ賞状,15,賞状15
クイズ賞状,10,賞状10
クイズ賞状,5,賞状5
クイズ賞状,0,賞状0
)";
  const char* kinds[] = {"出題", "出題イラスト", "出題レア", "正解", "正解レア", "不正解", "不正解レア",
                         "結果パーフェクト", "結果良", "結果普通", "結果悪", "終了"};
  const char* items[] = {"声クイズ出題", "声クイズ出題絵", "声クイズ出題レア", "声クイズ正解",
                         "声クイズ正解レア", "声クイズ不正解", "声クイズ不正解レア", "声クイズパーフェクト",
                         "声クイズ結果良", "声クイズ結果普通", "声クイズ結果悪", "声クイズ終了"};
  // The two arrays are paired by position, twelve entries each, so an entry added or moved in one
  // needs the same in the other, and the count here has to follow.
  for (int i = 0; i < 12; ++i) s += std::string("クイズ音声,") + kinds[i] + "," + items[i] + "\n";
  s += R"(音量,6,60
音声再生,6,クイズ曲,ループ

# 一回の挑戦: 定義した問題から二十問を引く (Reg3: 答えた数)
@クイズ新しい回
Reg3,<-,0
)";
  s += "クイズ問題数," + Num(static_cast<int>(Questions().size())) + "\n";
  for (const TQuestion& q : Questions()) {
    // The first question comes out as O, then an empty illustration, two filled lines and an empty
    // one, each text in quotes. A quote mark inside a text would end its field early.
    s += std::string("クイズ問題,") + (q.answer ? "O" : "X") + ",\"" + q.illustration + "\"";
    for (const std::string& line : q.lines) s += ",\"" + line + "\"";
    s += "\n";
  }
  s += R"(
@クイズ出題
レイヤー消去
クリックポイント消去
# レイヤー 0 は背景、1 は黒板、2 から 11 は持ち時間のランプ
レイヤー追加,クイズ背景,0,0,1,固定
)";
  // The order of these lines gives the layer numbers: background 0, board 1, lamps from 2. A layer
  // added in between would shift the lamps away from the numbers the "9sec" to "0sec" words act
  // on, so the buttons come after them.
  s += screen::LayerLine("クイズボード", kBoard.x, kBoard.y);
  // Lamp 0 stands at x 222 and lamp 9 at 546.
  for (int i = 0; i < 10; ++i) s += screen::LayerLine("クイズ時間" + Num(i), kLampX + i * kLampStep, kLampY);
  s += screen::ButtonLines(AnswerButtons(), "クイズマップ");
  s += R"(RateOn
QuizDraw
VoicePlayTry
)";
  // Ten seconds: a lamp goes out each second. Hiding a layer redraws
  // nothing, so the whole screen is composed again.
  for (int t = 9; t >= 0; --t) s += "待機,1000,クリック無効\n" + Num(t) + "sec\n画面サイズ,800,600\n";
  // Reached only when ten waits have passed without a click that jumps away. Time running out then
  // counts as a wrong answer.
  s += screen::LayerLine("クイズ時間切れ", kTimeUp.x, kTimeUp.y);
  s += R"(ジャンプ,@クイズ不正解

@クイズ正解
クリックポイント消去
Answered
)";
  s += screen::LayerLine("クイズ正解印", kMark.x, kMark.y, 1, true);
  // The jump skips the wrong-answer part, which stands next in the script and itself falls through
  // to the common label.
  s += R"(待機,1500,クリック無効
ジャンプ,@クイズ次
@クイズ不正解
クリックポイント消去
AnswerFailed
)";
  s += screen::LayerLine("クイズ不正解印", kMark.x, kMark.y, 1, true);
  // Reg3 goes up once a question, whether right, wrong or out of time. After the twentieth it is
  // 20, the branch no longer jumps back and the script runs on into the result.
  s += R"(待機,1500,クリック無効
@クイズ次
# 残りの問題数は次の出題で数え直す
CountOff
Reg3,<-,Reg3,+,1
分岐,Reg3,<,20,"ジャンプ,@クイズ出題"

@クイズ結果
レイヤー消去
クリックポイント消去
RateOff
レイヤー追加,クイズ結果背景,0,0,1,固定
)";
  s += screen::ButtonLines(ResultButtons(), "クイズ結果マップ");
  // One branch for each score from 0 to 20. They compare for equality, so one score picture at
  // most is added.
  for (int n = 0; n <= 20; ++n) {
    std::string layer = screen::LayerLine("クイズ得点" + Num(n), kScore.x, kScore.y);
    layer.pop_back();  // its newline: the line goes inside the branch's quotes
    s += "分岐,RegQuizAC,=," + Num(n) + ",\"" + layer + "\"\n";
  }
  s += R"(ResultDisplay
クイズ結果保存
# 賞状は毎フレーム画面に直に描かれ、合成した範囲に出る: 白い幕が引く間は画面全体が合成される
)";
  // This comes after the score and the certificate commands, so that the fade uncovers a finished
  // screen.
  s += screen::FadeIn(800, "255,255,255");
  // The wait jumps back to itself, so the result stays until one of the two buttons leads away.
  s += R"(@クイズ結果待ち
待機,-1,クリック無効
ジャンプ,@クイズ結果待ち

@クイズ終了
クイズシステム停止
音声停止,6
音声停止,2
スクロールリセット
ジャンプ,@タイトル
)";
  return s;
}
