/*
 * Checks the media list: reading its text form, loading pictures, sounds and movies, and giving
 * memory back. Items start unloaded with age -1, and each load request ages the loaded ones, which
 * decides what ReleaseMemory drops first. Files may have a packed or raw twin beside the listed
 * name, and the tests fix which one wins and what is left after a damaged one. A load can also be
 * split into PrepareLoad, a Run on another thread and FinishLoad on the main thread, where the
 * item first changes.
 */
#include <gtest/gtest.h>

#include <thread>

#include "devices/sound/Kesra.h"
#include "devices/sound/KesraWave.h"
#include "platform/MessageBox.h"
#include "platform/ZStream.h"
#include "runtime/RIXMovie.h"
#include "runtime/RMDataList.h"
#include "runtime/RMediaFiles.h"
#include "runtime/media_files.h"
#include "runtime/rix_builder.h"

using namespace media_test;

namespace {

// A plain copy of what a list line sets, so whole lists can be compared with one ==.
struct TItemView {
  std::string name;
  std::string file;
  int32_t kind;
  bool operator==(const TItemView&) const = default;
};

std::vector<TItemView> Items(const TRMDataList& list) {
  std::vector<TItemView> out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    TRMDataListItem* it = list.GetItem(i);
    // The three flags are combined into one mask, so an item with two kinds or none would not
    // match the expected value.
    int32_t kind = (it->IsMovie ? mdkMovie : 0) | (it->IsPicture ? mdkPicture : 0) | (it->IsSound ? mdkSound : 0);
    out.push_back({it->Name, it->File, kind});
  }
  return out;
}

// Ages in list order, with -1 for an item that is not loaded.
std::vector<int32_t> Ages(const TRMDataList& list) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.GetItem(i)->Age);
  return out;
}

// A sound component on the fake output, quiet about its checks.
struct TSound {
  TSound() : kesra(nullptr, std::make_unique<TKesraFakeDevice>()) {
    kesra.SetDebugOption({});
    kesra.Loaded();
  }
  TKesra kesra;
};

}  // namespace

// Kind words must match exactly, so pic and Image are skipped along with blank lines and comments.
// Blanks around the commas do not count, and fields after the third are ignored.
TEST(MDataListFile, KindWordsFieldsAndSkippedLines) {
  TRMDataList list(nullptr);
  list.LoadFromLines({
      "x", "", "#画像,a,b.bmp", "Image,a,b.bmp", "pic,a,b.bmp", "画像 , a , b.bmp",
      "動画,m1,mv\\a.rix", "Mov,m2,b.rix", "Pic,\"two words\",p.bmp,extra,fields", "音声,s1,se\\a.wav", "Wav,s2,b",
      "  ", "# comment",
  });
  std::vector<TItemView> want = {
      {"a", "b.bmp", mdkPicture},      {"m1", "mv\\a.rix", mdkMovie}, {"m2", "b.rix", mdkMovie},
      {"two words", "p.bmp", mdkPicture}, {"s1", "se\\a.wav", mdkSound}, {"s2", "b", mdkSound},
  };
  EXPECT_EQ(Items(list), want);
  for (int32_t i = 0; i < list.Count(); ++i) {
    EXPECT_FALSE(list.GetItem(i)->Loaded);
    EXPECT_EQ(list.GetItem(i)->Age, -1);
    EXPECT_EQ(list.GetItem(i)->Size, 0);
  }
}

// The file name is field 2, which the second line lacks, hence the index in the error. Reading
// stops there: the item before it stays and the one after it is never added.
TEST(MDataListFile, ShortLineRaisesIndexErrorAndKeepsEarlierItems) {
  TRMDataList list(nullptr);
  try {
    list.LoadFromLines({"画像,a,a.bmp", "画像,b", "画像,c,c.bmp"});
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Index(), 2);
    EXPECT_STREQ(e.what(), "リストのインデックスが範囲を超えています (2)");
  }
  EXPECT_EQ(Items(list), (std::vector<TItemView>{{"a", "a.bmp", mdkPicture}}));
  // An unknown kind with few fields is skipped, not an error.
  TRMDataList other(nullptr);
  // The kind is checked before the other fields are read, so the missing file name is not noticed.
  other.LoadFromLines({"Foo,b"});
  EXPECT_EQ(other.Count(), 0);
}

// The list named is the .txt, but the compressed .rsd beside it is read instead, and its items are
// the ones that appear. Its bytes are Shift-JIS and come back as UTF-8. The base folder keeps its
// trailing slash, so file names can be appended to it.
TEST(MDataListFile, ReadsShiftJisFilePrefersPackedTwinAndSetsBaseDir) {
  TMediaFolder dir;
  dir.PutText("data/datalist.txt", "画像,plain,a.bmp\r\n");
  std::string packed = Utf8ToCp932("画像,背景,bg\\title.bmp\r\nWav,click,se\\click.wav\r\n");
  dir.Put("data/datalist.rsd", ZCompress(packed.data(), packed.size()));
  TRMDataList list(nullptr);
  list.LoadFromFile(dir.Path("data/datalist.txt"));
  EXPECT_EQ(Items(list), (std::vector<TItemView>{{"背景", "bg\\title.bmp", mdkPicture}, {"click", "se\\click.wav", mdkSound}}));
  EXPECT_EQ(list.BaseDir(), dir.Path("data/"));

  TRMDataList missing(nullptr);
  EXPECT_THROW(missing.LoadFromFile(dir.Path("data/none.txt")), EFOpenError);
  EXPECT_EQ(missing.Count(), 0);
}

// Ten lines too many still give one box. The table holds 4096 items, p0 to p4095, and a later
// AddItem returns false and adds nothing.
TEST(MDataListFile, StopsAtTheTableSizeAndSaysSoOnce) {
  TMessageBoxRecorder boxes;
  std::vector<std::string> lines;
  for (int i = 0; i < TRMDataList::MaxItems + 10; ++i) lines.push_back("Pic,p" + std::to_string(i) + ",f.bmp");
  TRMDataList list(nullptr);
  list.LoadFromLines(lines);
  EXPECT_EQ(list.Count(), TRMDataList::MaxItems);
  EXPECT_EQ(list.GetItem(TRMDataList::MaxItems - 1)->Name, "p4095");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_FALSE(list.AddItem("more", "f.bmp", mdkPicture));
  EXPECT_EQ(list.IndexOf("more"), -1);
}

// A lookup is case-sensitive, and with a repeated name the earlier item hides the later one.
TEST(MDataList, IndexOfIsExactAndFindsTheFirst) {
  TRMDataList list(nullptr);
  list.LoadFromLines({"Pic,BG,a.bmp", "Pic,bg,b.bmp", "Pic,bg,c.bmp"});
  EXPECT_EQ(list.IndexOf("BG"), 0);
  EXPECT_EQ(list.IndexOf("bg"), 1);
  EXPECT_EQ(list.IndexOf("Bg"), -1);
  EXPECT_EQ(list.IndexOf(""), -1);
}

TEST(MDataList, GetItemOutsideTheListShowsItsBox) {
  TMessageBoxRecorder boxes;
  TRMDataList list(nullptr);
  list.LoadFromLines({"Pic,a,a.bmp", "Pic,b,b.bmp"});
  EXPECT_NE(list.GetItem(1), nullptr);
  EXPECT_TRUE(boxes.Boxes().empty());
  struct Case {
    int32_t index;
    std::string text;
  } cases[] = {{-1, "-1=Index<0"}, {-7, "-7=Index<0"}, {2, "Max<Index=2"}, {12, "Max<Index=12"}};
  for (const auto& c : cases) {
    boxes.Clear();
    EXPECT_EQ(list.GetItem(c.index), nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, c.text);
    EXPECT_EQ(boxes.Boxes()[0].caption, "DOZ");
    EXPECT_EQ(boxes.Boxes()[0].buttons, TMsgButtons::Ok);
  }
}

// Gives each test its own folder, sound component and list. The recorder comes first so that it
// also catches boxes shown while the other members are built or destroyed.
class MDataListLoad : public ::testing::Test {
 protected:
  void List(const std::string& text) {
    dir.PutText("data/datalist.txt", text);
    list.LoadFromFile(dir.Path("data/datalist.txt"));
  }
  // Precondition: the name is in the list. For any other, GetItem returns null and shows a box.
  TRMDataListItem& Item(const std::string& name) { return *list.GetItem(list.IndexOf(name)); }

  TMessageBoxRecorder boxes;
  TMediaFolder dir;
  TSound sound;
  TRMDataList list{&sound.kesra};
};

// The listed extension does not matter: the .bmp is read first, and a .rid beside it then replaces
// that picture. IMG\Only.BMP finds img/only.bmp, so case and backslashes do not matter either.
TEST_F(MDataListLoad, PictureReadsBmpThenPackedTwinReplacingIt) {
  dir.PutBmp("data/img/bg.bmp", 4, 2, Solid(clWhite));
  dir.PutRid("data/img/bg.rid", 3, 5, [](int32_t x, int32_t y) { return RGBToColor(x * 10, y * 10, 7); });
  dir.PutBmp("data/img/only.bmp", 6, 4, Solid(RGBToColor(1, 2, 3)));
  List("画像,bg,img\\bg.bmp\n画像,noext,img\\bg\n画像,only,IMG\\Only.BMP\n");

  for (const char* name : {"bg", "noext"}) {
    TRMDataListItem& bg = Item(name);
    bg.Load();
    ASSERT_TRUE(bg.Loaded) << name;
    ASSERT_TRUE(bg.Picture) << name;
    EXPECT_EQ(bg.Picture->Width(), 3);
    EXPECT_EQ(bg.Picture->Height(), 5);
    EXPECT_EQ(bg.Picture->PixelColor(2, 4), RGBToColor(20, 40, 7));
    EXPECT_EQ(bg.Picture->Info.BitCount, 24u);
    // Three bytes a pixel without row padding: 45, where padded rows of 12 bytes would give 60.
    EXPECT_EQ(bg.Size, 3 * 5 * 3);
  }
  TRMDataListItem& only = Item("only");
  only.Load();
  ASSERT_TRUE(only.Picture);
  EXPECT_EQ(only.Picture->Width(), 6);
  EXPECT_EQ(only.Size, 6 * 4 * 3);
  EXPECT_TRUE(boxes.Boxes().empty());
}

// The list says .png, yet the box names gone.bmp, because the extension is replaced before the
// file is looked up. The item counts as loaded and holds an empty picture.
TEST_F(MDataListLoad, MissingPictureShowsQuestionBoxAndCountsNothing) {
  List("Pic,gone,img\\gone.png\n");
  TRMDataListItem& gone = Item("gone");
  gone.Load();
  EXPECT_TRUE(gone.Loaded);
  ASSERT_TRUE(gone.Picture);
  EXPECT_EQ(gone.Picture->Height(), 0);
  EXPECT_EQ(gone.Size, 0);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "????");
  EXPECT_NE(boxes.Boxes()[0].text.find("gone.bmp"), std::string::npos) << boxes.Boxes()[0].text;
}

// What shows items that may be gone looks them up quietly: only a listed,
// loaded item, and only a picture with pixels.
TEST_F(MDataListLoad, LoadedItemAndPictureOnlyForWhatIsThereWithoutABox) {
  dir.PutBmp("data/bg.bmp", 4, 2, Solid(clWhite));
  List("Pic,bg,bg.bmp\nPic,gone,gone.bmp\nPic,later,bg.bmp\n");
  Item("bg").Load();
  Item("gone").Load();  // loaded, with an empty picture
  // Loading the missing picture showed a box, which must not count against the quiet lookups
  // below.
  boxes.Clear();
  for (int32_t index : {-1, 3, 12}) {
    EXPECT_EQ(list.LoadedItem(index), nullptr) << index;
    EXPECT_EQ(list.LoadedPicture(index), nullptr) << index;
  }
  EXPECT_EQ(list.LoadedItem(0), &Item("bg"));
  EXPECT_EQ(list.LoadedPicture(0), Item("bg").Picture.get());
  EXPECT_EQ(list.LoadedItem(1), &Item("gone"));
  // The item is there and loaded, but its picture has no pixels, so only the item is returned.
  EXPECT_EQ(list.LoadedPicture(1), nullptr);
  EXPECT_EQ(list.LoadedItem(2), nullptr);
  EXPECT_EQ(list.LoadedPicture(2), nullptr);
  EXPECT_TRUE(boxes.Boxes().empty());
}

// The .bmp is read before the twin raises, so its 2 x 2 picture stays. The size remains 0 because
// the load ended before it was worked out.
TEST_F(MDataListLoad, DamagedPackedPictureRaisesAndKeepsWhatTheBmpGave) {
  dir.PutBmp("data/bad.bmp", 2, 2, Solid(clWhite));
  dir.Put("data/bad.rid", {0x78, 0x9C, 0x01, 0x02, 0x03});
  List("Pic,bad,bad.bmp\n");
  TRMDataListItem& bad = Item("bad");
  EXPECT_THROW(bad.Load(), EZDecompressionError);
  EXPECT_TRUE(bad.Loaded);
  ASSERT_TRUE(bad.Picture);
  EXPECT_EQ(bad.Picture->Width(), 2);
  EXPECT_EQ(bad.Size, 0);
  EXPECT_NO_THROW(bad.Load());  // counts as loaded: no retry
  EXPECT_EQ(bad.Age, 1);
}

// The two files for a differ in rate and length, so the format read back shows which one was used:
// the raw one. A sound with no file at all counts as loaded, without a wave and without an error.
TEST_F(MDataListLoad, SoundPrefersRawWaveElseRiff) {
  std::vector<uint8_t> pcm(400, 0x40);
  dir.Put("data/se/a.rwd", RwdBytes(2, 22050, 16, pcm));
  dir.Put("data/se/a.wav", WavBytes(11025, std::vector<uint8_t>(50, 0x80)));
  dir.Put("data/se/b.wav", WavBytes(11025, std::vector<uint8_t>(50, 0x80)));
  List("音声,a,se\\a.wav\nWav,b,se\\b\nWav,none,se\\none.wav\n");

  TRMDataListItem& a = Item("a");
  a.Load();
  ASSERT_TRUE(a.Wave);
  EXPECT_EQ(a.Wave->BufferSize(), 400u);
  EXPECT_EQ(a.Wave->WaveFormat().nSamplesPerSec, 22050u);
  EXPECT_EQ(a.Wave->WaveFormat().nChannels, 2);
  EXPECT_EQ(a.Wave->WaveFormat().wBitsPerSample, 16);
  EXPECT_EQ(a.Size, 400);

  TRMDataListItem& b = Item("b");
  b.Load();
  ASSERT_TRUE(b.Wave);
  EXPECT_EQ(b.Wave->BufferSize(), 50u);
  EXPECT_EQ(b.Size, 50);

  TRMDataListItem& none = Item("none");
  none.Load();
  EXPECT_TRUE(none.Loaded);
  EXPECT_FALSE(none.Wave);
  EXPECT_EQ(none.Size, 0);
}

// The cases are a header cut short, a stated length of 11 over 10 bytes of data, a huge stated
// length over none, and zero bits a sample. Unlike a damaged picture or movie, the item does not
// count as loaded afterwards.
TEST_F(MDataListLoad, DamagedRawWaveRaisesAndStaysUnloaded) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"short", {1, 0, 1, 0, 0x44}},
      {"toolong", RwdBytes(1, 8000, 8, std::vector<uint8_t>(10, 0x80), 11)},
      {"huge", RwdBytes(1, 8000, 8, {}, 0xFFFFFFFFll)},
      {"nobits", RwdBytes(1, 8000, 0, std::vector<uint8_t>(10, 0x80))},
  };
  std::string text;
  for (const auto& c : cases) {
    dir.Put(std::string("data/") + c.name + ".rwd", c.bytes);
    text += std::string("Wav,") + c.name + "," + c.name + ".wav\n";
  }
  List(text);
  for (const auto& c : cases) {
    TRMDataListItem& item = Item(c.name);
    EXPECT_THROW(item.Load(), ERawWaveError) << c.name;
    EXPECT_FALSE(item.Loaded) << c.name;
    EXPECT_FALSE(item.Wave) << c.name;
    EXPECT_EQ(item.Size, 0) << c.name;
  }
}

TEST_F(MDataListLoad, RequestsAgeAndReleaseTakesTheOldestFirst) {
  dir.PutBmp("data/a.bmp", 10, 10, Solid(clWhite));  // 300 bytes
  dir.PutBmp("data/b.bmp", 20, 10, Solid(clWhite));  // 600
  dir.PutBmp("data/c.bmp", 10, 20, Solid(clWhite));  // 600
  List("Pic,A,a.bmp\nPic,B,b.bmp\nPic,C,c.bmp\n");
  TRMDataListItem& a = Item("A");
  TRMDataListItem& b = Item("B");
  TRMDataListItem& c = Item("C");

  a.Load();
  b.Load();
  // Loading B aged A from 0 to 1, and B itself starts at 0.
  EXPECT_EQ(Ages(list), (std::vector<int32_t>{1, 0, -1}));
  a.Load();  // already loaded: ages to 1 and loads nothing
  EXPECT_EQ(Ages(list), (std::vector<int32_t>{1, 1, -1}));
  // Equal ages: the first in list order goes.
  list.ReleaseMemory(899);
  // The total of 900 is one over the budget and both ages are 1, so the first in the list is
  // dropped. That leaves 600, and B may stay.
  EXPECT_FALSE(a.Loaded);
  EXPECT_TRUE(b.Loaded);
  EXPECT_EQ(a.Age, -1);
  EXPECT_EQ(a.Size, 0);
  EXPECT_FALSE(a.Picture);

  c.Load();
  a.Load();
  // B went from 1 to 2 with C's load and to 3 with A's. C was at 0 and aged to 1, and A starts
  // again at 0.
  EXPECT_EQ(Ages(list), (std::vector<int32_t>{0, 3, 1}));
  // At or above the total: nothing goes.
  list.ReleaseMemory(1500);
  EXPECT_TRUE(a.Loaded && b.Loaded && c.Loaded);
  // 1200 fits after B alone.
  list.ReleaseMemory(1200);
  // The total is 1500 and B, at age 3, is the oldest. Without its 600 bytes 900 remain, so the
  // release stops there.
  EXPECT_EQ(Ages(list), (std::vector<int32_t>{0, -1, 1}));
  // Budget 0 unloads everything, oldest first.
  list.ReleaseMemory(0);
  EXPECT_EQ(Ages(list), (std::vector<int32_t>{-1, -1, -1}));
  for (TRMDataListItem* it : {&a, &b, &c}) EXPECT_FALSE(it->Loaded);
}

TEST_F(MDataListLoad, ReleaseEndsWhenNothingIsLeftToUnload) {
  List("Pic,A,a.bmp\n");
  // A size with no age (only reachable by hand) must not make the release spin.
  Item("A").Size = 1000;
  // The total stays above the budget, but no item has an age that makes it a candidate, so the
  // loop has to stop on that.
  list.ReleaseMemory(10);
  EXPECT_EQ(Item("A").Size, 1000);
}

// Setup on a loaded item drops its data first, since it may come to stand for another file. With
// no kind set, Load does nothing and leaves the item unloaded.
TEST_F(MDataListLoad, SetupAndClearUnload) {
  dir.PutBmp("data/a.bmp", 2, 2, Solid(clWhite));
  List("Pic,A,a.bmp\n");
  TRMDataListItem& a = Item("A");
  a.Load();
  ASSERT_TRUE(a.Loaded);
  a.Setup("B", "a.bmp", 3);  // no such kind: none set
  EXPECT_FALSE(a.Loaded);
  EXPECT_FALSE(a.IsMovie || a.IsPicture || a.IsSound);
  a.Load();
  EXPECT_FALSE(a.Loaded);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(MDataListLoad, ExpandLeavesPicturesAndUnloadedItemsAlone) {
  dir.PutBmp("data/a.bmp", 2, 3, Solid(clWhite));
  List("Pic,A,a.bmp\nMov,M,m.rix\n");
  Item("A").Load();
  Item("A").ExpandMovie();
  EXPECT_EQ(Item("A").Size, 18);
  // The movie's file does not exist, so this also shows that expanding does not start a load.
  Item("M").ExpandMovie();
  EXPECT_FALSE(Item("M").Loaded);
  EXPECT_EQ(Item("M").Size, 0);
}

TEST_F(MDataListLoad, BackgroundJobBuildsApartAndInstallsOnHandBack) {
  dir.PutBmp("data/big.bmp", 64, 48, Solid(RGBToColor(9, 8, 7)));
  dir.PutBmp("data/a.bmp", 2, 2, Solid(clWhite));
  List("Pic,big,big.bmp\nPic,A,a.bmp\n");
  // PrepareLoad returns null when there is nothing to load. It also does not count as a request:
  // A's age is still 0 afterwards.
  EXPECT_EQ(list.PrepareLoad("unlisted", false), nullptr);
  Item("A").Load();
  EXPECT_EQ(list.PrepareLoad("A", false), nullptr);  // loaded: nothing to do
  EXPECT_EQ(Ages(list), (std::vector<int32_t>{-1, 0}));

  std::unique_ptr<TRMDataLoadJob> job = list.PrepareLoad("big", false);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->ItemName(), "big");
  // The lambda uses job by reference, so the thread must be joined before the job is handed to
  // FinishLoad or destroyed.
  std::thread worker([&] { job->Run(); });
  // The main thread goes on using the list meanwhile.
  for (int i = 0; i < 200; ++i) Item("A").Load();
  worker.join();
  EXPECT_FALSE(Item("big").Loaded);  // nothing reaches the item before the hand-back
  // After 201 requests the age is still 1, because each one sets it to 0 before ageing the loaded
  // items.
  EXPECT_EQ(Item("A").Age, 1);

  list.FinishLoad(*job);
  TRMDataListItem& big = Item("big");
  ASSERT_TRUE(big.Loaded);
  EXPECT_EQ(big.Picture->PixelColor(63, 47), RGBToColor(9, 8, 7));
  EXPECT_EQ(big.Size, 64 * 48 * 3);
  // FinishLoad is the request that counts: the new item starts at 0 and A ages from 1 to 2.
  EXPECT_EQ(Ages(list), (std::vector<int32_t>{0, 2}));
}

TEST_F(MDataListLoad, BackgroundJobErrorsAndVanishedItems) {
  dir.Put("data/bad.rwd", RwdBytes(1, 8000, 8, {}, 99));
  dir.PutBmp("data/a.bmp", 2, 2, Solid(clWhite));
  List("Wav,bad,bad.wav\nPic,A,a.bmp\n");

  auto bad = list.PrepareLoad("bad", false);
  // An exception leaving a thread function would end the process, so Run keeps the error in the
  // job and FinishLoad raises it.
  std::thread([&] { bad->Run(); }).join();
  EXPECT_THROW(list.FinishLoad(*bad), ERawWaveError);  // raised on the main thread
  EXPECT_FALSE(Item("bad").Loaded);

  // Loaded on the main thread meanwhile: the item keeps its data.
  auto twice = list.PrepareLoad("A", false);
  Item("A").Load();
  TRBitmap* before = Item("A").Picture.get();
  list.FinishLoad(*twice);  // runs the job when it has not run
  EXPECT_EQ(Item("A").Picture.get(), before);
  // The hand-back ages A from 0 to 1 as a request would, even though its result is not used.
  EXPECT_EQ(Item("A").Age, 1);

  // The list cleared meanwhile: the data is dropped.
  Item("A").Unload();
  auto gone = list.PrepareLoad("A", false);
  list.Clear();
  list.LoadFromLines({"Pic,A,a.bmp"});
  // The new item has the same name and index as the one the job was made for, yet it receives
  // nothing. A match by name alone would have filled it.
  list.FinishLoad(*gone);
  EXPECT_FALSE(list.GetItem(0)->Loaded);
  EXPECT_EQ(list.GetItem(0)->Age, -1);
}

// The file exists and is in order, but without a component there is nothing to make a buffer with.
// The item still counts as loaded, at size 0.
TEST(MDataListSound, WithoutSoundComponentSoundsHoldNoBuffer) {
  TMediaFolder dir;
  dir.Put("data/a.rwd", RwdBytes(1, 8000, 8, std::vector<uint8_t>(10, 0x80)));
  dir.PutText("data/list.txt", "Wav,a,a.wav\n");
  TRMDataList list(nullptr);
  list.LoadFromFile(dir.Path("data/list.txt"));
  list.GetItem(0)->Load();
  EXPECT_TRUE(list.GetItem(0)->Loaded);
  EXPECT_FALSE(list.GetItem(0)->Wave);
  EXPECT_EQ(list.GetItem(0)->Size, 0);
}

namespace {
// 16 x 8, three frames of two fill blocks: 24 bytes of block data.
std::vector<uint8_t> ThreeFrameMovie() {
  using namespace rixtest;
  std::vector<Frame> frames;
  for (Rgb c : {Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{0, 0, 255}}) frames.push_back({Fill({255, 0, 255}), Fill(c)});
  return Build(16, 8, 30, frames);
}
}  // namespace

TEST_F(MDataListLoad, MovieSizesBeforeAndAfterExpanding) {
  dir.Put("data/mv/op.rix", ThreeFrameMovie());
  List("動画,op,mv\\op.rix\n");
  TRMDataListItem& op = Item("op");
  op.Load();
  ASSERT_TRUE(op.Loaded);
  ASSERT_TRUE(op.Movie);
  EXPECT_EQ(op.Movie->FrameCount, 3);
  // The 24 bytes of block data plus six bytes for each of the 128 pixels: 792.
  EXPECT_EQ(op.Size, 24 + 16 * 8 * 6);
  op.ExpandMovie();
  EXPECT_TRUE(op.Movie->Expanded);
  // Expanded, the three frames take three bytes a pixel: 1152. This replaces the earlier size and
  // is not added to it.
  EXPECT_EQ(op.Size, 16 * 8 * 3 * 3);
  op.ExpandMovie();  // already expanded: the same
  EXPECT_EQ(op.Size, 16 * 8 * 3 * 3);
}

// A missing movie raises just like a damaged one, where a missing picture only shows a box. Both
// leave an empty movie on an item that counts as loaded.
TEST_F(MDataListLoad, DamagedOrMissingMovieRaisesAndCountsAsLoaded) {
  dir.Put("data/bad.rix", {'R', 'I', 'C', 'X', 9, 9, 9, 9});
  List("Mov,bad,bad.rix\nMov,gone,gone.rix\n");
  for (const char* name : {"bad", "gone"}) {
    TRMDataListItem& item = Item(name);
    EXPECT_THROW(item.Load(), Exception) << name;
    EXPECT_TRUE(item.Loaded) << name;
    ASSERT_TRUE(item.Movie) << name;
    EXPECT_EQ(item.Movie->FrameCount, 0) << name;
    EXPECT_EQ(item.Size, 0) << name;
    EXPECT_NO_THROW(item.Load()) << name;  // no retry
  }
}

TEST_F(MDataListLoad, DamagedMediaNameTheirFileBesideTheReadersMessage) {
  std::vector<uint8_t> movie = ThreeFrameMovie();
  // With the last six bytes gone, the data ends before the final frame is complete.
  movie.resize(movie.size() - 6);
  std::vector<uint8_t> picture = BmpBytes(4, 2, Solid(clWhite));
  // A bitmap's file header takes 14 bytes, so this is the low byte of the size of the header that
  // follows.
  picture[14] = 0xFF;  // a header of 65,535 bytes
  picture[15] = 0xFF;
  dir.Put("data/mv/cut.rix", movie);
  dir.Put("data/img/absurd.bmp", picture);
  List("Mov,cut,mv\\cut.rix\nPic,absurd,img\\absurd.bmp\n");
  // The class stays, so that what catches it still does.
  struct Case {
    const char* name;
    std::string file, expected;
  } cases[] = {{"cut", "data/mv/cut.rix", "EInvalidRix Rixイメージが途中で終わっています"},
               {"absurd", "data/img/absurd.bmp", "EInvalidGraphic ビットマップ イメージは有効ではありません"}};
  for (const auto& c : cases) {
    std::string what;
    try {
      Item(c.name).Load();
    } catch (const EInvalidRix& e) {
      what = std::string("EInvalidRix ") + e.what();
    } catch (const EInvalidGraphic& e) {
      what = std::string("EInvalidGraphic ") + e.what();
    }
    // The expected text is the class, a space and the message. It is split at the first space,
    // since a message may contain more, and the path with a colon goes between the parts:
    // EInvalidRix, then the path of cut.rix, then the reader's message.
    const size_t space = c.expected.find(' ');
    EXPECT_EQ(what, c.expected.substr(0, space + 1) + dir.Path(c.file) + ": " + c.expected.substr(space + 1));
  }
}

// Both items use the same file, one read on the worker and one on the main thread. Each gets a
// movie of its own, so expanding the first leaves the second as it was.
TEST_F(MDataListLoad, BackgroundJobLoadsAndExpandsAMovie) {
  dir.Put("data/op.rix", ThreeFrameMovie());
  List("Mov,op,op.rix\nMov,op2,op.rix\n");
  auto job = list.PrepareLoad("op", true);
  ASSERT_NE(job, nullptr);
  std::thread worker([&] { job->Run(); });
  Item("op2").Load();  // another movie meanwhile
  worker.join();
  list.FinishLoad(*job);
  TRMDataListItem& op = Item("op");
  ASSERT_TRUE(op.Loaded);
  EXPECT_TRUE(op.Movie->Expanded);
  EXPECT_EQ(op.Size, 16 * 8 * 3 * 3);
  EXPECT_FALSE(Item("op2").Movie->Expanded);
  // op2 was loaded at age 0 and aged by the hand-back, which set op to 0.
  EXPECT_EQ(Ages(list), (std::vector<int32_t>{0, 1}));
}
