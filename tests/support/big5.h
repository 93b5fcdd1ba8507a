// Big5 (code page 950) helpers so that tests can state expectations in readable UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace wq7::test {

// UTF-8 to Big5 bytes; fails the test for a character that Big5 lacks.
std::string Big5(std::string_view utf8);
// Big5 bytes to UTF-8; fails the test for bytes that are not valid Big5.
std::string Utf8FromBig5(std::string_view big5);

}  // namespace wq7::test
