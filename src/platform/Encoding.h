// Shift-JIS (code page 932) <-> UTF-8. Text is decoded once where it enters
// the program and encoded where it leaves. Valid text round-trips exactly;
// an invalid byte becomes U+FFFD (decoding) or '?' (encoding), and the
// conversion always goes on to the end. Safe on any thread.
#pragma once

#include <string>
#include <string_view>

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
