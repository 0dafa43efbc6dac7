#include "cli/run.h"

#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "cli/messages.h"
#include "cli/options.h"
#include "cli/progress_meter.h"
#include "cli/summary.h"
#include "output/output.h"
#include "os/console.h"
#include "os/files.h"
#include "os/output_file.h"
#include "os/signals.h"
#include "io/counting_source.h"
#include "io/io_failure.h"
#include "io/line_reader.h"
#include "io/path.h"
#include "io/spooled_source.h"
#include "os/standard_streams.h"
#include "scan/context.h"
#include "scan/scan_loop.h"

namespace tolvane {
namespace {

// A console message with the file name in place of its "%s".
lit::ConsoleText with_name(std::string_view message, const std::string& name) {
  return lit::with_names(message, {name});
}

// The system's reason for the failure of the call just made on the file
// `name`, as a line of its own.
lit::ConsoleText reason_for(const std::string& name) {
  return lit::with_names(lit::kFailureReason, {name, failure_reason()});
}

// The same for an error kept when it happened; nothing when none was.
lit::ConsoleText reason_for(const std::string& name, int error) {
  if (error == 0) return {};
  return lit::with_names(lit::kFailureReason, {name, reason_of(error)});
}

// A message as the console writes it: its bytes, and where the names are
// in them.  Made from a plain text without a copy, so that the message of
// a run out of memory needs none.
struct Message {
  Message(std::string_view plain) : text(plain) {}
  Message(const lit::ConsoleText& composed) : text(composed.text), names(composed.names) {}
  std::string_view text;
  std::span<const std::pair<std::size_t, std::size_t>> names;
};

// Writes `message` through `writer`.  A terminal's name writer, when there
// is one, gets each name in turn, behind the text in front of it, so that
// it shows as typed.
bool put(TextWriter& writer, NameWriter* names, const Message& message) {
  if (names == nullptr) return writer.write(message.text);
  const std::string_view all = message.text;
  std::size_t at = 0;
  for (const auto& [offset, length] : message.names) {
    if (!writer.write(all.substr(at, offset - at)) || !writer.flush_all() ||
        !names->write_name(all.substr(offset, length))) {
      return false;
    }
    at = offset + length;
  }
  return writer.write(all.substr(at));
}

// The console of a run: a refused write ends the run with a message on
// standard error, where it still has a chance to be seen.
class Console {
 public:
  Console(const StandardOutput& out, const StandardError& errors,
          std::size_t capacity = TextWriter::kDefaultCapacity)
      : writer_(out.sink, capacity),
        errors_(errors.sink, capacity),
        names_(name_writer(out.sink)),
        error_names_(name_writer(errors.sink)),
        out_sink_(out.sink),
        out_terminal_(out.terminal),
        errors_terminal_(errors.terminal) {
    writer_.set_write_each_record(out.terminal);
    if (out.regular_file) writer_.allow_growth(TextWriter::kMostRegularFileCapacity);
  }

  TextWriter& writer() { return writer_; }

  // Writes a message, behind whatever records are still collected; returns
  // the exit status it leaves.
  int say(const Message& text, int status) {
    return put(writer_, names_, text) && writer_.end_record() && writer_.flush() ? status
                                                                                  : refused();
  }

  // Writes the message of a failed file as say does, followed at a
  // terminal by the system's `reason`; when the console refuses it, it goes
  // to standard error in front of the console's own: the failure that lost
  // data or opened nothing is the one to read.
  int report(const lit::ConsoleText& text, const lit::ConsoleText& reason = {}) {
    lit::ConsoleText shown = text;
    if (out_terminal_) shown += reason;
    if (put(writer_, names_, shown) && writer_.end_record() && writer_.flush()) {
      return kExitFailure;
    }
    writer_.discard();
    lit::ConsoleText complaint = text;
    if (errors_terminal_) complaint += reason;
    complaint += lit::kConsoleWriteFailedMessage;
    complaint += console_reason();
    return complain(complaint);
  }

  int refused() {
    writer_.discard();
    const lit::ConsoleText reason = console_reason();
    // Without a reason, the message goes out without a copy.
    if (reason.empty()) return complain(lit::kConsoleWriteFailedMessage);
    lit::ConsoleText complaint(lit::kConsoleWriteFailedMessage);
    complaint += reason;
    return complain(complaint);
  }

  // At a terminal, the system's reason why standard output refused a
  // write, when its sink kept one.
  lit::ConsoleText console_reason() const {
    const int error = out_sink_.failure();
    if (!errors_terminal_ || error == 0) return {};
    return lit::with_names(lit::kConsoleFailureReason, {reason_of(error)});
  }

  // Writes a message that the console cannot take to standard error.
  int complain(const Message& text) {
    note(text);
    return kExitFailure;
  }

  // Writes to standard error.
  void note(const Message& text) {
    put(errors_, error_names_, text);
    errors_.end_record();
    errors_.flush();
  }

 private:
  TextWriter writer_;
  TextWriter errors_;
  NameWriter* names_;        // null unless standard output is a terminal
  NameWriter* error_names_;  // null unless standard error is a terminal
  const ByteSink& out_sink_;
  bool out_terminal_;
  bool errors_terminal_;
};

struct OpenedFiles {
  std::unique_ptr<FileSource> log;
  // A log that cannot seek is read through a spool; null for a file.
  std::unique_ptr<SpooledSource> spool;
  std::string output_name;
  std::unique_ptr<OutputFileSink> output;
};

// Opens the log and, with -F, the output file.  Returns the exit status of
// a failure, or nothing when both are open.
std::optional<int> open_files(const CommandLine& line, Console& console,
                              const BufferSizes& sizes, OpenedFiles& files) {
  files.log = open_log(line.log_name->c_str());
  if (!files.log) {
    const lit::ConsoleText reason = reason_for(*line.log_name);
    return console.report(with_name(lit::kLogOpenFailedMessage, *line.log_name), reason);
  }
  if (names_closed_standard_descriptor(line.log_name->c_str())) {
    return console.report(with_name(lit::kLogOpenFailedMessage, *line.log_name));
  }
  // The console's output would be appended to the log while it is read.
  if (is_standard_output(*files.log)) return console.complain(lit::kStandardOutputIsLogMessage);
  if (!files.log->can_seek()) {
    files.spool = std::make_unique<SpooledSource>(*files.log, temporary_folder(), sizes.spool);
  }
  if (!line.options.write_file) return std::nullopt;
  // No name can be made from a pipe's or a device's (/dev/stdin.j&p), nor
  // from a descriptor's name, even when it stands for a file.
  if (!line.output_name &&
      (files.log->regular_file_size() < 0 || names_descriptor(*line.log_name))) {
    return console.say(lit::kNoOutputNameMessage, kExitFailure);
  }
  files.output_name = output_file_name(line);
  files.output = open_append(files.output_name.c_str());
  if (!files.output) {
    const lit::ConsoleText reason = reason_for(files.output_name);
    return console.report(with_name(lit::kOutputOpenFailedMessage, files.output_name), reason);
  }
  if (names_closed_standard_descriptor(files.output_name.c_str())) {
    files.output.reset();
    return console.report(with_name(lit::kOutputOpenFailedMessage, files.output_name));
  }
  // Appending records to the log being read would corrupt it, and the scan
  // would meet its own output.
  if (is_same_file(*files.log, *files.output)) {
    files.output.reset();
    return console.say(with_name(lit::kOutputIsLogMessage, files.output_name), kExitFailure);
  }
  return std::nullopt;
}

}  // namespace

ConvertResult convert(const RunOptions& options, ByteSource& log, TextWriter& console,
                      TextWriter* file, bool one_file, const BufferSizes& sizes,
                      RecordTally* tally) {
  LineReader reader(log, sizes.read);
  Output output(console, file, options);
  output.set_one_file(one_file && file != nullptr);
  Context ctx(options, reader, output);
  ConvertResult result = kConverted;
  try {
    run_scan(ctx);
    output.finish();
  } catch (const IoError& error) {
    // The records before the failure still go out, whole.
    output.salvage(error.failure);
    switch (error.failure) {
      case IoFailure::kConsoleWrite: result = kConsoleWriteFailed; break;
      case IoFailure::kConsoleClosed: result = kConsoleClosed; break;
      case IoFailure::kFileWrite: result = kFileWriteFailed; break;
      case IoFailure::kLogRead: result = kLogReadFailed; break;
    }
  }
  if (tally != nullptr) *tally = ctx.tally;
  return result;
}

int run_tolvane(int argc, const char* const* argv, ByteSink& console_sink,
                const StandardError& errors) {
  return run_tolvane(argc, argv, StandardOutput{console_sink}, errors);
}

namespace {

// Room for one message: all that is left to write when memory ran out.
constexpr std::size_t kMessageCapacity = 256;

// The progress meter has the terminal to itself when the console leaves
// it free: with -S, or with standard output redirected.
bool shows_progress(const RunOptions& options, const StandardOutput& out,
                    const StandardError& errors) {
  return errors.terminal && !(out.terminal && options.titles_to_console);
}

// Opens the files, converts and closes them; `tally` gets the records
// written, `converted` tells a complete run.
int convert_files(const CommandLine& line, const StandardOutput& out,
                  const StandardError& errors, Console& console, RecordTally& tally,
                  bool& converted) {
  if (!line.log_name) return console.say(lit::kNoLogNameMessage, kExitFailure);

  const BufferSizes sizes;
  OpenedFiles files;
  if (std::optional<int> failed = open_files(line, console, sizes, files)) return *failed;
  std::unique_ptr<TextWriter> file;
  bool one_file = false;
  if (files.output) {
    file = std::make_unique<TextWriter>(*files.output, sizes.writer);
    if (files.output->is_regular_file()) file->allow_growth(TextWriter::kMostRegularFileCapacity);
    // A pager that quits early must not cost the output file its records.
    ignore_broken_pipe_signal();
    one_file = out.fd >= 0 && is_same_file(out.fd, files.output->fd());
  }

  // JSON Lines are UTF-8 already: a terminal gets them unconverted.
  std::unique_ptr<ByteSink> utf8_sink;
  std::unique_ptr<TextWriter> utf8_console;
  if (line.options.format == RecordFormat::kJson && out.terminal && out.fd >= 0) {
    utf8_sink = open_utf8_console(out.fd);
    utf8_console = std::make_unique<TextWriter>(*utf8_sink);
    utf8_console->set_write_each_record(true);
  }
  TextWriter& records = utf8_console ? *utf8_console : console.writer();

  ByteSource& log = files.spool ? static_cast<ByteSource&>(*files.spool) : *files.log;
  std::optional<ProgressMeter> meter;
  if (shows_progress(line.options, out, errors)) {
    meter.emplace(errors.sink, files.log->regular_file_size());
  }
  CountingSource counted(log, meter ? &*meter : nullptr);
  ConvertResult result =
      convert(line.options, counted, records, file.get(), one_file, sizes, &tally);
  if (meter) meter->finish();
  const bool spool_failed = files.spool && files.spool->temporary_file_failed();
  // The output file is closed before the log, whatever the result, and a
  // run is complete only once its close succeeded.
  file.reset();
  if (files.output) {
    const bool closed = files.output->close();
    if (result == kConverted && !closed) result = kFileWriteFailed;
  }
  const bool cut_record = files.output && files.output->ends_inside_record();
  const int write_failure = files.output ? files.output->failure() : 0;
  const int read_failure = files.log->failure();
  files.output.reset();
  files.spool.reset();
  files.log.reset();
  converted = result == kConverted;
  switch (result) {
    case kConverted: return kExitSuccess;
    case kConsoleWriteFailed: return console.refused();
    case kConsoleClosed:
      // Without SIGPIPE (Windows) the run ends as quietly as the signal
      // would have ended it; where the signal is ignored, for the sake of
      // the output file, a closed console is a failure.
      return has_broken_pipe_signal() ? console.refused() : kExitSuccess;
    case kFileWriteFailed: {
      lit::ConsoleText text = with_name(lit::kOutputWriteFailedMessage, files.output_name);
      if (cut_record) text += with_name(lit::kOutputCutRecordMessage, files.output_name);
      // A console that is the output file would take the message into it.
      return one_file ? console.complain(text)
                      : console.report(text, reason_for(files.output_name, write_failure));
    }
    case kLogReadFailed:
      if (spool_failed) return console.report(lit::kTemporaryFileFailedMessage);
      return console.report(with_name(lit::kLogReadFailedMessage, *line.log_name),
                            reason_for(*line.log_name, read_failure));
  }
  return kExitFailure;
}

// The help for people: a terminal gets it as the console converts it,
// a pipe or a file in the locale's encoding, since it is no record.
int long_help(const StandardOutput& out, Console& console) {
  if (out.terminal || out.fd < 0) return console.say(lit::kLongHelpText, kExitSuccess);
  std::unique_ptr<ByteSink> sink = open_locale_console(out.fd);
  TextWriter writer(*sink);
  if (writer.write(lit::kLongHelpText) && writer.end_record() && writer.flush()) {
    return kExitSuccess;
  }
  return console.refused();
}

int run(int argc, const char* const* argv, const StandardOutput& out,
        const StandardError& errors) {
  Console console(out, errors);
  CommandLine line = parse_command_line(argc, argv, kSlashPathIsLog);
  switch (line.action) {
    case CommandLine::Action::kUsage: return console.say(lit::kUsageText, kExitFailure);
    case CommandLine::Action::kHelp: return console.say(lit::kHelpText, kExitSuccess);
    case CommandLine::Action::kLongHelp: return long_help(out, console);
    case CommandLine::Action::kVersion: return console.say(lit::kVersionText, kExitSuccess);
    case CommandLine::Action::kConvert: break;
  }
  RecordTally tally;
  bool converted = false;
  const int status = convert_files(line, out, errors, console, tally, converted);
  if (errors.terminal) {
    lit::ConsoleText note = passed_over_note(line);
    if (converted) {
      const std::string output_name = output_file_name(line);
      note += summary_note(tally, line.options.write_file ? &output_name : nullptr);
    }
    if (!note.empty()) console.note(note);
  }
  return status;
}

// The run's writers went with the stack that was unwound; a small one
// says what happened, if even that can be had.
int out_of_memory(const StandardOutput& out, const StandardError& errors) {
  try {
    Console console(out, errors, kMessageCapacity);
    return console.say(lit::kOutOfMemoryMessage, kExitFailure);
  } catch (const std::bad_alloc&) {
    return kExitFailure;
  }
}

}  // namespace

int run_tolvane(int argc, const char* const* argv, const StandardOutput& given,
                const StandardError& errors) {
  // Standard output redirected into a regular file keeps whole records as
  // the output file does: held signals, a failed write cut back.
  const std::unique_ptr<OutputFileSink> file_sink =
      given.terminal ? nullptr : OutputFileSink::of_standard_output(given.fd);
  const StandardOutput out =
      file_sink ? StandardOutput{*file_sink, given.fd, false, /*regular_file=*/true} : given;
  ignore_file_size_signal();
  int status = kExitFailure;
  try {
    status = run(argc, argv, out, errors);
  } catch (const std::bad_alloc&) {
    status = out_of_memory(out, errors);
  }
  // A write to standard output may fail only at its close (NFS, a quota).
  // A terminal keeps its descriptor: its console may still owe it the end
  // of a shift state.
  if (out.fd >= 0 && !out.terminal && !close_descriptor(out.fd) && status == kExitSuccess) {
    Console console(out, errors, kMessageCapacity);
    status = console.complain(lit::kConsoleWriteFailedMessage);
  }
  return status;
}

}  // namespace tolvane
