// Shift JIS texts written as their Unicode text: sjis_literal<u8"番号"> is
// the CP932 form of the text, made when the program is compiled from a
// table of the characters, so that the source shows each text once and
// holds the bytes of each character once.
#ifndef TOLVANE_TEXT_SJIS_LITERAL_H_
#define TOLVANE_TEXT_SJIS_LITERAL_H_

#include <cstddef>
#include <iterator>
#include <string_view>

namespace tolvane {

// One character beyond ASCII and its CP932 bytes.
struct SjisChar {
  std::u8string_view utf8;
  std::string_view sjis;
};

// Every character beyond ASCII that the converter's texts hold, in CP932
// order.  A text with a character missing here does not compile; the
// character goes in with its bytes, which sjis_literal_test.cc checks
// against iconv like every other entry.
inline constexpr SjisChar kSjisChars[] = {
    {u8"　", "\x81\x40"}, {u8"、", "\x81\x41"}, {u8"．", "\x81\x44"}, {u8"：", "\x81\x46"},
    {u8"ー", "\x81\x5B"}, {u8"【", "\x81\x79"}, {u8"＜", "\x81\x83"}, {u8"＊", "\x81\x96"},
    {u8"★", "\x81\x9A"}, {u8"→", "\x81\xA8"}, {u8"１", "\x82\x50"}, {u8"あ", "\x82\xA0"},
    {u8"い", "\x82\xA2"}, {u8"え", "\x82\xA6"}, {u8"お", "\x82\xA8"}, {u8"か", "\x82\xA9"},
    {u8"が", "\x82\xAA"}, {u8"き", "\x82\xAB"}, {u8"く", "\x82\xAD"}, {u8"け", "\x82\xAF"},
    {u8"こ", "\x82\xB1"}, {u8"ご", "\x82\xB2"}, {u8"さ", "\x82\xB3"}, {u8"し", "\x82\xB5"},
    {u8"じ", "\x82\xB6"}, {u8"す", "\x82\xB7"}, {u8"せ", "\x82\xB9"}, {u8"た", "\x82\xBD"},
    {u8"だ", "\x82\xBE"}, {u8"っ", "\x82\xC1"}, {u8"つ", "\x82\xC2"}, {u8"て", "\x82\xC4"},
    {u8"で", "\x82\xC5"}, {u8"と", "\x82\xC6"}, {u8"な", "\x82\xC8"}, {u8"に", "\x82\xC9"},
    {u8"の", "\x82\xCC"}, {u8"は", "\x82\xCD"}, {u8"へ", "\x82\xD6"}, {u8"ま", "\x82\xDC"},
    {u8"み", "\x82\xDD"}, {u8"む", "\x82\xDE"}, {u8"め", "\x82\xDF"}, {u8"も", "\x82\xE0"},
    {u8"や", "\x82\xE2"}, {u8"ら", "\x82\xE7"}, {u8"り", "\x82\xE8"},
    {u8"る", "\x82\xE9"}, {u8"れ", "\x82\xEA"}, {u8"わ", "\x82\xED"}, {u8"を", "\x82\xF0"},
    {u8"ん", "\x82\xF1"}, {u8"ァ", "\x83\x40"}, {u8"ア", "\x83\x41"}, {u8"イ", "\x83\x43"},
    {u8"ウ", "\x83\x45"},
    {u8"ォ", "\x83\x48"}, {u8"オ", "\x83\x49"}, {u8"キ", "\x83\x4C"}, {u8"グ", "\x83\x4F"},
    {u8"コ", "\x83\x52"}, {u8"サ", "\x83\x54"}, {u8"ザ", "\x83\x55"}, {u8"シ", "\x83\x56"},
    {u8"ジ", "\x83\x57"}, {u8"ス", "\x83\x58"}, {u8"セ", "\x83\x5A"}, {u8"タ", "\x83\x5E"},
    {u8"ダ", "\x83\x5F"}, {u8"チ", "\x83\x60"}, {u8"ッ", "\x83\x62"}, {u8"テ", "\x83\x65"},
    {u8"デ", "\x83\x66"},
    {u8"ト", "\x83\x67"}, {u8"ド", "\x83\x68"}, {u8"ナ", "\x83\x69"}, {u8"ニ", "\x83\x6A"},
    {u8"バ", "\x83\x6F"}, {u8"パ", "\x83\x70"}, {u8"ビ", "\x83\x72"},
    {u8"フ", "\x83\x74"}, {u8"ブ", "\x83\x75"}, {u8"プ", "\x83\x76"}, {u8"ヘ", "\x83\x77"},
    {u8"ベ", "\x83\x78"}, {u8"マ", "\x83\x7D"}, {u8"メ", "\x83\x81"},
    {u8"モ", "\x83\x82"}, {u8"ャ", "\x83\x83"}, {u8"ュ", "\x83\x85"}, {u8"ユ", "\x83\x86"},
    {u8"ョ", "\x83\x87"}, {u8"ラ", "\x83\x89"},
    {u8"リ", "\x83\x8A"}, {u8"ル", "\x83\x8B"}, {u8"レ", "\x83\x8C"}, {u8"ロ", "\x83\x8D"},
    {u8"ン", "\x83\x93"}, {u8"一", "\x88\xEA"}, {u8"引", "\x88\xF8"}, {u8"下", "\x89\xBA"},
    {u8"加", "\x89\xC1"}, {u8"果", "\x89\xCA"}, {u8"画", "\x89\xE6"},
    {u8"回", "\x89\xF1"}, {u8"拡", "\x8A\x67"}, {u8"確", "\x8A\x6D"}, {u8"換", "\x8A\xB7"},
    {u8"関", "\x8A\xD6"},
    {u8"金", "\x8B\xE0"}, {u8"空", "\x8B\xF3"}, {u8"係", "\x8C\x57"}, {u8"形", "\x8C\x60"},
    {u8"結", "\x8C\x8B"},
    {u8"月", "\x8C\x8E"}, {u8"件", "\x8C\x8F"}, {u8"見", "\x8C\xA9"}, {u8"後", "\x8C\xE3"},
    {u8"効", "\x8C\xF8"},
    {u8"号", "\x8D\x86"}, {u8"込", "\x8D\x9E"}, {u8"今", "\x8D\xA1"}, {u8"最", "\x8D\xC5"},
    {u8"作", "\x8D\xEC"}, {u8"削", "\x8D\xED"},
    {u8"使", "\x8E\x67"}, {u8"始", "\x8E\x6E"}, {u8"子", "\x8E\x71"}, {u8"指", "\x8E\x77"},
    {u8"視", "\x8E\x8B"}, {u8"字", "\x8E\x9A"},
    {u8"時", "\x8E\x9E"}, {u8"示", "\x8E\xA6"}, {u8"式", "\x8E\xAE"}, {u8"失", "\x8E\xB8"},
    {u8"実", "\x8E\xC0"}, {u8"者", "\x8E\xD2"},
    {u8"受", "\x8E\xF3"}, {u8"終", "\x8F\x49"}, {u8"出", "\x8F\x6F"}, {u8"準", "\x8F\x80"},
    {u8"書", "\x8F\x91"}, {u8"除", "\x8F\x9C"}, {u8"小", "\x8F\xAC"}, {u8"情", "\x8F\xEE"},
    {u8"信", "\x90\x4D"}, {u8"数", "\x90\x94"},
    {u8"制", "\x90\xA7"}, {u8"績", "\x90\xD1"}, {u8"跡", "\x90\xD5"}, {u8"切", "\x90\xD8"},
    {u8"設", "\x90\xDD"}, {u8"説", "\x90\xE0"}, {u8"先", "\x90\xE6"},
    {u8"前", "\x91\x4F"}, {u8"全", "\x91\x53"}, {u8"送", "\x91\x97"}, {u8"足", "\x91\xAB"},
    {u8"続", "\x91\xB1"}, {u8"他", "\x91\xBC"}, {u8"替", "\x91\xD6"}, {u8"大", "\x91\xE5"},
    {u8"短", "\x92\x5A"}, {u8"知", "\x92\x6D"}, {u8"置", "\x92\x75"},
    {u8"中", "\x92\x86"}, {u8"張", "\x92\xA3"}, {u8"追", "\x92\xC7"}, {u8"定", "\x92\xE8"},
    {u8"添", "\x93\x59"},
    {u8"電", "\x93\x64"}, {u8"登", "\x93\x6F"}, {u8"途", "\x93\x72"}, {u8"同", "\x93\xAF"},
    {u8"読", "\x93\xC7"}, {u8"内", "\x93\xE0"}, {u8"日", "\x93\xFA"}, {u8"年", "\x94\x4E"},
    {u8"敗", "\x94\x73"},
    {u8"白", "\x94\x92"}, {u8"発", "\x94\xAD"}, {u8"番", "\x94\xD4"}, {u8"標", "\x95\x57"},
    {u8"表", "\x95\x5C"}, {u8"不", "\x95\x73"}, {u8"付", "\x95\x74"}, {u8"分", "\x95\xAA"},
    {u8"文", "\x95\xB6"}, {u8"変", "\x95\xCF"}, {u8"報", "\x95\xF1"}, {u8"方", "\x95\xFB"},
    {u8"法", "\x96\x40"}, {u8"本", "\x96\x7B"}, {u8"無", "\x96\xB3"}, {u8"名", "\x96\xBC"},
    {u8"明", "\x96\xBE"},
    {u8"面", "\x96\xCA"}, {u8"戻", "\x96\xDF"}, {u8"有", "\x97\x4C"}, {u8"容", "\x97\x65"},
    {u8"用", "\x97\x70"},
    {u8"抑", "\x97\x7D"}, {u8"覧", "\x97\x97"}, {u8"利", "\x97\x98"}, {u8"了", "\x97\xB9"},
    {u8"料", "\x97\xBF"},
    {u8"力", "\x97\xCD"}, {u8"録", "\x98\x5E"}, {u8"ｧ", "\xA7"}, {u8"ｲ", "\xB2"},
    {u8"ｻ", "\xBB"}, {u8"ｽ", "\xBD"}, {u8"ﾀ", "\xC0"}, {u8"ﾄ", "\xC4"},
    {u8"ﾌ", "\xCC"}, {u8"ﾙ", "\xD9"}, {u8"ﾞ", "\xDE"},
};

// A UTF-8 string literal as a template argument.
template <std::size_t N>
struct Utf8Literal {
  static constexpr std::size_t kSize = N;
  char8_t text[N] = {};

  consteval Utf8Literal(const char8_t (&literal)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = literal[i];
  }
  constexpr std::u8string_view view() const { return {text, N - 1}; }
};

// CP932 bytes, NUL-terminated: no character is longer in CP932 than in
// UTF-8, so N bytes always hold them and the NUL.
template <std::size_t N>
struct SjisBytes {
  char bytes[N] = {};
  std::size_t size = 0;
};

// Not constexpr: reaching it stops the compilation at the character that
// kSjisChars lacks.
void character_missing_from_kSjisChars();

// The CP932 form of `text`.
template <std::size_t N>
consteval SjisBytes<N> to_sjis(std::u8string_view text) {
  SjisBytes<N> out;
  while (!text.empty()) {
    if (text[0] < 0x80) {
      out.bytes[out.size++] = static_cast<char>(text[0]);
      text.remove_prefix(1);
      continue;
    }
    // An index rather than a pointer into the table: with UBSan, GCC takes
    // a pointer's test against null for no constant expression.
    std::size_t found = 0;
    while (found < std::size(kSjisChars) && !text.starts_with(kSjisChars[found].utf8)) ++found;
    if (found == std::size(kSjisChars)) character_missing_from_kSjisChars();
    for (const char byte : kSjisChars[found].sjis) out.bytes[out.size++] = byte;
    text.remove_prefix(kSjisChars[found].utf8.size());
  }
  return out;
}

template <Utf8Literal Text>
inline constexpr SjisBytes<Text.kSize> kSjisBytes = to_sjis<Text.kSize>(Text.view());

// The CP932 bytes of the UTF-8 literal Text; data() is NUL-terminated.
template <Utf8Literal Text>
inline constexpr std::string_view sjis_literal{kSjisBytes<Text>.bytes, kSjisBytes<Text>.size};

}  // namespace tolvane

#endif  // TOLVANE_TEXT_SJIS_LITERAL_H_
