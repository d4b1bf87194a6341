// The sample game's picture writer and the labels it draws: a label whose
// text or shadow would run past an edge of its picture is refused with the
// file, the item and the text named, since the game would show it cut off.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "Output.h"
#include "platform/TextRenderer.h"

namespace {

constexpr int kW = 240, kH = 60, kSize = 20, kShadow = 2;
const std::string kText = "ランキングなしで遊びます";

class SampleOutputLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    out_.root = std::filesystem::temp_directory_path() / ("pivana_sample_" + std::to_string(::getpid()));
    std::filesystem::remove_all(out_.root);
  }
  void TearDown() override { std::filesystem::remove_all(out_.root); }

  // The error of writing one picture with one label, "" when it is written.
  std::string Write(const TLabel& label) {
    try {
      out_.Picture("見出し", "pic\\label.bmp", TImage(kW, kH, {20, 20, 40}), TPack::Plain, 24, {label});
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  TOutput out_;
};

TEST_F(SampleOutputLabels, TextAndShadowMustStandInsideThePicture) {
  const TTextRenderer font(kSize);
  ASSERT_TRUE(font.Ok());
  const int w = font.TextWidth(kText), h = font.LineHeight();
  ASSERT_LT(w + kShadow, kW) << "the text must fit the test's picture";
  struct TCase {
    const char* what;
    int x, y;
    bool fits;
  };
  const TCase cases[] = {
      {"centred", -1, 10, true},
      {"at the left edge", 0, 0, true},
      {"shadow on the last column", kW - w - kShadow, 10, true},
      {"shadow one column past the right edge", kW - w - kShadow + 1, 10, false},
      {"text past the right edge", kW - w / 2, 10, false},
      {"shadow on the last row", 4, kH - h - kShadow, true},
      {"shadow one row past the bottom", 4, kH - h - kShadow + 1, false},
      {"above the top", 4, -1, false},
      {"beyond the picture", kW + 10, 10, false},
  };
  for (const TCase& c : cases) {
    const std::string error = Write({c.x, c.y, kSize, 0xFFFFFF, kText});
    if (c.fits) {
      EXPECT_EQ(error, "") << c.what;
    } else {
      EXPECT_NE(error.find("pic\\label.bmp"), std::string::npos) << c.what << ": " << error;
      EXPECT_NE(error.find("見出し"), std::string::npos) << c.what << ": " << error;
      EXPECT_NE(error.find(kText), std::string::npos) << c.what << ": " << error;
    }
  }
}

// A centred text wider than its picture starts left of it and loses both
// ends; it is refused, and its picture is not written.
TEST_F(SampleOutputLabels, ACentredTextWiderThanThePictureIsRefused) {
  const std::string wide = kText + kText;
  ASSERT_GT(TTextRenderer(kSize).TextWidth(wide), kW);
  const std::string error = Write({-1, 10, kSize, 0xFFFFFF, wide});
  EXPECT_NE(error.find("pic\\label.bmp"), std::string::npos) << error;
  EXPECT_NE(error.find(wide), std::string::npos) << error;
  EXPECT_NE(error.find("240 x 60"), std::string::npos) << "the picture's size: " << error;
  EXPECT_FALSE(std::filesystem::exists(out_.DataPath("pic\\label.bmp")));
  EXPECT_EQ(out_.list, "") << "no media line for a picture not written";
}

}  // namespace
