// hBufStream, the byte queue that every launcher socket keeps for its received and unsent
// bytes, with the stop flag a download is cancelled through and the progress record of the
// running transfer. Used by the socket, the FTP and HTTP downloads and the download list.
// Not locked: a queue belongs to the one thread that runs the transfer.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// Progress records of the transfers, owned by the download that attaches them; the kind
// field comes first so a reader can tell them apart through the attachment's kind.
enum hProgressKind : std::int32_t {
  PROGRESS_NONE = 0,
  PROGRESS_FTP_PASSIVE_DATA = 1,
  PROGRESS_FTP_CONTROL = 2,
  PROGRESS_HTTP = 3,
  PROGRESS_FTP_ACTIVE_DATA = 4,
};

// Kinds 1 and 4: an FTP data connection.
struct hFtpDataProgress {
  std::int32_t nKind;
  char szPath[256];
  std::int32_t nTotal;
  std::int32_t nReceived;
};

// Kind 2: the FTP control connection.
struct hFtpControlProgress {
  std::int32_t nKind;
  char szUrl[256];
  std::int32_t nLastReply;
  std::int32_t nFileSize;
};

// Kind 3: an HTTP connection.
struct hHttpProgress {
  std::int32_t nKind;
  char szPath[256];
  char szUrl[256];
  std::int32_t nTotal;
  std::int32_t nReceived;
};

class hBufStream {
 public:
  hBufStream() = default;

  // Appends a copy of the bytes as one block (a block of 0 bytes is allowed).
  void AddBuffer(int length, const void* bytes);
  // The sum of all block lengths.
  int GetSize() const;
  // Copies the first length bytes, across blocks, into out; false (nothing copied) when
  // fewer are held.
  bool GetBuffer(int length, void* out) const;
  // Removes length bytes from the front; false (nothing removed) when fewer are held.
  bool DelBuffer(int length);
  // Drops every block and clears the stop flag and the progress attachment.
  void Reset();

  // Stop flag: set from outside to end the transfer that uses this queue.
  bool m_bStop = false;
  // Progress attachment: the record's kind (PROGRESS_NONE for none) and the record itself.
  std::int32_t m_nProgressKind = PROGRESS_NONE;
  void* m_pProgress = nullptr;

 private:
  struct Block {
    std::int32_t nLength;
    std::vector<unsigned char> bytes;
  };
  std::deque<Block> m_Blocks;
};
