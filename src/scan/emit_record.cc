#include "scan/emit_record.h"

#include <string_view>

#include "scan/screen_texts.h"
#include "scan/usage_statement.h"

namespace tolvane {

JsonLines* json_lines(Context& ctx) { return ctx.options.json ? &ctx.json : nullptr; }

namespace {

// The kind of a JSON record, from the kind that the virtual format prints.
RecordKind json_kind(const MessageRecord& record) {
  const std::string_view kind = record.kind;
  if (kind == lit::kKindMail) return RecordKind::kMail;
  if (kind == lit::kKindOsl) return RecordKind::kFile;
  if (kind == lit::kKindInfo) return RecordKind::kUsage;
  return RecordKind::kCorner;
}

// The PC-VAN log format's layout: its body lines are the JSON body's.
Layout log_format_layout(const Context& ctx) {
  return ctx.state.section_mode == SectionMode::Mail ? Layout::kMail : Layout::kBoard;
}

}  // namespace

Layout layout_for(const Context& ctx) {
  if (ctx.options.virtual_format) return Layout::kVirtual;
  return log_format_layout(ctx);
}

void emit_record(Context& ctx) {
  switch (ctx.state.section_mode) {
    case SectionMode::Mail: ++ctx.tally.mail; break;
    case SectionMode::Osl: ++ctx.tally.library; break;
    case SectionMode::Usage: ++ctx.tally.usage; break;
    default: ++ctx.tally.corner; break;
  }
  const BodyRules* rules =
      ctx.state.section_mode == SectionMode::Usage ? &kUsageBodyRules : nullptr;
  if (ctx.options.json) {
    write_json_record(ctx.out, ctx.json, json_kind(ctx.record), ctx.record,
                      log_format_layout(ctx), ctx.log, rules);
    return;
  }
  write_record(ctx.out, ctx.record, layout_for(ctx), ctx.log, rules);
}

}  // namespace tolvane
