// The kinds of record, each described once: the kind that the virtual
// format prints, its name in JSON Lines and in the summary, its layout in
// the PC-VAN log format and the fields that its JSON line carries.  The
// screen that makes a record chooses one of them; nothing else tells the
// kinds apart.
#ifndef TOLVANE_OUTPUT_RECORD_KIND_H_
#define TOLVANE_OUTPUT_RECORD_KIND_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/sjis_literal.h"

namespace tolvane {

enum class RecordKind : std::uint8_t { kMail, kCorner, kFile, kUsage, kAnnouncement };
inline constexpr std::size_t kRecordKindCount = 5;

// The layout of a record's header: the virtual format (-V, and every
// announcement), or the PC-VAN log format's mail layout or board layout
// (with its comment variant when the record answers another).
enum class Layout { kVirtual, kMail, kBoard };

// The fields of a JSON line beyond those of every record (kind, the date,
// body, id, log, offset, replaced).
enum JsonField : std::uint16_t {
  kNumberField = 1 << 0,     // number
  kSenderField = 1 << 1,     // sender
  kRecipientField = 1 << 2,  // recipient, when a login named one
  kTitleField = 1 << 3,      // title
  kCornerFields = 1 << 4,    // corner_name and corner_number, when the corner is known
  kReplyField = 1 << 5,      // reply_to, when the title names a message
  kFileFields = 1 << 6,      // file_name and file_size, taken off the title
  kUserFields = 1 << 7,      // user_id and user_name
  // Only in an id's key: the stamp as the screen spells it, and the text.
  kStampKey = 1 << 8,
  kTextKey = 1 << 9,
};

struct RecordKindInfo {
  std::string_view printed;       // the virtual format's kind (CP932)
  std::string_view json_name;     // ASCII
  std::string_view summary_word;  // the summary's name for records of the kind (CP932)
  Layout log_layout;              // the header in the PC-VAN log format
  std::uint16_t json_fields;      // JsonField values
  // What the record's id is made of (record_id.h), in the order of the
  // bits: of kCornerFields the name, of kFileFields the file's name, of
  // kUserFields the ID.  A corner is known by its name, not by its place
  // in the menu.
  std::uint16_t id_fields;
};

// In the order of RecordKind, which is also the summary's order.
inline constexpr RecordKindInfo kRecordKinds[kRecordKindCount] = {
    {sjis_literal<u8"Mail">, "mail", sjis_literal<u8"メール">, Layout::kMail,
     kNumberField | kSenderField | kRecipientField | kTitleField,
     kSenderField | kRecipientField | kTitleField | kStampKey},
    {sjis_literal<u8"Board">, "corner", sjis_literal<u8"コーナー">, Layout::kBoard,
     kNumberField | kSenderField | kTitleField | kCornerFields | kReplyField,
     kNumberField | kSenderField | kCornerFields | kStampKey},
    {sjis_literal<u8"OSL">, "file", sjis_literal<u8"ファイル">, Layout::kBoard,
     kNumberField | kSenderField | kTitleField | kCornerFields | kFileFields,
     kNumberField | kSenderField | kCornerFields | kFileFields | kStampKey},
    {sjis_literal<u8"INFO">, "usage", sjis_literal<u8"ご利用実績">, Layout::kBoard, kUserFields,
     kUserFields | kStampKey | kTextKey},
    // An announcement has the virtual format's header in both formats.  Its
    // stamp is that of a dated line; a notice's is the login's, which the
    // notice does not show, and is left out of the key.
    {sjis_literal<u8"News">, "announcement", sjis_literal<u8"お知らせ">, Layout::kVirtual,
     kTitleField, kTitleField | kStampKey | kTextKey},
};

constexpr const RecordKindInfo& kind_info(RecordKind kind) {
  return kRecordKinds[static_cast<std::size_t>(kind)];
}

constexpr bool has_field(RecordKind kind, JsonField field) {
  return (kind_info(kind).json_fields & field) != 0;
}

constexpr bool in_id(RecordKind kind, JsonField field) {
  return (kind_info(kind).id_fields & field) != 0;
}

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_RECORD_KIND_H_
