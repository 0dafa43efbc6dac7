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
class WindowsConsoleSink final : public ByteSink {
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

}  // namespace

std::unique_ptr<ByteSink> open_console(int fd) {
  if (is_terminal(fd)) return std::make_unique<WindowsConsoleSink>(handle_of(fd));
  // A file or a pipe: the bytes exactly, written to the handle.
  return std::make_unique<FdSink>(fd);
}

}  // namespace tolvane
