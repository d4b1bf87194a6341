// The ranking client in the shell: the [Network] settings, the four network
// commands and register 9, the result kept at game over and the setting a
// new machine takes. Every address is a loopback one.
#include "AppFixture.h"
#include "net/SlotNet.h"
#include "platform/Encoding.h"
#include "slot/SlotSystem.h"
#include "support/LoopbackServer.h"

namespace {

// The paths are written out instead of taken from kRankingPath and kRatePath, so a change to those
// constants fails these tests.
constexpr const char* kRanking = "/cgi-bin/slot/ranking.cgi";
constexpr const char* kRate = "/cgi-bin/slot/rate.dat";

// A test gives the server a reply for each path, starts the form with StartWith, sends script
// commands through Run and then looks at the requests the server has recorded.
class AppNetTest : public AppTest {
 protected:
  // Config.dat pointing at the loopback servers; short time-outs.
  bool StartWith(const std::string& server, const std::string& check1, const std::string& check2) {
    // The settings file has to exist before FormCreate runs. A script that the test has already
    // written is kept, and otherwise the default one is used.
    WriteConfig({"[Network]", "Server=" + server, "Check1=" + check1, "Check2=" + check2});
    if (!folder_.Exists("data/script.txt")) WriteScript(DefaultScript());
    TvrkSlotOptions o = Options();
    o.Http.ConnectTimeoutMs = 500;
    o.Http.TimeoutMs = 800;
    form_ = std::make_unique<TvrkSlot_00>(app_, std::move(o));
    form_->SetDebugForm(&debug_);
    return form_->FormCreate();
  }
  // Register 9 is cleared first, so a 1 or -1 left by the command before cannot pass as this one's
  // answer; 0 would mean that the command set nothing.
  int32_t Run(const std::string& line) {
    form_->Reg[9] = 0;
    Line(line);
    return form_->Reg[9];
  }

  TLoopbackServer server_;
};

// The order matters: the setting can be fetched only after a date. The rate line starts with month
// 3 and day 15, followed by six weights. Only the fifth is above zero, so the draw is certain to
// give index 4, which the new machine takes over.
TEST_F(AppNetTest, CommandsReachTheServerAndSetRegisterNine) {
  server_.Set("/", "<html>online</html>");
  server_.Set(kRanking, "2008,3,15,sat,x\r\n");
  server_.Set(kRate, "3,15,0,0,0,0,10,0\r\n");
  ASSERT_TRUE(StartWith(server_.Url() + "/", RefusingUrl("/"), server_.Url("/")));
  EXPECT_EQ(Run("接続確認"), 1) << "the second site answered";
  EXPECT_EQ(Run("日時取得"), 1);
  EXPECT_EQ(Run("設定取得"), 1);
  EXPECT_EQ(form_->SlotNet()->Level, 4);
  Line("スロットシステム起動");
  ASSERT_NE(form_->vrkSlotSystem(), nullptr);
  EXPECT_EQ(form_->vrkSlotSystem()->Reel.Setting, 4) << "the drawn setting";
  Line("スロットシステム停止");

  Line("入力開始");
  form_->EditName.SetText("山田 花子");
  form_->EditMail.SetText("hanako@example.jp");
  Line("入力終了");
  EXPECT_EQ(Run("結果送信"), 1);
  auto requests = server_.Requests();
  ASSERT_FALSE(requests.empty());
  // The name is sent as CP932 bytes with the space as %20, and the dot in the mail address becomes
  // %2E. The level is sent counted from 1, so 4 becomes lv=5, and the date 3/15 becomes 315.
  EXPECT_EQ(requests.back().Target, std::string(kRanking) + "?mode=regist&name=" + Utf8ToCp932("山田") + "%20" +
                                        Utf8ToCp932("花子") +
                                        "&mail=hanako@example%2Ejp&score=0&bb=0&rb=0&lv=5&pt=35&date=315");
  // The date fetch and the registration share the ranking path, which makes two; the count ignores
  // the query.
  EXPECT_EQ(server_.CountFor(kRanking), 2);
  EXPECT_EQ(server_.CountFor(kRate), 1);
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(AppNetTest, FailuresGiveMinusOneAndNoMessage) {
  // The body is a valid date line, so only the status 404 can make the fetch fail. The same line
  // is accepted further down when it comes with a normal reply.
  server_.Set(kRanking, TLoopbackReply{404, "2008,3,15,sat,x", {}, false, false});
  server_.Set(kRate, "3,15,1,2,3\r\n");  // too few fields
  ASSERT_TRUE(StartWith(server_.Url(), RefusingUrl("/"), server_.Url("/missing")));
  EXPECT_EQ(Run("接続確認"), -1);
  EXPECT_EQ(Run("日時取得"), -1);
  EXPECT_EQ(Run("設定取得"), -1) << "no date";
  server_.Set(kRanking, "2008,3,15,sat,x");
  EXPECT_EQ(Run("日時取得"), 1);
  EXPECT_EQ(Run("設定取得"), -1) << "a short weight line";
  EXPECT_EQ(form_->SlotNet()->Level, -1);
  Line("スロットシステム起動");
  ASSERT_NE(form_->vrkSlotSystem(), nullptr);
  EXPECT_EQ(form_->vrkSlotSystem()->Reel.Setting, 0) << "none drawn gives setting 1";
  // Here the line has all six weights, but with a sum of 0 there is nothing to draw from, so it
  // has to count as a failure.
  server_.Set(kRate, "3,15,0,0,0,0,0,0\r\n");
  EXPECT_EQ(Run("設定取得"), -1) << "weights adding up to nothing";
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(AppNetTest, WithoutAServerAddressNothingIsRequested) {
  ASSERT_TRUE(StartWith("", "", ""));
  // The level 3 is put in beforehand so that a fetch which failed without clearing it would be
  // seen: the machine below would then start on 3 instead of 0.
  form_->SlotNet()->SetResult(500, 1, 1, 3);  // a game that ended on setting 4
  for (const char* line : {"接続確認", "日時取得", "設定取得", "結果送信"}) EXPECT_EQ(Run(line), -1) << line;
  EXPECT_EQ(form_->SlotNet()->Level, -1) << "the setting fetch drops the level before it fails";
  Line("スロットシステム起動");
  ASSERT_NE(form_->vrkSlotSystem(), nullptr);
  EXPECT_EQ(form_->vrkSlotSystem()->Reel.Setting, 0) << "not the last game's setting";
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_TRUE(boxes_.Boxes().empty());
}

// The score is the medals plus the credit, 700 + 12 = 712, and the bonus counts come from day 0
// alone. Setting index 2 is kept as Level 2 and sent as lv=3.
TEST_F(AppNetTest, GameOverKeepsTheResultForTheNextRegistration) {
  server_.Set(kRanking, "ok");
  ASSERT_TRUE(StartWith(server_.Url(), "", ""));
  Frame();
  Line("スロットシステム起動");
  TvrkSlotSystem* slot = form_->vrkSlotSystem();
  ASSERT_NE(slot, nullptr);
  slot->History.Medals = 700;
  slot->Numbers[vrkslot::kNumCredit].Value = 12;
  slot->History.SetBigCount(0, 3);
  slot->History.SetRegCount(0, 2);
  slot->History.SetBigCount(1, 9);  // an earlier day: not counted
  slot->Reel.Setting = 2;
  Line("スロットゲーム終了");  // the play clock runs out
  // The machine is removed in this frame, so slot must not be used after it. The result is read
  // from SlotNet, which outlives the machine.
  Frame();
  ASSERT_EQ(form_->vrkSlotSystem(), nullptr);
  TSlotNet* net = form_->SlotNet();
  EXPECT_EQ(net->Score, 712);
  EXPECT_EQ(net->BBCount, 3);
  EXPECT_EQ(net->RBCount, 2);
  EXPECT_EQ(net->Level, 2);
  EXPECT_TRUE(server_.Requests().empty()) << "nothing is sent at game over";
  EXPECT_EQ(Run("結果送信"), 1);
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_NE(server_.Requests()[0].Target.find("&score=712&bb=3&rb=2&lv=3&pt="), std::string::npos);
}

// A slash at the end of the server address is not doubled, and an empty address stays empty, so no
// request can be built from it. The score sum needs more than 32 bits: 50 + 4294967295 would wrap
// to 49 but is held at 2147483647. Settings are held to 0 to 5.
TEST(AppNetRules, AddressesScoresAndSettings) {
  EXPECT_EQ(ServerAddress("http://rank.example", kRankingPath), "http://rank.example/cgi-bin/slot/ranking.cgi");
  EXPECT_EQ(ServerAddress("http://rank.example/game/", kRatePath), "http://rank.example/game/cgi-bin/slot/rate.dat");
  EXPECT_EQ(ServerAddress("", kRatePath), "");
  EXPECT_EQ(SlotScore(50, 450), 500);
  EXPECT_EQ(SlotScore(50, 0xFFFFFFFFu), INT32_MAX) << "held to 32 bits";
  EXPECT_EQ(MachineSettingFor(-1), 0);
  EXPECT_EQ(MachineSettingFor(3), 3);
  EXPECT_EQ(MachineSettingFor(9), 5);
}

// Section and key names match in either case. The server name stays in CP932 as read and is not
// turned into UTF-8.
TEST(AppNetRules, SettingsReadFromConfigAsCp932) {
  TGameFolder folder("AppNetRulesSettings");
  folder.WriteText("Config.dat", {"[network]", "server=http://ランキング.example", "CHECK1=http://127.0.0.1:1/"});
  TIniFile ini(folder.Path("Config.dat"));
  TAppNetSettings s;
  ReadNetworkSettings(ini, s);
  EXPECT_EQ(s.Server, Utf8ToCp932("http://ランキング.example"));
  EXPECT_EQ(s.Check1, "http://127.0.0.1:1/");
  EXPECT_EQ(s.Check2, TAppNetSettings{}.Check2) << "a missing key keeps its default";
  TAppNetSettings defaults;
  EXPECT_TRUE(defaults.Server.empty());
  EXPECT_FALSE(defaults.Check1.empty());
  EXPECT_NE(defaults.Check1, defaults.Check2);
}

}  // namespace
