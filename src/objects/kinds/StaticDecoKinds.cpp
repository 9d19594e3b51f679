// The static decorations, one kind for each pass they draw on.
#include "objects/DecorationPasses.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/StaticDeco.h"

namespace {

template <DecorationPass Pass> using StaticDecoOn = DecorationOnPass<StaticDeco, &StaticDeco::drawStatic, Pass>;

const ObjectKindRegistration kBackest("deco_static_backest", objectFactory<StaticDecoOn<DecorationPass::Backest>>());
const ObjectKindRegistration kBack("deco_static_back", objectFactory<StaticDecoOn<DecorationPass::Back>>());
const ObjectKindRegistration kFront("deco_static_front", objectFactory<StaticDecoOn<DecorationPass::Front>>());

} // namespace
