// The console on POSIX: a terminal gets the bytes converted into its
// locale's encoding, with iconv.
#include "os/console.h"

#include <unistd.h>

#include <string_view>
#include <utility>

#include "os/terminal_encoder.h"

namespace tolvane {

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

namespace {

// A console descriptor with its converter, destroyed converter first so
// that a carried byte still reaches the descriptor.
class TerminalSink final : public ByteSink, public NameWriter {
 public:
  TerminalSink(int fd, std::unique_ptr<TerminalEncoder> encoder)
      : fd_(fd), console_(fd_, std::move(encoder)) {}
  bool write(const char* data, std::size_t size) override {
    return console_.write(data, size);
  }
  // A lead byte still carried goes out first, as its replacement.
  bool write_name(std::string_view name) override {
    return console_.finish() && fd_.write(name.data(), name.size());
  }

 private:
  FdSink fd_;
  ConsoleSink console_;
};

}  // namespace

NameWriter* name_writer(ByteSink& console) { return dynamic_cast<TerminalSink*>(&console); }

std::unique_ptr<ByteSink> open_locale_console(int fd) {
  if (std::unique_ptr<TerminalEncoder> encoder =
          TerminalEncoder::for_codeset(terminal_codeset(environment_locale()))) {
    return std::make_unique<TerminalSink>(fd, std::move(encoder));
  }
  return std::make_unique<FdSink>(fd);
}

std::unique_ptr<ByteSink> open_console(int fd) {
  // Only a terminal is converted, and the locale is not even looked at for
  // anything else: redirected output stays Shift JIS.
  if (is_terminal(fd)) return open_locale_console(fd);
  return std::make_unique<FdSink>(fd);
}

// A terminal that speaks another encoding shows UTF-8 wrongly, but the
// text is UTF-8 by definition: converting it would change the record.
std::unique_ptr<ByteSink> open_utf8_console(int fd) { return std::make_unique<FdSink>(fd); }

}  // namespace tolvane
