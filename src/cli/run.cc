#include "cli/run.h"

#include <memory>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "output/output.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "platform/path.h"
#include "scan/context.h"
#include "scan/scan_loop.h"
#include "text/literals.h"

namespace tolvane {
namespace {

// A console message with the file name in place of its "%s".
std::string with_name(std::string_view message, const std::string& name) {
  std::string text(message);
  std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

#if defined(_WIN32)
constexpr SlashPathTest kSlashPathIsLog = nullptr;
#else
constexpr SlashPathTest kSlashPathIsLog = names_existing_file;
#endif

}  // namespace

int convert(const RunOptions& options, ByteSource& log, TextWriter& console,
            TextWriter* file) {
  LineReader reader(log);
  Output output(console, file);
  Context ctx(options, reader, output);
  run_scan(ctx);
  return kExitSuccess;
}

int run_tolvane(int argc, const char* const* argv, ByteSink& console_sink) {
  TextWriter console(console_sink);
  CommandLine line = parse_command_line(argc, argv, kSlashPathIsLog);
  switch (line.action) {
    case CommandLine::Action::kUsage:
      console.write(lit::kUsageText);
      return kExitFailure;
    case CommandLine::Action::kHelp:
      console.write(lit::kUsageText);
      return kExitSuccess;
    case CommandLine::Action::kVersion:
      console.write(lit::kVersionText);
      return kExitSuccess;
    case CommandLine::Action::kConvert:
      break;
  }
  if (!line.log_name) {
    console.write(lit::kNoLogNameMessage);
    return kExitFailure;
  }
  std::unique_ptr<FileSource> log = open_log(line.log_name->c_str());
  if (!log) {
    console.write(with_name(lit::kLogOpenFailedMessage, *line.log_name));
    return kExitFailure;
  }
  std::unique_ptr<FdSink> file_sink;
  std::unique_ptr<TextWriter> file;
  if (line.options.write_file) {
    std::string output_name = line.output_name
                                  ? *line.output_name
                                  : derive_output_name(*line.log_name,
                                                       line.options.virtual_format);
    file_sink = open_append(output_name.c_str());
    if (!file_sink) {
      console.write(with_name(lit::kOutputOpenFailedMessage, output_name));
      return kExitFailure;
    }
    file = std::make_unique<TextWriter>(*file_sink);
  }
  int status = convert(line.options, *log, console, file.get());
  // The output file is closed before the log, as the sinks are destroyed
  // in reverse order of creation.
  file.reset();
  file_sink.reset();
  log.reset();
  return status;
}

}  // namespace tolvane
