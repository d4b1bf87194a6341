// The question on the board and the overlay in the back buffer.
#include "QuizRig.h"

namespace {

using namespace quizrig;

// Drives the quiz through script commands and checks the pixels and text calls that come out.
// QuizDraw paints the question into the board picture, while DrawFrame paints the remaining count,
// the correct rate and the certificate into the back buffer, so the two are tested apart. Text
// positions are compared with the calls kept by a recording renderer, in drawing order. Where a
// test must show that something was not painted, it first fills the back buffer with one marker
// colour and then looks for pixels that still have it.
constexpr TColor kSentinel = RGBToColor(1, 2, 3);

// A rig with one question at position 0 of a run of twenty.
struct TBoardRig : TQuizRig {
  // Position 0 is written directly after the run is defined, so the strings drawn are the test's
  // own. Text height 24 and place 8,8 hold for each board test that sends no other lines.
  explicit TBoardRig(const std::string& illustration, const std::string& l1, const std::string& l2,
                     const std::string& l3) {
    Lines({"クイズ文字サイズ,24", "クイズ文字位置,8,8"});
    DefineRun(20);
    const size_t p = 0;
    quiz->Illustrations[p] = illustration;
    quiz->Line1[p] = l1;
    quiz->Line2[p] = l2;
    quiz->Line3[p] = l3;
  }
};

// The three draws of one line: the shadow twice, then the white text.
std::vector<TTextCall> Shadowed(int32_t x, int32_t y, const std::string& t) {
  // Order matters: the white text comes last and covers the shadow where they overlap, and the
  // tests compare whole call lists.
  return {{x + 1, y + 1, t, clBlack}, {x + 1, y + 2, t, clBlack}, {x, y, t, clWhite}};
}
int32_t Centred(int32_t x0, const std::string& t) {
  // Centres between x0 and the board's right edge, not on the whole board. With a board 300 wide
  // and 10 per character, three characters from x0 = 8 start at 8 + (300 - 8 - 30) / 2 = 139.
  return x0 + (kBoardW - x0 - TRecordingText::kCharWidth * CodePoints(t)) / 2;
}

TEST(QuizBoard, OneToThreeLinesShareTheirMiddle) {
  // Height 24 (gap 8) and top 8: one line at 40, two at 24 and 56, three at 8, 40 and 72.
  struct {
    const char *l1, *l2, *l3;
    // Text and y of each line expected, from top to bottom.
    std::vector<std::pair<const char*, int32_t>> drawn;
  } cases[] = {
      {"日本の首都は", "", "", {{"日本の首都は", 40}}},
      {"一行目", "二行目", "", {{"一行目", 24}, {"二行目", 56}}},
      {"一", "二二", "三三三", {{"一", 8}, {"二二", 40}, {"三三三", 72}}},
      // Line 2 empty, line 3 not: two lines, the empty second one drawn, the third not.
      {"上", "", "下", {{"上", 24}, {"", 56}}},
  };
  for (const auto& c : cases) {
    TBoardRig rig("", c.l1, c.l2, c.l3);
    rig.quiz->Command("QuizDraw");
    std::vector<TTextCall> expected;
    for (const auto& [t, y] : c.drawn) {
      // A line gets its shadow and its white text before the next line starts.
      auto three = Shadowed(Centred(8, t), y, t);
      expected.insert(expected.end(), three.begin(), three.end());
    }
    EXPECT_EQ(rig.text->calls, expected) << c.l1;
    // The height is recorded once per QuizDraw, however many lines are drawn.
    EXPECT_EQ(rig.text->heights, std::vector<int32_t>{24});
    EXPECT_TRUE(rig.quiz->QuestionShown && rig.quiz->ShowRate);
  }
}

TEST(QuizBoard, IllustrationPushesTheTextAndAddsALayerEachTime) {
  TBoardRig rig("illus", "絵の問題", "", "");
  // Counted before the draw, so this number is also the index of the layer that QuizDraw appends.
  const int32_t layers = rig.hub->LayerCount();
  rig.quiz->Command("QuizDraw");
  // Four characters between 212 and 300 start at 212 + (88 - 40) / 2 = 236.
  EXPECT_EQ(rig.text->calls, Shadowed(Centred(212, "絵の問題"), 40, "絵の問題")) << "centred between 212 and the edge";
  ASSERT_EQ(rig.hub->LayerCount(), layers + 1);
  const TRGameImage& l = *rig.hub->GetLayer(layers);
  EXPECT_EQ(l.Name, "illus");
  EXPECT_EQ(l.X, 60);
  EXPECT_EQ(l.Y, 160);
  EXPECT_EQ(l.FrameCount, 1);
  EXPECT_TRUE(l.Fixed && l.Visible);
  rig.quiz->Command("QuizDraw");
  EXPECT_EQ(rig.hub->LayerCount(), layers + 2) << "they pile up; the script removes them";
}

// The sums need more than 32 bits. The first line keeps y = 2147483646, and its shadows at +1 and
// +2 both end at INT32_MAX; the second line starts lower, so its text and both shadows share that
// y. For x, -2147483357 / 2 truncates to -1073741678, which gives 1073741969.
TEST(QuizBoard, FarPlacesAreComputedWithoutWrapping) {
  TBoardRig rig("", "a", "b", "");
  rig.Lines({"クイズ文字サイズ,2", "クイズ文字位置,2147483647,2147483646"});
  rig.quiz->Command("QuizDraw");
  // Height 2: gap 0; x = x0 + (300 - x0 - 10) div 2, truncated toward zero.
  const int32_t x = static_cast<int32_t>(2147483647LL + (300LL - 2147483647LL - 10) / 2);
  const std::vector<TTextCall> expected = {
      {x + 1, INT32_MAX, "a", clBlack}, {x + 1, INT32_MAX, "a", clBlack}, {x, INT32_MAX - 1, "a", clWhite},
      {x + 1, INT32_MAX, "b", clBlack}, {x + 1, INT32_MAX, "b", clBlack}, {x, INT32_MAX, "b", clWhite}};
  EXPECT_EQ(rig.text->calls, expected)
      << "places past the range are held at its end";
}

TEST(QuizBoard, TheCleanCopyWipesEachQuestionAndComesBackAtTheEnd) {
  TBoardRig rig("", "first question", "", "");
  rig.quiz->Line1[1] = "2";
  rig.hub->Render();
  rig.quiz->Command("QuizDraw");
  // Filled by the first QuizDraw; the later wipe and the restore on destruction rely on this copy.
  ASSERT_FALSE(rig.quiz->CleanBoard->Empty());
  EXPECT_EQ(rig.quiz->CleanBoard->PixelFormat(), TPixelFormat::Bit24);
  const int32_t x = Centred(8, "first question");
  EXPECT_EQ(rig.Board().PixelColor(x, 40), clWhite);
  EXPECT_EQ(rig.Board().PixelColor(x + 1, 44), clBlack) << "the shadow below";
  EXPECT_EQ(rig.Board().PixelColor(2, 2), kBoardColor);
  rig.quiz->Current = 1;
  rig.quiz->Command("QuizDraw");
  // The old text began at 8 + (292 - 140) / 2 = 84 and the "2" begins at 149, so this pixel can
  // only have changed back through the wipe, not by being drawn over.
  EXPECT_EQ(rig.Board().PixelColor(x, 40), kBoardColor) << "the first question is wiped";
  EXPECT_EQ(rig.Board().PixelColor(Centred(8, "2"), 40), clWhite);
  EXPECT_FALSE(rig.hub->GetLayer(1)->Dirty) << "shows at the layer's next redraw";
  // Destroying the quiz puts the clean picture back on the board.
  rig.quiz.reset();
  // A coarse grid is enough: row 42 with columns 150 and 155 falls inside the cell of the "2" that
  // starts at (149, 40).
  for (int32_t y = 0; y < kBoardH; y += 7)
    for (int32_t xx = 0; xx < kBoardW; xx += 5) ASSERT_EQ(rig.Board().PixelColor(xx, y), kBoardColor);
}

TEST(QuizBoard, FreeingAfterTheBoardWasUnloadedWritesNothing) {
  TBoardRig rig("", "question", "", "");
  rig.quiz->Command("QuizDraw");
  // The order is the point: the quiz still holds its clean copy when it is destroyed, but the
  // picture it would restore is gone.
  rig.Item("board").Unload();
  rig.quiz.reset();  // must not write into the freed picture
  rig.Item("board").Load();
  EXPECT_EQ(rig.Board().PixelColor(Centred(8, "question"), 40), kBoardColor);
}

TEST(QuizBoard, WithoutABoardOrAQuestionNothingIsDrawn) {
  {
    TBoardRig rig("", "question", "", "");
    rig.Item("board").Unload();
    rig.quiz->Command("QuizDraw");
    EXPECT_TRUE(rig.text->calls.empty());
    EXPECT_TRUE(rig.quiz->CleanBoard->Empty());
  }
  {
    TBoardRig rig("", "question", "", "");
    // The board item stays loaded here, but no layer shows it; QuizDraw then returns without a
    // message box.
    rig.hub->ClearLayers();
    rig.quiz->Command("QuizDraw");
    EXPECT_TRUE(rig.text->calls.empty());
    EXPECT_TRUE(rig.boxes.Boxes().empty());
  }
  {
    TBoardRig rig("illus", "question", "", "");
    // The run's positions are 0 to 19, so 20 is one past the last. The illustration is set so that
    // a wrongly added layer would show in the count.
    rig.quiz->Current = 20;  // after the twentieth answer
    const int32_t layers = rig.hub->LayerCount();
    rig.quiz->Command("QuizDraw");
    EXPECT_TRUE(rig.text->calls.empty());
    EXPECT_FALSE(rig.quiz->QuestionShown);
    EXPECT_EQ(rig.hub->LayerCount(), layers);
    rig.FillBack(kSentinel);
    rig.quiz->DrawFrame();
    EXPECT_EQ(rig.Back().PixelColor(717, 415), kSentinel);
  }
}

// The glyph painted at (X, 415): its colour over the whole glyph, the
// sentinel just below it; -1 when nothing was painted there.
int32_t GlyphAt(const TRBitmap& back, int32_t x) {
  const TColor c = back.PixelColor(x, 415);
  // Glyphs 0 to 9 are the digits; 10 is the separate "1" used in the leading place, for 19 as well
  // as for 100.
  for (int32_t g = 0; g < 11; ++g) {
    if (c != GlyphColor(g)) continue;
    EXPECT_EQ(back.PixelColor(x + kGlyphW - 1, 415 + kGlyphH - 1), c);
    EXPECT_EQ(back.PixelColor(x, 415 + kGlyphH), kSentinel);
    return g;
  }
  // A colour that is neither a glyph's nor the sentinel fails the test here, though -1 is still
  // returned.
  EXPECT_EQ(c, kSentinel) << "at " << x;
  return -1;
}

TEST(QuizOverlay, RemainingCountIsTakenWhenTheQuestionFirstShows) {
  TQuizRig rig;
  rig.DefineMedia();
  rig.DefineRun(20);
  rig.quiz->Command("QuizDraw");
  rig.FillBack(kSentinel);
  rig.quiz->DrawFrame();
  // Questions after the current one: 20 - 0 - 1 = 19.
  EXPECT_EQ(rig.quiz->Remaining, 19);
  EXPECT_EQ(GlyphAt(rig.Back(), 677), 10) << "the leading one";
  EXPECT_EQ(GlyphAt(rig.Back(), 717), 9);
  EXPECT_EQ(rig.Back().PixelColor(717 + kGlyphW, 415), kSentinel);
  EXPECT_EQ(rig.Back().PixelColor(677 + kGlyphW, 415), kSentinel);
  // It stays, with the same number, until CountOff.
  rig.Lines({"Answered", "QuizDraw"});
  rig.FillBack(kSentinel);
  rig.quiz->DrawFrame();
  EXPECT_EQ(GlyphAt(rig.Back(), 717), 9);
  // Both are needed to hide the number: it shows while a question is shown or while counting is
  // on.
  rig.Lines({"CountOff", "Answered"});
  rig.FillBack(kSentinel);
  rig.quiz->DrawFrame();
  EXPECT_EQ(GlyphAt(rig.Back(), 717), -1) << "neither shown nor counting";
  // After CountOff the next question takes a new count, 20 - 10 - 1 = 9. The units digit is the
  // same as in 19, so the empty tens place at 677 is what tells them apart.
  rig.quiz->Current = 10;
  rig.quiz->Command("QuizDraw");
  rig.FillBack(kSentinel);
  rig.quiz->DrawFrame();
  EXPECT_EQ(GlyphAt(rig.Back(), 677), -1) << "9: the units place only";
  EXPECT_EQ(GlyphAt(rig.Back(), 717), 9);
}

// The percentage is cut, not rounded: 2 of 3 gives 66 and 1 of 12 gives 8. No tries count as 0
// percent, and INT32_MAX of INT32_MAX must still give 100, although the product with 100 does not
// fit in 32 bits. 5 of 3 would be 166, so nothing is drawn.
TEST(QuizOverlay, CorrectRateIsRightAlignedAt126) {
  const int32_t w = kGlyphW;
  struct {
    int32_t correct, tries;
    std::vector<std::pair<int32_t, int32_t>> glyphs;  // (x, glyph)
  } cases[] = {
      {1, 3, {{126 - 2 * w, 3}, {126 - w, 3}}},
      {0, 0, {{126 - w, 0}}},
      {7, 0, {{126 - w, 0}}},
      {5, 5, {{126 - 3 * w, 10}, {126 - 2 * w, 0}, {126 - w, 0}}},
      {2, 3, {{126 - 2 * w, 6}, {126 - w, 6}}},
      {1, 12, {{126 - w, 8}}},
      {INT32_MAX, INT32_MAX, {{126 - 3 * w, 10}, {126 - 2 * w, 0}, {126 - w, 0}}},
      // Hand-edited totals outside 0..100: nothing.
      {5, 3, {}},
      {-1, 3, {}},
  };
  for (const auto& c : cases) {
    TQuizRig rig;
    rig.DefineMedia();
    rig.quiz->SetTotals(c.correct, c.tries);
    rig.quiz->Command("RateOn");
    rig.FillBack(kSentinel);
    rig.quiz->DrawFrame();
    for (const auto& [x, g] : c.glyphs) EXPECT_EQ(GlyphAt(rig.Back(), x), g) << c.correct << "/" << c.tries;
    EXPECT_EQ(rig.Back().PixelColor(126, 415), kSentinel) << "the last digit ends at 126";
    // Everything left of the first expected digit must be untouched; with no glyphs expected the
    // scan covers all columns up to 126.
    for (int32_t x = 0; x < 126 - w * static_cast<int32_t>(c.glyphs.size()); ++x)
      ASSERT_EQ(rig.Back().PixelColor(x, 418), kSentinel) << c.correct << "/" << c.tries << " at " << x;
    rig.quiz->Command("RateOff");
    rig.FillBack(kSentinel);
    rig.quiz->DrawFrame();
    EXPECT_EQ(rig.Back().PixelColor(126 - w, 415), kSentinel);
  }
}

// Certificate pixel (x, y) encodes its place.
TColor Place(int32_t x, int32_t y) {
  // Red and green hold the low bytes of x and y, blue the high parts, so no two places share a
  // colour in a 400 x 300 picture. Place(399, 299) is (143, 43, 17).
  return RGBToColor(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>((x >> 8) * 16 + (y >> 8)));
}

// Each frame moves the left and right edges in by 100 and the top and bottom by 75, from six times
// the picture's size to its own size, centred, at frame 10. In frame 0 screen pixel (0, 0) is 800
// / 6 = 133 across and 600 / 6 = 100 down in the picture.
TEST(QuizOverlay, CertificateShrinksInTenFrames) {
  TQuizRig rig;
  rig.dir.PutBmp("data/cert3.bmp", 400, 300, Place);
  rig.DefineMedia();
  rig.DefineRun(20);
  rig.quiz->CorrectCount = 7;  // band "5"
  // Rate and count are switched on so that their absence below is due to the certificate.
  rig.Lines({"ResultDisplay", "RateOn", "CountOn"});
  const TRBitmap& back = rig.Back();
  struct {
    int32_t frame;
    TRect inside;       // where the picture lands
    TColor topLeft, bottomRight;
  } frames[] = {
      // Frame 0: (-800, -600, 1600, 1200), the middle of the picture on screen.
      {0, {0, 0, 800, 600}, Place(133, 100), Place(266, 199)},
      {8, {0, 0, 800, 600}, Place(0, 0), Place(399, 299)},
      {9, {100, 75, 700, 525}, Place(0, 0), Place(399, 299)},
      {10, {200, 150, 600, 450}, Place(0, 0), Place(399, 299)},
      {11, {200, 150, 600, 450}, Place(0, 0), Place(399, 299)},
  };
  for (const auto& f : frames) {
    rig.quiz->CertificateFrame = f.frame;
    rig.FillBack(kSentinel);
    rig.quiz->DrawFrame();
    EXPECT_EQ(back.PixelColor(f.inside.Left, f.inside.Top), f.topLeft) << f.frame;
    EXPECT_EQ(back.PixelColor(f.inside.Right - 1, f.inside.Bottom - 1), f.bottomRight) << f.frame;
    // Up to frame 8 the picture covers the whole screen, leaving no outside pixel to test.
    if (f.inside.Left > 0) {
      EXPECT_EQ(back.PixelColor(f.inside.Left - 1, f.inside.Top - 1), kSentinel) << f.frame;
      EXPECT_EQ(back.PixelColor(f.inside.Right, f.inside.Bottom), kSentinel) << f.frame;
    }
    // DrawFrame paints with the current number and then steps it, stopping at 10.
    EXPECT_EQ(rig.quiz->CertificateFrame, f.frame < 10 ? f.frame + 1 : f.frame);
    // Neither count nor rate while it shows.
    for (int32_t x : {717, 126 - kGlyphW})
      if (x < f.inside.Left || x >= f.inside.Right) {
        // Row 415 lies within the picture's rows in each frame, so the column alone decides
        // whether the picture covers the spot.
        EXPECT_EQ(back.PixelColor(x, 415), kSentinel) << f.frame;
      }
  }
}

TEST(QuizOverlay, CertificateOfTheBandOrNothing) {
  struct {
    int32_t correct, band;
  } cases[] = {{20, 0}, {4, 4}, {7, 3}, {12, 2}};
  for (const auto& c : cases) {
    TQuizRig rig;
    rig.DefineMedia();
    rig.DefineRun(20);
    rig.quiz->CorrectCount = c.correct;
    rig.quiz->Command("ResultDisplay");
    // Skips the shrinking, so the centre pixel is read from the picture at its final size.
    rig.quiz->CertificateFrame = 10;
    rig.quiz->DrawFrame();
    EXPECT_EQ(rig.Back().PixelColor(400, 300), CertificateColor(c.band)) << c.correct;
  }
  // Undefined, unlisted, or released since its line: nothing, and no box.
  TQuizRig rig;
  rig.DefineRun(20);
  rig.Lines({"クイズ賞状,15,nosuch", "クイズ賞状,10,cert2"});
  // Drops boxes raised while setting up, so the last check speaks for the drawing alone.
  rig.boxes.Clear();
  rig.Item("cert2").Unload();
  // 20 has no certificate defined, 16 falls in the band of 15 with the unlisted name, and 11 in
  // the band of 10 whose picture was unloaded.
  for (int32_t correct : {20, 16, 11}) {
    rig.quiz->CorrectCount = correct;
    rig.quiz->Command("ResultDisplay");
    for (int frame = 0; frame < 12; ++frame) {
      rig.FillBack(kSentinel);
      rig.quiz->DrawFrame();
      ASSERT_EQ(rig.Back().PixelColor(400, 300), kSentinel) << correct;
    }
    // The frame number runs on to its end even when there is no picture to draw.
    EXPECT_EQ(rig.quiz->CertificateFrame, 10);
  }
  EXPECT_TRUE(rig.boxes.Boxes().empty());
}

}  // namespace
