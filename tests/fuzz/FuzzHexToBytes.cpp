// HexToBytes on any text: no crash, a bounded output, and exact bytes back from a clean hex text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/HexText.h"

namespace {

void Check(bool condition) {
  if (!condition)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string any = HexToBytes(text);
  Check(any.size() <= (text.size() + 1) / 2);

  // The input's bytes as pairs of hex digits in either case, blanks between them.
  std::string clean;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const char* digits = (byte & 1) != 0 ? "0123456789abcdef" : "0123456789ABCDEF";
    clean.push_back(digits[byte >> 4]);
    clean.push_back(digits[byte & 0x0F]);
    if (i + 1 < text.size())
      clean.append((byte & 2) != 0 ? "\t " : " ");
  }
  Check(HexToBytes(clean) == text);
  return 0;
}
