// The ranking: the business screen before a slot game asks whether the
// computer is online, the server's date and the day's machine setting; the
// registration screen after the game sends the result under the name and
// mail typed into the program's two edit boxes. Each outcome has a message
// picture of its own, added over the last; without a server the messages
// say so and the game goes on.
#include "ScreenArt.h"
#include "Screens.h"

namespace {

using screen::TBox;
using screen::TButton;

constexpr TRgb kAccent{90, 200, 255};
constexpr TBox kMessage{100, 300, 600, 120};
// The outcome of a registration, over the labels and boxes it replaces.
constexpr TBox kResult{100, 262, 600, 120};
// The program's edit boxes (name, then mail), 268 x 20 each.
constexpr TBox kNameBox{276, 289, 268, 20};
constexpr TBox kMailBox{276, 322, 268, 20};

const std::vector<TButton>& RegistrationButtons() {
  static const std::vector<TButton> buttons{
      {"登録ボタン", "登録する", {200, 420, 180, 56}, {220, 120, 30}, "ジャンプ,@登録送信"},
      {"登録戻るボタン", "登録しない", {420, 420, 180, 56}, {90, 110, 150}, "ジャンプ,@登録終了"},
  };
  return buttons;
}

struct TMessage {
  std::string item;
  std::vector<std::string> lines;
  uint32_t colour;
};

const std::vector<TMessage>& Messages() {
  static const std::vector<TMessage> messages{
      {"営業確認中", {"ランキングサーバーに問い合わせています…"}, 0xFFFFFF},
      {"営業オフライン", {"インターネットにつながっていません。", "今日はランキングなしで遊びます。"}, 0xFFC080},
      {"営業サーバーなし",
       {"ランキングサーバーが設定されていないか、", "応答がありません。ランキングなしで遊びます。",
        "設定は Config.dat の [Network] Server です。"},
       0xFFC080},
      {"営業設定なし", {"日付は届きましたが、台の設定は届きませんでした。", "設定 1 の台で遊びます。結果は登録できます。"},
       0xFFE060},
      {"営業設定決定", {"今日の日付と台の設定が届きました。", "遊び終えたら結果をランキングに登録できます。"}, 0x80FF90},
      {"登録済み", {"ランキングに登録しました。", "またのお越しをお待ちしています。"}, 0x80FF90},
      {"登録失敗", {"登録できませんでした。", "サーバーが応答しませんでした。"}, 0xFFC080},
  };
  return messages;
}

}  // namespace

void WriteRanking(TOutput& out) {
  out.Picture("営業背景", "pic\\ranking\\today.bmp", screen::Backdrop({5, 25, 50}, {10, 60, 90}, kAccent), TPack::Packed,
              24,
              {{-1, 18, 40, 0xFFFFFF, "本日の営業"},
               {-1, 130, 24, 0xE0F0FF, "ランキングサーバーから今日の日付と台の設定を受け取ります。"},
               {-1, 170, 24, 0xE0F0FF, "設定は 1 から 6。数字が大きいほど出やすい台です。"},
               {-1, 520, 20, 0xB0C0D0, "クリックで先へ進みます"}});
  for (size_t i = 0; i < Messages().size(); ++i) {
    const TMessage& m = Messages()[i];
    // Three lines fit the panel's height with a margin only a little smaller.
    const int n = static_cast<int>(m.lines.size()), size = n > 2 ? 22 : 24, top = (kMessage.h - n * size * 3 / 2) / 2 + 4;
    out.Picture(m.item, "pic\\ranking\\message" + std::to_string(i) + ".bmp",
                screen::MessagePanel(kMessage.w, kMessage.h, kAccent), TPack::Plain, 24,
                screen::CentredLines(m.lines, top, size, m.colour));
  }
  // The registration: labels beside the edit boxes, which the program draws
  // over the window at their places.
  TImage back = screen::Backdrop({30, 10, 40}, {80, 20, 60}, {255, 140, 200});
  for (const TBox& b : {kNameBox, kMailBox}) {
    back.FillRect(b.x - 4, b.y - 4, b.w + 8, b.h + 8, {255, 200, 230});
    back.FillRect(b.x - 2, b.y - 2, b.w + 4, b.h + 4, {38, 40, 83});
  }
  out.Picture("登録背景", "pic\\ranking\\entry.bmp", back, TPack::Packed, 24,
              {{-1, 18, 40, 0xFFFFFF, "ランキング登録"},
               {-1, 140, 24, 0xFFE0F0, "遊んだ結果 (残りメダル、今日のボーナス回数) を登録します。"},
               {-1, 180, 24, 0xFFE0F0, "お名前とメールアドレスを入れて「登録する」を押してください。"},
               {150, kNameBox.y - 2, 22, 0xFFFFFF, "お名前"},
               {150, kMailBox.y - 2, 22, 0xFFFFFF, "メール"}});
  screen::WriteButtons(out, RegistrationButtons(), "ranking");
  out.Picture("登録マップ", "pic\\ranking\\entrymap.bmp", screen::ClickMap(RegistrationButtons()), TPack::Packed);
}

std::string RankingScript() {
  // The messages' layers, at their places.
  auto message = [](const std::string& item) { return screen::LayerLine(item, kMessage.x, kMessage.y); };
  auto result = [](const std::string& item) { return screen::LayerLine(item, kResult.x, kResult.y); };
  std::string s = R"(# ランキング: 遊技前に接続確認、サーバーの日付、本日の台の設定。遊技後に結果の登録
@本日の営業
レイヤー消去
クリックポイント消去
レイヤー追加,営業背景,0,0,1,固定
)";
  s += message("営業確認中");
  s += screen::FadeIn(400);
  s += R"(# Reg4: 日付が届いた (遊技後に登録する)
Reg4,<-,0
接続確認
分岐,Reg9,=,1,"ジャンプ,@営業オンライン"
)";
  s += message("営業オフライン");
  s += R"(ジャンプ,@営業案内,↓
@営業オンライン
日時取得
分岐,Reg9,=,1,"ジャンプ,@営業日付"
)";
  s += message("営業サーバーなし");
  s += R"(ジャンプ,@営業案内,↓
@営業日付
Reg4,<-,1
設定取得
分岐,Reg9,=,1,"ジャンプ,@営業設定"
)";
  s += message("営業設定なし");
  s += R"(ジャンプ,@営業案内,↓
@営業設定
)";
  s += message("営業設定決定");
  s += R"(@営業案内
待機,3000
ジャンプ,@ロード

@ランキング登録
# 日付の届かなかった日は登録しない
分岐,Reg4,!=,1,"ジャンプ,@タイトル"
レイヤー消去
クリックポイント消去
レイヤー追加,登録背景,0,0,1,固定
)";
  s += screen::ButtonLines(RegistrationButtons(), "登録マップ");
  s += screen::FadeIn(400);
  s += R"(入力開始
@登録待ち
待機,-1,クリック無効
ジャンプ,@登録待ち
@登録送信
クリックポイント消去
結果送信
入力終了
Reg4,<-,0
# 入力欄と名札とボタンを消し、結果だけを出す
レイヤー消去
レイヤー追加,登録背景,0,0,1,固定
分岐,Reg9,=,1,"ジャンプ,@登録成功"
)";
  s += result("登録失敗");
  s += R"(ジャンプ,@登録表示
@登録成功
)";
  s += result("登録済み");
  s += R"(@登録表示
待機,3000
@登録終了
入力終了
ジャンプ,@タイトル
)";
  return s;
}
