// libFuzzer target: the console encoder, which converts the console's
// Shift JIS stream piece by piece for the terminal.  The stream is cut
// into pieces at arbitrary points, even inside a character, and the
// pieces converted in turn must give the bytes of the whole stream
// converted at once; where the whole stream is valid Shift JIS, those
// are the bytes that the C library's iconv gives for it.
//
// Input: a byte that picks the target encoding (UTF-8 or EUC-JP; on
// Windows the console's UTF-16), a byte n, n piece lengths (one byte
// each, used in turn; 0 is an empty piece), then the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"

#if defined(_WIN32)
#include <windows.h>

#include "os/wide_console_encoder.h"
#else
#include <iconv.h>

#include <cerrno>

#include "os/terminal_encoder.h"
#endif

namespace {

using tolvane::fuzz::check;

// The stream cut into pieces of the given lengths, in turn; the rest of
// it, once the lengths are used up, is the last piece.
std::vector<std::string_view> cut(std::string_view stream, const std::vector<std::size_t>& lengths) {
  std::vector<std::string_view> pieces;
  for (std::size_t i = 0; !stream.empty() && i < 4096; ++i) {
    if (lengths.empty()) break;
    const std::size_t length = std::min(lengths[i % lengths.size()], stream.size());
    pieces.push_back(stream.substr(0, length));
    stream.remove_prefix(length);
  }
  pieces.push_back(stream);
  return pieces;
}

#if !defined(_WIN32)

// The whole of `in` through iconv, or false when any of it does not
// convert.
bool convert_strictly(const char* to, const char* from, std::string_view in, std::string& out) {
  const iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.assign(in.size() * 4 + 16, '\0');
  char* inp = const_cast<char*>(in.data());
  std::size_t inleft = in.size();
  char* outp = out.data();
  std::size_t outleft = out.size();
  const bool ok = ::iconv(cd, &inp, &inleft, &outp, &outleft) != static_cast<std::size_t>(-1) &&
                  ::iconv(cd, nullptr, nullptr, &outp, &outleft) != static_cast<std::size_t>(-1);
  out.resize(out.size() - outleft);
  ::iconv_close(cd);
  return ok;
}

void check_pieces(const char* codeset, std::string_view stream,
                  const std::vector<std::string_view>& pieces) {
  auto piecewise = tolvane::TerminalEncoder::for_codeset(codeset);
  auto whole = tolvane::TerminalEncoder::for_codeset(codeset);
  if (!piecewise || !whole) return;  // the C library lacks the encoding
  std::string by_pieces;
  std::string out;
  for (std::string_view piece : pieces) {
    piecewise->convert(piece, out);
    by_pieces += out;
  }
  piecewise->finish(out);
  by_pieces += out;
  std::string at_once;
  whole->convert(stream, at_once);
  whole->finish(out);
  at_once += out;
  check(by_pieces == at_once, "pieces convert as the whole stream");

  std::string utf8;
  std::string expected;
  if (convert_strictly("UTF-8", "CP932", stream, utf8) &&
      convert_strictly(codeset, "UTF-8", utf8, expected)) {
    check(at_once == expected, "valid Shift JIS converts as iconv converts it");
  }
}

#else  // _WIN32

void check_pieces(std::string_view stream, const std::vector<std::string_view>& pieces) {
  tolvane::WideConsoleEncoder piecewise;
  tolvane::WideConsoleEncoder whole;
  std::wstring by_pieces;
  std::wstring out;
  for (std::string_view piece : pieces) {
    piecewise.convert(piece, out);
    by_pieces += out;
  }
  piecewise.finish(out);
  by_pieces += out;
  std::wstring at_once;
  whole.convert(stream, at_once);
  whole.finish(out);
  at_once += out;
  check(by_pieces == at_once, "pieces convert as the whole stream");

  // Bytes that Windows maps to code points of its own (0x80, 0xA0, 0xFD
  // to 0xFF) and the encoder shows as U+FFFD: no comparison for them.
  if (stream.empty() || stream.size() > 0x7FFFFFFF ||
      stream.find_first_of("\x80\xA0\xFD\xFE\xFF") != std::string_view::npos) {
    return;
  }
  const int length = static_cast<int>(stream.size());
  const int wide = ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, stream.data(), length,
                                         nullptr, 0);
  if (wide <= 0) return;
  std::wstring expected(static_cast<std::size_t>(wide), L'\0');
  ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, stream.data(), length, expected.data(), wide);
  check(at_once == expected, "valid Shift JIS converts as the system converts it");
}

#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t count = std::min<std::size_t>(data[1], size - 2);
  std::vector<std::size_t> lengths(data + 2, data + 2 + count);
  const std::string_view stream(reinterpret_cast<const char*>(data + 2 + count),
                                size - 2 - count);
  const std::vector<std::string_view> pieces = cut(stream, lengths);
#if defined(_WIN32)
  check_pieces(stream, pieces);
#else
  check_pieces(data[0] % 2 == 0 ? "UTF-8" : "EUC-JP", stream, pieces);
#endif
  return 0;
}
