// SaveChecksum.h — the checksums the save file keeps, since SQLite keeps none of its rows.
// Each row carries a hash of its key and value; the whole store adds up to zero: the row
// checksums and the rows' balances summed (mod 2^64) give 0, and every transaction sets a
// balance on a row it writes to keep it so. A changed value fails its row's checksum; a lost
// or added row breaks the sum. Needs only the standard library.
#pragma once

#include <cstdint>
#include <string_view>

namespace mv {

/// A row's checksum: FNV-1a over the key's bytes and the value's four (least significant
/// first), then mixed (splitmix64's finish) so that rows that differ a little sum far apart.
/// Written to the file: it must never change.
inline uint64_t rowChecksum(std::string_view key, int32_t value) noexcept {
  constexpr uint64_t kPrime = 0x100000001b3u;
  uint64_t h = 0xcbf29ce484222325u;
  for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * kPrime;
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) h = (h ^ ((bits >> shift) & 0xffu)) * kPrime;
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9u;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebu;
  return h ^ (h >> 31);
}

/// What one row adds to the whole store's sum.
struct RowSum {
  uint64_t checksum = 0;  ///< rowChecksum(key, value)
  uint64_t balance = 0;   ///< the row's balance (0 on most rows; NULL in the file counts as 0)
  uint64_t total() const noexcept { return checksum + balance; }
};

}  // namespace mv
