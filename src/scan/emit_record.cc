#include "scan/emit_record.h"

#include "scan/usage_statement.h"

namespace tolvane {

JsonLines* json_lines(Context& ctx) {
  return ctx.options.format == RecordFormat::kJson ? &ctx.json : nullptr;
}

Layout layout_for(const Context& ctx) {
  if (ctx.options.format == RecordFormat::kVirtual) return Layout::kVirtual;
  return kind_info(ctx.record.kind).log_layout;
}

void emit_record(Context& ctx) {
  ctx.tally.add(ctx.record.kind);
  if (ctx.options.format == RecordFormat::kJson) {
    write_json_record(ctx.out, ctx.json, ctx.record, ctx.log);
    return;
  }
  const BodyRules* rules = ctx.record.kind == RecordKind::kUsage ? &kUsageBodyRules : nullptr;
  write_record(ctx.out, ctx.record, layout_for(ctx), ctx.log, rules);
}

void emit_record_after_terminator(Context& ctx) {
  const Position after_terminator = ctx.log.tell();
  emit_record(ctx);
  if (ctx.options.format == RecordFormat::kJson) seek_log(ctx.log, after_terminator);
}

}  // namespace tolvane
