// The whole of the engine's latest design: each result carries only the groups that changed since
// the one before, so what a correction file keeps comes from their accumulation.
#include "correction/model/DesignSnapshot.h"

std::shared_ptr<const aeq::DesignResult>
MergeIntoSnapshot(const std::shared_ptr<const aeq::DesignResult>& snapshot,
                  const std::shared_ptr<const aeq::DesignResult>& newer)
{
    if (!newer)
        return snapshot;
    if (!snapshot || !newer->Error.empty())
        return newer;
    auto merged = std::make_shared<aeq::DesignResult>(*newer);
    const aeq::DesignResult& old = *snapshot;
    if (!merged->Ir)
        merged->Ir = old.Ir;
    if (!merged->IrC)
        merged->IrC = old.IrC;
    if (!merged->IrCS)
        merged->IrCS = old.IrCS;
    if (!merged->Target)
        merged->Target = old.Target;
    if (!merged->PostEq)
        merged->PostEq = old.PostEq;
    if (!merged->TargetPostEq)
        merged->TargetPostEq = old.TargetPostEq;
    return merged;
}
