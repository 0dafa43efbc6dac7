// The console on Windows.
#include "os/console.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "os/os_handle.h"
#include "os/wide_console_encoder.h"

namespace tolvane {

bool is_terminal(int fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle_of(fd), &mode) != 0;
}

namespace {

// A Windows console, written in UTF-16 with WriteConsoleW, which shows
// Japanese whatever the console's code page.
class WindowsConsoleSink final : public ByteSink, public NameWriter {
 public:
  explicit WindowsConsoleSink(HANDLE handle) : handle_(handle) {}
  ~WindowsConsoleSink() override {
    encoder_.finish(wide_);
    write_wide();
  }

  bool write(const char* data, std::size_t size) override {
    encoder_.convert(std::string_view(data, size), wide_);
    return write_wide();
  }

  // A name in the ANSI code page, behind a carried lead byte's replacement.
  bool write_name(std::string_view name) override {
    encoder_.finish(wide_);
    if (!write_wide()) return false;
    wide_.clear();
    if (!name.empty()) {
      const int size = static_cast<int>(name.size());
      const int length = ::MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0);
      wide_.resize(static_cast<std::size_t>(length));
      ::MultiByteToWideChar(CP_ACP, 0, name.data(), size, wide_.data(), length);
    }
    return write_wide();
  }

 private:
  bool write_wide() {
    if (wide_.empty()) return true;
    DWORD written = 0;
    return ::WriteConsoleW(handle_, wide_.data(), static_cast<DWORD>(wide_.size()), &written,
                           nullptr) != 0 &&
           written == wide_.size();
  }

  HANDLE handle_;
  WideConsoleEncoder encoder_;
  std::wstring wide_;  // reused, so that steady output allocates nothing
};

// A Windows console for UTF-8 text, written in UTF-16.  A character cut
// between two writes (a record written in parts) waits for its last bytes.
class Utf8ConsoleSink final : public ByteSink {
 public:
  explicit Utf8ConsoleSink(HANDLE handle) : handle_(handle) {}

  bool write(const char* data, std::size_t size) override {
    carried_.append(data, size);
    const std::size_t whole = whole_characters(carried_);
    if (whole == 0) return true;
    utf8_to_wide(std::string_view(carried_.data(), whole), wide_);
    carried_.erase(0, whole);
    DWORD written = 0;
    return ::WriteConsoleW(handle_, wide_.data(), static_cast<DWORD>(wide_.size()), &written,
                           nullptr) != 0 &&
           written == wide_.size();
  }

 private:
  // The length of `text` without a character whose last bytes are still
  // to come.
  static std::size_t whole_characters(const std::string& text) {
    std::size_t start = text.size();
    // A character is at most four bytes: look back over its trail bytes.
    for (std::size_t back = 0; back < 4 && start > 0; ++back) {
      const auto byte = static_cast<unsigned char>(text[start - 1]);
      --start;
      if ((byte & 0xC0) != 0x80) {
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return start + length <= text.size() ? text.size() : start;
      }
    }
    return text.size();
  }

  HANDLE handle_;
  std::string carried_;  // the bytes not yet converted; reused
  std::wstring wide_;    // reused, so that steady output allocates nothing
};

}  // namespace

NameWriter* name_writer(ByteSink& console) { return dynamic_cast<WindowsConsoleSink*>(&console); }

std::unique_ptr<ByteSink> open_utf8_console(int fd) {
  if (is_terminal(fd)) return std::make_unique<Utf8ConsoleSink>(handle_of(fd));
  return std::make_unique<FdSink>(fd);
}

std::unique_ptr<ByteSink> open_console(int fd) {
  if (is_terminal(fd)) return std::make_unique<WindowsConsoleSink>(handle_of(fd));
  // A file or a pipe: the bytes exactly, written to the handle.
  return std::make_unique<FdSink>(fd);
}

std::unique_ptr<ByteSink> open_locale_console(int fd) { return open_console(fd); }

}  // namespace tolvane
