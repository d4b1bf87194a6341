// The count-down: the program draws the pictures of layers 1 to 4 (the
// digits) over the picture of layer 0 itself, so the digit layers stand off
// the screen and only lend their pictures.
#include "Art.h"
#include "ScreenArt.h"
#include "Screens.h"

namespace {

constexpr int kDigitSize = 220;

TImage Background() {
  TImage img(800, 600);
  img.GradientRect(0, 0, 800, 600, {10, 10, 40}, {60, 10, 50});
  for (int r = 290; r > 0; r -= 25) img.Ring(400, 300, r, 10, {static_cast<uint8_t>(40 + r / 5), 20, 70});
  img.GradientRect(0, 0, 800, 76, {170, 130, 40}, {70, 50, 20});
  img.FillRect(0, 76, 800, 3, {240, 190, 60});
  return img;
}

// A round badge with the digit in the middle; around it the key colour.
TImage Digit() {
  TImage img(kDigitSize, kDigitSize, art::kKey);
  const int c = kDigitSize / 2;
  img.FillCircle(c, c, c - 1, {90, 10, 30});
  img.FillCircle(c, c, c - 5, {255, 220, 90});
  img.FillCircle(c, c, c - 12, {200, 40, 60});
  return img;
}

TPcm Tick() {
  TPcm p;
  p.Tone(0, 0.18, 988, 0.45, 3.0);
  p.Tone(0, 0.05, 1976, 0.2);
  return p;
}

// It starts 0.7 s before the count-down's end and is over by then.
TPcm StartSound() {
  TPcm p = Jingle({523.25, 659.25, 783.99, 1046.5}, 0.08, 0.35);
  p.Sweep(0.3, 0.3, 400, 1600, 0.2);
  p.samples.resize(static_cast<size_t>(0.65 * p.rate));
  return p;
}

}  // namespace

void WriteCountDown(TOutput& out) {
  out.Picture("カウントダウン背景", "pic\\countdown\\back.bmp", Background(), TPack::Packed, 24,
              {{-1, 16, 40, 0xFFE060, "まもなく遊技開始"}, {-1, 540, 22, 0xFFFFFF, "リールの準備ができるまでお待ちください"}});
  for (int d = 1; d <= 4; ++d)
    out.Picture("カウントダウン" + std::to_string(d), "pic\\countdown\\digit" + std::to_string(d) + ".bmp", Digit(),
                TPack::Plain, 24, {{-1, 14, 180, 0xFFFFFF, std::to_string(d)}});
  out.Sound("sカウントダウン", "se\\countdown.wav", Tick(), TPack::Plain);
  out.Sound("s開始終了", "se\\gamestart.wav", StartSound(), TPack::Packed);
}

std::string CountDownScript() {
  std::string s = R"(# 遊技前のカウントダウン: 背景の上に 4、3、2、1
@カウントダウン
レイヤー消去
クリックポイント消去
レイヤー追加,カウントダウン背景,0,0,1,固定
# レイヤー 1 から 4 は数字 1 から 4 の絵。カウントダウンが絵だけを描くので画面の外に置く
)";
  for (int d = 1; d <= 4; ++d) s += screen::LayerLine("カウントダウン" + std::to_string(d), 800, 0);
  s += R"(音量,2,100
待機,500,クリック無効,,フェードイン,0,0,0
# カウントダウンの絵は最後に合成した範囲に出るので、画面全体を合成し直してから始める
画面サイズ,800,600
カウントダウン
待機,0,クリック無効
@スロットゲーム開始
# スロットはチャンネル 2 の音が鳴る間レバーを受け付けない: 開始の音はここで終わり
音声停止,2
ジャンプ,@スロット
)";
  return s;
}
