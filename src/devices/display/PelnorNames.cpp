/*
 * Turns Direct3D 9 result codes and format numbers into text. Both lookups walk a constant table
 * from the front and return the first entry with an equal value, so the order of entries is free
 * as long as the values differ. A value without an entry still gives text: a result code is
 * printed in hexadecimal, a format becomes a fixed word.
 */
#include <cstdio>

#include "devices/display/Pelnor.h"

namespace {

// Hr(2156) is 0x88760000 + 0x86C = 0x8876086C, the value of D3DERR_INVALIDCALL. The sum is made
// unsigned and cast last, since it exceeds the largest int32_t.
constexpr int32_t Hr(uint32_t code) { return static_cast<int32_t>(0x88760000u + code); }
// The first character lands in the lowest byte, so DXT1 becomes 0x31545844. Going through uint8_t
// keeps a negative char from spreading its sign bits over the other bytes.
constexpr int32_t FourCC(char a, char b, char c, char d) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(a)) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24));
}

struct TName {
  int32_t value;
  const char* name;
};

constexpr TName kErrors[] = {
    {0, "D3D_OK"},
    {Hr(2072), "D3DERR_WRONGTEXTUREFORMAT"},
    {Hr(2073), "D3DERR_UNSUPPORTEDCOLOROPERATION"},
    {Hr(2074), "D3DERR_UNSUPPORTEDCOLORARG"},
    {Hr(2075), "D3DERR_UNSUPPORTEDALPHAOPERATION"},
    {Hr(2076), "D3DERR_UNSUPPORTEDALPHAARG"},
    {Hr(2077), "D3DERR_TOOMANYOPERATIONS"},
    {Hr(2078), "D3DERR_CONFLICTINGTEXTUREFILTER"},
    {Hr(2079), "D3DERR_UNSUPPORTEDFACTORVALUE"},
    {Hr(2081), "D3DERR_CONFLICTINGRENDERSTATE"},
    {Hr(2082), "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
    {Hr(2086), "D3DERR_CONFLICTINGTEXTUREPALETTE"},
    {Hr(2087), "D3DERR_DRIVERINTERNALERROR"},
    {Hr(2150), "D3DERR_NOTFOUND"},
    {Hr(2151), "D3DERR_MOREDATA"},
    {Hr(2152), "D3DERR_DEVICELOST"},
    {Hr(2153), "D3DERR_DEVICENOTRESET"},
    {Hr(2154), "D3DERR_NOTAVAILABLE"},
    {Hr(380), "D3DERR_OUTOFVIDEOMEMORY"},
    {Hr(2155), "D3DERR_INVALIDDEVICE"},
    {Hr(2156), "D3DERR_INVALIDCALL"},
    {Hr(2157), "D3DERR_DRIVERINVALIDCALL"},
};

constexpr TName kFormats[] = {
    {20, "R8G8B8"},      {21, "A8R8G8B8"},     {22, "X8R8G8B8"},     {23, "R5G6B5"},
    {24, "X1R5G5B5"},    {25, "A1R5G5B5"},     {26, "A4R4G4B4"},     {27, "R3G3B2"},
    {28, "A8"},          {29, "A8R3G3B2"},     {30, "X4R4G4B4"},     {40, "A8P8"},
    {41, "P8"},          {50, "L8"},           {51, "A8L8"},         {52, "A4L4"},
    {60, "V8U8"},        {61, "L6V5U5"},       {62, "X8L8V8U8"},     {63, "Q8W8V8U8"},
    {64, "V16U16"},      {70, "D16_LOCKABLE"}, {71, "D32"},          {73, "D15S1"},
    {75, "D24S8"},       {77, "D24X8"},        {79, "D24X4S4"},      {80, "D16"},
    {100, "VERTEXDATA"}, {101, "INDEX16"},     {102, "INDEX32"},     {FourCC('D', 'X', 'T', '1'), "DXT1"},
    {FourCC('D', 'X', 'T', '2'), "DXT2"},      {FourCC('D', 'X', 'T', '3'), "DXT3"},
    {FourCC('D', 'X', 'T', '4'), "DXT4"},      {FourCC('D', 'X', 'T', '5'), "DXT5"},
    {FourCC('Y', 'U', 'Y', '2'), "YUY2"},      {FourCC('U', 'Y', 'V', 'Y'), "UYVY"},
};

}  // namespace

std::string D3DErrorName(int32_t code) {
  for (const TName& n : kErrors)
    if (n.value == code) return n.name;
  char text[48];
  // The text takes 27 characters and the terminator, so it fits the buffer. Code 1 gives "UNKNOWN
  // ERROR ... $00000001".
  std::snprintf(text, sizeof text, "UNKNOWN ERROR ... $%.8X", static_cast<unsigned>(static_cast<uint32_t>(code)));
  return text;
}

std::string D3DFormatName(int32_t format) {
  for (const TName& n : kFormats)
    if (n.value == format) return n.name;
  // D3DFMT_UNKNOWN (0) has no entry and ends here too, so the text does not tell it from an
  // unlisted number.
  return "UNKNOWN";
}
