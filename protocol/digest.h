// Request digests shared by the client and the game server.
//
// CreateMD5 hashes the ASCII form of a text: the text is read as UTF-8 and turned into one
// byte per UTF-16 code unit, every unit above 127 becoming "?" (a character outside the
// basic plane is two units, so two "?"). Bytes that are not valid UTF-8 become one "?" each;
// nothing here fails. GeneratePass is the digest that signs request keys and request texts.
#pragma once

#include <string>
#include <string_view>

namespace Utils {

// The ASCII form of `text` described above (exposed for the server's digest checks).
std::string AsciiForm(std::string_view text);

// MD5 of AsciiForm(input) as 32 upper-case hexadecimal digits.
std::string CreateMD5(std::string_view input);

// lower(CreateMD5(h1 + h1)) with h1 = lower(CreateMD5(text + secret)): 32 lower-case digits.
std::string GeneratePass(std::string_view text, std::string_view secret);

}  // namespace Utils
