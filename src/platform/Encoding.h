// Shift-JIS (code page 932) <-> UTF-8. Text is decoded once where it enters
// the program and encoded where it leaves. Valid text round-trips exactly;
// an invalid byte becomes U+FFFD (decoding) or '?' (encoding), and the
// conversion always goes on to the end. Safe on any thread.
#pragma once

#include <string>
#include <string_view>

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// Whether Text is valid UTF-8 holding at least one multi-byte sequence.
// Japanese text in CP932 practically never is: its most common lead bytes
// (0x81 to 0x9F) cannot start a UTF-8 sequence. So such a text is a file
// saved in the wrong code page.
bool IsMultiByteUtf8(std::string_view text);
