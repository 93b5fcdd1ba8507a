/*
 * Encrypts and decrypts buffers in place with a keystream drawn from three running keys. Start
 * derives the keys from the password, then each byte is XOR-ed with StreamByte and its plaintext
 * is fed to Update. Data may be split over several calls, but its bytes must pass through in
 * order.
 */
#include "launcher/archive/pak_cipher.h"

#include <zlib.h>

namespace {

std::uint32_t CrcStep(std::uint32_t crc, std::uint8_t byte) {
  static const z_crc_t* table = get_crc_table();
  return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

}  // namespace

void PakCipher::Start(const char* password) {
  m_dwKey0 = 0x12345678;
  m_dwKey1 = 0x23456789;
  m_dwKey2 = 0x34567890;
  for (const char* p = password ? password : ""; *p; ++p) Update(static_cast<std::uint8_t>(*p));
}

void PakCipher::Update(std::uint8_t plain) {
  m_dwKey0 = CrcStep(m_dwKey0, plain);
  m_dwKey1 = (m_dwKey1 + (m_dwKey0 & 0xFF)) * 134775813u + 1;
  m_dwKey2 = CrcStep(m_dwKey2, static_cast<std::uint8_t>(m_dwKey1 >> 24));
}

std::uint8_t PakCipher::StreamByte() const {
  const std::uint32_t temp = (m_dwKey2 | 2) & 0xFFFF;
  return static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8);
}

void PakCipher::Encrypt(std::uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t plain = data[i];
    data[i] = plain ^ StreamByte();
    // Update takes the plaintext, not the encrypted byte, so that Decrypt arrives at the same
    // keys.
    Update(plain);
  }
}

void PakCipher::Decrypt(std::uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t plain = data[i] ^ StreamByte();
    data[i] = plain;
    Update(plain);
  }
}
