// Helpers for tests: Shift JIS text from UTF-8, captures built from lines,
// and the converter run over bytes in memory.
#ifndef TOLVANE_TESTING_CAPTURE_FIXTURE_H_
#define TOLVANE_TESTING_CAPTURE_FIXTURE_H_

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/run.h"
#include "output/run_options.h"
#include "os/byte_sink.h"
#include "os/byte_source.h"
#include "io/line_reader.h"
#include "io/text_writer.h"
#include "io/memory_source.h"
#include "io/memory_sink.h"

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

// A capture log made of UTF-8 lines, each converted and ended with CR LF.
inline std::string capture(std::initializer_list<std::string_view> utf8_lines) {
  std::string log;
  for (std::string_view line : utf8_lines) {
    log += sjis(line);
    log += "\r\n";
  }
  return log;
}

struct RunResult {
  int status = 0;
  std::string console;  // as written, with CR LF line ends
  std::string file;     // the output file's bytes (empty without -F)
};

// Runs the whole scan over `log` in memory, the reader asking for
// `read_size` bytes at a time, with writers of 4 KiB, which a long record
// outgrows.  The output file receives records when options.write_file is
// set.
inline RunResult convert_in_memory(const RunOptions& options, std::string_view log,
                                   std::size_t read_size = LineReader::kDefaultReadSize) {
  const BufferSizes sizes{.writer = 4096, .read = read_size};
  MemorySource source(log);
  MemorySink console_sink;
  MemorySink file_sink;
  TextWriter console(console_sink, sizes.writer);
  TextWriter file(file_sink, sizes.writer);
  RunResult result;
  result.status =
      convert(options, source, console, options.write_file ? &file : nullptr, false, sizes);
  result.console = console_sink.bytes();
  result.file = file_sink.bytes();
  return result;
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
