#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/RIXMovie.h"
#include "runtime/rix_builder.h"

using namespace rixtest;

namespace {

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kMagenta{255, 0, 255};

void LoadMovie(TRIXMovie& movie, const std::vector<uint8_t>& bytes) {
  TMemoryStream in(bytes);
  movie.LoadFromStream(in);
}

Rgb At(const TRBitmap& picture, int x, int y) {
  const TColor c = picture.PixelColor(x, y);
  return Rgb{ColorRed(c), ColorGreen(c), ColorBlue(c)};
}

// Frames of one 8 x 8 block each, filled with these colours.
std::vector<uint8_t> Colours(const std::vector<Rgb>& colours, uint16_t fps = 30) {
  std::vector<Frame> frames;
  for (Rgb c : colours) frames.push_back({Fill(c)});
  return Build(8, 8, fps, frames);
}

}  // namespace

TEST(RixMovie, EmptyMovie) {
  TRIXMovie movie;
  EXPECT_EQ(movie.FrameCount, 0);
  EXPECT_EQ(movie.CurrentFrame, -1);
  EXPECT_EQ(movie.FrameDuration, 0u);
  EXPECT_EQ(movie.Current->Width(), 1);
  EXPECT_EQ(movie.Previous->Height(), 1);
  EXPECT_FALSE(movie.Advance(0));
  EXPECT_TRUE(movie.Advance(1));
  EXPECT_EQ(movie.CurrentFrame, 0);
  EXPECT_TRUE(movie.Advance(5));
  EXPECT_EQ(movie.CurrentFrame, 0);
  movie.Expand();  // nothing to expand
  EXPECT_FALSE(movie.Expanded);
  try {
    movie.Rewind();
    FAIL() << "no error";
  } catch (const EInvalidRix& e) {
    EXPECT_STREQ(e.what(), "リストのインデックスが範囲を超えました");
  }
}

TEST(RixMovie, LoadTakesTheHeaderAndShowsFrameZero) {
  TRIXMovie movie;
  LoadMovie(movie, Build(100, 60, 15, {Repeat(Fill(kRed), 13 * 8), Repeat(Fill(kBlue), 13 * 8)}));
  EXPECT_EQ(movie.Width, 100);
  EXPECT_EQ(movie.Height, 60);
  EXPECT_EQ(movie.FrameCount, 2);
  EXPECT_EQ(movie.Fps, 15);
  EXPECT_EQ(movie.FrameDuration, 66u);
  EXPECT_EQ(movie.CurrentFrame, 0);
  for (TRBitmap* p : {movie.Current, movie.Previous}) {
    EXPECT_EQ(p->Width(), 104);
    EXPECT_EQ(p->Height(), 64);
    EXPECT_EQ(p->Info.BitCount, 24u);
  }
  EXPECT_EQ(At(*movie.Current, 103, 63), kRed);
  EXPECT_EQ(movie.File->GetDataSize(), 2 * 13 * 8 * 4);
}

TEST(RixMovie, StepRule) {
  struct Case {
    uint16_t fps;
    std::vector<uint32_t> calls;
    std::vector<bool> stepped;
    uint32_t elapsedAfter;
  };
  const Case cases[] = {
      {30, {33, 33, 33, 33}, {false, true, true, true}, 33},  // 33 ms a frame
      {30, {100}, {true}, 0},                                 // a backlog is dropped
      {30, {50, 10}, {true, false}, 27},
      {0, {1, 1, 2}, {false, true, true}, 0},                 // Fps 0: 1 ms a frame
  };
  for (const Case& c : cases) {
    TRIXMovie movie;
    LoadMovie(movie, Colours({kRed, kGreen, kBlue}, c.fps));
    std::vector<bool> stepped;
    for (uint32_t ms : c.calls) stepped.push_back(movie.Advance(ms));
    EXPECT_EQ(stepped, c.stepped) << c.fps;
    EXPECT_EQ(movie.Elapsed, c.elapsedAfter) << c.fps;
  }
}

TEST(RixMovie, PlaysAndLoopsWithTheShownFrameAsReference) {
  // Frame 0's left block copies the reference; its right block is red. Frame
  // 1 is green, frame 2 copies frame 1 whole.
  TRIXMovie movie;
  LoadMovie(movie, Build(16, 8, 30, {{Copy(0), Fill(kRed)}, {Fill(kGreen), Fill(kGreen)}, {Copy(0), Copy(0)}}));
  EXPECT_EQ(At(*movie.Current, 0, 0), (Rgb{0, 0, 0}));  // the fresh reference is black
  EXPECT_EQ(At(*movie.Current, 8, 0), kRed);
  TRBitmap* first = movie.Current;
  std::vector<Rgb> left;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(movie.Advance(34));
    left.push_back(At(*movie.Current, 0, 0));
  }
  EXPECT_EQ(movie.CurrentFrame, 0);
  EXPECT_EQ(left, (std::vector<Rgb>{kGreen, kGreen, kGreen}));  // frame 0 again, copying frame 2
  EXPECT_EQ(At(*movie.Current, 8, 0), kRed);
  EXPECT_NE(movie.Current, first);  // three swaps: frame 0 is now in the other picture
  EXPECT_NE(movie.Current, movie.Previous);
}

TEST(RixMovie, RewindDecodesFrameZeroWithoutSwapping) {
  TRIXMovie movie;
  LoadMovie(movie, Build(16, 8, 30, {{Copy(0), Fill(kRed)}, {Fill(kGreen), Fill(kBlue)}}));
  movie.Advance(40);
  movie.Advance(10);
  TRBitmap* current = movie.Current;
  movie.Rewind();
  EXPECT_EQ(movie.CurrentFrame, 0);
  EXPECT_EQ(movie.Elapsed, 0u);
  EXPECT_EQ(movie.Current, current);
  // Frame 0 decoded into the picture of frame 1 with the picture shown
  // before (frame 0 from the start) as reference.
  EXPECT_EQ(At(*movie.Current, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(*movie.Current, 8, 0), kRed);
}

TEST(RixMovie, ExpandKeepsThePlaceAndFreesTheBlockData) {
  const std::vector<uint8_t> bytes =
      Build(16, 8, 30, {{Copy(0), Fill(kRed)}, {Fill(kGreen), Copy(0)}, {Copy(1), Fill(kBlue)}});
  TRIXMovie streamed, expanded;
  LoadMovie(streamed, bytes);
  LoadMovie(expanded, bytes);
  expanded.Advance(40);  // frame 1
  expanded.Expand();
  ASSERT_TRUE(expanded.Expanded);
  EXPECT_EQ(expanded.File->GetDataSize(), 0);
  ASSERT_EQ(expanded.Frames.size(), 3u);
  EXPECT_EQ(expanded.CurrentFrame, 1);
  EXPECT_EQ(expanded.Current, expanded.Frames[1].get());
  EXPECT_EQ(expanded.Previous, expanded.Frames[0].get());
  for (const auto& f : expanded.Frames) {
    EXPECT_EQ(f->Width(), 16);
    EXPECT_EQ(f->Info.BitCount, 24u);
  }
  // Frames decoded in order match what streaming shows...
  streamed.Advance(40);
  for (int step = 0; step < 2; ++step) {
    for (int x : {0, 7, 8, 15}) EXPECT_EQ(At(*expanded.Current, x, 3), At(*streamed.Current, x, 3)) << step << " " << x;
    EXPECT_TRUE(expanded.Advance(40));  // nothing left to decode: only references move
    streamed.Advance(40);
    EXPECT_EQ(expanded.CurrentFrame, streamed.CurrentFrame);
  }
  // ... but frame 0 keeps what it got at expansion, while streaming decodes
  // it again with frame 2 as reference.
  ASSERT_EQ(expanded.CurrentFrame, 0);
  EXPECT_EQ(At(*expanded.Current, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(*streamed.Current, 7, 0), kRed);
  EXPECT_EQ(expanded.Current, expanded.Frames[0].get());
  EXPECT_EQ(expanded.Previous, expanded.Frames[2].get());
  // Stepping only exchanges references; Rewind goes to the first picture.
  expanded.Rewind();
  EXPECT_EQ(expanded.Current, expanded.Frames[0].get());
  EXPECT_EQ(expanded.Previous, expanded.Frames[2].get());
  expanded.Expand();  // already expanded
  EXPECT_EQ(expanded.Frames.size(), 3u);

  expanded.Clear();
  EXPECT_FALSE(expanded.Expanded);
  EXPECT_TRUE(expanded.Frames.empty());
  EXPECT_EQ(expanded.CurrentFrame, -1);
  EXPECT_EQ(expanded.Current->Width(), 1);
}

TEST(RixMovie, ExpandErrorLeavesTheMovieStreaming) {
  TRIXMovie movie;
  TRIXFile& f = *movie.File;
  Compose(f, 8, 8, 30, {{Fill(kRed)}, {Fill(kGreen)}});
  movie.InitPlayback();
  f.FrameOffsets[1] = 1000;  // frame 1 lies outside the data
  EXPECT_THROW(movie.Expand(), EInvalidRix);
  EXPECT_FALSE(movie.Expanded);
  EXPECT_TRUE(movie.Frames.empty());
  EXPECT_EQ(movie.File->GetDataSize(), 8);
  EXPECT_EQ(At(*movie.Current, 0, 0), kRed);
}

TEST(RixMovie, ExpansionBeyondTheLimitIsRefused) {
  // 400 frames of 2048 x 2048 sharing one frame of copies: 5 GB expanded.
  TRIXMovie movie;
  TRIXFile& f = *movie.File;
  Compose(f, 2048, 2048, 30, {Repeat(Copy(0), 256 * 256)});
  f.FrameCount = 400;
  f.FrameOffsets.assign(400, 0);
  movie.InitPlayback();
  EXPECT_THROW(movie.Expand(), EInvalidRix);
  EXPECT_FALSE(movie.Expanded);
  EXPECT_TRUE(movie.Frames.empty());
  EXPECT_EQ(movie.FrameCount, 400);
  EXPECT_TRUE(movie.Advance(40));  // still plays from the block data
}

TEST(RixMovie, TransparentKeyComesFromTheFirstFrameOfEachPicture) {
  // Frames 0 and 2 land in the same picture; frame 2's top-left is blue but
  // the picture keeps frame 0's magenta key.
  const std::vector<Frame> frames = {{Fill(kMagenta), Fill(kRed)}, {Fill(kGreen), Fill(kMagenta)},
                                     {Fill(kBlue), Fill(kMagenta)}};
  TRIXMovie movie;
  LoadMovie(movie, Build(16, 8, 30, frames));
  TRBitmap screen;
  screen.SetImageFormat(16, 8, 24);
  auto draw = [&] {
    screen.Canvas().BrushColor = RGBToColor(1, 2, 3);
    screen.Canvas().FillRect(TRect{0, 0, 16, 8});
    movie.Draw(screen.Canvas(), TRect{0, 0, 16, 8}, TRect{0, 0, 16, 8});
  };
  const Rgb under{1, 2, 3};

  draw();  // opaque
  EXPECT_EQ(At(screen, 0, 0), kMagenta);

  movie.Transparent = true;
  draw();
  EXPECT_EQ(At(screen, 0, 0), under);
  EXPECT_EQ(At(screen, 8, 0), kRed);

  movie.Advance(40);  // frame 1, other picture: its own key, green
  draw();
  EXPECT_EQ(At(screen, 0, 0), under);
  EXPECT_EQ(At(screen, 8, 0), kMagenta);

  movie.Advance(40);  // frame 2, back in the first picture
  draw();
  EXPECT_EQ(At(screen, 0, 0), kBlue);
  EXPECT_EQ(At(screen, 8, 0), under);

  movie.Transparent = false;
  draw();
  EXPECT_EQ(At(screen, 8, 0), kMagenta);
  movie.Transparent = true;  // taken anew: now blue
  draw();
  EXPECT_EQ(At(screen, 0, 0), under);
  EXPECT_EQ(At(screen, 8, 0), kMagenta);
}

TEST(RixMovie, DrawScalesTheSourceRectangle) {
  TRIXMovie movie;
  LoadMovie(movie, Build(16, 8, 30, {{Fill(kRed), Fill(kBlue)}}));
  TRBitmap screen;
  screen.SetImageFormat(4, 4, 24);
  movie.Draw(screen.Canvas(), TRect{0, 0, 4, 4}, TRect{8, 0, 16, 8});
  EXPECT_EQ(At(screen, 0, 0), kBlue);
  EXPECT_EQ(At(screen, 3, 3), kBlue);
}

TEST(RixMovie, FailedLoadLeavesAnEmptyMovie) {
  TRIXMovie movie;
  LoadMovie(movie, Colours({kRed, kGreen}));
  std::vector<uint8_t> bad = Colours({kRed});
  bad[4] = 1;  // version 1
  EXPECT_THROW(LoadMovie(movie, bad), EInvalidRix);
  EXPECT_EQ(movie.FrameCount, 0);
  EXPECT_EQ(movie.CurrentFrame, -1);
  EXPECT_FALSE(movie.Advance(0));

  // Frame 0 itself damaged: the load fails the same way.
  TRIXFile file;
  Compose(file, 16, 8, 30, {{Fill(kRed)}});
  TMemoryStream out;
  file.SaveToStream(out);
  EXPECT_THROW(LoadMovie(movie, out.Bytes()), EInvalidRix);
  EXPECT_EQ(movie.FrameCount, 0);

  const auto path = std::filesystem::temp_directory_path() / "rixmovie_test_missing.rix";
  EXPECT_THROW(movie.LoadFromFile(path.string()), EFOpenError);
}

TEST(RixMovie, LoadsFromAFile) {
  const auto path = std::filesystem::temp_directory_path() / ("rixmovie_test_" + std::to_string(::getpid()) + ".rix");
  TRIXFile file;
  Compose(file, 8, 8, 10, {{Fill(kGreen)}});
  file.SaveToFile(path.string());
  TRIXMovie movie;
  movie.LoadFromFile(path.string());
  EXPECT_EQ(movie.FrameDuration, 100u);
  EXPECT_EQ(At(*movie.Current, 7, 7), kGreen);
  std::filesystem::remove(path);
}
