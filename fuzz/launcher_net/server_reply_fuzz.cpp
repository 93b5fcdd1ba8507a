// Feeds arbitrary server replies to the readers of the launcher's network client: FTP reply
// blocks, HTTP reply headers and chunked bodies (the first byte picks the reader and, for
// chunks, how the rest is cut into pieces).
#include <cstddef>
#include <cstdint>
#include <string>

#include "launcher/net/ftp_packet.h"
#include "launcher/net/http_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);
  switch (data[0] % 3) {
    case 0: {
      hFtpPacket packet;
      packet.SetPacketBuf(bytes, length);
      for (int i = 0; i < packet.GetCodeCount(); ++i) (void)packet.GetCode(i);
      break;
    }
    case 1: {
      hHttpPacket packet;
      packet.SetPacketBuf(bytes, length);
      std::string body(packet.GetBody(), static_cast<std::size_t>(packet.GetBodyLength()));
      break;
    }
    default: {
      hChunkDecoder decoder;
      std::string out;
      const int piece = 1 + data[0] / 3;
      for (int at = 0; at < length; at += piece) {
        const int n = length - at < piece ? length - at : piece;
        if (decoder.Feed(bytes + at, n, 1 << 20, out) != hChunkDecoder::MORE) break;
      }
      break;
    }
  }
  return 0;
}
