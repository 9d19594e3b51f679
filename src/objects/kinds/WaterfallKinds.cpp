// The three waterfall kinds: one class, the kind saying which pass draws it.
#include "objects/ObjectTypeRegistry.h"
#include "objects/Waterfall.h"

namespace {

const ObjectKindRegistration kBackest("waterfall_backest", objectFactory<Waterfall>(Waterfall::Pass::Backest));
const ObjectKindRegistration kBack("waterfall_back", objectFactory<Waterfall>(Waterfall::Pass::Back));
const ObjectKindRegistration kFront("waterfall_front", objectFactory<Waterfall>(Waterfall::Pass::Front));

} // namespace
