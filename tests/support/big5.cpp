/*
 * Converts test strings between UTF-8 and code page 950 through one iconv helper, which records a
 * GoogleTest failure instead of throwing when iconv reports an error.
 */
#include "tests/support/big5.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>

namespace wq7::test {
namespace {

std::string Convert(std::string_view in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot convert " << from << " to " << to;
    return {};
  }
  // Room for either direction: a two-byte Big5 character that becomes three UTF-8 bytes has eight
  // here.
  std::string out(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
    ADD_FAILURE() << "text not representable in " << to << " (errno " << errno << ")";
  iconv_close(cd);
  // Cuts the zero bytes that iconv left unused.
  out.resize(out.size() - dstLeft);
  return out;
}

}  // namespace

std::string Big5(std::string_view utf8) { return Convert(utf8, "CP950", "UTF-8"); }
std::string Utf8FromBig5(std::string_view big5) { return Convert(big5, "UTF-8", "CP950"); }

}  // namespace wq7::test
