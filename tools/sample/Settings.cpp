// The settings screen. Its pages use the layers the program's settings
// modes address by number: on the vibration page layers 1 to 6 are the
// indicators of the vibration settings mode (type 0, a pattern, types 1
// to 4); on the picture page layer 1 is the adjusted display's indicator
// and layers 2 to 4 the knobs of the brightness, contrast and saturation
// sliders. Every page is left through one exit that ends every mode.
#include "ScreenArt.h"
#include "Screens.h"

namespace {

using screen::TBox;
using screen::TButton;

constexpr TRgb kAccent{255, 170, 80};
constexpr int kLamp = 34;
// The sliders: a knob's X runs from kSliderMin (-100) through kSliderMid
// (0) to kSliderMax (100); its grip lies 10 pixels right of its X.
constexpr int kSliderMin = 300, kSliderMid = 450, kSliderMax = 600;
constexpr int kKnobW = 20, kKnobH = 40;
constexpr int kSliderY[3] = {190, 250, 310};  // track centres

std::string Num(int v) { return std::to_string(v); }

// Pages are reached through the exit: Reg6 names the next one (0 the title).
std::string ToPage(int page) { return "ジャンプ,@設定へ" + Num(page); }

// Every page's tabs, and the way back to the title.
std::vector<TButton> WithTabs(std::vector<TButton> page) {
  const TRgb tab{150, 90, 50};
  page.push_back({"設定タブ振動", "振動", {40, 90, 170, 40}, tab, ToPage(1)});
  page.push_back({"設定タブ画面", "画面の調整", {220, 90, 170, 40}, tab, ToPage(2)});
  page.push_back({"設定タブシアター", "シアター", {400, 90, 170, 40}, tab, ToPage(3)});
  page.push_back({"設定戻る", "タイトルへ", {600, 530, 180, 48}, {90, 110, 150}, ToPage(0)});
  return page;
}

const std::vector<TButton>& VibrationButtons() {
  const TRgb vib{200, 90, 40}, pattern{160, 110, 40}, tool{70, 110, 160};
  static const std::vector<TButton> b = WithTabs({
      {"設定シンクロ", "シンクロ", {60, 180, 180, 48}, vib, "VibSync"},
      {"設定パターン", "パターン", {60, 240, 180, 48}, vib, "VibMass"},
      {"設定型1", "ロング", {60, 304, 160, 44}, pattern, "VibET"},
      {"設定型2", "インターバル", {235, 304, 160, 44}, pattern, "VibIT"},
      {"設定型3", "小刻み", {410, 304, 160, 44}, pattern, "VibIT2"},
      {"設定型4", "ランダム", {585, 304, 160, 44}, pattern, "VibRD"},
      {"設定試す", "試しに振動", {60, 430, 180, 44}, tool, "パッド振動"},
      {"設定パッド", "パッドを探す", {260, 430, 180, 44}, tool, "パッド初期化"},
  });
  return b;
}

// The indicators of layers 1 to 6: beside "シンクロ" and "パターン", then
// under each pattern's button.
std::vector<TBox> VibrationLamps() {
  std::vector<TBox> lamps{{252, 187, kLamp, kLamp}, {252, 247, kLamp, kLamp}};
  for (int i = 0; i < 4; ++i) lamps.push_back({123 + i * 175, 354, kLamp, kLamp});
  return lamps;
}

const std::vector<TButton>& PictureButtons() {
  const TRgb tool{70, 110, 160};
  // A press on a track takes its knob to the mouse; the drag follows the
  // mouse until the button is let go.
  auto track = [](int row, const char* line) {
    return TButton{"", "", {kSliderMin - 10, kSliderY[row] - kKnobH / 2, kSliderMax - kSliderMin + kKnobW + 20, kKnobH},
                   {}, line};
  };
  static const std::vector<TButton> b = WithTabs({
      track(0, "Config明度"),
      track(1, "Configコントラスト"),
      track(2, "Config彩度"),
      {"設定調整", "調整 入/切", {60, 370, 180, 48}, {200, 90, 40}, "ConfigOn"},
      {"設定元に戻す", "元に戻す", {300, 370, 180, 48}, tool, "ConfigInit"},
      {"設定全画面", "全画面", {60, 530, 180, 48}, tool, "スクリーン切替"},
  });
  return b;
}

const std::vector<TButton>& TheatreButtons() {
  static const std::vector<TButton> b = WithTabs(TheatrePreviewButtons());
  return b;
}

TImage PictureBackground() {
  TImage img = screen::Backdrop({20, 20, 30}, {40, 30, 40}, kAccent);
  for (int row = 0; row < 3; ++row) {
    const int y = kSliderY[row];
    img.FillRect(kSliderMin, y - 4, kSliderMax - kSliderMin + kKnobW, 8, {20, 20, 20});
    img.FillRect(kSliderMin + 2, y - 2, kSliderMax - kSliderMin + kKnobW - 4, 4, {200, 200, 210});
    img.FillRect(kSliderMid + kKnobW / 2 - 1, y - 12, 3, 24, {255, 220, 120});
  }
  // A strip of colours and greys, to see what the sliders do.
  const TRgb hues[] = {{230, 40, 40}, {240, 160, 30}, {240, 230, 40}, {60, 200, 60}, {40, 160, 230}, {70, 60, 220}, {200, 60, 200}};
  for (int i = 0; i < 7; ++i) img.GradientRect(520 + i * 36, 360, 36, 60, hues[i], {20, 20, 20});
  img.GradientRect(520, 424, 252, 20, {255, 255, 255}, {0, 0, 0});
  img.FrameRect(518, 358, 256, 88, {255, 255, 255}, 2);
  return img;
}

TImage Knob() {
  TImage img(kKnobW, kKnobH, {60, 40, 20});
  img.FillRect(2, 2, kKnobW - 4, kKnobH - 4, {255, 190, 90});
  img.FillRect(kKnobW / 2 - 1, 8, 2, kKnobH - 16, {120, 60, 20});
  return img;
}

}  // namespace

void WriteSettings(TOutput& out) {
  out.Picture("設定振動背景", "pic\\settings\\vibration.bmp", screen::Backdrop({30, 20, 20}, {60, 40, 30}, kAccent),
              TPack::Packed, 24,
              {{-1, 18, 40, 0xFFFFFF, "設定"},
               {40, 146, 24, 0xFFE0C0, "ゲームパッドの振動"},
               {300, 190, 20, 0xFFFFFF, "シアターの映像に合わせて振動します"},
               {300, 250, 20, 0xFFFFFF, "下の四つの型で振動します"},
               {60, 486, 20, 0xFFFFFF, "押すたびに入と切が替わります。型はパターンのときに選べます。"}});
  for (int i = 1; i <= 6; ++i)
    out.Picture("設定振動印" + Num(i), "pic\\settings\\lamp.bmp", screen::Badge(kLamp, {80, 255, 120}), TPack::Plain);
  screen::WriteButtons(out, VibrationButtons(), "settings\\vibration");
  out.Picture("設定振動マップ", "pic\\settings\\vibrationmap.bmp", screen::ClickMap(VibrationButtons()), TPack::Packed);
  out.Picture("設定パッドあり", "pic\\settings\\pad.bmp", screen::MessagePanel(320, 44, kAccent), TPack::Plain, 24,
              {{-1, 11, 20, 0x80FF90, "振動するゲームパッドがあります"}});
  out.Picture("設定パッドなし", "pic\\settings\\nopad.bmp", screen::MessagePanel(320, 44, kAccent), TPack::Plain, 24,
              {{-1, 11, 20, 0xFFC080, "振動するゲームパッドがありません"}});

  std::vector<TLabel> labels{{-1, 18, 40, 0xFFFFFF, "設定"}, {40, 140, 24, 0xFFE0C0, "画面の明るさと色"}};
  const char* names[] = {"明るさ", "コントラスト", "鮮やかさ"};
  for (int row = 0; row < 3; ++row) labels.push_back({80, kSliderY[row] - 14, 24, 0xFFFFFF, names[row]});
  // Below the colour strip, which ends at y 446.
  labels.push_back({60, 452, 20, 0xFFFFFF, "調整はスロット以外の画面に出ます。つまみはドラッグで動きます。"});
  labels.push_back({60, 490, 24, 0xFFE0C0, "画面"});
  labels.push_back({260, 545, 20, 0xFFFFFF, "F5 キーでも同じです"});
  out.Picture("設定画面背景", "pic\\settings\\picture.bmp", PictureBackground(), TPack::Packed, 24, labels);
  out.Picture("設定調整中", "pic\\settings\\adjusting.bmp", screen::Badge(kLamp, {80, 255, 120}), TPack::Plain);
  for (const char* knob : {"設定つまみ明度", "設定つまみコントラスト", "設定つまみ彩度"})
    out.Picture(knob, "pic\\settings\\knob.bmp", Knob(), TPack::Plain);
  screen::WriteButtons(out, PictureButtons(), "settings\\picture");
  out.Picture("設定画面マップ", "pic\\settings\\picturemap.bmp", screen::ClickMap(PictureButtons()), TPack::Packed);

  // The theatre page: a small screen of the theatre's first scene with its
  // sounds, the volume words and the quality switch.
  std::vector<TLabel> theatre = TheatrePreviewLabels();
  theatre.push_back({-1, 18, 40, 0xFFFFFF, "設定"});
  theatre.push_back({40, 140, 24, 0xFFE0C0, "シアターの画質と音量"});
  theatre.push_back({420, 290, 20, 0xFFFFFF, "画質を上げると"});
  theatre.push_back({420, 318, 20, 0xFFFFFF, "映像の線がなめらかになります"});
  theatre.push_back({40, 500, 20, 0xFFFFFF, "選んだ画質と音量は Config.dat に残ります"});
  out.Picture("設定シアター背景", "pic\\settings\\theatre.bmp", screen::Backdrop({30, 20, 20}, {60, 30, 40}, kAccent),
              TPack::Packed, 24, theatre);
  screen::WriteButtons(out, TheatreButtons(), "settings\\theatre");
  out.Picture("設定シアターマップ", "pic\\settings\\theatremap.bmp", screen::ClickMap(TheatreButtons()), TPack::Packed);
}

std::string SettingsScript() {
  std::string s = R"(# 設定: 振動、画面の調整、シアターの画質と音量
@設定
@設定へ1
Reg6,<-,1
ジャンプ,@設定出口
@設定へ2
Reg6,<-,2
ジャンプ,@設定出口
@設定へ3
Reg6,<-,3
ジャンプ,@設定出口

@設定振動
レイヤー消去
クリックポイント消去
レイヤー追加,設定振動背景,0,0,1,固定
# レイヤー 1 から 6 は振動の設定モードが点ける印
)";
  const std::vector<TBox> lamps = VibrationLamps();
  for (size_t i = 0; i < lamps.size(); ++i)
    s += screen::LayerLine("設定振動印" + Num(static_cast<int>(i) + 1), lamps[i].x, lamps[i].y, 1, true);
  s += screen::ButtonLines(VibrationButtons(), "設定振動マップ");
  s += R"(分岐,RegHasFFJP,=,1,"レイヤー追加,設定パッドあり,460,430,1,固定","レイヤー追加,設定パッドなし,460,430,1,固定"
振動コンフィグモード開始
)";
  s += screen::FadeIn(300);
  s += R"(@設定振動待ち
待機,-1,クリック無効
ジャンプ,@設定振動待ち

@設定画面
レイヤー消去
クリックポイント消去
レイヤー追加,設定画面背景,0,0,1,固定
# レイヤー 1 は調整中の印、2 から 4 は明るさ、コントラスト、鮮やかさのつまみ
)";
  s += screen::LayerLine("設定調整中", 252, 377, 1, true);
  const char* knobs[] = {"設定つまみ明度", "設定つまみコントラスト", "設定つまみ彩度"};
  for (int row = 0; row < 3; ++row) s += screen::LayerLine(knobs[row], kSliderMid, kSliderY[row] - kKnobH / 2);
  s += screen::ButtonLines(PictureButtons(), "設定画面マップ");
  s += "コンフィグモード開始\nコンフィグバー," + Num(kSliderMin) + "," + Num(kSliderMid) + "," + Num(kSliderMax) + "\n";
  s += screen::FadeIn(300);
  s += R"(# つまみは動いても元の場所を消さないので、待つ間は毎フレーム画面全体を合成する
# (時間の決まらないフェードアウトは何も描かない)
@設定画面待ち
待機,-1,クリック無効,,フェードアウト,0,0,0
ジャンプ,@設定画面待ち

@設定シアター
レイヤー消去
クリックポイント消去
音声停止,2
レイヤー追加,設定シアター背景,0,0,1,固定
)";
  s += TheatrePreviewLayers();
  s += screen::ButtonLines(TheatreButtons(), "設定シアターマップ");
  s += TheatrePreviewViewer();
  s += screen::FadeIn(300);
  s += R"(@設定シアター待ち
待機,-1,クリック無効
ジャンプ,@設定シアター待ち

# どのページも出口を通る: 設定モードとビューアを終えてから Reg6 のページへ
@設定へ0
Reg6,<-,0
@設定出口
振動コンフィグモード終了
コンフィグモード終了
ビュー停止
音声停止,1
音声停止,2
音声停止,3
音声停止,4
分岐,Reg6,=,1,"ジャンプ,@設定振動"
分岐,Reg6,=,2,"ジャンプ,@設定画面"
分岐,Reg6,=,3,"ジャンプ,@設定シアター"
ジャンプ,@タイトル
)";
  return s;
}
