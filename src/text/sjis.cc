#include "text/sjis.h"

#include <array>
#include <cstddef>

namespace tolvane {

// Entry k is the full-width form of ASCII 0x20 + k.  For a few signs the
// table holds the form that Japanese text writes for them (curly quotes,
// the yen sign for the backslash, the macron for the tilde) rather than
// the code page's own full-width copy of the ASCII sign.
constexpr FullWidthTable kForms = {
    // space ! " # $ % & ' ( ) * + , - . /
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,
    0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,
    // 0 to 9
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,
    0x8257, 0x8258,
    // : ; < = > ? @
    0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197,
    // A to Z
    0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266, 0x8267,
    0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E, 0x826F,
    0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277,
    0x8278, 0x8279,
    // [ \ ] ^ _ `
    0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x8165,
    // a to z
    0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287, 0x8288,
    0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290,
    0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297, 0x8298,
    0x8299, 0x829A,
    // { | } ~
    0x816F, 0x8162, 0x8170, 0x8150,
};

const FullWidthTable kFullWidthTable = kForms;

namespace {

// Every form lies between the full-width space and "ｚ"; the reverse table
// over that range turns the lookup, made for every two-byte character of
// every tracked title, into one index.
constexpr std::uint16_t kFirstForm = 0x8140;
constexpr std::uint16_t kLastForm = 0x829A;

constexpr std::array<unsigned char, kLastForm - kFirstForm + 1> reverse_forms() {
  std::array<unsigned char, kLastForm - kFirstForm + 1> ascii{};
  for (std::size_t k = 0; k < kForms.size(); ++k) {
    ascii[kForms[k] - kFirstForm] = static_cast<unsigned char>(0x20 + k);
  }
  return ascii;
}

constexpr auto kAsciiOfForm = reverse_forms();

}  // namespace

std::uint16_t to_half_width(std::uint16_t code) {
  if (code < kFirstForm || code > kLastForm) return code;
  unsigned char ascii = kAsciiOfForm[code - kFirstForm];
  return ascii != 0 ? ascii : code;
}

}  // namespace tolvane
