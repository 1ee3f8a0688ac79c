// zoltctl get and edit for patterns and rhythms: the actions of the step bars and their tools.

#include "cli/EditCommands.h"

namespace zolt::cli {

int RunStepEdit(Context& ctx, EditTarget&, const QStringList&) {
    ctx.error("edit: editing patterns and rhythms is not available in this build");
    return Usage;
}

int RunStepGet(Context& ctx, EditTarget&, const QString&) {
    ctx.error("get: editing patterns and rhythms is not available in this build");
    return Usage;
}

} // namespace zolt::cli
