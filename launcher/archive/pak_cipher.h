// Traditional PKWARE encryption (the ZIP 2.0 stream cipher with its three 32-bit keys), as
// the archive library uses it for entries written or read under an archive password.
#pragma once

#include <cstddef>
#include <cstdint>

class PakCipher {
 public:
  // Starts the keys from a password.
  void Start(const char* password);
  void Encrypt(std::uint8_t* data, std::size_t count);
  void Decrypt(std::uint8_t* data, std::size_t count);

 private:
  void Update(std::uint8_t plain);
  std::uint8_t StreamByte() const;

  std::uint32_t m_dwKey0 = 0, m_dwKey1 = 0, m_dwKey2 = 0;
};
