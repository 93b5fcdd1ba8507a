// wsprintfA's formatter, debug output and the Big5 to UTF-8 conversion.
#include "platform/win32/win_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Output limited to kWsprintfLimit - 1 characters.
class BoundedOutput {
 public:
  void Put(char c) {
    if (m_text.size() < kMaxChars) m_text += c;
  }
  void Put(std::string_view text) {
    for (char c : text) Put(c);
  }
  void Pad(char c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Put(c);
  }
  // The text, cut before a Big5 lead byte whose trail byte was lost to the limit.
  std::string Finish() {
    if (m_text.size() == kMaxChars) {
      bool lead = false;
      for (std::size_t i = 0; i < m_text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(m_text[i]);
        lead = c >= 0x81 && c <= 0xFE && i + 1 == m_text.size();
        if (c >= 0x81 && c <= 0xFE) ++i;
      }
      if (lead) m_text.pop_back();
    }
    return m_text;
  }

 private:
  static constexpr std::size_t kMaxChars = kWsprintfLimit - 1;
  std::string m_text;
};

void PutPadded(BoundedOutput& out, std::string_view body, std::size_t width, bool left) {
  if (!left && body.size() < width) out.Pad(' ', width - body.size());
  out.Put(body);
  if (left && body.size() < width) out.Pad(' ', width - body.size());
}

void PutNumber(BoundedOutput& out, std::string_view prefix, std::string digits, std::size_t width,
               std::size_t precision, bool hasPrecision, bool left, bool zero) {
  if (hasPrecision && digits.size() < precision) digits.insert(0, precision - digits.size(), '0');
  const std::size_t length = prefix.size() + digits.size();
  if (zero && !left && length < width) {
    out.Put(prefix);
    out.Pad('0', width - length);
    out.Put(digits);
    return;
  }
  PutPadded(out, std::string(prefix) + digits, width, left);
}

}  // namespace

int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
  if (!buffer) return 0;
  BoundedOutput out;
  for (const char* p = format ? format : ""; *p; ++p) {
    if (*p != '%') {
      out.Put(*p);
      continue;
    }
    ++p;
    bool left = false, alternate = false, zero = false;
    for (;; ++p) {
      if (*p == '-')
        left = true;
      else if (*p == '#')
        alternate = true;
      else if (*p == '0')
        zero = true;
      else
        break;
    }
    std::size_t width = 0, precision = 0;
    bool hasPrecision = false;
    for (; *p >= '0' && *p <= '9'; ++p) width = std::min<std::size_t>(width * 10 + (*p - '0'), kWsprintfLimit);
    if (*p == '.') {
      hasPrecision = true;
      for (++p; *p >= '0' && *p <= '9'; ++p)
        precision = std::min<std::size_t>(precision * 10 + (*p - '0'), kWsprintfLimit);
    }
    if (*p == 'l' || *p == 'h') ++p;
    char digits[16];
    switch (*p) {
      case '\0':
        --p;  // a lone "%" at the end prints nothing
        break;
      case 'c': {
        const char c = static_cast<char>(va_arg(args, int));
        PutPadded(out, std::string_view(&c, 1), width, left);
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        std::string_view view = text ? std::string_view(text) : std::string_view("(null)");
        if (hasPrecision && view.size() > precision) view = view.substr(0, precision);
        PutPadded(out, view, width, left);
        break;
      }
      case 'd':
      case 'i': {
        const int value = va_arg(args, int);
        const long long wide = value;
        std::snprintf(digits, sizeof digits, "%lld", wide < 0 ? -wide : wide);
        PutNumber(out, value < 0 ? "-" : "", digits, width, precision, hasPrecision, left, zero);
        break;
      }
      case 'u':
        std::snprintf(digits, sizeof digits, "%u", va_arg(args, unsigned int));
        PutNumber(out, "", digits, width, precision, hasPrecision, left, zero);
        break;
      case 'x':
      case 'X': {
        const unsigned int value = va_arg(args, unsigned int);
        std::snprintf(digits, sizeof digits, *p == 'x' ? "%x" : "%X", value);
        const char* prefix = alternate && value != 0 ? (*p == 'x' ? "0x" : "0X") : "";
        PutNumber(out, prefix, digits, width, precision, hasPrecision, left, zero);
        break;
      }
      default:  // "%%" and every type this formatter lacks: the character itself
        out.Put(*p);
        break;
    }
  }
  const std::string text = out.Finish();
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  const int length = wvsprintfA(buffer, format, args);
  va_end(args);
  return length;
}

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  const std::string utf8 = Win32Big5ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

std::string Win32Big5ToUtf8(std::string_view big5) {
  // One converter per thread: iconv descriptors keep state and are not thread-safe.
  thread_local iconv_t converter = iconv_open("UTF-8", "CP950");
  std::string out;
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    for (char c : big5) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return out;
  }
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(big5.data());
  std::size_t inLeft = big5.size();
  char chunk[256];
  while (inLeft > 0) {
    char* dst = chunk;
    std::size_t dstLeft = sizeof chunk;
    const std::size_t result = iconv(converter, &in, &inLeft, &dst, &dstLeft);
    out.append(chunk, static_cast<std::size_t>(dst - chunk));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no Big5 character
    ++in;
    --inLeft;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}
