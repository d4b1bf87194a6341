/*
 * Gives script tests a working TRAdvSys with a fake sound device and a recording TFakeApp in place
 * of a host program. A test writes small text, bitmap, wave or movie files into a temporary
 * folder, loads a list and a script from there and runs frames one at a time. It can then inspect
 * the recorded commands and values, the caught errors or the pixels of the back buffer.
 */
#include "script/ScriptFixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/Encoding.h"
#include "platform/ZStream.h"
#include "runtime/RBitmap.h"
#include "runtime/RIXFile.h"

namespace {

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<TKesra> MakeSound(TKesraFakeDevice*& device) {
  auto fake = std::make_unique<TKesraFakeDevice>();
  device = fake.get();
  auto sound = std::make_unique<TKesra>(nullptr, std::move(fake));
  sound->Initialize();
  return sound;
}

}  // namespace

// The handlers hold this, so the TFakeApp must live as long as adv may call them. A command is
// recorded before onCommand runs, and a name absent from values leaves the caller's value as it
// was.
void TFakeApp::Attach(TRAdvSys& adv) {
  adv.OnCommand = [this](TRAdvSys& sender) {
    commands.push_back(sender.CommandText());
    if (onCommand) onCommand(sender);
  };
  adv.OnGetValue = [this](const std::string& name, int32_t& value) {
    if (auto it = values.find(name); it != values.end()) value = it->second;
  };
  adv.OnSetValue = [this](const std::string& name, int32_t& value) {
    values[name] = value;
    sets.emplace_back(name, value);
  };
}

TTempDir::TTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "advsys-XXXXXX").string();
  path_ = mkdtemp(tmpl.data());
  path_ += '/';
}

TTempDir::~TTempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

ScriptTest::ScriptTest() : sound(MakeSound(device)), list(sound.get()), hub(&list, sound.get()), adv(hub, list) {
  app.Attach(adv);
}

// Runs before the members are destroyed, so background loads are told to stop while hub, list and
// sound still exist.
ScriptTest::~ScriptTest() { adv.StopBackgroundLoads(); }

void ScriptTest::WriteText(const std::string& name, const std::string& utf8) {
  WriteBytes(PathOf(name), Utf8ToCp932(utf8));
}

void ScriptTest::WritePackedText(const std::string& name, const std::string& utf8) {
  const std::string cp932 = Utf8ToCp932(utf8);
  const std::vector<uint8_t> packed = ZCompress(cp932.data(), cp932.size());
  WriteBytes(PathOf(name), std::string(packed.begin(), packed.end()));
}

void ScriptTest::WriteBmp(const std::string& name, int32_t w, int32_t h, const TPixelFn& pixel) {
  // Bitmap rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
  // gives 16.
  const uint32_t rowBytes = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  std::string s = "BM";
  Put32(s, 54 + rowBytes * static_cast<uint32_t>(h));
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(w));
  Put32(s, static_cast<uint32_t>(h));
  Put16(s, 1);
  Put16(s, 24);
  for (int i = 0; i < 6; ++i) Put32(s, 0);
  // A positive height means the bottom row is stored first, while pixel still counts y from the
  // top.
  for (int32_t y = h - 1; y >= 0; --y) {
    std::string row;
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t c = pixel(x, y);
      row += static_cast<char>(c & 0xFF);
      row += static_cast<char>((c >> 8) & 0xFF);
      row += static_cast<char>((c >> 16) & 0xFF);
    }
    row.resize(rowBytes, '\0');
    s += row;
  }
  WriteBytes(PathOf(name), s);
}

void ScriptTest::WriteWav(const std::string& name, uint32_t samples) {
  std::string data;
  // A square wave with a period of 16 samples, 500 Hz at the 8000 samples a second set below;
  // 0xE000 is -8192 as a signed sample.
  for (uint32_t i = 0; i < samples; ++i) Put16(data, (i % 16) < 8 ? 0x2000 : 0xE000);
  std::string s = "RIFF";
  Put32(s, 36 + static_cast<uint32_t>(data.size()));
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, 1);
  Put32(s, 8000);
  Put32(s, 16000);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, static_cast<uint32_t>(data.size()));
  s += data;
  WriteBytes(PathOf(name), s);
}

void ScriptTest::WriteMovie(const std::string& name, int32_t w, int32_t h, int32_t frames) {
  // Fill blocks, one grey level a frame, ten frames a second.
  TRIXFile file;
  file.Width = static_cast<uint32_t>(w);
  file.Height = static_cast<uint32_t>(h);
  file.Fps = 10;
  file.FrameCount = static_cast<uint16_t>(frames);
  std::vector<uint8_t> data;
  // Partial blocks count whole: 10 x 8 pixels need 2 blocks, so a frame takes 8 bytes.
  const int32_t blocks = ((w + 7) / 8) * ((h + 7) / 8);
  for (int32_t f = 0; f < frames; ++f) {
    file.FrameOffsets.push_back(static_cast<int64_t>(data.size()));
    // Wraps past frame 12: frame 13 gives 260, stored as 4.
    const auto level = static_cast<uint8_t>(f * 20);
    for (int32_t b = 0; b < blocks; ++b) data.insert(data.end(), {0x10, level, level, level});
  }
  file.Data.Bytes() = std::move(data);
  std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path());
  file.SaveToFile(PathOf(name));
}

void ScriptTest::LoadList(const std::string& text) {
  WriteText("datalist.txt", text);
  list.LoadFromFile(PathOf("datalist.txt"));
}

void ScriptTest::LoadScript(const std::string& text) {
  WriteText("script.txt", text);
  adv.LoadScript(PathOf("script.txt"));
}

void ScriptTest::Frame() {
  // Keeps a script error for the test to examine and lets later frames run; exceptions not derived
  // from Exception still pass through.
  try {
    adv.Update();
  } catch (const Exception& e) {
    errors.push_back(e.what());
  }
}

void ScriptTest::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

// Returns 0xRRGGBB, the layout WriteBmp takes from its pixel function, so the two compare
// directly. The back buffer must hold 3 bytes a pixel, and the caller keeps x and y inside it.
uint32_t ScriptTest::BackPixel(int32_t x, int32_t y) const {
  const TRImageInfo& info = hub.BackBuffer().Info;
  const uint8_t* p = info.Row(y) + x * 3;
  return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}
