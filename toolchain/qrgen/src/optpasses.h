// The passes of the flow optimiser and of the clean-up after register
// allocation, as the flow driver calls them.
#pragma once

namespace qrgen {

struct Gen;

bool MemOptLocal(Gen& g);
bool MemOptGlobal(Gen& g);
void CopyOpt(Gen& g, int mode, int stage);
void AvailOptGlobal(Gen& g);
void AvailOptLocal(Gen& g);
void LifeOpt(Gen& g, bool global);
bool MakeLoop(Gen& g);
void HeadMerge(Gen& g);
// A SWITCH whose cases each assign a constant to one place becomes a
// table load; HeadMerge runs it.
bool SwitchToTable(Gen& g);
// The used-before-set check flowAnalysis runs once per function.
void CheckUsedBeforeSet(Gen& g);
// Moves the entry placeholders towards their first use; answers whether
// any code moved.
bool SinkPlaceholders(Gen& g);
// After register allocation.
void PackDefLD(Gen& g);
void ChgReg(Gen& g);
void MergeSpillIn(Gen& g);
void MergeConstLoad(Gen& g);

}  // namespace qrgen
