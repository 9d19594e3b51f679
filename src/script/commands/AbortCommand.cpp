// "Abort": ends its script at once, also while non-blocking commands still run beside it. It takes
// no arguments and keeps no fields, so the base's parse (which only stores the owner) serves.
#include "script/CutCom.h"
#include "script/CutComRegistry.h"

namespace {

class AbortCommand final : public CutCom
{
public:
    CutComStatus update() override { return CutComStatus::Abort; }
};

const bool kAbortCommandRegistered = registerCutCom<AbortCommand>("Abort");

} // namespace
