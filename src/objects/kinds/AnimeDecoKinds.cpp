// The animated decorations, one kind for each pass they draw on.
#include "objects/AnimeDeco.h"
#include "objects/DecorationPasses.h"
#include "objects/ObjectTypeRegistry.h"

namespace {

template <DecorationPass Pass> using AnimeDecoOn = DecorationOnPass<AnimeDeco, &AnimeDeco::drawAnim, Pass>;

const ObjectKindRegistration kBackest("deco_anime_backest", objectFactory<AnimeDecoOn<DecorationPass::Backest>>());
const ObjectKindRegistration kBack("deco_anime_back", objectFactory<AnimeDecoOn<DecorationPass::Back>>());
const ObjectKindRegistration kFront("deco_anime_front", objectFactory<AnimeDecoOn<DecorationPass::Front>>());

} // namespace
