#include "os/terminal_encoder.h"

#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <utility>

#include "text/ascii.h"

namespace tolvane {

namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kUtf8Geta = "\xE3\x80\x93";         // U+3013

// "日本語かなカナ" in CP932: a terminal encoding that can show these can
// show the titles, and one that gives these very bytes back is Shift JIS.
constexpr std::string_view kProbe = "\x93\xFA\x96\x7B\x8C\xEA\x82\xA9\x82\xC8\x83\x4A\x83\x69";

enum class Stop { kDone, kInvalid, kIncomplete };

// Runs `cd` over `in`, appending to `out`, until the input is used up or a
// sequence stops it; `in` is left at that sequence.
Stop run_iconv(iconv_t cd, std::string_view& in, std::string& out) {
  while (!in.empty()) {
    const std::size_t used = out.size();
    out.resize(used + in.size() * 4 + 16);
    char* inp = const_cast<char*>(in.data());
    std::size_t inleft = in.size();
    char* outp = out.data() + used;
    std::size_t outleft = out.size() - used;
    const std::size_t rc = ::iconv(cd, &inp, &inleft, &outp, &outleft);
    const int error = errno;
    out.resize(static_cast<std::size_t>(outp - out.data()));
    in = std::string_view(inp, inleft);
    if (rc != static_cast<std::size_t>(-1)) break;
    if (error == E2BIG) continue;
    return error == EINVAL ? Stop::kIncomplete : Stop::kInvalid;
  }
  return Stop::kDone;
}

// Puts a stateful target encoding back into its initial shift state at the
// end of a piece, so that every piece stands on its own on the terminal.
void end_shift_state(iconv_t cd, std::string& out) {
  const std::size_t used = out.size();
  out.resize(used + 16);
  char* outp = out.data() + used;
  std::size_t outleft = 16;
  ::iconv(cd, nullptr, nullptr, &outp, &outleft);
  out.resize(static_cast<std::size_t>(outp - out.data()));
}

// Converts all of `in` or fails: for the set-up's probes only.
bool convert_strictly(iconv_t cd, std::string_view in, std::string& out) {
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.clear();
  if (run_iconv(cd, in, out) != Stop::kDone) return false;
  end_shift_state(cd, out);
  return true;
}

// The length of the UTF-8 character that begins with `lead`.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// A codeset's name in upper case without its dashes and underscores, so
// that "UTF-8", "utf8" and "Utf_8" compare equal.
std::string folded_codeset(std::string_view codeset) {
  std::string folded;
  for (char c : codeset) {
    if (c != '-' && c != '_') folded += ascii_upper(c);
  }
  return folded;
}

// The codeset that a locale's name gives, "language_TERRITORY.codeset@modifier",
// as iconv knows it; UTF-8 for a name without one.  The usual spellings of
// the encodings that can show Japanese are named here, so that none
// depends on what iconv takes for an alias; any other codeset goes to
// iconv as it is written.
std::string codeset_in_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return "UTF-8";
  std::string_view written = name.substr(dot + 1);
  written = written.substr(0, written.find('@'));
  if (written.empty()) return "UTF-8";
  const std::string folded = folded_codeset(written);
  if (folded == "UTF8") return "UTF-8";
  if (folded == "EUCJP") return "EUC-JP";
  if (folded == "SJIS" || folded == "SHIFTJIS") return "SHIFT_JIS";
  if (folded == "CP932") return "CP932";
  return std::string(written);
}

}  // namespace

std::unique_ptr<TerminalEncoder> TerminalEncoder::for_codeset(const std::string& codeset) {
  if (codeset.empty()) return nullptr;
  // The decoder's text is UTF-8 already.
  if (folded_codeset(codeset) == "UTF8") {
    return std::unique_ptr<TerminalEncoder>(
        new TerminalEncoder(kNoIconv, std::string(kUtf8Replacement)));
  }
  // The probe goes straight from CP932 to the target: the decision does not
  // depend on how the pieces are converted later.
  const iconv_t direct = ::iconv_open(codeset.c_str(), "CP932");
  if (direct == kNoIconv) return nullptr;
  std::string probed;
  const bool shows_japanese = convert_strictly(direct, kProbe, probed);
  ::iconv_close(direct);
  if (!shows_japanese || probed == kProbe) return nullptr;

  const iconv_t encode = ::iconv_open(codeset.c_str(), "UTF-8");
  if (encode == kNoIconv) return nullptr;
  std::string replacement = "?";
  for (std::string_view candidate : {kUtf8Replacement, kUtf8Geta}) {
    std::string encoded;
    if (convert_strictly(encode, candidate, encoded)) {
      replacement = std::move(encoded);
      break;
    }
  }
  return std::unique_ptr<TerminalEncoder>(new TerminalEncoder(encode, std::move(replacement)));
}

TerminalEncoder::TerminalEncoder(iconv_t encode, std::string replacement)
    : encode_(encode), replacement_(std::move(replacement)) {}

TerminalEncoder::~TerminalEncoder() {
  if (encode_ != kNoIconv) ::iconv_close(encode_);
}

void TerminalEncoder::convert(std::string_view piece, std::string& out) {
  out.clear();
  if (encode_ == kNoIconv) {
    decoder_.decode(piece, out);
    return;
  }
  utf8_.clear();
  decoder_.decode(piece, utf8_);
  encode(utf8_, out);
}

void TerminalEncoder::finish(std::string& out) {
  out.clear();
  if (encode_ == kNoIconv) {
    decoder_.finish(out);
    return;
  }
  utf8_.clear();
  decoder_.finish(utf8_);
  if (!utf8_.empty()) out = replacement_;
}

void TerminalEncoder::encode(std::string_view utf8, std::string& out) {
  for (;;) {
    switch (run_iconv(encode_, utf8, out)) {
      case Stop::kDone:
        end_shift_state(encode_, out);
        return;
      case Stop::kIncomplete:
        // The decoder gives whole characters only; nothing is left to wait for.
        out.append(replacement_);
        end_shift_state(encode_, out);
        return;
      case Stop::kInvalid: {
        // A character the target encoding does not have.
        out.append(replacement_);
        const std::size_t length = utf8_length(static_cast<unsigned char>(utf8[0]));
        utf8.remove_prefix(length < utf8.size() ? length : utf8.size());
        break;
      }
    }
  }
}

ConsoleSink::~ConsoleSink() { finish(); }

bool ConsoleSink::write(const char* data, std::size_t size) {
  if (!encoder_) return out_.write(data, size);
  encoder_->convert(std::string_view(data, size), converted_);
  if (converted_.empty()) return true;
  return out_.write(converted_.data(), converted_.size());
}

bool ConsoleSink::finish() {
  if (!encoder_) return true;
  encoder_->finish(converted_);
  return converted_.empty() || out_.write(converted_.data(), converted_.size());
}

EnvironmentLocale environment_locale() {
  // setlocale is the only way POSIX gives to read the environment's locale,
  // and it changes the locale of the whole process.  The previous locale is
  // put back at once: the converter handles bytes, not characters, and
  // nothing it does (or any library call it makes) may come to depend on
  // the user's locale; the terminal's encoding is all that is wanted here.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  EnvironmentLocale locale;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') {
      locale.requested = value;
      break;
    }
  }
  if (const char* name = std::setlocale(LC_CTYPE, "")) {
    locale.name = name;
    const char* codeset = ::nl_langinfo(CODESET);
    if (codeset != nullptr) locale.codeset = codeset;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return locale;
}

std::string terminal_codeset(const EnvironmentLocale& locale) {
  if (locale.name == "C" || locale.name == "POSIX") return "UTF-8";
  if (!locale.name.empty()) return locale.codeset;
  return codeset_in_name(locale.requested);
}

}  // namespace tolvane
