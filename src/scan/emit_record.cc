#include "scan/emit_record.h"

#include "scan/usage_statement.h"

namespace tolvane {

Layout layout_for(const Context& ctx) {
  if (ctx.options.virtual_format) return Layout::kVirtual;
  return ctx.state.section_mode == SectionMode::Mail ? Layout::kMail : Layout::kBoard;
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
  write_record(ctx.out, ctx.record, layout_for(ctx), ctx.log, rules);
}

}  // namespace tolvane
