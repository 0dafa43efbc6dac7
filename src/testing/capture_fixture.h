// Helpers for tests: Shift JIS text from UTF-8, captures built from lines
// and the CR LF line ends that the writer produces.
#ifndef TOLVANE_TESTING_CAPTURE_FIXTURE_H_
#define TOLVANE_TESTING_CAPTURE_FIXTURE_H_

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::testing {

#if defined(_WIN32)

// Converts between encodings with the system's code page tables (code page
// 932 and UTF-8), independently of the converter's own tables.  Like iconv,
// it fails on bytes that do not decode and on characters that the target
// lacks.
inline std::string iconv_convert(std::string_view text, const char* to, const char* from) {
  auto code_page = [](const char* name) -> UINT {
    if (std::strcmp(name, "CP932") == 0) return 932;
    if (std::strcmp(name, "UTF-8") == 0) return CP_UTF8;
    throw std::runtime_error("iconv_open");
  };
  const UINT from_page = code_page(from);
  const UINT to_page = code_page(to);
  if (text.empty()) return {};
  const int in_size = static_cast<int>(text.size());
  const int wide_size =
      ::MultiByteToWideChar(from_page, MB_ERR_INVALID_CHARS, text.data(), in_size, nullptr, 0);
  if (wide_size == 0) throw std::runtime_error("iconv");
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  ::MultiByteToWideChar(from_page, MB_ERR_INVALID_CHARS, text.data(), in_size, wide.data(),
                        wide_size);
  // No best fit: a character that the target lacks is an error, not a
  // look-alike.
  const DWORD flags = to_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL defaulted = FALSE;
  BOOL* used_default = to_page == CP_UTF8 ? nullptr : &defaulted;
  const int out_size = ::WideCharToMultiByte(to_page, flags, wide.data(), wide_size, nullptr, 0,
                                             nullptr, used_default);
  if (out_size == 0 || defaulted) throw std::runtime_error("iconv");
  std::string out(static_cast<std::size_t>(out_size), '\0');
  ::WideCharToMultiByte(to_page, flags, wide.data(), wide_size, out.data(), out_size, nullptr,
                        nullptr);
  return out;
}

#else

// Converts between encodings with glibc's iconv, independently of the
// converter's own tables.
inline std::string iconv_convert(std::string_view text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  std::string in(text);
  std::string out(in.size() * 4 + 16, '\0');
  char* inp = in.data();
  std::size_t inleft = in.size();
  char* outp = out.data();
  std::size_t outleft = out.size();
  std::size_t rc = iconv(cd, &inp, &inleft, &outp, &outleft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) throw std::runtime_error("iconv");
  out.resize(out.size() - outleft);
  return out;
}

#endif

// The CP932 bytes of a UTF-8 text.
inline std::string sjis(std::string_view utf8) { return iconv_convert(utf8, "CP932", "UTF-8"); }

// The UTF-8 text of CP932 bytes, for readable failure messages.
inline std::string utf8(std::string_view cp932) { return iconv_convert(cp932, "UTF-8", "CP932"); }

using Lines = std::vector<std::string>;

inline Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A capture log made of UTF-8 lines, each converted and ended with CR LF.
inline std::string capture(const Lines& utf8_lines) {
  std::string log;
  for (const std::string& line : utf8_lines) log += sjis(line) + "\r\n";
  return log;
}

// Text with LF line ends turned into the CR LF that the writer produces.
inline std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace tolvane::testing

#endif  // TOLVANE_TESTING_CAPTURE_FIXTURE_H_
